// The bitmap tools on real DIB-section bitmaps, canvases and regions (under Wine).
#include "bitmaptools.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit_bitmaps.h"

using namespace lm;
using kittest::Bgra;
using kittest::GetPixel;
using kittest::MakeBitmap;
using kittest::SetPixel;

namespace {

// The last value is 0 because the blended destinations end as 24-bit bitmaps, which have no alpha
// to read back.
const Bgra kGrey{100, 100, 100, 0};
// Over kGrey at full opacity this gives 200 * 128/255 + 100 * 127/255 = 100.4 + 49.8, cut to 150.
const Bgra kHalfLight{200, 200, 200, 128};

// ---- Blends ----

TEST(AlphaBlendRect, ConvertsA32BitDestinationAndBlendsOnlyTheRectangle) {
    // Starts with alpha 77, which the change to 24 bits drops: even the pixels outside the rect
    // must then equal kGrey with its 0.
    auto destination = MakeBitmap(4, 3, pf32bit, Bgra{100, 100, 100, 77});
    auto source = MakeBitmap(2, 2, pf32bit, kHalfLight);
    AlphaBlendRect(destination.get(), TRect{1, 1, 3, 3}, source.get(), TPoint{0, 0}, 255);
    ASSERT_EQ(destination->PixelFormat(), pf24bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // The rect's bottom is the bitmap's own height, so no lower limit is needed.
            const bool inside = x >= 1 && x < 3 && y >= 1;
            EXPECT_EQ(GetPixel(*destination, x, y), inside ? (Bgra{150, 150, 150, 0}) : kGrey) << x << "," << y;
        }
}

TEST(AlphaBlendRect, A24BitSourceIsReadWithItsOwnPixelSizeAsOpaque) {
    auto destination = MakeBitmap(3, 1, pf24bit, kGrey);
    auto source = MakeBitmap(3, 1, pf24bit);
    // Three different pixels show a wrong step: read four bytes apart, the second one would come
    // out as {50, 60, 70}.
    SetPixel(*source, 0, 0, Bgra{10, 20, 30, 0});
    SetPixel(*source, 1, 0, Bgra{40, 50, 60, 0});
    SetPixel(*source, 2, 0, Bgra{70, 80, 90, 0});
    AlphaBlendRect(destination.get(), TRect{0, 0, 3, 1}, source.get(), TPoint{0, 0}, 255);
    EXPECT_EQ(GetPixel(*destination, 0, 0), (Bgra{10, 20, 30, 0}));
    EXPECT_EQ(GetPixel(*destination, 1, 0), (Bgra{40, 50, 60, 0}));
    EXPECT_EQ(GetPixel(*destination, 2, 0), (Bgra{70, 80, 90, 0}));
}

struct OutsideCase {
    const char* what;
    TRect rect;
    TPoint origin;
};
// A partial overlap is not enough: {2, 0, 5, 1} covers columns 2 and 3 of the 4-wide destination,
// yet nothing is blended. This call does not clip; AlphaBlendClipped does.
const OutsideCase kOutsideCases[] = {
    {"rect past the right edge", {2, 0, 5, 1}, {0, 0}},
    {"rect above the top", {0, -1, 1, 1}, {0, 0}},
    {"source origin past the source", {0, 0, 2, 2}, {1, 0}},
    {"negative source origin", {0, 0, 1, 1}, {-1, 0}},
};

TEST(AlphaBlendRect, AnAreaOutsideEitherBitmapBlendsNothing) {
    for (const OutsideCase& c : kOutsideCases) {
        auto destination = MakeBitmap(4, 2, pf24bit, kGrey);
        // Opaque black, so a single blended pixel would show as 0 instead of 100.
        auto source = MakeBitmap(2, 2, pf32bit, Bgra{0, 0, 0, 255});
        AlphaBlendRect(destination.get(), c.rect, source.get(), c.origin, 255);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(*destination, x, y), kGrey) << c.what << " at " << x << "," << y;
    }
}

