// The status, shadow and helper windows with real windows. The program's skins
// lie in resource\ beside this test, as beside the program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "IconWin.h"
#include "PngManager.h"
#include "Warning.h"
#include "WindowTesting.h"
#include "GdiHandles.h"
#include "factory.h"
#include "shadow.h"

using namespace wintest;

namespace {

// With both bits set, Windows passes mouse input on to whatever lies under the window.
constexpr DWORD kLayeredClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;

// Frees a form as its owner would, so that its OnDestroy runs.
struct FormFree {
    void operator()(TForm* form) const { FreeComponent(form); }
};
template <typename T>
using FormHolder = std::unique_ptr<T, FormFree>;

// Nothing but the holder owns the form. If the constructor throws, no holder exists yet and the
// language itself frees the memory. AfterConstruction is not called here, so a test that needs
// OnCreate calls it itself.
template <typename T>
FormHolder<T> MakeForm() {
    return FormHolder<T>(new T(nullptr));
}

// The parts are joined as they are, so the folder path has to end with a backslash.
UnicodeString Skin(const wchar_t* relative) { return ProgramFolderPath() + relative; }

TSize PictureSize(const wchar_t* relative) {
    TBitmap bitmap;
    lm::LoadPngToBitmap(Skin(relative), &bitmap);
    return TSize{bitmap.Width(), bitmap.Height()};
}

DWORD ExStyle(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)); }

// A plain window that can hold the focus, or lie beneath the picture windows.
class TOtherForm : public TForm {
public:
    explicit TOtherForm(TComponent* owner) : TForm(owner) {
        // Without a border the whole window is client area, so a press anywhere on it arrives as
        // OnMouseDown.
        SetBorderStyle(bsNone);
        OnMouseDown = TMouseEvent(this, &TOtherForm::Pressed);
    }
    void Pressed(TObject*, TMouseButton, TShiftState, int, int) { ++FPresses; }
    int Presses() const { return FPresses; }

private:
    // A plain int will do, because the presses are counted on the thread that pumps the messages
    // and reads the count.
    int FPresses = 0;
};

// The most opaque point of the picture, in client coordinates.
TPoint MostOpaquePoint(TImage* picture) {
    // The point serves as a client coordinate only while the picture is drawn unscaled from the
    // form's top left corner.
    TBitmap* bitmap = picture->Picture()->Bitmap();
    TPoint best{0, 0};
    // Starting below zero means the first pixel is taken even if it is fully transparent. Only a
    // greater alpha replaces it, so among equals the topmost row wins, then the leftmost pixel.
    int bestAlpha = -1;
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x) {
            // Reads 32-bit pixels with alpha as the fourth byte: for x = 2 that is byte 2 * 4 + 3
            // = 11 of the row.
            const int alpha = static_cast<const std::uint8_t*>(bitmap->ScanLine(y))[x * 4 + 3];
            if (alpha > bestAlpha) {
                best = TPoint{x, y};
                bestAlpha = alpha;
            }
        }
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // a point.
    EXPECT_GT(bestAlpha, 0) << "a picture with nothing to show";
    return best;
}

// ---- Status window ------------------------------------------------------------------

TEST(StatusWindow, SitsTwentyPixelsFromTheRightAndThirtyFromTheTopHiddenTopmostAndClickThrough) {
    auto status = MakeForm<TForm2>();
    const TSize picture = PictureSize(L"resource\\status\\osd001.png");
    // Stops the test if no size was read, as the comparisons below would then prove nothing.
    ASSERT_GT(picture.cx, 0);
    EXPECT_EQ(status->ClientWidth(), picture.cx);
    EXPECT_EQ(status->ClientHeight(), picture.cy);
    // On a screen 1920 wide, a window of 200 has its left edge at 1700 and its right edge at 1900.
    EXPECT_EQ(status->Left(), GetSystemMetrics(SM_CXSCREEN) - status->Width() - 20);
    EXPECT_EQ(status->Top(), 30);
    // The form's own numbers are checked above; from here the system is asked where the window
    // really is.
    HWND window = status->Handle();
    RECT shown{};
    GetWindowRect(window, &shown);
    EXPECT_EQ(shown.right, GetSystemMetrics(SM_CXSCREEN) - 20);
    EXPECT_EQ(shown.top, 30);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(ExStyle(window) & (kLayeredClickThrough | WS_EX_TOPMOST), kLayeredClickThrough | WS_EX_TOPMOST);
    EXPECT_EQ(status->Caption(), L"Form2");
}

