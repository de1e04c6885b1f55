/*
 * Runs table-driven checks on functions that work on plain numbers and byte buffers: font units,
 * colour values, pixel rows, BMP and ICO parsing and alpha premultiplication. For the parsers, a
 * builder makes an intact file that has to be accepted; then a patch changes one field, or the
 * file is cut short, so that a refusal can be put down to that one change. The parsers report
 * failure by an empty optional. Pixels are stored blue, green, red, with alpha or a spare byte
 * last.
 */
#include "Graphics_logic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ImageFiles.h"

using namespace test_images;

namespace {

struct MulDivCase {
    int number, numerator, denominator, want;
};
// The value -1 also signals failure, both for a zero denominator and for a result that does not
// fit an int, so a caller cannot tell it from a true -1 such as the second row's. The last row
// shows that the product must be held in something wider than int: INT_MAX * 2 overflows, yet
// dividing by 2 brings it back into range.
const MulDivCase kMulDivCases[] = {
    {1, 1, 2, 1},          // half rounds away from zero
    {-1, 1, 2, -1},
    {3, 1, 2, 2},
    {7, -1, 2, -4},
    {10, 72, 96, 8},       // 7.5
    {-11, 72, 96, -8},     // -8.25
    {5, 3, 0, -1},         // no denominator
    {INT_MAX, 2, 1, -1},   // result beyond int
    {INT_MAX, 2, 2, INT_MAX},
};

TEST(FontUnits, MulDivRoundsHalfAwayFromZero) {
    for (const MulDivCase& c : kMulDivCases)
        EXPECT_EQ(MulDivRounded(c.number, c.numerator, c.denominator), c.want)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

struct SizeCase {
    int points, ppi, height;
};
// The height is points * ppi / 72, rounded and negated: 8 * 96 / 72 = 10.67 gives -11, and 8 * 120
// / 72 = 13.33 gives -13.
const SizeCase kSizeCases[] = {{8, 96, -11}, {9, 96, -12}, {10, 96, -13}, {12, 96, -16},
                               {8, 120, -13}, {8, 144, -16}, {0, 96, 0}};

TEST(FontUnits, PointsBecomeNegativeCharacterHeights) {
    for (const SizeCase& c : kSizeCases)
        EXPECT_EQ(FontHeightFromSize(c.points, c.ppi), c.height) << c.points << " pt at " << c.ppi;
}

TEST(FontUnits, HeightsReadBackAsPoints) {
    EXPECT_EQ(FontSizeFromHeight(-11, 96), 8);
    EXPECT_EQ(FontSizeFromHeight(-13, 96), 10);   // 9.75
    // 15 * 72 / 96 = 11.25, rounded to 11 with the sign turned.
    EXPECT_EQ(FontSizeFromHeight(15, 96), -11);   // a cell height gives a negative size
    // The round trip is exact because rounding the height moves it by at most half a pixel. At 96
    // ppi that is 0.375 of a point, less than the half point that would tip the result to a
    // neighbour; higher resolutions leave even more room.
    for (int ppi : {96, 120, 144, 192})
        for (int points = 1; points <= 72; ++points)
            EXPECT_EQ(FontSizeFromHeight(FontHeightFromSize(points, ppi), ppi), points) << points << " pt at " << ppi;
}

TEST(Colors, SystemColoursAreNegativeWithTheirIndex) {
    EXPECT_EQ(static_cast<std::uint32_t>(clGrayText), 0xFF000011u);
    EXPECT_TRUE(IsSystemColor(clHighlight));
    EXPECT_EQ(SystemColorIndex(clHighlight), 13);
    // The top byte may be 0x80 as well as 0xFF; both forms are negative as a signed value and
    // carry the index in the low byte.
    EXPECT_TRUE(IsSystemColor(static_cast<TColor>(0x80000008u)));
    // clNone and clDefault are special values and not real colours, but they must not pass for
    // system colours either.
    for (TColor plain : {clBlack, clGray, clWhite, clNone, clDefault}) EXPECT_FALSE(IsSystemColor(plain)) << plain;
    // Blue is the first argument and lands in the highest of the three bytes, red in the lowest.
    EXPECT_EQ(ColorFromBgr(0x30, 0x20, 0x10), 0x302010);
}

TEST(PixelRows, StrideIsWholeWords) {
    struct Case {
        std::int32_t width;
        int bits;
        std::size_t want;
    };
    // Rows are rounded up to 32 bits: five 24-bit pixels take 15 bytes and become 16, and 33
    // one-bit pixels take 5 bytes and become 8. A width of zero or below gives 0, not a huge
    // unsigned size.
    const Case cases[] = {{1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {5, 32, 20}, {1, 1, 4},
                          {33, 1, 8}, {9, 4, 8}, {0, 24, 0}, {-4, 32, 0}};
    for (const Case& c : cases) EXPECT_EQ(DibRowStride(c.width, c.bits), c.want) << c.width << " x " << c.bits;
}

struct ConvertCase {
    const char* what;
    PixelLayout from, to;
    std::vector<std::uint8_t> in, want;
};
// The fourth byte of bgrx32 carries no alpha. It is ignored on the way to bgra32, where 255 is
// written, and set to 0 when the source has only three bytes; from bgra32 it is copied as it
// stands.
const ConvertCase kConvertCases[] = {
    {"32 to 24 keeps colour, also under alpha 0", PixelLayout::bgra32, PixelLayout::bgr24,
     {1, 2, 3, 128, 4, 5, 6, 0}, {1, 2, 3, 4, 5, 6}},
    {"24 to 32 is opaque", PixelLayout::bgr24, PixelLayout::bgra32, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
    {"32 to 32 keeps alpha", PixelLayout::bgra32, PixelLayout::bgra32, {1, 2, 3, 7}, {1, 2, 3, 7}},
    {"device to 32 is opaque", PixelLayout::bgrx32, PixelLayout::bgra32, {1, 2, 3, 0}, {1, 2, 3, 255}},
    {"32 to device keeps the fourth byte", PixelLayout::bgra32, PixelLayout::bgrx32, {1, 2, 3, 9}, {1, 2, 3, 9}},
    {"24 to device", PixelLayout::bgr24, PixelLayout::bgrx32, {1, 2, 3}, {1, 2, 3, 0}},
    {"device to 24", PixelLayout::bgrx32, PixelLayout::bgr24, {1, 2, 3, 4}, {1, 2, 3}},
};

TEST(PixelRows, ConversionKeepsTheColours) {
    for (const ConvertCase& c : kConvertCases) {
        const std::int32_t width = static_cast<std::int32_t>(c.in.size()) / BytesPerPixel(c.from);
        // The filler 0xEE occurs in no expected row, so a byte that ConvertRow fails to write
        // shows up as a mismatch.
        std::vector<std::uint8_t> out(std::size_t(width) * BytesPerPixel(c.to), 0xEE);
        ConvertRow(c.in.data(), c.from, out.data(), c.to, width);
        EXPECT_EQ(out, c.want) << c.what;
    }
}

TEST(PixelRows, ThirtyTwoToTwentyFourAndBackIsOpaqueWithTheSameColours) {
    const std::vector<std::uint8_t> original = {10, 20, 30, 40, 50, 60, 70, 0};
    std::vector<std::uint8_t> narrow(6), wide(8);
    ConvertRow(original.data(), PixelLayout::bgra32, narrow.data(), PixelLayout::bgr24, 2);
    ConvertRow(narrow.data(), PixelLayout::bgr24, wide.data(), PixelLayout::bgra32, 2);
    // The alphas 40 and 0 are lost in the three-byte form and both come back as 255.
    EXPECT_EQ(wide, (std::vector<std::uint8_t>{10, 20, 30, 255, 50, 60, 70, 255}));
}

// ---- BMP ---------------------------------------------------------------------------

struct BmpCase {
    const char* what;
    BmpContent content;
    PixelLayout layout;
    std::vector<std::uint8_t> want;   // decoded rows from the top, packed
};

// Palette 0 is blue, 1 is red; the top row has bits at x = 0 and x = 8, the bottom none.
std::vector<std::uint8_t> OneBitRows() {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool red = y == 0 && (x == 0 || x == 8);
            // Written as blue, green, red: a red pixel is 0, 0, 255 and a blue one 255, 0, 0.
            rows.insert(rows.end(), {std::uint8_t(red ? 0 : 255), 0, std::uint8_t(red ? 255 : 0)});
        }
    return rows;
}

// Shared by the decoding test and the corruption test, so a format added here is covered by both.
// Rows are listed from the top whatever the sign of the height; a negative height only means that
// the file stores them in that order. Palette entries are written 0xRRGGBB, so index 2 of the
// 8-bit case, 0x708090, decodes to 0x90, 0x80, 0x70. In the 4-bit case the bytes 0x01, 0x10 give
// indexes 0, 1, 1, and the last nibble is unused.
std::vector<BmpCase> ValidBmps() {
    return {
        {"24-bit bottom-up, padded rows", {3, 2, 24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 12, 13, 14, 15, 16, 17, 18, 19}}},
         PixelLayout::bgr24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"24-bit top-down", {1, -2, 24, {}, {{1, 2, 3}, {4, 5, 6}}}, PixelLayout::bgr24, {1, 2, 3, 4, 5, 6}},
        {"32-bit keeps alpha", {2, 1, 32, {}, {{1, 2, 3, 0, 4, 5, 6, 200}}}, PixelLayout::bgra32,
         {1, 2, 3, 0, 4, 5, 6, 200}},
        {"32-bit with bit-field masks", {1, -1, 32, {}, {{9, 8, 7, 6}}, true}, PixelLayout::bgra32, {9, 8, 7, 6}},
        {"8-bit palette", {3, 1, 8, {0x102030, 0x405060, 0x708090}, {{2, 0, 1}}}, PixelLayout::bgr24,
         {0x90, 0x80, 0x70, 0x30, 0x20, 0x10, 0x60, 0x50, 0x40}},
        {"4-bit palette, high nibble first", {3, 1, 4, {0x000000, 0xFFFFFF}, {{0x01, 0x10}}}, PixelLayout::bgr24,
         {0, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"1-bit, two rows bottom-up", {9, 2, 1, {0x0000FF, 0xFF0000}, {{0x80, 0x80}, {0x00, 0x00}}}, PixelLayout::bgr24,
         OneBitRows()},
    };
}

TEST(DecodeBmp, ReadsEveryFormatTopRowFirst) {
    for (const BmpCase& c : ValidBmps()) {
        const Bytes file = MakeBmp(c.content);
        const std::optional<DecodedImage> image = DecodeBmp(file.data(), file.size());
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->width, c.content.width) << c.what;
        // The sign of the height tells only the row order, so the decoded image reports it as
        // positive.
        EXPECT_EQ(image->height, c.content.height < 0 ? -c.content.height : c.content.height) << c.what;
        EXPECT_EQ(image->layout, c.layout) << c.what;
        EXPECT_EQ(image->pixels, c.want) << c.what;
    }
}

Bytes SmallPaletteBmp() { return MakeBmp({2, 2, 8, {0x000000, 0xFFFFFF}, {{0, 1}, {1, 0}}}); }
Bytes Small24Bmp() { return MakeBmp({2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}); }

TEST(DecodeBmp, RejectsBrokenHeaders) {
    for (const Bytes& intact : {Small24Bmp(), SmallPaletteBmp()}) ASSERT_TRUE(DecodeBmp(intact.data(), intact.size()));
    // Several values aim at the arithmetic. 0x80000000 is the one height whose negation does not
    // fit 32 bits, and an offset of 0xFFFFFFF0 would wrap if sizes were added to it in 32 bits.
    // Height 3 needs 24 bytes of pixels, as each row of two pixels is padded from 6 to 8 bytes,
    // while the file holds 16.
    const Patch patches24[] = {
        {"not BM", 0, 1, 'X'},
        {"unknown info header size", kBmpInfoSize, 4, 12},
        {"info header beyond the file", kBmpInfoSize, 4, 124},
        {"width 0", kBmpWidth, 4, 0},
        {"negative width", kBmpWidth, 4, 0xFFFFFFFE},
        {"width beyond the limit", kBmpWidth, 4, std::uint32_t(kMaxImageSide) + 1},
        {"height 0", kBmpHeight, 4, 0},
        {"most negative height", kBmpHeight, 4, 0x80000000},
        {"more rows than the file holds", kBmpHeight, 4, 3},
        {"planes 2", kBmpPlanes, 2, 2},
        {"16 bits a pixel", kBmpBitCount, 2, 16},
        {"0 bits a pixel", kBmpBitCount, 2, 0},
        {"run-length compression", kBmpCompression, 4, 1},
        {"bit fields on 24 bits", kBmpCompression, 4, 3},
        {"pixels inside the header", kBmpPixelOffset, 4, 20},
        {"pixels beyond the end", kBmpPixelOffset, 4, 0xFFFFFFF0},
    };
    for (const Patch& p : patches24) {
        const Bytes file = Patched(Small24Bmp(), p);
        EXPECT_FALSE(DecodeBmp(file.data(), file.size())) << p.what;
    }
    // Eight bits address at most 256 colours, so 257 is refused outright. 200 is a legal count,
    // but its 800 bytes of entries run past the end. The offset 14 + 40 + 4 lies after the first
    // of the two four-byte entries, so the pixels would overlap the second.
    const Patch patchesPalette[] = {
        {"more colours than the bit count allows", kBmpColoursUsed, 4, 257},
        {"palette beyond the file", kBmpColoursUsed, 4, 200},
        {"pixels start inside the palette", kBmpPixelOffset, 4, 14 + 40 + 4},
    };
    for (const Patch& p : patchesPalette) {
        const Bytes file = Patched(SmallPaletteBmp(), p);
        EXPECT_FALSE(DecodeBmp(file.data(), file.size())) << p.what;
    }
}

TEST(DecodeBmp, RejectsPaletteIndexesBeyondThePalette) {
    // Index 2 fits in eight bits, but the palette has two entries, so 1 is the last valid index.
    const Bytes file = MakeBmp({2, 1, 8, {0x000000, 0xFFFFFF}, {{1, 2}}});
    EXPECT_FALSE(DecodeBmp(file.data(), file.size()));
}

TEST(DecodeBmp, RejectsBitFieldsOtherThanTheStandardMasks) {
    Bytes file = MakeBmp({1, 1, 32, {}, {{1, 2, 3, 4}}, true});
    // The masks follow the 14-byte file header and the 40-byte info header, red first.
    Put32(file, 14 + 40, 0x000000FF);   // red mask where blue belongs
    EXPECT_FALSE(DecodeBmp(file.data(), file.size()));
}

TEST(DecodeBmp, EveryCutIsRejectedAndNoCorruptionReadsOutside) {
    for (const BmpCase& c : ValidBmps()) {
        const Bytes file = MakeBmp(c.content);
        for (std::size_t n = 0; n < file.size(); ++n) {
            Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));   // its own buffer, so ASan sees over-reads
            EXPECT_FALSE(DecodeBmp(cut.data(), cut.size())) << c.what << " cut at " << n;
        }
        for (std::size_t at = 0; at < file.size(); ++at) {
            // The values cover zero, the largest positive top byte of a signed field and one that
            // makes it negative.
            for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0x7F), std::uint8_t(0xFF)}) {
                Bytes bad = file;
                bad[at] = value;
                const std::optional<DecodedImage> image = DecodeBmp(bad.data(), bad.size());
                // Acceptance is no failure here, since a changed pixel byte leaves the file valid.
                // What must hold is that an accepted image has exactly as many bytes as its size
                // and layout call for, because code that uses it will index by those.
                if (!image) continue;
                EXPECT_EQ(image->pixels.size(), std::size_t(image->width) * image->height * BytesPerPixel(image->layout))
                    << c.what << " byte " << at << " = " << int(value);
            }
        }
    }
}

