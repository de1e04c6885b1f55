/*
 * Drives the timer, image and panel controls through real windows and judges them by what comes
 * out: ticks counted while the message loop is pumped, and pixels read back from a shown form. The
 * image tests share a fixture, a red borderless form with a four-pixel PNG placed at (10, 10), so
 * an expected colour is one source pixel blended with whatever lies beneath. Colour values hold
 * blue in the high byte and red in the low one.
 */
#include "ExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Forms.h"
#include "PngTestWriter.h"
#include "TempFolder.h"
#include "WindowTesting.h"

using namespace wintest;
using testfiles::TempFolder;

namespace {

struct TickCounter {
    int ticks = 0;
    void Tick(TObject*) { ++ticks; }
};

TEST(TTimer, FiresWhileEnabledAndStopsWhenDisabled) {
    TTimer timer(nullptr);
    TickCounter counter;
    timer.SetInterval(20);
    timer.SetOnTimer(TNotifyEvent(&counter, &TickCounter::Tick));
    EXPECT_TRUE(PumpUntil([&] { return counter.ticks >= 2; }, 2000));
    timer.SetEnabled(false);
    // A tick that was already queued may still arrive after disabling, so it gets 30 ms to do so
    // before the count is taken; the next 100 ms span five intervals and must add none.
    Pump(30);
    const int stopped = counter.ticks;
    Pump(100);
    EXPECT_EQ(counter.ticks, stopped);
}

TEST(TTimer, ADisabledTimerStartsWhenEnabled) {
    TTimer timer(nullptr);
    TickCounter counter;
    timer.SetEnabled(false);
    timer.SetInterval(20);
    timer.SetOnTimer(TNotifyEvent(&counter, &TickCounter::Tick));
    Pump(100);
    EXPECT_EQ(counter.ticks, 0);
    timer.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return counter.ticks >= 1; }, 2000));
}

// Gets the counter's address through the LPARAM. Both paths return TRUE, since FALSE would end the
// enumeration before later windows were seen.
BOOL CALLBACK CloseUtilityWindow(HWND window, LPARAM closed) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != L"TPUtilWindow") return TRUE;
    SendMessageW(window, WM_CLOSE, 0, 0);
    ++*reinterpret_cast<int*>(closed);
    return TRUE;
}

TEST(TTimer, KeepsTickingAfterItsWindowIsAskedToClose) {
    TTimer timer(nullptr);
    TickCounter counter;
    timer.SetInterval(20);
    timer.SetOnTimer(TNotifyEvent(&counter, &TickCounter::Tick));
    int closed = 0;   // the timer's hidden window is one of this thread's
    EnumThreadWindows(GetCurrentThreadId(), CloseUtilityWindow, reinterpret_cast<LPARAM>(&closed));
    // Without a window found, nothing was asked to close and the tick check below would prove
    // nothing.
    ASSERT_GT(closed, 0);
    EXPECT_TRUE(PumpUntil([&] { return counter.ticks >= 2; }, 2000));
}

// A 4 × 1 PNG, RGBA: blue at alpha 128, blue opaque, blue transparent, green at 64.
pngtest::Bytes FourPixelPng() {
    pngtest::TestImage image;
    image.width = 4;
    image.height = 1;
    // PNG colour type 6 is truecolour with alpha: four samples a pixel, 16 for the whole image.
    image.colorType = 6;
    image.bitDepth = 8;
    image.samples = {0, 0, 255, 128, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 64};
    return pngtest::EncodePng(image);
}

// The form owns the image, so the raw pointer is only borrowed. Members are destroyed in reverse
// order, which takes the form down before the folder that holds its file.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 200, 100);
        form->SetColor(0x0000FF);   // red
        form->Show();
        image = new TImage(form.get());
        image->SetBounds(10, 10, 50, 50);
        image->SetParent(form.get());
        image->Picture()->LoadFromFile(folder.Write(L"four.png", FourPixelPng()));
    }
    TempFolder folder;
    std::unique_ptr<TForm> form;
    TImage* image = nullptr;
};