TEST(AlphaBlendClipped, ClipsToBothBitmapsAndLeavesTheCallersOriginAlone) {
    auto destination = MakeBitmap(3, 3, pf24bit, kGrey);
    auto source = MakeBitmap(2, 2, pf32bit, Bgra{0, 0, 0, 255});
    SetPixel(*source, 1, 1, Bgra{9, 9, 9, 255});
    // Clipping moves the starting point to (1, 1) inside the call; the caller's variable must not
    // follow, so it can be used again.
    TPoint origin{0, 0};
    // Starts one pixel left of and above the destination: only source pixel (1, 1) lands, at (0, 0).
    AlphaBlendClipped(destination.get(), TRect{-1, -1, 5, 5}, source.get(), origin, 255);
    EXPECT_EQ(origin, (TPoint{0, 0}));
    EXPECT_EQ(GetPixel(*destination, 0, 0), (Bgra{9, 9, 9, 0}));
    // Pixel (1, 0) would need source (2, 1), which lies beyond the 2 x 2 source.
    EXPECT_EQ(GetPixel(*destination, 1, 0), kGrey);
    EXPECT_EQ(GetPixel(*destination, 0, 1), kGrey);
}

TEST(AlphaBlendBitmap, ASmallerSourceBlendsOnlyTheTopLeftAreaYetTheWholeDestinationBecomes24Bit) {
    const Bgra untouched{40, 40, 40, 0};
    struct Case {
        std::uint8_t opacity;
        std::uint8_t blended;   // 200 through alpha 128 at the opacity, over 40
    };
    // At opacity 128 the sum is 200 * 128/255 * 128/255 + 40 * 127/255 = 50.4 + 19.9, cut to 70;
    // at 255 it is 100.4 + 19.9, cut to 120.
    const Case cases[] = {{128, 70}, {255, 120}};
    for (const Case& c : cases) {
        // The alpha of 255 must read 0 afterwards even where the 1 x 1 source does not reach,
        // because the format change covers the whole bitmap.
        auto destination = MakeBitmap(3, 2, pf32bit, Bgra{40, 40, 40, 255});
        auto source = MakeBitmap(1, 1, pf32bit, kHalfLight);
        AlphaBlendBitmap(destination.get(), source.get(), c.opacity);
        ASSERT_EQ(destination->PixelFormat(), pf24bit);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const Bgra want = x == 0 && y == 0 ? Bgra{c.blended, c.blended, c.blended, 0} : untouched;
                EXPECT_EQ(GetPixel(*destination, x, y), want) << "opacity " << int(c.opacity) << " at " << x << "," << y;
            }
    }
}

// ---- Alpha mask ----

TEST(MaskToAlpha, ClampsToAlpha255AndBlacksOutZeroes) {
    auto bitmap = MakeBitmap(3, 1, pf32bit, Bgra{10, 20, 30, 40});
    // One row of two cells, the size of the rect. Cells count from the rect's corner, so
    // values[0][0] belongs to pixel (1, 0).
    IntImage values = AllocIntImage(1, 2);
    values[0][0] = 300;
    values[0][1] = 0;
    MaskToAlpha(bitmap.get(), TRect{1, 0, 3, 1}, values);
    EXPECT_EQ(GetPixel(*bitmap, 0, 0), (Bgra{10, 20, 30, 40}));
    EXPECT_EQ(GetPixel(*bitmap, 1, 0), (Bgra{10, 20, 30, 255}));
    // A zero clears the colour along with the alpha, so a fully transparent pixel keeps no
    // leftover colour.
    EXPECT_EQ(GetPixel(*bitmap, 2, 0), (Bgra{0, 0, 0, 0}));
}

