// Layered forms under Wine: styles, size and click-through of an attached form, the
// premultiplied update, renders from the setters, the form warnings, drag delegates.
#include "layered.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WindowTesting.h"
#include "kit_bitmaps.h"

using namespace lm;
using kittest::Bgra;
using kittest::GetPixel;
using kittest::SetPixel;

namespace {

// Attaches a layered form maker to a real form and image and observes the result through the
// window styles, the window rectangle, screen pixels and render counts. The fixture builds a fresh
// form with a small 32-bit picture for each of its tests and diverts form warnings into vectors.
// Tests set the maker's switches before or after Attach, because setters render only once it is
// attached. The last group covers the drag delegate, which takes over the image's mouse-down event
// and hands it back.
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

// Collects the warnings instead of showing message boxes.
struct Warnings {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> captions;
    // The callback captures this, so the object has to stay at one address while it is installed.
    Warnings() {
        SetFormWarningDisplay([this](const UnicodeString& text, const UnicodeString& caption) {
            texts.push_back(text);
            captions.push_back(caption);
        });
    }
    // Takes the callback out before the vectors it writes to are destroyed.
    ~Warnings() { SetFormWarningDisplay(nullptr); }
};

class CountingMaker : public TPerPixelLayeredFormMaker {
public:
    int renders = 0;
    // Counts the call and then does the real work, so tests on counts can also look at the window.
    void Render(TForm* form, TImage* image) override {
        ++renders;
        TPerPixelLayeredFormMaker::Render(form, image);
    }
    // Null while no delegate exists, for instance when dragging was switched off before Attach.
    TDragDelegate* Delegate() const { return FDragDelegate.get(); }
};

class LayeredFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetName(L"StatusForm");
        form->SetBorderStyle(bsNone);
        form->SetScaled(false);
        form->SetBounds(200, 150, 100, 100);
        image = new TImage(form.get());
        image->SetParent(form.get());
        TBitmap* bitmap = image->Picture()->Bitmap();
        bitmap->SetPixelFormat(pf32bit);
        bitmap->SetSize(kPictureWidth, kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) SetPixel(*bitmap, x, y, Bgra{0, 255, 0, 255});   // green
        // Straight colour: red stays 255 beside alpha 128. The update test compares this pixel on
        // the screen and in the picture.
        SetPixel(*bitmap, 5, 5, Bgra{0, 0, 255, 128});   // half-transparent red
        SetPixel(*bitmap, 0, kPictureHeight - 1, Bgra{255, 0, 0, 255});   // blue: the colour key
        // The pixels were written through scan lines, which does not announce a change, so it is
        // reported by hand.
        bitmap->SetModified(true);
    }
    // The settings of the application's status and shadow windows.
    void UseApplicationSettings(TPerPixelLayeredFormMaker& maker) {
        // Called before Attach, so these values are only stored and the first renders already use
        // them.
        maker.SetClickThrough(true);
        maker.SetPerPixelAlpha(true);
        maker.SetDraggable(false);
        maker.SetUseConstantAlpha(true);
        maker.SetConstantAlpha(255);
    }
    // Masked to the layering and click-through bits, so other extended styles cannot disturb a
    // comparison.
    DWORD LayeringBits() { return static_cast<DWORD>(GetWindowLongW(form->Handle(), GWL_EXSTYLE)) & kLayeringBits; }

    // Declared before form and so destroyed after it: warnings are still collected while the form
    // is torn down.
    Warnings warnings;
    std::unique_ptr<TForm> form;
    // Owned by the form, so the fixture does not delete it.
    TImage* image = nullptr;
};