TEST_F(ImageTest, APngWithAlphaBlendsOverTheParent) {
    form->Repaint();
    struct Case {
        int x;
        int red, green, blue;
    };
    // At x = 10, alpha 128 leaves 255 - 128 = 127 of the red and adds 128 of blue; at x = 13,
    // alpha 64 leaves 191 red and adds 64 green.
    const Case cases[] = {
        {10, 127, 0, 128},   // half blue over red
        {11, 0, 0, 255},
        {12, 255, 0, 0},     // transparent: the parent
        {13, 191, 64, 0},
        {14, 255, 0, 0},     // beyond the picture: its natural size, not stretched
    };
    for (const Case& c : cases) {
        const COLORREF shown = ShownPixel(form->Handle(), c.x, 10);
        EXPECT_NEAR(Red(shown), c.red, 2) << c.x;
        EXPECT_NEAR(Green(shown), c.green, 2) << c.x;
        EXPECT_NEAR(Blue(shown), c.blue, 2) << c.x;
    }
}

TEST_F(ImageTest, APngBlendsOverAGraphicControlMadeBeforeIt) {
    auto* beneath = new TImage(form.get());
    beneath->Picture()->Bitmap()->SetPixelFormat(pf24bit);
    beneath->Picture()->Bitmap()->SetSize(1, 1);
    beneath->Picture()->Bitmap()->Canvas()->Brush()->SetColor(0x00FF00);
    beneath->Picture()->Bitmap()->Canvas()->FillRect(Rect(0, 0, 1, 1));
    beneath->SetStretch(true);
    beneath->SetBounds(0, 0, 40, 40);
    beneath->SetParent(form.get());
    image->BringToFront();   // painted after the green picture, over it
    form->Repaint();
    const COLORREF shown = ShownPixel(form->Handle(), 10, 10);
    // No red may show: the blend has to start from the green sibling, which covers (10, 10), and
    // not from the form's own colour.
    EXPECT_NEAR(Red(shown), 0, 2);
    EXPECT_NEAR(Green(shown), 127, 2);
    EXPECT_NEAR(Blue(shown), 128, 2);
}

TEST_F(ImageTest, StretchFillsTheControl) {
    image->SetStretch(true);
    form->Repaint();
    // Four pixels over 50 units make each 12.5 wide, so x = 20 in the control falls in the opaque
    // blue one and can be compared exactly.
    EXPECT_EQ(ShownPixel(form->Handle(), 10 + 20, 30), 0xFF0000u) << "the second pixel spans x 12.5 .. 25";
}

TEST_F(ImageTest, AutoSizeTakesThePicturesSize) {
    EXPECT_EQ(image->Width(), 50);
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 1);
    // The control itself is not called here; with AutoSize on, the change in its picture alone has
    // to resize it.
    image->Picture()->Bitmap()->SetSize(30, 20);   // a new picture reports its size
    EXPECT_EQ(image->Width(), 30);
    EXPECT_EQ(image->Height(), 20);
}

TEST(TPanel, PaintsItsColourAndItsGraphicChildren) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 200, 100);
    form.Show();
    auto* panel = new TPanel(&form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(0x00FF00);
    panel->SetBounds(10, 10, 100, 60);
    panel->SetParent(&form);
    auto* inner = new TPanel(&form);
    inner->SetParent(panel);
    inner->SetBevelOuter(bvNone);
    inner->SetColor(0xFF0000);
    inner->SetBounds(50, 30, 20, 20);
    form.Repaint();
    panel->Repaint();
    inner->Repaint();
    EXPECT_EQ(ShownPixel(form.Handle(), 15, 15), 0x00FF00u);
    // The inner panel's (50, 30) counts from the outer panel at (10, 10), so it starts at (60, 40)
    // on the form and covers (65, 45).
    EXPECT_EQ(ShownPixel(form.Handle(), 65, 45), 0xFF0000u);
}

}  // namespace
