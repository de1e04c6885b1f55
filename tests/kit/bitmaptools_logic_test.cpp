/*
 * Checks the pixel arithmetic behind the bitmap tools on images held in memory, with no device
 * context involved. Many cases sit in tables that pair an input with its expected result. The
 * copying tests read a source whose pixels carry their own coordinates, so a pixel in the
 * destination tells where it came from, and the expected pixels are worked out apart from the
 * clipping code. Images may have padding after their rows, different pixel sizes and either row
 * order, so that a wrong stride or pixel step shows up.
 */
#include "bitmaptools_logic.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <vector>

#include "test_image.h"

using namespace lm;
using kittest::Bgra;
using kittest::TestImage;

namespace {

// ---- Integer image ----

TEST(IntImage, RowsAreAddressedByTheirColumnCount) {
    // The whole image is written before it is read, so rows that overlap would show: with a stride
    // of 3 instead of 5, image[1][0] would overwrite image[0][3], and 3 would read back as 10.
    IntImage image = AllocIntImage(3, 5);
    for (std::uint32_t r = 0; r < 3; ++r)
        for (std::int32_t c = 0; c < 5; ++c) image[r][c] = std::int32_t(r * 10 + c);
    for (std::uint32_t r = 0; r < 3; ++r)
        for (std::int32_t c = 0; c < 5; ++c) EXPECT_EQ(image[r][c], std::int32_t(r * 10 + c)) << r << "," << c;
}

TEST(IntImage, ZeroSizeAllocatesNothingAndFreeEmpties) {
    EXPECT_TRUE(AllocIntImage(0, 7).Empty());
    EXPECT_TRUE(AllocIntImage(7, 0).Empty());
    IntImage image = AllocIntImage(2, 2);
    // Freeing also resets the variable passed in, so no stale size remains on an image without
    // cells.
    FreeIntImage(image);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Rows(), 0u);
}

TEST(IntImage, SizeBeyondMemoryThrowsInsteadOfWrapping) {
    // In 32 bits this product wraps to 1, which would give a single cell to an image that claims
    // billions of rows.
    EXPECT_THROW(AllocIntImage(0xFFFFFFFFu, 0xFFFFFFFFu), std::bad_alloc);
}

// ---- Blend ----

struct BlendCase {
    const char* what;
    Bgra source;   // alpha used for 4-byte sources
    Bgra destination;
    std::uint8_t opacity;
    Bgra want;
};

const BlendCase kBlendCases[] = {
    {"half alpha, full opacity", {200, 200, 200, 128}, {100, 100, 100}, 255, {150, 150, 150}},
    {"half alpha, half opacity", {200, 200, 200, 128}, {100, 100, 100}, 128, {100, 100, 100}},
    {"opaque copies the source", {10, 20, 30, 255}, {200, 100, 50}, 255, {10, 20, 30}},
    {"alpha 0 keeps the destination", {10, 20, 30, 0}, {200, 100, 50}, 255, {200, 100, 50}},
    {"alpha 0 at opacity 0", {10, 20, 30, 0}, {200, 100, 50}, 0, {200, 100, 50}},
    {"channels stay apart", {0, 100, 255, 128}, {255, 100, 0}, 255, {127, 100, 128}},
    {"alpha 200, opacity 100", {0, 100, 255, 200}, {255, 100, 0}, 100, {55, 52, 78}},
    // The double arithmetic truncates just under 255.
    {"white over white, alpha 43", {255, 255, 255, 43}, {255, 255, 255}, 255, {254, 254, 254}},
    // Opacity scales the source only; an opaque pixel drops the destination.
    {"opaque at half opacity over white", {255, 255, 255, 255}, {255, 255, 255}, 128, {128, 128, 128}},
};