TEST_F(LayeredFormTest, AClickThroughFormTakesThePicturesSizeAndLetsTheMouseThrough) {
    TForm beneath(nullptr);
    beneath.SetBorderStyle(bsNone);
    // Covers 180 to 380 across and 130 to 330 down, so the 40 x 30 picture at (200, 150) lies
    // wholly over it. It is shown first, to be underneath.
    beneath.SetBounds(180, 130, 200, 200);
    beneath.Show();

    CountingMaker maker;
    UseApplicationSettings(maker);
    ASSERT_TRUE(maker.Attach(image));
    maker.Apply();
    form->Show();
    wintest::Pump(50);

    EXPECT_EQ(LayeringBits(), kExStyleLayered | kExStyleTransparent);
    RECT bounds{};
    GetWindowRect(form->Handle(), &bounds);
    // The form started at 100 x 100, so these sizes can only come from the picture.
    EXPECT_EQ(bounds.right - bounds.left, kPictureWidth);
    EXPECT_EQ(bounds.bottom - bounds.top, kPictureHeight);
    const POINT inside{bounds.left + 10, bounds.top + 10};
    // The point falls on an opaque green pixel. The hit passes through because of the
    // click-through style and not because the pixel is transparent.
    EXPECT_EQ(WindowFromPoint(inside), beneath.Handle());
    EXPECT_TRUE(warnings.texts.empty());
    EXPECT_EQ(maker.Delegate(), nullptr) << "dragging was off before the attach";
}

TEST_F(LayeredFormTest, TheUpdatePremultipliesACopyAndLeavesThePictureStraight) {
    CountingMaker maker;
    UseApplicationSettings(maker);
    ASSERT_TRUE(maker.Attach(image));
    form->Show();
    wintest::Pump(100);

    RECT bounds{};
    GetWindowRect(form->Handle(), &bounds);
    HDC screen = GetDC(nullptr);
    // Without a compositor the screen shows the pushed colour as it is: premultiplied.
    const COLORREF half = GetPixel(screen, bounds.left + 5, bounds.top + 5);
    const COLORREF opaque = GetPixel(screen, bounds.left + 6, bounds.top + 5);
    ReleaseDC(nullptr, screen);
    // 255 * 128 / 255 gives 128; the margin of 2 allows for rounding.
    EXPECT_NEAR(GetRValue(half), 128, 2) << std::hex << half;
    EXPECT_EQ(opaque, 0x00FF00u) << std::hex << opaque;
    // This overload reads the bitmap, not the screen. Premultiplying in place would darken the
    // picture again at each update: 255, then 128, then 64.
    EXPECT_EQ(GetPixel(*image->Picture()->Bitmap(), 5, 5), (Bgra{0, 0, 255, 128}));
}

TEST_F(LayeredFormTest, RendersTwiceAtAttachOnceAtApplyAndOnlyOnChanges) {
    CountingMaker maker;
    maker.SetConstantAlpha(255);
    maker.SetPerPixelAlpha(false);
    // Setters before Attach store their values without rendering.
    EXPECT_EQ(maker.renders, 0);
    ASSERT_TRUE(maker.Attach(image));
    EXPECT_EQ(maker.renders, 2);
    EXPECT_EQ(maker.GetColorKey(), 0x02FF0000) << "the bottom-left pixel with 0x02000000 added";
    maker.Apply();
    EXPECT_EQ(maker.renders, 3);
    maker.SetPerPixelAlpha(true);
    EXPECT_EQ(maker.renders, 4);
    maker.SetPerPixelAlpha(true);
    maker.SetConstantAlpha(255);
    // Equal to the key that Attach took from the picture, so this too is no change.
    maker.SetColorKey(0x02FF0000);
    EXPECT_EQ(maker.renders, 4);
}

TEST_F(LayeredFormTest, RemovingLayeringKeepsClickThroughUnlessRestored) {
    CountingMaker maker;
    maker.SetClickThrough(true);
    ASSERT_TRUE(maker.Attach(image));
    // The picture has 32 bits, yet the form is layered only through the colour key here; switching
    // the key off below therefore ends the layering.
    EXPECT_EQ(LayeringBits(), kExStyleLayered | kExStyleTransparent) << "the colour key";
    maker.SetUseColorKey(false);
    EXPECT_EQ(LayeringBits(), kExStyleTransparent);
    // Restore clears the click-through bit as well, which the removal of layering had left in
    // place.
    maker.Restore(form.get());
    EXPECT_EQ(LayeringBits(), 0u);
}

TEST_F(LayeredFormTest, ABorderedScaledFormIsWarnedAtEveryPreparation) {
    form->SetBorderStyle(bsSingle);
    form->SetScaled(true);
    TPerPixelLayeredFormMaker maker;
    ASSERT_TRUE(maker.Attach(image));
    maker.Apply();
    const std::vector<std::wstring> once{L"BorderStyle is not set to bsNone", L"Scaled is not set to false"};
    std::vector<std::wstring> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // Attach and Apply each prepare the form once, and each preparation gives both warnings,
    // border first: four texts, each captioned with the form's name.
    EXPECT_EQ(warnings.texts, twice);
    EXPECT_EQ(warnings.captions, std::vector<std::wstring>(4, L"StatusForm"));
    EXPECT_TRUE(image->AutoSize()) << "preparation goes on";
}

