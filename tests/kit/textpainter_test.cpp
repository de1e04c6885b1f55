// The text painters drawing real text with GDI into DIB-section bitmaps (under Wine).
#include "textpainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "kit_bitmaps.h"

using namespace lm;
using kittest::Bgra;
using kittest::GetPixel;
using kittest::MakeBitmap;

namespace {

// DT_BOTTOM works only together with DT_SINGLELINE, so both formats carry it.
constexpr UINT kTopLeft = DT_LEFT | DT_TOP | DT_SINGLELINE;
constexpr UINT kBottomRight = DT_RIGHT | DT_BOTTOM | DT_SINGLELINE;
// A TColor holds red in its lowest byte, the reverse of the field order in Bgra.
constexpr TColor kRed = 0x0000FF;

void StyleFont(TCanvas* canvas, TColor colour) {
    // Font and size are fixed so that the pixel thresholds further down do not hang on a default
    // font. A negative height asks for the height of the characters without the internal leading.
    canvas->Font()->SetName(L"Tahoma");
    canvas->Font()->SetHeight(-14);
    canvas->Font()->SetColor(colour);
}

// Black with white text unless told otherwise, so that a channel of a drawn pixel can be read
// directly as coverage.
std::unique_ptr<TBitmap> Target(int width, int height, Bgra fill = {}, TPixelFormat format = pf24bit) {
    auto bitmap = MakeBitmap(width, height, format, fill);
    StyleFont(bitmap->Canvas(), clWhite);
    return bitmap;
}

std::vector<Bgra> PixelsOf(TBitmap& bitmap) {
    std::vector<Bgra> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(GetPixel(bitmap, x, y));
    return pixels;
}

// The red channel of white text drawn by the plain painter on black: the letters' coverage.
std::unique_ptr<TBitmap> PlainLetters(int width, int height, const TRect& rect, UINT format) {
    auto letters = Target(width, height);
    // Serves as the reference for the other painters: the same text in the rectangle where their
    // letters should land, compared pixel by pixel.
    GetDefaultTextPainter()->DrawText(letters.get(), L"Hi", rect, format, false);
    return letters;
}

struct PainterCase {
    const char* what;
    std::function<std::unique_ptr<TTextPainter>()> make;
};

std::unique_ptr<TTextPainter> MakeRadiate(std::uint32_t radius) {
    auto painter = std::make_unique<TRadiateTextPainter>();
    painter->Radius = radius;
    return painter;
}

std::unique_ptr<TTextPainter> MakeOuterGlow(std::uint32_t radius, TPoint radiation) {
    auto painter = std::make_unique<TOuterGlowTextPainter>();
    painter->Radius = radius;
    painter->Radiation = radiation;
    return painter;
}

// The factories build a new painter on each call, so no test sees settings or a kept filter from
// another one.
const PainterCase kPainters[] = {
    {"plain", [] { return std::make_unique<TTextPainter>(); }},
    {"radiate radius 2", [] { return MakeRadiate(2); }},
    {"outer glow radius 2, radiation (1, 1)", [] { return MakeOuterGlow(2, TPoint{1, 1}); }},
};

TEST(TextPainter, NarrowAndWideTextDrawAndMeasureAlike) {
    for (const PainterCase& c : kPainters) {
        std::unique_ptr<TTextPainter> painter = c.make();
        auto narrow = Target(50, 24);
        auto wide = Target(50, 24);
        painter->DrawText(narrow.get(), "Hi", TRect{1, 1, 50, 24}, kTopLeft, false);
        painter->DrawText(wide.get(), L"Hi", TRect{1, 1, 50, 24}, kTopLeft, false);
        EXPECT_EQ(PixelsOf(*narrow), PixelsOf(*wide)) << c.what << " on a bitmap";

        // Fresh bitmaps, since the first pair already carries letters and would hide a canvas call
        // that draws nothing.
        narrow = Target(50, 24);
        wide = Target(50, 24);
        painter->DrawText(narrow->Canvas(), "Hi", TRect{1, 1, 50, 24}, kTopLeft, false);
        painter->DrawText(wide->Canvas(), L"Hi", TRect{1, 1, 50, 24}, kTopLeft, false);
        EXPECT_EQ(PixelsOf(*narrow), PixelsOf(*wide)) << c.what << " on a canvas";

        TRect narrowRect{3, 4, 3, 4}, wideRect{3, 4, 3, 4};
        painter->CalcTextRect(narrow->Canvas(), "Hi", narrowRect, kTopLeft);
        painter->CalcTextRect(wide->Canvas(), L"Hi", wideRect, kTopLeft);
        EXPECT_EQ(narrowRect, wideRect) << c.what;
        // Two rectangles left empty would also be equal, so the text must have measured some
        // width.
        EXPECT_GT(narrowRect.Width(), 0) << c.what;
    }
}

struct MeasureCase {
    std::uint32_t radius;
    TPoint radiation;
    int radiateGrowth;       // added to the plain width and height
    int outerGlowGrowthX;
    int outerGlowGrowthY;
};
// Growth is twice the radius, plus the radiation with its sign: radius 3 with (-1, 2) gives 6 - 1
// = 5 across and 6 + 2 = 8 down.
const MeasureCase kMeasureCases[] = {
    {0, {0, 0}, 0, 0, 0},
    {2, {1, 1}, 4, 5, 5},
    {3, {-1, 2}, 6, 5, 8},
};

TEST(TextPainter, GlowPaintersMeasureTheTextPlusTheirRadiusAndRadiation) {
    auto target = Target(10, 10);
    TRect plain{0, 0, 0, 0};
    // Measured from the origin, so Right and Bottom are the plain width and height to which the
    // growth is added.
    GetDefaultTextPainter()->CalcTextRect(target->Canvas(), L"Hi", plain, kTopLeft);
    for (const MeasureCase& c : kMeasureCases) {
        TRadiateTextPainter radiate;
        radiate.Radius = c.radius;
        TRect measured{0, 0, 0, 0};
        radiate.CalcTextRect(target->Canvas(), L"Hi", measured, kTopLeft);
        EXPECT_EQ(measured, (TRect{0, 0, plain.Right + c.radiateGrowth, plain.Bottom + c.radiateGrowth}))
            << "radiate, radius " << c.radius;

        OuterGlowTextPainterHandle outer = CreateOuterGlowTextPainter();
        outer->Radius = c.radius;
        outer->Radiation = c.radiation;
        measured = TRect{0, 0, 0, 0};
        outer->CalcTextRect(target->Canvas(), "Hi", measured, kTopLeft);
        EXPECT_EQ(measured, (TRect{0, 0, plain.Right + c.outerGlowGrowthX, plain.Bottom + c.outerGlowGrowthY}))
            << "outer glow, radius " << c.radius;
    }
}

TEST(TextPainter, AnEmptyTextMeasuresEmptyAndNoGlowPainterGrowsIt) {
    auto target = Target(10, 10);
    for (const PainterCase& c : kPainters) {
        // Starts away from the origin, so a rectangle reset to zero is noticed too. Growth by the
        // radius would move Right from 5 to 9, or to 10 with the outer glow's radiation.
        TRect measured{5, 5, 5, 5};
        c.make()->CalcTextRect(target->Canvas(), L"", measured, kTopLeft);
        EXPECT_EQ(measured.Left, 5) << c.what;
        EXPECT_EQ(measured.Right, 5) << c.what;
    }
}

TEST(OuterGlowTextPainter, WithoutRadiusDrawsOnlyTheLettersInTheRectangleLessTheRadiation) {
    const TRect rect{0, 0, 60, 30};
    // The radiation (3, 2) takes the right and bottom edges to 57 and 28. The text is aligned to
    // the bottom right because letters at the top left would not move when those edges do.
    auto expected = PlainLetters(60, 30, TRect{0, 0, 57, 28}, kBottomRight);
    auto onBitmap = Target(60, 30);
    auto onCanvas = Target(60, 30);
    OuterGlowTextPainterHandle painter = CreateOuterGlowTextPainter();
    painter->Radiation = TPoint{3, 2};
    painter->DrawText(onBitmap.get(), L"Hi", rect, kBottomRight, false);
    painter->DrawText(onCanvas->Canvas(), L"Hi", rect, kBottomRight, false);
    EXPECT_EQ(PixelsOf(*onBitmap), PixelsOf(*expected));
    EXPECT_EQ(PixelsOf(*onCanvas), PixelsOf(*expected));
}

TEST(OuterGlowTextPainter, OpacityZeroDrawsNoGlowButStillTheLetters) {
    // Opacity 0 removes the glow but not its room: the letters still stand inset by the radius,
    // with right at 60 - 2 - 1 = 57 and bottom at 30 - 2 - 1 = 27.
    auto expected = PlainLetters(60, 30, TRect{2, 2, 57, 27}, kBottomRight);
    auto target = Target(60, 30);
    OuterGlowTextPainterHandle painter = CreateOuterGlowTextPainter();
    painter->Opacity = 0;
    painter->Radius = 2;
    painter->Radiation = TPoint{1, 1};
    painter->DrawText(target.get(), L"Hi", TRect{0, 0, 60, 30}, kBottomRight, false);
    EXPECT_EQ(PixelsOf(*target), PixelsOf(*expected));
}

// Squared distance from (x, y) to the nearest pixel of the mask, or -1 when it has none.
int NearestSquared(const std::vector<std::vector<bool>>& mask, int x, int y) {
    // Stays -1 until a set pixel is found, so callers must test for a negative result before
    // comparing distances. Squares keep the comparison in whole numbers.
    int best = -1;
    for (int my = 0; my < int(mask.size()); ++my)
        for (int mx = 0; mx < int(mask[my].size()); ++mx)
            if (mask[my][mx]) {
                const int q = (mx - x) * (mx - x) + (my - y) * (my - y);
                if (best < 0 || q < best) best = q;
            }
    return best;
}

TEST(OuterGlowTextPainter, TheGlowSurroundsTheShiftedLettersByLessThanTheRadiusUnderTheLetters) {
    constexpr int kWidth = 60, kHeight = 32;
    constexpr std::uint32_t kRadius = 3;
    const TPoint radiation{2, 1};
    const TRect rect{0, 0, kWidth, kHeight};
    // The letters at rect inset by the radius; the glow's letters the same moved by the radiation.
    auto letters = PlainLetters(kWidth, kHeight, TRect{3, 3, kWidth - 3 - 2, kHeight - 3 - 1}, kTopLeft);
    // The letters' rectangle is (3, 3, 55, 28) and this one is (5, 4, 57, 29), moved by (2, 1) at
    // the same size.
    auto glowLetters = PlainLetters(kWidth, kHeight, TRect{5, 4, kWidth - 3, kHeight - 3}, kTopLeft);

    for (TPixelFormat format : {pf24bit, pf32bit}) {
        auto target = Target(kWidth, kHeight, Bgra{}, format);
        OuterGlowTextPainterHandle painter = CreateOuterGlowTextPainter();
        painter->Radius = kRadius;
        painter->Radiation = radiation;
        painter->Color = kRed;
        painter->DrawText(target.get(), L"Hi", rect, kTopLeft, false);
        EXPECT_EQ(target->PixelFormat(), pf24bit) << "a glow blended into a bitmap leaves it 24-bit";

        // Two masks of the glow's letters: lit has any coverage and limits how far the glow may
        // reach, while full has complete coverage and shows where it must appear. Soft edge pixels
        // belong only to lit, as their glow may be too weak to show.
        std::vector<std::vector<bool>> lit(kHeight, std::vector<bool>(kWidth)), full(lit);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                lit[y][x] = GetPixel(*glowLetters, x, y).r > 0;
                full[y][x] = GetPixel(*glowLetters, x, y).r == 255;
            }
        int glowPixels = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Bgra pixel = GetPixel(*target, x, y);
                const std::uint8_t letter = GetPixel(*letters, x, y).r;
                // The letters are drawn over the glow, so a fully covered pixel is plain white
                // with no red left in it.
                if (letter == 255) {
                    EXPECT_EQ(pixel, (Bgra{255, 255, 255, 0})) << "letter pixel " << x << "," << y;
                    continue;
                }
                if (letter > 0) continue;   // a letter's soft edge over the glow
                const int nearestLit = NearestSquared(lit, x, y);
                // A weight falls to 0 at the radius itself, so a squared distance of 9 already
                // counts as beyond the glow. The negative case covers a mask without any lit
                // pixel.
                if (nearestLit < 0 || nearestLit >= int(kRadius * kRadius)) {
                    EXPECT_EQ(pixel, Bgra{}) << "beyond the glow " << x << "," << y;
                    continue;
                }
                EXPECT_EQ(pixel.b, 0) << x << "," << y;
                EXPECT_EQ(pixel.g, 0) << x << "," << y;
                if (full[y][x]) {
                    EXPECT_EQ(pixel.r, 255) << "a fully lit glow letter pixel " << x << "," << y;
                }
                const int nearestFull = NearestSquared(full, x, y);
                // Asks for glow only up to distance 2. In the radius 3 kernel with spread 0 the
                // weight there is 28, which still gives 255 * 28 / 256 = 27, but at squared
                // distance 8 it is already 0. Pixels between the two limits may be black or red.
                if (nearestFull >= 0 && nearestFull <= int((kRadius - 1) * (kRadius - 1))) {
                    EXPECT_GT(pixel.r, 0) << "within the glow's reach " << x << "," << y;
                }
                if (pixel.r > 0) ++glowPixels;
            }
        // Without letters the checks above would pass on a black bitmap, so a minimum of glowing
        // pixels is required.
        EXPECT_GT(glowPixels, 20);
    }
}