TEST(AlphaBlendRect, ChannelFormulaOnChosenPixels) {
    for (const BlendCase& c : kBlendCases) {
        TestImage destination(1, 1, 3);
        TestImage source(1, 1, 4);
        destination.Set(0, 0, c.destination);
        source.Set(0, 0, c.source);
        AlphaBlendRect(destination.Rows(), TRect{0, 0, 1, 1}, source.Rows(), TPoint{0, 0}, c.opacity);
        EXPECT_EQ(destination.Get(0, 0), c.want) << c.what;
    }
}

struct Blend24Case {
    std::uint8_t opacity;
    Bgra want;
};

TEST(AlphaBlendRect, ThreeByteSourceIsOpaqueAndReadAtItsOwnSize) {
    // The missing alpha counts as 255, so the destination has no share: at opacity 128, 10 *
    // 128/255 = 5.02 gives 5, and opacity 0 gives black, not the old pixel.
    const Blend24Case cases[] = {{255, {10, 20, 30}}, {128, {5, 10, 15}}, {0, {0, 0, 0}}};
    for (const Blend24Case& c : cases) {
        // Exactly three pixels of three bytes: a 4-byte read of the last one would overrun.
        TestImage source(3, 1, 3);
        TestImage destination(3, 1, 3);
        for (std::int32_t x = 0; x < 3; ++x) {
            source.Set(x, 0, Bgra{10, 20, 30});
            destination.Set(x, 0, Bgra{200, 100, 50});
        }
        AlphaBlendRect(destination.Rows(), TRect{0, 0, 3, 1}, source.Rows(), TPoint{0, 0}, c.opacity);
        for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(destination.Get(x, 0), c.want) << "opacity " << int(c.opacity) << " x " << x;
    }
}

// Source pixel (x, y) is (x, y, 7, 255): where it lands tells where it came from.
TestImage NumberedSource(std::int32_t width, std::int32_t height) {
    // Alpha 255 at full opacity copies a pixel exactly. The coordinates are stored in bytes, so
    // they are unique only for sides of up to 256.
    TestImage source(width, height, 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) source.Set(x, y, Bgra{std::uint8_t(x), std::uint8_t(y), 7, 255});
    return source;
}

// Differs in the third channel from the 7 of NumberedSource, so an untouched pixel can't pass for
// a copied one.
const Bgra kUntouched{90, 90, 90, 0};

TEST(AlphaBlendRect, CopiesFromTheOriginIntoTheRectOnly) {
    // Two extra bytes follow each row; a writer that took the pixel bytes of a row for its stride
    // would run into them, which PaddingIntact reports at the end.
    TestImage destination(5, 4, 3, /*padding*/ 2);
    destination.Fill(kUntouched);
    TestImage source = NumberedSource(3, 3);
    AlphaBlendRect(destination.Rows(), TRect{1, 1, 3, 3}, source.Rows(), TPoint{1, 0}, 255);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            // The rect starts at (1, 1) and the origin is (1, 0), so destination (x, y) takes
            // source (x, y - 1): (2, 1) takes (2, 0).
            const Bgra want = inside ? Bgra{std::uint8_t(x), std::uint8_t(y - 1), 7} : kUntouched;
            EXPECT_EQ(destination.Get(x, y), want) << x << "," << y;
        }
    EXPECT_TRUE(destination.PaddingIntact());
}

// ---- Clipping ----

struct ClipCase {
    const char* what;
    TRect rect;
    TPoint origin;
    std::int32_t destinationWidth, destinationHeight, sourceWidth, sourceHeight;
    TRect want;
    // The origin moves by as much as the rect's left or top is cut, so the remaining pixels keep
    // their pairing between source and destination.
    TPoint wantOrigin;
};

// Leaves the pixel data unset: the clipping works from the sizes alone.
PixelRows SizeOnly(std::int32_t width, std::int32_t height) {
    PixelRows rows;
    rows.width = width;
    rows.height = height;
    return rows;
}