// ---- ICO ---------------------------------------------------------------------------

TEST(FindIconImage, FindsTheFirstImageAndItsSize) {
    const Bytes file = MakeIco(16, 0xFF00FF00);
    const std::optional<IconImageRef> ref = FindIconImage(file.data(), file.size());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->offset, kIcoImage);
    EXPECT_EQ(ref->size, file.size() - kIcoImage);
    EXPECT_EQ(ref->width, 16);
    // The DIB header of an icon states twice this height, as it counts the colour rows and the
    // mask rows together.
    EXPECT_EQ(ref->height, 16);
}

TEST(FindIconImage, TakesThePngSizeFromItsHeader) {
    // Six bytes of directory header and one 16-byte entry. The entry's own width and height stay
    // 0, so the size found below can only come from the PNG data.
    Bytes file(6 + 16, 0);
    Put16(file, 2, 1);
    Put16(file, 4, 1);
    // PNG numbers are big-endian, so 0, 0, 1, 0 is a height of 256, the largest an icon may have.
    // The data stops after the header chunk; finding the size must not need any pixels.
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                       0, 0, 0, 48, 0, 0, 1, 0, 8, 6, 0, 0, 0, 1, 2, 3, 4};
    Put32(file, kIcoBytes, std::uint32_t(png.size()));
    // Has to be set before the PNG is appended: the file is 22 bytes long at this point, which is
    // just where the image will start.
    Put32(file, kIcoOffset, std::uint32_t(file.size()));
    file.insert(file.end(), png.begin(), png.end());
    const std::optional<IconImageRef> ref = FindIconImage(file.data(), file.size());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->width, 48);
    EXPECT_EQ(ref->height, 256);
}

