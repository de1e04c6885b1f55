// The skinned controls together on a form, as a person would see them: captured
// from the screen, written to screenshots/controls.png in the build folder, and
// checked at a few pixels so that a broken paint fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "Forms.h"
#include "LmButton.h"
#include "LmImage.h"
#include "PngManager.h"
#include "PngTestWriter.h"
#include "Vyrcombobox.h"
#include "WindowTesting.h"

using namespace lm;
using namespace wintest;

namespace {

// Builds a form with skinned buttons, tabs, an image and an open combo box, shows it, copies its
// pixels back from the screen and checks them. Small helpers turn build-machine paths into Wine
// paths and load skin files into the controls' state bitmaps. The test depends on its order:
// configure, show, open the list, hover a row, pump messages, capture, write the PNG, compare.
// ScreenCapture keeps its own copy of the pixels, so the checks do not depend on what the screen
// shows by then.
constexpr TColor kFormColor = 0x3A3230;

// A Unix path of the build machine as Wine sees it.
UnicodeString WinePath(const char* unixPath) {
    // "/a/b.png" becomes "Z:\a\b.png". A path without a leading slash gets no backslash after the
    // drive, which Skin relies on. Characters are widened one by one, so paths are expected to be
    // ASCII.
    UnicodeString path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

// "tab/hot_key_n.png" becomes "Z:tab\hot_key_n.png", and substr(2) cuts the drive off again. The
// two parts are joined without a separator, so the resource directory has to end in a slash.
UnicodeString Skin(const char* relative) { return WinePath(DRAVO_RESOURCE_DIR) + WinePath(relative).substr(2); }

// A null name leaves that state's bitmap as it was. The normal picture has no such check and must
// be given.
void LoadSet(LmButtonAppearance* set, const char* normal, const char* hovered, const char* pressed,
             const char* disabled) {
    LoadPngToBitmap(Skin(normal), set->GetRaised());
    if (hovered) LoadPngToBitmap(Skin(hovered), set->GetHovered());
    if (pressed) LoadPngToBitmap(Skin(pressed), set->GetSunken());
    if (disabled) LoadPngToBitmap(Skin(disabled), set->GetDisabled());
}

void StyleCaption(LmButtonOuterGlowTextEffect* effect, TColor color) {
    TFont* font = effect->GetRaised()->GetFont();
    font->SetName(L"Verdana");
    // A negative height asks for the character height in pixels without the internal leading.
    font->SetHeight(-12);
    font->SetColor(color);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The form's pixels as shown on the screen, top-down RGB.
class ScreenCapture {
public:
    ScreenCapture(HWND window, int width, int height) : FWidth(width), FHeight(height) {
        FBitmap.SetPixelFormat(pf32bit);
        FBitmap.SetSize(width, height);
        RECT r{};
        GetWindowRect(window, &r);
        HDC screen = GetDC(nullptr);
        // Copying from the screen and not from the window's own DC brings the dropped list into
        // the picture. The form has no border, so its window corner is also its client corner and
        // At can take form coordinates.
        BitBlt(FBitmap.Canvas()->Handle(), 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    Rgb At(int x, int y) {
        // Relies on the 32-bit format set in the constructor: four bytes a pixel, blue first,
        // hence p[2] for red. There is no range check, so x and y must lie inside the captured
        // size.
        const std::uint8_t* p = static_cast<std::uint8_t*>(FBitmap.ScanLine(y)) + 4 * x;
        return Rgb{p[2], p[1], p[0]};
    }
    int DistinctColors() {
        std::set<std::uint32_t> colors;
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const Rgb c = At(x, y);
                colors.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
            }
        return static_cast<int>(colors.size());
    }
    void WritePng(const UnicodeString& path) {
        pngtest::TestImage image;
        image.width = static_cast<std::uint32_t>(FWidth);
        image.height = static_cast<std::uint32_t>(FHeight);
        // Colour type 2 is RGB without alpha, so three samples are appended per pixel; 300 x 230
        // pixels give 207000.
        image.colorType = 2;
        image.bitDepth = 8;
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const Rgb c = At(x, y);
                image.samples.insert(image.samples.end(), {static_cast<std::uint16_t>(c.r),
                                                           static_cast<std::uint16_t>(c.g),
                                                           static_cast<std::uint16_t>(c.b)});
            }
        pngtest::WriteOptions options;
        options.filter = 0;
        const pngtest::Bytes png = pngtest::EncodePng(image, options);
        std::ofstream out(path.c_str(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // A failed ASSERT returns from this method only; the test is marked failed but its pixel
        // checks still run.
        ASSERT_TRUE(out.good());
    }

private:
    int FWidth;
    int FHeight;
    TBitmap FBitmap;
};

bool Near(Rgb a, Rgb b, int tolerance) {
    // The limit is inclusive and holds per channel: with tolerance 3, 0x10 matches 0x13 but not
    // 0x14.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// An opaque pixel of a 32-bit skin, away from the middle where a caption goes.
bool OpaqueSkinPixel(TBitmap* skin, int& x, int& y, Rgb& color) {
    // The caller's x and y are the loop counters, so on success they hold the pixel's place. On
    // failure they have run past the searched area and color is untouched.
    for (y = 2; y < skin->Height() - 2; ++y)
        for (x = 2; x < 16 && x < skin->Width(); ++x) {
            const std::uint8_t* p = static_cast<std::uint8_t*>(skin->ScanLine(y)) + 4 * x;
            // A translucent pixel reaches the screen mixed with the background, so only alpha 255
            // can be compared directly.
            if (p[3] != 255) continue;
            color = Rgb{p[2], p[1], p[0]};
            return true;
        }
    return false;
}

TEST(ControlsScreenshot, ShowsEverySkinnedControlAndWritesAPng) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(40, 40, 300, 230);
    form->SetColor(kFormColor);
    // The capture reads the screen, so an ordinary window lying over the form would end up in the
    // picture.
    form->SetFormStyle(fsStayOnTop);
    // The form's colour beneath the skinned buttons, for their blending.
    TBitmap background;
    background.SetPixelFormat(pf24bit);
    background.SetSize(300, 230);
    background.Canvas()->Brush()->SetColor(kFormColor);
    background.Canvas()->FillRect(Rect(0, 0, 300, 230));

    auto* button = new LmButton(form.get());
    LoadSet(button->Appearance(), "button/button_n.png", "button/button_o.png", "button/button_d.png",
            "button/button_un.png");
    StyleCaption(button->TextEffect(), 0xFFFFFF);
    button->SetCaption(L"Apply");
    button->SetBounds(10, 10, button->Width(), button->Height());
    button->SetInputBkgnd(&background);
    button->SetParent(form.get());

    auto* check = new LmCheckBox(form.get());
    LoadSet(check->Appearance()->GetUnchecked(), "checkbox/check_n.png", "checkbox/check_o.png",
            "checkbox/check_o.png", "checkbox/check_un.png");
    LoadSet(check->Appearance()->GetChecked(), "checkbox/check_c_n.png", "checkbox/check_c_o.png",
            "checkbox/check_c_o.png", "checkbox/check_c_un.png");
    check->SetBounds(140, 16, check->Width(), check->Height());
    check->SetInputBkgnd(&background);
    check->SetChecked(true);
    check->SetParent(form.get());

    LmRadioButton* tabs[2] = {};
    const wchar_t* captions[2] = {L"Hot keys", L"Settings"};
    for (int i = 0; i < 2; ++i) {
        auto* tab = new LmRadioButton(form.get());
        LoadSet(tab->Appearance()->GetUnchecked(), "tab/hot_key_n.png", nullptr, nullptr, nullptr);
        LoadSet(tab->Appearance()->GetChecked(), "tab/hot_key_o.png", nullptr, nullptr, nullptr);
        StyleCaption(tab->TextEffect()->GetUnchecked(), 0xD0D0D0);
        StyleCaption(tab->TextEffect()->GetChecked(), 0x202020);
        tab->SetCaption(captions[i]);
        tab->SetBounds(10 + i * 125, 50, tab->Width(), tab->Height());
        tab->SetInputBkgnd(&background);
        tab->SetParent(form.get());
        tabs[i] = tab;
    }
    // Puts both looks in one picture: the first tab checked, the second unchecked.
    tabs[0]->SetChecked(true);

    auto* image = new LmImage(form.get());
    LoadPngToBitmap(Skin("status/on.png"), image->Picture()->Bitmap());
    image->SetAlphaChannel(true);
    image->SetBounds(180, 8, 32, 32);
    image->SetParent(form.get());

    auto box = std::make_unique<VyrComboBoxRegular>();
    box->Initialize(form.get(), Skin("combobox"));
    box->SetDropDownHeight(88);
    box->SetLeft(10);
    box->SetTop(100);
    box->SetParent(form.get());
    box->SetVisible(true);
    box->SetInputBkgnd(&background);
    for (const wchar_t* key : {L"F1", L"F2", L"F3", L"F4", L"F5"}) box->GetItems()->Add(key);
    // Index 2 is F3. The hover below goes to row 1, F2, so the selection colour there has to come
    // from the mouse message and not from the chosen item.
    box->SetItemIndex(2);

    form->Show();
    Pump(50);
    box->DropDown();
    const TRect row = box->List()->ItemRect(1);
    // Sent straight to the list in its client coordinates, so it is handled before the call
    // returns and the real cursor stays put.
    SendMessageW(box->List()->Handle(), WM_MOUSEMOVE, 0, At(10, (row.Top + row.Bottom) / 2));
    form->Repaint();
    Pump(100);

    ScreenCapture shot(form->Handle(), 300, 230);
    const UnicodeString folder = WinePath(DRAVO_SCREENSHOT_DIR);
    // The call fails when the folder exists, which is fine; a folder that could not be made shows
    // up in WritePng's stream check.
    CreateDirectoryW(folder.c_str(), nullptr);
    shot.WritePng(folder + L"\\controls.png");

    EXPECT_GT(shot.DistinctColors(), 50);
    int x = 0, y = 0;
    Rgb skin;
    ASSERT_TRUE(OpaqueSkinPixel(button->Appearance()->GetRaised(), x, y, skin));
    // The button sits at (10, 10), so skin pixel (2, 5) is expected at (12, 15) of the capture.
    EXPECT_TRUE(Near(shot.At(10 + x, 10 + y), skin, 3));
    // The hovered row of the open list, right of its text, in the selection colour 0x754E10.
    const TPoint inList = box->List()->ClientToScreen(Point(row.Right - 6, (row.Top + row.Bottom) / 2));
    const TPoint onForm = form->ScreenToClient(inList);
    // TColor holds blue, green, red from the high byte down, so 0x754E10 reads as red 0x10, green
    // 0x4E, blue 0x75.
    EXPECT_TRUE(Near(shot.At(onForm.X, onForm.Y), Rgb{0x10, 0x4E, 0x75}, 3));
    // The text field is not the form's colour.
    EXPECT_FALSE(Near(shot.At(10 + 50, 100 + 4), Rgb{0x30, 0x32, 0x3A}, 3));

    box->CloseUp();
    // background was declared after form and would be destroyed before it; resetting here destroys
    // the controls while the bitmap they were given still exists.
    box.reset();
    form.reset();
}

}  // namespace