// In "both negative" the left goes from -4 to 0 and the origin from -1 to 3; the source is 5 wide,
// so 5 - 3 = 2 columns remain and Right becomes 2. When nothing remains, Right may even lie below
// Left, as in {150, 0, 100, 10}, so whoever uses the result must take that as empty too.
const ClipCase kClipCases[] = {
    {"left outside the destination", {-5, 0, 10, 10}, {0, 0}, 100, 100, 12, 100, {0, 0, 7, 10}, {5, 0}},
    {"top outside the destination", {0, -3, 10, 10}, {0, 0}, 100, 100, 100, 100, {0, 0, 10, 10}, {0, 3}},
    {"wider than destination, narrower source", {0, 0, 200, 10}, {0, 0}, 100, 100, 50, 100, {0, 0, 50, 10}, {0, 0}},
    {"wider than destination, wider source", {0, 0, 200, 10}, {0, 0}, 100, 100, 150, 100, {0, 0, 100, 10}, {0, 0}},
    {"taller than destination", {0, 0, 10, 300}, {0, 0}, 100, 100, 100, 500, {0, 0, 10, 100}, {0, 0}},
    {"negative origin moves the rect", {0, 0, 10, 10}, {-3, -2}, 100, 100, 100, 100, {3, 2, 10, 10}, {0, 0}},
    {"both negative", {-4, -1, 10, 10}, {-1, 0}, 100, 100, 5, 100, {0, 0, 2, 10}, {3, 1}},
    {"origin beyond the source", {0, 0, 10, 10}, {120, 0}, 100, 100, 100, 100, {0, 0, 0, 10}, {120, 0}},
    {"origin near the source's end", {10, 10, 30, 30}, {95, 97}, 100, 100, 100, 100, {10, 10, 15, 13}, {95, 97}},
    {"inverted rect stays inverted", {10, 10, 5, 5}, {0, 0}, 100, 100, 100, 100, {10, 10, 5, 5}, {0, 0}},
    {"rect right of the destination", {150, 0, 160, 10}, {0, 0}, 100, 100, 100, 100, {150, 0, 100, 10}, {0, 0}},
    {"empty source", {0, 0, 10, 10}, {0, 0}, 100, 100, 0, 0, {0, 0, 0, 0}, {0, 0}},
    {"far-off values do not overflow", {INT_MIN, INT_MIN, 10, 10}, {INT_MAX, INT_MAX}, 100, 100, 100, 100,
     {0, 0, 0, 0}, {INT_MAX, INT_MAX}},
};

TEST(ClipBlendRect, ClipsToBothBitmapsAndMovesTheOrigin) {
    for (const ClipCase& c : kClipCases) {
        // Copied because the clip changes the origin in place and the table is const.
        TPoint origin = c.origin;
        const TRect clipped = ClipBlendRect(SizeOnly(c.destinationWidth, c.destinationHeight), c.rect,
                                            SizeOnly(c.sourceWidth, c.sourceHeight), origin);
        EXPECT_EQ(clipped, c.want) << c.what;
        EXPECT_EQ(origin, c.wantOrigin) << c.what;
    }
}

struct ClippedBlendCase {
    const char* what;
    TRect rect;
    TPoint origin;
};

// Every case reaches outside one bitmap or the other; the buffers are exact, so
// the sanitizers see any pixel touched outside them.
const ClippedBlendCase kClippedBlendCases[] = {
    {"up and left of the destination", {-1, -1, 3, 3}, {0, 0}},
    {"past the destination's corner", {2, 3, 9, 9}, {0, 0}},
    {"past the source's corner", {0, 0, 4, 4}, {1, 2}},
    {"negative origin", {0, 0, 4, 4}, {-2, -1}},
    {"inverted", {3, 3, 1, 1}, {0, 0}},
    {"wholly outside", {10, 10, 20, 20}, {0, 0}},
};