TEST(FindIconImage, RejectsBrokenDirectoriesAndImages) {
    // Offsets from kIcoImage reach into the DIB header: width at 4, doubled height at 8, planes at
    // 12, bit count at 14, compression at 16. A height of 64 claims 32 rows where the image has
    // 16, 0xFFFFFFE0 is -32, and 31 cannot be halved into colour and mask rows. 2000 entries would
    // need 32000 bytes of directory.
    const Patch patches[] = {
        {"cursor, not icon", kIcoType, 2, 2},
        {"no images", kIcoCount, 2, 0},
        {"more entries than the file holds", kIcoCount, 2, 2000},
        {"image size 0", kIcoBytes, 4, 0},
        {"image beyond the end", kIcoBytes, 4, 0xFFFFFF00},
        {"image offset beyond the end", kIcoOffset, 4, 0xFFFFFFF0},
        {"image inside the directory", kIcoOffset, 4, 6},
        {"DIB header too small", kIcoImage, 4, 12},
        {"DIB width 0", kIcoImage + 4, 4, 0},
        {"DIB width beyond an icon", kIcoImage + 4, 4, 257},
        {"DIB height odd", kIcoImage + 8, 4, 31},
        {"DIB height negative", kIcoImage + 8, 4, 0xFFFFFFE0},
        {"DIB rows beyond the image", kIcoImage + 8, 4, 64},
        {"DIB planes 0", kIcoImage + 12, 2, 0},
        {"DIB 16 bits", kIcoImage + 14, 2, 16},
        {"DIB compressed", kIcoImage + 16, 4, 3},
    };
    const Bytes intact = MakeIco(16, 0xFF0000FF);
    ASSERT_TRUE(FindIconImage(intact.data(), intact.size()));
    for (const Patch& p : patches) {
        const Bytes file = Patched(intact, p);
        EXPECT_FALSE(FindIconImage(file.data(), file.size())) << p.what;
    }
}