// The focused window of another form keeps the focus, whichever way the status
// window comes up.
TEST(StatusWindow, ShowingItNeverTakesTheFocus) {
    auto status = MakeForm<TForm2>();
    FormHolder<TOtherForm> other(new TOtherForm(nullptr));
    other->SetBounds(50, 300, 200, 100);
    other->Show();
    SetForegroundWindow(other->Handle());
    SetFocus(other->Handle());
    Pump(30);
    // Windows may refuse a change of foreground window. The checks below mean something only if
    // the other form really has it, so the test stops here otherwise.
    ASSERT_EQ(GetForegroundWindow(), other->Handle());

    struct ShowPath {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*show)(TForm2*);
    };
    const ShowPath paths[] = {
        {"Show", [](TForm2* form) { form->Show(); }},
        {"Visible", [](TForm2* form) { form->SetVisible(true); }},
        {"ShowWindow", [](TForm2* form) { ShowWindow(form->Handle(), SW_SHOW); }},
        {"raised to the top",
         [](TForm2* form) {
             form->Show();
             // SWP_NOACTIVATE is left out on purpose: with these flags an ordinary window would be
             // activated.
             SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
         }},
    };
    for (const ShowPath& path : paths) {
        path.show(status.get());
        Pump(30);
        EXPECT_TRUE(IsWindowVisible(status->Handle())) << path.name;
        // The foreground window is system-wide, while the active window and the focus belong to
        // this thread's input queue, so each is checked separately.
        EXPECT_EQ(GetForegroundWindow(), other->Handle()) << path.name;
        EXPECT_EQ(GetActiveWindow(), other->Handle()) << path.name;
        EXPECT_EQ(GetFocus(), other->Handle()) << path.name;
        // Each path has to start from a hidden window, or the visibility check would pass on the
        // strength of the path before.
        status->Hide();
        Pump(10);
    }
}

TEST(StatusWindow, ClicksOnItsPictureReachTheWindowBeneath) {
    auto status = MakeForm<TForm2>();
    FormHolder<TOtherForm> beneath(new TOtherForm(nullptr));
    // Reaches 10 pixels past the status window on each side, so every point of the picture has
    // this form under it.
    beneath->SetBounds(status->Left() - 10, status->Top() - 10, status->Width() + 20, status->Height() + 20);
    beneath->Show();
    status->Show();
    Pump(30);
    // A transparent point of a layered picture may let the mouse through by itself, so only an
    // opaque one shows that the window style does it.
    const TPoint at = status->ClientToScreen(MostOpaquePoint(status->Picture()));
    EXPECT_EQ(WindowFromPoint(POINT{at.X, at.Y}), beneath->Handle());
    // This moves the real cursor and sends real input, so the mouse must be left alone while the
    // test runs.
    SetCursorPos(at.X, at.Y);
    Pump(20);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    // Sent input arrives through the message queue some time later, hence the wait instead of an
    // immediate check.
    EXPECT_TRUE(PumpUntil([&] { return beneath->Presses() == 1; }, 1000));
}

// The skin is renamed away in this test's own copy of resource\.
class MissingSkin {
public:
    explicit MissingSkin(const wchar_t* relative) : FPath(Skin(relative)), FAway(FPath + L".away") {
        EXPECT_TRUE(MoveFileW(FPath.c_str(), FAway.c_str()));
    }
    // Runs on every way out of the scope, an exception included, so later tests find the skin
    // again.
    ~MissingSkin() { MoveFileW(FAway.c_str(), FPath.c_str()); }
    MissingSkin(const MissingSkin&) = delete;
    MissingSkin& operator=(const MissingSkin&) = delete;

private:
    // Must stay declared before FAway, which is built from it: members are initialized in the
    // order of declaration.
    UnicodeString FPath;
    UnicodeString FAway;
};

TEST(PictureWindows, MissingSkinRaisesTheFileErrorFromTheConstructor) {
    {
        MissingSkin gone(L"resource\\status\\osd001.png");
        EXPECT_THROW(MakeForm<TForm2>(), EFOpenError);
    }
    {
        MissingSkin gone(L"resource\\background\\DV_bg02_shadow.png");
        EXPECT_THROW(MakeForm<TForm3>(), EFOpenError);
    }
    // With both files back, a form can be made again, so the failed constructions left nothing
    // behind that prevents it.
    EXPECT_NO_THROW(MakeForm<TForm2>());
}

// ---- Shadow window ------------------------------------------------------------------

TEST(ShadowWindow, IsAHiddenClickThroughPictureThatFollowsTheMovesItIsGiven) {
    auto shadow = MakeForm<TForm3>();
    const TSize picture = PictureSize(L"resource\\background\\DV_bg02_shadow.png");
    EXPECT_EQ(shadow->ClientWidth(), picture.cx);
    EXPECT_EQ(shadow->ClientHeight(), picture.cy);
    HWND window = shadow->Handle();
    EXPECT_FALSE(IsWindowVisible(window));
    // WS_EX_TOPMOST is in the mask but not in the expected value: unlike the status window, the
    // shadow must not be topmost.
    EXPECT_EQ(ExStyle(window) & (kLayeredClickThrough | WS_EX_TOPMOST), kLayeredClickThrough);
    EXPECT_EQ(shadow->Caption(), L"Dravo Ruza");

    // The first move is made while the window is hidden, the others while it is visible, since
    // nothing hides it in between.
    const TPoint places[] = {{120, 90}, {300, 40}, {0, 0}};
    for (const TPoint& place : places) {
        shadow->SetLeft(place.X);
        shadow->SetTop(place.Y);
        shadow->Show();
        Pump(20);
        RECT shown{};
        GetWindowRect(window, &shown);
        // The inner parentheses keep the preprocessor from splitting the braces at their comma
        // into two macro arguments.
        EXPECT_EQ((TPoint{shown.left, shown.top}), place);
        EXPECT_TRUE(IsWindowVisible(window));
    }
}