TEST(AlphaBlendClipped, BlendsOnlyTheOverlapFromTheMovedOrigin) {
    for (const ClippedBlendCase& c : kClippedBlendCases) {
        // Width and height differ here, and both differ from the 3 x 3 source, so mixed-up sides
        // or limits taken from the wrong bitmap would show.
        TestImage destination(4, 5, 3);
        destination.Fill(kUntouched);
        TestImage source = NumberedSource(3, 3);
        AlphaBlendClipped(destination.Rows(), c.rect, source.Rows(), c.origin, 255);

        // Independent of the clipping code: a destination pixel takes the source
        // pixel at the same offset from the caller's rect and origin when that
        // pixel lies in the rect and both pixels exist.
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 4; ++x) {
                // For "past the source's corner", with origin (1, 2), destination (1, 0) takes
                // source (2, 2), while (2, 0) would need source column 3 and stays untouched.
                const std::int32_t sx = c.origin.X + x - c.rect.Left;
                const std::int32_t sy = c.origin.Y + y - c.rect.Top;
                const bool inRect = x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
                const bool inSource = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                const Bgra want = inRect && inSource ? Bgra{std::uint8_t(sx), std::uint8_t(sy), 7} : kUntouched;
                EXPECT_EQ(destination.Get(x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(AlphaBlendBitmap, BlendsTheAreaBothCover) {
    // Smaller both ways, wider but shorter, and larger both ways than the 4 x 4 destination. The
    // two bitmaps are laid together at their top left corners.
    const struct { std::int32_t sourceWidth, sourceHeight; } sizes[] = {{2, 3}, {6, 2}, {9, 9}};
    for (const auto& size : sizes) {
        TestImage destination(4, 4, 3);
        destination.Fill(kUntouched);
        TestImage source = NumberedSource(size.sourceWidth, size.sourceHeight);
        AlphaBlendBitmap(destination.Rows(), source.Rows(), 255);
        for (std::int32_t y = 0; y < 4; ++y)
            for (std::int32_t x = 0; x < 4; ++x) {
                const bool covered = x < size.sourceWidth && y < size.sourceHeight;
                const Bgra want = covered ? Bgra{std::uint8_t(x), std::uint8_t(y), 7} : kUntouched;
                EXPECT_EQ(destination.Get(x, y), want)
                    << "source " << size.sourceWidth << "x" << size.sourceHeight << " at " << x << "," << y;
            }
    }
}

// ---- Alpha mask ----

struct MaskCase {
    std::int32_t value;
    Bgra want32;
    // Three bytes have no room for the clamped value, so in 24 bits only the zero case leaves a
    // trace.
    Bgra want24;
};

TEST(MaskToAlpha, ClampsIntoAlphaAndBlacksOutZero) {
    const Bgra colour{40, 50, 60, 9};
    const MaskCase cases[] = {
        {300, {40, 50, 60, 255}, {40, 50, 60}},
        {255, {40, 50, 60, 255}, {40, 50, 60}},
        {128, {40, 50, 60, 128}, {40, 50, 60}},
        {1, {40, 50, 60, 1}, {40, 50, 60}},
        {0, {0, 0, 0, 0}, {0, 0, 0}},
    };
    for (const MaskCase& c : cases) {
        for (std::int32_t bytesPerPixel : {4, 3}) {
            // The value sits at (1, 0) of a 2 x 2 rect placed at (1, 2) of a 4 x 4 bitmap.
            TestImage bitmap(4, 4, bytesPerPixel, /*padding*/ 3);
            // Alpha 9 is neither 77 nor one of the case values, so a 4-byte pixel written outside
            // the rect would show.
            bitmap.Fill(colour);
            IntImage values = AllocIntImage(2, 2);
            values[0][0] = values[1][0] = values[1][1] = 77;
            // Row first, then column: this cell belongs to pixel (1 + 1, 2 + 0) = (2, 2), and
            // swapped indexes would put it at (1, 3). The other cells hold 77, which is in range
            // and not zero, so they set the alpha and leave the colour.
            values[0][1] = c.value;
            MaskToAlpha(bitmap.Rows(), TRect{1, 2, 3, 4}, values);

            const Bgra want = bytesPerPixel == 4 ? c.want32 : c.want24;
            // A 3-byte image has no place for the 9, so the expected pixel leaves it out.
            const Bgra keep = bytesPerPixel == 4 ? colour : Bgra{40, 50, 60};
            const Bgra lit = bytesPerPixel == 4 ? Bgra{40, 50, 60, 77} : keep;
            for (std::int32_t y = 0; y < 4; ++y)
                for (std::int32_t x = 0; x < 4; ++x) {
                    const bool inRect = x >= 1 && x < 3 && y >= 2;
                    const Bgra expected = (x == 2 && y == 2) ? want : inRect ? lit : keep;
                    EXPECT_EQ(bitmap.Get(x, y), expected)
                        << "value " << c.value << ", " << bytesPerPixel << " bytes, at " << x << "," << y;
                }
            EXPECT_TRUE(bitmap.PaddingIntact());
        }
    }
}

TEST(MaskToAlpha, ValuesSmallerThanTheRectWriteNothing) {
    TestImage bitmap(3, 3, 4);
    bitmap.Fill(Bgra{1, 2, 3, 4});
    // Two of the three rows could be written, but the mismatch refuses the whole call, so no
    // half-masked bitmap results.
    IntImage values = AllocIntImage(2, 3);   // one row short of the rect
    MaskToAlpha(bitmap.Rows(), TRect{0, 0, 3, 3}, values);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Get(x, y), (Bgra{1, 2, 3, 4})) << x << "," << y;
}

// ---- Empty test ----

TEST(IsBitmapSizeEmpty, ZeroSideIsEmpty) {
    // One side of 0 is enough, whatever the other side is.
    const struct { std::int32_t width, height; bool want; } cases[] = {
        {0, 10, true}, {10, 0, true}, {0, 0, true}, {1, 1, false}, {10, 3, false}};
    for (const auto& c : cases) EXPECT_EQ(IsBitmapSizeEmpty(c.width, c.height), c.want) << c.width << "x" << c.height;
}

// ---- Region runs ----

const Bgra kKeyPixel{0xFF, 0x00, 0xFF, 0xFF};   // 0xFF00FF
const Bgra kSolidPixel{0x20, 0x30, 0x40, 0xFF};
// Red and blue are equal here, so swapped channels would go unnoticed in the pattern tests; the
// key cases further down tell them apart.
constexpr std::uint32_t kKey = 0xFF00FF;

// '#' opaque, 'K' key colour; rows from the top.
TestImage FromPattern(const std::vector<std::string>& pattern, std::int32_t bytesPerPixel = 4, bool bottomUp = false) {
    // The first row sets the width, so a pattern needs at least one row, and rows of equal length.
    const std::int32_t width = std::int32_t(pattern[0].size());
    const std::int32_t height = std::int32_t(pattern.size());
    // Padding after 3-byte rows and the reversed row order change the memory layout but not the
    // picture, so the scan must give the same runs for each layout.
    TestImage image(width, height, bytesPerPixel, /*padding*/ bytesPerPixel == 3 ? 3 : 0, bottomUp);
    // Only 'K' is looked for, so another character counts as opaque.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) image.Set(x, y, pattern[y][x] == 'K' ? kKeyPixel : kSolidPixel);
    return image;
}

struct RunCase {
    const char* what;
    std::vector<std::string> pattern;
    std::vector<TRect> want;
};

// The rects are half open and one row high: in "##KK#", columns 0 and 1 give {0, 0, 2, 1} and
// column 4 gives {4, 0, 5, 1}. Equal runs in neighbouring rows are not merged, and a row of key
// pixels adds nothing.
const RunCase kRunCases[] = {
    {"middle column keyed", {"#K#", "#K#"}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}}},
    {"all key gives no runs", {"KKK", "KKK"}, {}},
    {"no key gives whole rows", {"###", "###"}, {{0, 0, 3, 1}, {0, 1, 3, 2}}},
    {"runs at both ends, keys together", {"##KK#", "K###K"}, {{0, 0, 2, 1}, {4, 0, 5, 1}, {1, 1, 4, 2}}},
    {"single pixels", {"#K#K#"}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}}},
    {"keyed row between", {"##", "KK", "#K"}, {{0, 0, 2, 1}, {0, 2, 1, 3}}},
};

