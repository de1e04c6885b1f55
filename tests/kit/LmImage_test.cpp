// The picture control on a real form: what its parent shows where it lies.
#include "LmImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "Forms.h"
#include "WindowTesting.h"
#include "kit_bitmaps.h"

using namespace lm;
using namespace wintest;
using kittest::Bgra;
using kittest::MakeBitmap;

namespace {

const TColor kFormColor = 0x0000FF;   // red beneath the picture

// Without a border the client area starts at the window's corner, so form coordinates are pixel
// coordinates. The 120 x 80 area leaves red visible around a 40 x 20 control at (10, 10).
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetBounds(140, 140, 120, 80);
        SetColor(kFormColor);
    }
};

// Allows one level of rounding per colour channel and ignores the fourth byte, which is why wanted
// colours can carry 0 there. The bytes promote to int before the subtraction, so a negative
// difference does not wrap.
bool Near(Bgra a, Bgra b) { return std::abs(a.b - b.b) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.r - b.r) <= 1; }

struct PixelCase {
    TPoint controlPoint;   // in the control's 40 x 20 at (10, 10) of the form
    Bgra want;
};


// Gives each test its own shown form. The images a test adds belong to that form and go with it
// unless the test deletes them first.
class LmImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TTestForm>(nullptr);
        form->Show();
        Pump(20);
    }
    void TearDown() override {
        // Destroying the form here, not in the fixture's destructor, lets the Pump that follows
        // run after the window is gone.
        form.reset();
        Pump(10);
    }

    // The pointer returned is not the caller's to free at the end of the test. A test that puts
    // another image in the same place deletes the earlier one first.
    LmImage* AddImage(TRect bounds) {
        auto* image = new LmImage(form.get());   // owned by the form
        image->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        image->SetParent(form.get());
        return image;
    }

    // The form's pixel as shown, as blue, green, red.
    Bgra Shown(int x, int y) {
        // Painting again before each read makes the pixel reflect properties changed since the
        // last check, such as AlphaBlend being switched on between two ExpectPixels calls.
        form->Repaint();
        const COLORREF c = ShownPixel(form->Handle(), x, y);
        return Bgra{static_cast<std::uint8_t>(Blue(c)), static_cast<std::uint8_t>(Green(c)),
                    static_cast<std::uint8_t>(Red(c)), 0};
    }

    // Adds the fixed offset of 10 to both coordinates, so it suits only controls placed at (10,
    // 10): control point (39, 19) is read at form point (49, 29). A mismatch is reported and the
    // remaining points are still checked.
    void ExpectPixels(const char* what, std::initializer_list<PixelCase> cases) {
        for (const PixelCase& c : cases) {
            const Bgra got = Shown(10 + c.controlPoint.X, 10 + c.controlPoint.Y);
            EXPECT_TRUE(Near(got, c.want)) << what << " at " << c.controlPoint.X << "," << c.controlPoint.Y
                                           << ": got " << int(got.b) << "," << int(got.g) << "," << int(got.r);
        }
    }

    std::unique_ptr<TTestForm> form;
};

// A 20 x 10 picture filled in grey, with three marked pixels in its top row:
// half-transparent blue, transparent white, opaque green.
std::unique_ptr<TBitmap> MarkedPicture(TPixelFormat format) {
    auto bitmap = MakeBitmap(20, 10, format, Bgra{100, 100, 100, 255});
    kittest::SetPixel(*bitmap, 0, 0, Bgra{255, 0, 0, 128});
    kittest::SetPixel(*bitmap, 1, 0, Bgra{255, 255, 255, 0});
    kittest::SetPixel(*bitmap, 2, 0, Bgra{0, 255, 0, 255});
    return bitmap;
}

const Bgra kRed{0, 0, 255, 0};
const Bgra kGrey{100, 100, 100, 0};

TEST_F(LmImageTest, BlendsA32BitPictureOverTheParentAtItsNaturalSize) {
    // The control is 40 x 20 and the picture 20 x 10, so (19, 9) is the picture's last pixel and
    // (20, 0) the first one beside it, where the form must show through. The half-transparent
    // pixel gives blue 255 * 128 / 255 = 128 and red 255 * 127 / 255 = 127.
    LmImage* image = AddImage(Rect(10, 10, 50, 30));
    auto picture = MarkedPicture(pf32bit);
    image->Picture()->Assign(picture.get());
    image->SetAlphaChannel(true);
    // trunc(src * a/255 + dst * (1 - a/255)) for alpha 128 of blue over red.
    ExpectPixels("alpha",
                 {{{0, 0}, Bgra{128, 0, 127, 0}},
                  {{1, 0}, kRed},
                  {{2, 0}, Bgra{0, 255, 0, 0}},
                  {{19, 9}, kGrey},
                  {{20, 0}, kRed},
                  {{39, 19}, kRed}});
}