TEST(MaskToAlpha, ADeviceFormatBitmapBecomes24BitAndIsOnlyBlackedOut) {
    // Without an alpha byte the 90 has nowhere to go and leaves its pixel as it was, while the 0
    // still blackens the other one.
    auto bitmap = MakeBitmap(2, 1, pfDevice, Bgra{10, 20, 30, 0});
    IntImage values = AllocIntImage(1, 2);
    values[0][0] = 0;
    values[0][1] = 90;
    MaskToAlpha(bitmap.get(), TRect{0, 0, 2, 1}, values);
    ASSERT_EQ(bitmap->PixelFormat(), pf24bit);
    EXPECT_EQ(GetPixel(*bitmap, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(GetPixel(*bitmap, 1, 0), (Bgra{10, 20, 30, 0}));
}

TEST(MaskToAlpha, ARectangleOutsideTheBitmapWritesNothing) {
    auto bitmap = MakeBitmap(2, 2, pf32bit, Bgra{10, 20, 30, 40});
    // The values fit the rect, so only the rect reaching past the 2 x 2 bitmap can cause the
    // refusal; the four pixels it does cover stay unchanged too.
    IntImage values = AllocIntImage(3, 3);
    MaskToAlpha(bitmap.get(), TRect{0, 0, 3, 3}, values);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(GetPixel(*bitmap, x, y), (Bgra{10, 20, 30, 40}));
}

// ---- Copies ----

TEST(CopyCanvasToBitmap, SizesTheBitmapTo24BitsAndCopiesTheRectangle) {
    auto canvasBitmap = MakeBitmap(5, 4, pf24bit, kGrey);
    SetPixel(*canvasBitmap, 2, 1, Bgra{1, 2, 3, 0});
    SetPixel(*canvasBitmap, 3, 2, Bgra{4, 5, 6, 0});
    // Begins without a size and is given another format below, so both the size and the 24 bits
    // have to come from the copy.
    TBitmap copy;
    copy.SetPixelFormat(pf32bit);
    // Canvas point (2, 1) becomes (0, 0) in the copy and (3, 2) becomes (1, 1); the size is 4 - 2
    // by 3 - 1.
    CopyCanvasToBitmap(canvasBitmap->Canvas(), &copy, TRect{2, 1, 4, 3});
    ASSERT_EQ(copy.PixelFormat(), pf24bit);
    ASSERT_EQ(copy.Width(), 2);
    ASSERT_EQ(copy.Height(), 2);
    EXPECT_EQ(GetPixel(copy, 0, 0), (Bgra{1, 2, 3, 0}));
    EXPECT_EQ(GetPixel(copy, 1, 1), (Bgra{4, 5, 6, 0}));
    EXPECT_EQ(GetPixel(copy, 1, 0), kGrey);
}

TEST(CopyBitmapToCanvas, CopiesFromTheOriginAndCarriesAlphaBetween32BitBitmaps) {
    auto target = MakeBitmap(4, 4, pf32bit, Bgra{0, 0, 0, 0});
    auto source = MakeBitmap(3, 3, pf32bit, Bgra{7, 7, 7, 7});
    SetPixel(*source, 1, 2, Bgra{50, 60, 70, 80});
    // A copy mode left on the canvas must not affect the copy. XOR over the all-zero target would
    // give the same pixels as a plain copy, so the mode itself is checked afterwards.
    target->Canvas()->SetCopyMode(cmSrcInvert);
    // Target (2, 2) takes source (1, 2) and (3, 2) takes (2, 2); the rect's size decides how much
    // is copied.
    CopyBitmapToCanvas(target->Canvas(), TRect{2, 2, 4, 3}, source.get(), TPoint{1, 2});
    EXPECT_EQ(target->Canvas()->CopyMode(), cmSrcCopy);
    EXPECT_EQ(GetPixel(*target, 2, 2), (Bgra{50, 60, 70, 80}));
    EXPECT_EQ(GetPixel(*target, 3, 2), (Bgra{7, 7, 7, 7}));
    EXPECT_EQ(GetPixel(*target, 2, 1), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(GetPixel(*target, 2, 3), (Bgra{0, 0, 0, 0}));
}

TEST(AlphaBlendOnCanvas, BlendsInsideTheRectangleAndLeavesTheRestOfTheCanvas) {
    auto target = MakeBitmap(4, 3, pf24bit, kGrey);
    auto source = MakeBitmap(3, 3, pf32bit, kHalfLight);
    // Fully transparent. The rect starts at (1, 0), so this pixel lands on target (2, 1), the one
    // left out of the blended area below.
    SetPixel(*source, 1, 1, Bgra{0, 0, 0, 0});
    AlphaBlendOnCanvas(target->Canvas(), TRect{1, 0, 3, 2}, source.get(), TPoint{0, 0}, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool blended = x >= 1 && x < 3 && y < 2 && !(x == 2 && y == 1);
            EXPECT_EQ(GetPixel(*target, x, y), blended ? (Bgra{150, 150, 150, 0}) : kGrey) << x << "," << y;
        }
}

// ---- Empty test ----

TEST(IsBitmapEmpty, MissingOrWithoutWidthOrHeight) {
    struct Case {
        int width, height;
        bool want;
    };
    const Case cases[] = {{0, 10, true}, {10, 0, true}, {0, 0, true}, {1, 1, false}, {10, 3, false}};
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetSize(c.width, c.height);
        EXPECT_EQ(IsBitmapEmpty(&bitmap), c.want) << c.width << " x " << c.height;
    }
    EXPECT_TRUE(IsBitmapEmpty(nullptr));
}

// ---- Regions ----

constexpr TColor kMagenta = 0xFF00FF;
const Bgra kMagentaPixel{0xFF, 0x00, 0xFF, 0};

// Every pixel of the bitmap agrees with PtInRegion.
void ExpectRegionMatches(HRGN region, TBitmap& bitmap, const std::vector<std::vector<bool>>& opaque) {
    // The expectation is indexed row first and needs an entry for each pixel of the bitmap.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            EXPECT_EQ(PtInRegion(region, x, y) != FALSE, bool(opaque[y][x])) << "pixel " << x << "," << y;
    // Points just outside the left, right and bottom edges catch runs that are shifted or one
    // pixel too long.
    EXPECT_FALSE(PtInRegion(region, -1, 0));
    EXPECT_FALSE(PtInRegion(region, bitmap.Width(), 0));
    EXPECT_FALSE(PtInRegion(region, 0, bitmap.Height()));
}

TEST(BitmapToRegion, KeyColouredColumnIsCutOut) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        auto bitmap = MakeBitmap(3, 2, format, Bgra{40, 40, 40, 255});
        SetPixel(*bitmap, 1, 0, kMagentaPixel);
        SetPixel(*bitmap, 1, 1, kMagentaPixel);
        RegionHandle region = BitmapToRegion(bitmap->Handle(), kMagenta, 0);
        ASSERT_TRUE(region) << "format " << format;
        ExpectRegionMatches(region.get(), *bitmap, {{true, false, true}, {true, false, true}});
        RECT box{};
        // Two separate columns can't be one rectangle, hence a complex region. The box's right and
        // bottom are exclusive, so they equal the bitmap's width and height.
        EXPECT_EQ(GetRgnBox(region.get(), &box), COMPLEXREGION);
        EXPECT_EQ(box.right, 3);
        EXPECT_EQ(box.bottom, 2);
    }
}