TEST(RadiateTextPainter, TheGlowTakesTheTargetsFontColourAndCoversItsLetters) {
    auto target = Target(50, 30);
    // Set on the target's own font, from which the painter takes the glow colour. Red and blue
    // must then stay 0 everywhere, whether a pixel comes from the glow or the letters.
    target->Canvas()->Font()->SetColor(0x00FF00);
    // Inset by the radius 2 on all four sides. This reference is drawn in white, so its red
    // channel tells the coverage although the target's text is green.
    auto letters = PlainLetters(50, 30, TRect{2, 2, 48, 28}, kTopLeft);
    TRadiateTextPainter painter;
    painter.Radius = 2;
    painter.DrawText(target.get(), L"Hi", TRect{0, 0, 50, 30}, kTopLeft, false);
    int lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const Bgra pixel = GetPixel(*target, x, y);
            EXPECT_EQ(pixel.r, 0) << x << "," << y;
            EXPECT_EQ(pixel.b, 0) << x << "," << y;
            if (GetPixel(*letters, x, y).r == 255) {
                EXPECT_EQ(pixel.g, 255) << "a fully lit letter pixel " << x << "," << y;
                ++lit;
            }
        }
    EXPECT_GT(lit, 10);
}

TEST(OuterGlowTextPainter, OnACanvasThePixelsOutsideTheRectangleStayAsTheyWere) {
    // Not black, so both darkened and brightened pixels outside the rectangle are noticed.
    const Bgra background{30, 60, 90, 0};
    auto target = Target(70, 40, background);
    const TRect rect{10, 5, 60, 35};
    OuterGlowTextPainterHandle painter = CreateOuterGlowTextPainter();
    painter->Radius = 4;
    // Moves the glow's rectangle to start at x = 10 - 2 = 8, left of the rectangle passed in.
    // Columns 8 and 9 must keep the background all the same.
    painter->Radiation = TPoint{-2, 3};
    painter->DrawText(target->Canvas(), "Hi", rect, kTopLeft, false);
    int changedInside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 70; ++x) {
            const bool inside = rect.Contains(TPoint{x, y});
            if (!inside)
                EXPECT_EQ(GetPixel(*target, x, y), background) << x << "," << y;
            else if (!(GetPixel(*target, x, y) == background))
                ++changedInside;
        }
    // Guards against a pass in which nothing was drawn.
    EXPECT_GT(changedInside, 20);
}