TEST(ScanOpaqueRuns, ShapesGiveOneRunPerRowSegmentInOrder) {
    for (const RunCase& c : kRunCases) {
        for (std::int32_t bytesPerPixel : {4, 3}) {
            for (bool bottomUp : {false, true}) {
                TestImage image = FromPattern(c.pattern, bytesPerPixel, bottomUp);
                const std::optional<std::vector<TRect>> runs = ScanOpaqueRuns(image.Rows(), kKey, 0);
                // Stops here on a missing result, because dereferencing an empty optional below
                // would be undefined.
                ASSERT_TRUE(runs.has_value()) << c.what;
                EXPECT_EQ(*runs, c.want) << c.what << ", " << bytesPerPixel << " bytes" << (bottomUp ? ", bottom-up" : "");
            }
        }
    }
}

struct KeyCase {
    const char* what;
    // Both are laid out as 0xBBGGRR, while Bgra lists blue first: 0x1E140A is the pixel {30, 20,
    // 10}.
    std::uint32_t key, tolerance;
    Bgra pixel;
    bool transparent;
};

// A pixel is transparent when each colour channel lies between the key and the key plus tolerance,
// both ends included: red 10 with tolerance 5 takes 10 to 15, and nothing below 10. Blue 250 plus
// 10 is held at 255; wrapped to 4, the upper end would shut out 255 itself.
const KeyCase kKeyCases[] = {
    // key red 10, green 20, blue 30; tolerance red 5
    {"red at the low end", 0x1E140A, 0x05, {30, 20, 10}, true},
    {"red at the high end", 0x1E140A, 0x05, {30, 20, 15}, true},
    {"red below", 0x1E140A, 0x05, {30, 20, 9}, false},
    {"red above", 0x1E140A, 0x05, {30, 20, 16}, false},
    {"green off by one", 0x1E140A, 0x05, {30, 21, 10}, false},
    {"blue off by one", 0x1E140A, 0x05, {31, 20, 10}, false},
    {"upper end stops at 255", 0xFA0000, 0x0A0000, {255, 0, 0}, true},
    {"below that range", 0xFA0000, 0x0A0000, {249, 0, 0}, false},
    {"red key is not blue", 0x0000FF, 0, {255, 0, 0}, false},
    {"red key is red", 0x0000FF, 0, {0, 0, 255}, true},
    {"top byte of the key ignored", 0xAB0000FF, 0, {0, 0, 255}, true},
    {"alpha byte not looked at", 0xFF00FF, 0, {255, 0, 255, 0}, true},
};

TEST(ScanOpaqueRuns, KeyAndToleranceMatchChannelByChannel) {
    for (const KeyCase& c : kKeyCases) {
        TestImage image(1, 1, 4);
        image.Set(0, 0, c.pixel);
        const std::optional<std::vector<TRect>> runs = ScanOpaqueRuns(image.Rows(), c.key, c.tolerance);
        ASSERT_TRUE(runs.has_value()) << c.what;
        // With a single pixel, having no runs means that it matched the key.
        EXPECT_EQ(runs->empty(), c.transparent) << c.what;
    }
}

TEST(ScanOpaqueRuns, UnreadablePixelsFailRatherThanGiveNoRuns) {
    // Two bytes per pixel can't be read here. The result is then missing, which differs from an
    // empty list: an empty list says that the whole image is key colour.
    TestImage image(2, 2, 2);
    EXPECT_FALSE(ScanOpaqueRuns(image.Rows(), kKey, 0).has_value());
}

}  // namespace