TEST(BitmapToRegion, ToleranceWidensEachChannelOnlyUpwardAndStopsAt255) {
    // key red 10, green 20, blue 30; tolerance red 5 (and for the second row, blue 10 from 250)
    struct Case {
        Bgra pixel;
        TColor key, tolerance;
        bool opaque;
    };
    // The arguments run blue, green, red, like the pixel values in the table.
    const TColor key = ColorFromBgr(30, 20, 10);
    const TColor tolerance = ColorFromBgr(0, 0, 5);
    // Red 10 with tolerance 5 takes 10 to 15 as key, so 9 and 16 are opaque. Blue 250 with
    // tolerance 10 ends at 255 instead of wrapping round, so 255 is key and 249 is opaque.
    const Case cases[] = {
        {{30, 20, 10}, key, tolerance, false},  {{30, 20, 15}, key, tolerance, false},
        {{30, 20, 16}, key, tolerance, true},   {{30, 20, 9}, key, tolerance, true},
        {{30, 21, 10}, key, tolerance, true},   {{31, 20, 10}, key, tolerance, true},
        {{255, 0, 0}, ColorFromBgr(250, 0, 0), ColorFromBgr(10, 0, 0), false},
        {{249, 0, 0}, ColorFromBgr(250, 0, 0), ColorFromBgr(10, 0, 0), true},
    };
    for (const Case& c : cases) {
        auto bitmap = MakeBitmap(1, 1, pf24bit, c.pixel);
        // The extra top byte is no colour channel and must not keep the key from matching.
        RegionHandle region = BitmapToRegion(bitmap->Handle(), c.key | 0x7F000000, c.tolerance);
        ASSERT_TRUE(region);
        EXPECT_EQ(PtInRegion(region.get(), 0, 0) != FALSE, c.opaque) << "pixel " << c.pixel;
    }
}