TEST(FindIconImage, EveryCutIsRejected) {
    const Bytes file = MakeIco(8, 0xFFFFFFFF);
    for (std::size_t n = 0; n < file.size(); ++n) {
        Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(FindIconImage(cut.data(), cut.size())) << "cut at " << n;
    }
    // An empty buffer may come with a null pointer, so the size has to be checked before a byte is
    // read.
    EXPECT_FALSE(FindIconImage(nullptr, 0));
}

}  // namespace

TEST(PremultiplyRow, ScalesColourByAlphaRoundedAndWorksInPlace) {
    // Each colour becomes colour * alpha / 255, rounded to nearest. With alpha 127, 1 gives 0.498
    // and so 0, 2 gives 0.996 and so 1, and 3 gives 1.49 and so 1; cutting off the fraction would
    // turn the middle one into 0.
    const struct { std::vector<std::uint8_t> straight, want; } cases[] = {
        {{255, 255, 255, 128}, {128, 128, 128, 128}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}},
        {{200, 100, 50, 255}, {200, 100, 50, 255}},
        {{1, 2, 3, 127}, {0, 1, 1, 127}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out(4);
        PremultiplyRow(c.straight.data(), out.data(), 1);
        EXPECT_EQ(out, c.want);
        std::vector<std::uint8_t> inPlace = c.straight;
        // Source and destination are the same buffer, so alpha has to survive until the three
        // colours of its pixel are scaled.
        PremultiplyRow(inPlace.data(), inPlace.data(), 1);
        EXPECT_EQ(inPlace, c.want);
    }
}