TEST(TextPainter, TheSharedPlainPainterSurvivesRelease) {
    TTextPainter* shared = GetDefaultTextPainter();
    shared->Release();
    // An equal pointer alone does not prove the painter is still alive, so it also has to draw
    // below.
    EXPECT_EQ(GetDefaultTextPainter(), shared);
    auto target = Target(30, 20);
    shared->DrawText(target.get(), L"Hi", TRect{0, 0, 30, 20}, kTopLeft, false);
    EXPECT_NE(PixelsOf(*target), PixelsOf(*Target(30, 20)));
}

TEST(TextPainter, AnEllipsisIsNeverWrittenIntoTheCallersConstantText) {
    static const char kNarrow[] = "A caption far too long for its place";
    static const wchar_t kWide[] = L"A caption far too long for its place";
    // DT_MODIFYSTRING lets GDI write the shortened text back into the string it is given. Here
    // that would be constant memory, so the painters have to keep the call away from the caller's
    // text.
    const UINT format = kTopLeft | DT_END_ELLIPSIS | DT_MODIFYSTRING;
    for (const PainterCase& c : kPainters) {
        std::unique_ptr<TTextPainter> painter = c.make();
        // At 40 pixels wide the caption cannot fit, so the ellipsis is really needed. Both text
        // widths, both kinds of target and the measuring call are covered.
        auto target = Target(40, 20);
        painter->DrawText(target.get(), kNarrow, TRect{0, 0, 40, 20}, format, false);
        painter->DrawText(target->Canvas(), kWide, TRect{0, 0, 40, 20}, format, false);
        TRect measured{0, 0, 40, 20};
        painter->CalcTextRect(target->Canvas(), kNarrow, measured, format);
        EXPECT_STREQ(kNarrow, "A caption far too long for its place") << c.what;
        EXPECT_STREQ(kWide, L"A caption far too long for its place") << c.what;
    }
}

TEST(OuterGlowTextPainter, AGlowRectangleInvertedByTheRadiationDrawsNoGlow) {
    auto target = Target(20, 20, Bgra{1, 2, 3, 0});
    OuterGlowTextPainterHandle painter = CreateOuterGlowTextPainter();
    painter->Radius = 2;
    // The glow's left edge goes to 30 while its right stays at 20. The letters' right edge becomes
    // 20 - 2 - 30 = -12, left of their start at 2, so the bitmap is expected to keep its fill
    // without letters either.
    painter->Radiation = TPoint{30, 0};
    painter->DrawText(target.get(), L"Hi", TRect{0, 0, 20, 20}, kTopLeft, false);
    EXPECT_EQ(PixelsOf(*target), PixelsOf(*Target(20, 20, Bgra{1, 2, 3, 0})));
}

}  // namespace