TEST_F(LmImageTest, AppliesAlphaValueOnlyWithAlphaBlend) {
    LmImage* image = AddImage(Rect(10, 10, 50, 30));
    auto picture = MarkedPicture(pf32bit);
    image->Picture()->Assign(picture.get());
    image->SetAlphaChannel(true);
    // AlphaValue is set while AlphaBlend is still off, so the opaque green pixel must stay at 255.
    // Once blending is on, the same value scales it to 255 * 128 / 255 = 128.
    image->SetAlphaValue(128);
    ExpectPixels("value without blend", {{{2, 0}, Bgra{0, 255, 0, 0}}});
    image->SetAlphaBlend(true);
    ExpectPixels("value with blend", {{{2, 0}, Bgra{0, 128, 0, 0}}});
}

TEST_F(LmImageTest, StretchesWithoutAlphaChannelOrA24BitPicture) {
    struct Case {
        const char* what;
        TPixelFormat format;
        bool alphaChannel;
    };
    // Each row lacks one of the two conditions for alpha drawing: the first has the 32-bit format
    // but no channel, the second the channel but no 32-bit format.
    const Case cases[] = {{"32-bit, channel off", pf32bit, false}, {"24-bit, channel on", pf24bit, true}};
    for (const Case& c : cases) {
        LmImage* image = AddImage(Rect(10, 10, 50, 30));
        auto picture = MarkedPicture(c.format);
        image->Picture()->Assign(picture.get());
        image->SetAlphaChannel(c.alphaChannel);
        image->SetAlphaBlend(true);
        // A value this low would show at once if it were applied, taking blue from 255 down to 10.
        // The wanted pixels keep full colour, so neither AlphaBlend nor AlphaValue counts on this
        // path.
        image->SetAlphaValue(10);
        // Twice the picture's size: its first pixel covers 2 x 2, its alpha ignored.
        ExpectPixels(c.what,
                     {{{0, 0}, Bgra{255, 0, 0, 0}}, {{1, 1}, Bgra{255, 0, 0, 0}}, {{39, 19}, kGrey}});
        // The next turn puts its image at the same place, so this one has to go first or two
        // controls would overlap where the pixels are read.
        delete image;
    }
}

TEST_F(LmImageTest, DrawsNothingWithoutSizeOrPicture) {
    LmImage* empty = AddImage(Rect(10, 10, 50, 30));
    ExpectPixels("empty picture", {{{5, 5}, kRed}});
    delete empty;
    // Top and bottom are both 10, which gives a height of 0. The point checked is where the first
    // row would lie, and it must still be the form's red although a picture is assigned.
    LmImage* flat = AddImage(Rect(10, 10, 50, 10));
    auto picture = MarkedPicture(pf24bit);
    flat->Picture()->Assign(picture.get());
    ExpectPixels("zero height", {{{5, 0}, kRed}});
}

TEST_F(LmImageTest, AutoSizeTakesTheSizeOfAnImageLoadedIntoTheBitmap) {
    struct Case {
        bool autoSize;
        int wantWidth, wantHeight;
    };
    const Case cases[] = {{true, 33, 17}, {false, 40, 20}};
    for (const Case& c : cases) {
        LmImage* image = AddImage(Rect(10, 10, 50, 30));
        image->SetAutoSize(c.autoSize);
        // The size changes on the inner bitmap after AutoSize is set, with no further call on the
        // control, so the control has to follow the picture's change by itself. 33 x 17 differs
        // from the initial 40 x 20 in both directions, so each side is tested.
        image->Picture()->Bitmap()->SetSize(33, 17);
        EXPECT_EQ(image->Width(), c.wantWidth) << "auto size " << c.autoSize;
        EXPECT_EQ(image->Height(), c.wantHeight) << "auto size " << c.autoSize;
        delete image;
    }
}

}  // namespace