TEST(ShadowWindow, APressOnItsPictureDoesNotDragIt) {
    auto shadow = MakeForm<TForm3>();
    shadow->SetBounds(100, 100, shadow->Width(), shadow->Height());
    shadow->Show();
    Pump(20);
    const TPoint at = MostOpaquePoint(shadow->Picture());
    // Posted straight to the window, because real clicks would pass through it.
    PostMessageW(shadow->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(at.X, at.Y));
    PostMessageW(shadow->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(at.X + 40, at.Y + 30));
    PostMessageW(shadow->Handle(), WM_LBUTTONUP, 0, At(at.X + 40, at.Y + 30));
    Pump(50);
    RECT shown{};
    GetWindowRect(shadow->Handle(), &shown);
    // A form that followed the mouse would have ended up at 140, 130.
    EXPECT_EQ((TPoint{shown.left, shown.top}), (TPoint{100, 100}));
}

// ---- Helper window and the suite's window ------------------------------------------

// Stands in for the suite's main window: the window class is named after the class.
class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* owner) : TForm(owner) { SetBorderStyle(bsNone); }
};

TEST(SuiteWindow, IsFoundByItsClassAndCaptionOnly) {
    CommonFuncHelper& helper = CommonFuncHelper::GetInstance();
    EXPECT_EQ(helper.FindSuiteMainWindow(), nullptr);
    FormHolder<TMainForm> suite(new TMainForm(nullptr));
    suite->SetCaption(L"Zentrix 2");
    HWND window = suite->Handle();
    // The caption has to match as a whole; beginning with the right word is not enough.
    EXPECT_EQ(helper.FindSuiteMainWindow(), nullptr);
    suite->SetCaption(L"zentrix");   // compared as FindWindow compares, without case
    EXPECT_EQ(helper.FindSuiteMainWindow(), window);
    FormHolder<TOtherForm> impostor(new TOtherForm(nullptr));
    impostor->SetCaption(L"Zentrix");
    // Creates the window without showing it; until then there would be nothing for the search to
    // reject.
    impostor->HandleNeeded();
    // Leaves only the window with the right caption and the wrong class.
    suite.reset();
    EXPECT_EQ(helper.FindSuiteMainWindow(), nullptr);
}

TEST(HelperWindow, IsAPopupOwnedByTheSuiteWhenItRunsAndByTheApplicationOtherwise) {
    const DWORD kPopupBits = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    {
        // This helper is freed at the end of the block, before a suite window exists, so the
        // second helper finds its owner afresh.
        auto helper = MakeForm<TWarningForm>();
        HWND window = helper->Handle();
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & kPopupBits, kPopupBits);
        EXPECT_EQ(GetWindow(window, GW_OWNER), Application->Handle());
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_EQ(helper->ClientWidth(), 340);
        EXPECT_EQ(helper->ClientHeight(), 160);
        EXPECT_EQ(helper->FormStyle(), fsStayOnTop);
    }
    FormHolder<TMainForm> suite(new TMainForm(nullptr));
    suite->SetCaption(L"Zentrix");
    // The suite needs its caption and its window before the helper is made, or the helper would
    // not find it.
    suite->HandleNeeded();
    auto helper = MakeForm<TWarningForm>();
    EXPECT_EQ(GetWindow(helper->Handle(), GW_OWNER), suite->Handle());
    // Windows destroys owned windows together with their owner.
    helper.reset();   // before its owner window goes
}

TEST(HelperWindow, ErasingItsBackgroundPaintsNothingOnceCreated) {
    auto helper = MakeForm<TWarningForm>();
    HWND window = helper->Handle();
    // The order of declaration matters: on the way out the bitmap is first deselected, then
    // deleted, and the DC goes last.
    MemoryDC dc;
    BitmapHandle pixels;
    {
        WindowDC screen(window);
        dc.reset(CreateCompatibleDC(screen.get()));
        // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would
        // yield another one.
        pixels.reset(CreateCompatibleBitmap(screen.get(), 340, 160));
    }
    SelectedObject selected(dc.get(), pixels.get());
    const COLORREF kMarker = RGB(12, 200, 34);
    // Paints a marker, has the window erase, and reads the same pixel back: the marker survives
    // only if nothing was painted over it. The DC goes into both parameters, as the VCL does when
    // it erases into a memory buffer.
    auto eraseAndRead = [&] {
        SetPixel(dc.get(), 5, 5, kMarker);
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(dc.get()));
        return GetPixel(dc.get(), 5, 5);
    };
    EXPECT_NE(eraseAndRead(), kMarker);   // the form's own erase fills its buffer
    helper->AfterConstruction();          // OnCreate, as the application runs it
    EXPECT_EQ(eraseAndRead(), kMarker);
}

}  // namespace