TEST(BitmapToRegion, AnAllKeyImageGivesAnEmptyRegionNotAMissingOne) {
    auto bitmap = MakeBitmap(6, 4, pf32bit, kMagentaPixel);
    RegionHandle region = BitmapToRegion(bitmap->Handle(), kMagenta, 0);
    // No handle means that the conversion failed, while an empty region means that nothing is
    // opaque; a caller has to be able to tell these apart.
    ASSERT_TRUE(region);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region.get(), &box), NULLREGION);
}

TEST(BitmapToRegion, MoreRunsThanOneBatchMakeOneRegionOfAllOfThem) {
    // Every other pixel is key: 60 runs a row, 3000 runs in all.
    auto bitmap = MakeBitmap(120, 50, pf24bit, Bgra{1, 1, 1, 0});
    // Starts out opaque everywhere; the loop clears the entries of the key pixels as it sets them,
    // so bitmap and expectation stay in step.
    std::vector<std::vector<bool>> opaque(50, std::vector<bool>(120, true));
    // The starting column alternates between 0 and 1, which makes a chessboard: no two opaque
    // pixels touch within a row, so each is a run of its own, 120 / 2 = 60 to a row.
    for (int y = 0; y < 50; ++y)
        for (int x = (y % 2); x < 120; x += 2) {
            SetPixel(*bitmap, x, y, kMagentaPixel);
            opaque[y][x] = false;
        }
    RegionHandle region = BitmapToRegion(bitmap->Handle(), kMagenta, 0);
    ASSERT_TRUE(region);
    ExpectRegionMatches(region.get(), *bitmap, opaque);
}

TEST(BitmapToRegion, NoBitmapOrAHandleThatIsNoBitmapGivesNoRegion) {
    EXPECT_FALSE(BitmapToRegion(nullptr, kMagenta, 0));
    // A valid GDI object of the wrong kind. The cast gets it past the compiler, so the function
    // has to find out for itself.
    BrushHandle brush(CreateSolidBrush(0));
    EXPECT_FALSE(BitmapToRegion(reinterpret_cast<HBITMAP>(brush.get()), kMagenta, 0));
}

TEST(BitmapToRegion, ABitmapHeldByAnotherDcGivesNoRegion) {
    auto bitmap = MakeBitmap(2, 2, pf24bit, Bgra{1, 1, 1, 0});
    HBITMAP handle = bitmap->Handle();
    MemoryDC dc(CreateCompatibleDC(nullptr));
    // A bitmap can be selected into only one DC at a time, so while dc holds it, no other DC can
    // take it. Declared last, held is destroyed before dc and bitmap.
    SelectedObject held(dc.get(), handle);
    // Had the selection failed, the bitmap would still be free and the check below would not test
    // what it should.
    ASSERT_TRUE(held.Selected());
    EXPECT_FALSE(BitmapToRegion(handle, kMagenta, 0));
}

}  // namespace