TEST(ShapedFormMaker, AttachNeedsAnImageOnAForm) {
    TPerPixelLayeredFormMaker maker;
    EXPECT_FALSE(maker.Attach(nullptr));
    // An image with neither owner nor parent has no form to shape, so Attach refuses it and the
    // maker stays detached.
    TImage orphan(nullptr);
    EXPECT_FALSE(maker.Attach(&orphan));
    EXPECT_FALSE(maker.IsAttached());
    maker.Apply();   // not attached: nothing
}

// ---- Drag delegates ----

struct MouseLog {
    std::vector<TMouseButton> buttons;
    void Down(TObject*, TMouseButton button, TShiftState, int, int) { buttons.push_back(button); }
};

TEST_F(LayeredFormTest, TheDelegateKeepsTheImagesHandlerAndGivesItBack) {
    MouseLog log;
    const TMouseEvent own(&log, &MouseLog::Down);
    image->OnMouseDown = own;
    CountingMaker maker;
    ASSERT_TRUE(maker.Attach(image));
    ASSERT_NE(maker.Delegate(), nullptr);
    EXPECT_NE(image->OnMouseDown, own);

    image->OnMouseDown(image, mbRight, TShiftState{ssRight}, 1, 2);   // no drag; the kept handler hears it
    EXPECT_EQ(log.buttons, std::vector<TMouseButton>{mbRight});

    // The slot already holds the delegate's handler. Keeping that one would make the next call
    // fail to bring the test's own handler back.
    ASSERT_TRUE(maker.Attach(image));   // again: its own handler is never the kept one
    maker.SetDraggable(false);
    EXPECT_EQ(image->OnMouseDown, own);
    // Dragging can be switched on again while attached; the delegate takes the event over a second
    // time.
    maker.SetDraggable(true);
    EXPECT_NE(image->OnMouseDown, own);
}

// Atomic because the release thread writes it while the form's thread reads it inside the handler.
std::atomic<bool> gReleased{false};

// Notes whether the button had been released when the handler ran, which turns the order of drag
// and handler into a value to compare.
struct ReleaseWatch {
    std::vector<bool> releasedAtCall;
    void Down(TObject*, TMouseButton, TShiftState, int, int) { releasedAtCall.push_back(gReleased.load()); }
};

TEST_F(LayeredFormTest, ALeftPressRunsTheKeptHandlerAfterTheDrag) {
    ReleaseWatch watch;
    image->OnMouseDown = TMouseEvent(&watch, &ReleaseWatch::Down);
    CountingMaker maker;
    ASSERT_TRUE(maker.Attach(image));
    form->Show();
    // Cleared before the thread starts, so a value left from an earlier run cannot pass the test.
    gReleased = false;
    // The system's move loop runs until the button goes up; a real release ends it.
    std::thread release([] {
        Sleep(300);
        // Set before the button-up is sent. The move loop cannot end on that release before the
        // flag is true, so a handler run after the drag reads true and one run before it reads
        // false.
        gReleased = true;
        wintest::SendMouse(MOUSEEVENTF_LEFTUP);
    });
    image->OnMouseDown(image, mbLeft, TShiftState{ssLeft}, 1, 2);
    // A thread still joinable at its destruction ends the program, so it is joined before the
    // check.
    release.join();
    // A single element also proves that the kept handler ran exactly once.
    EXPECT_EQ(watch.releasedAtCall, std::vector<bool>{true});
}

TEST_F(LayeredFormTest, AFreedImageDetachesTheDelegateWithoutBeingTouched) {
    CountingMaker maker;
    ASSERT_TRUE(maker.Attach(image));
    ASSERT_TRUE(maker.Delegate()->IsAttached());
    // Frees the image early while the maker and its delegate live on, so the delegate has to learn
    // of it and drop its pointer.
    FreeComponent(image);
    image = nullptr;
    EXPECT_FALSE(maker.Delegate()->IsAttached());
}

}  // namespace
