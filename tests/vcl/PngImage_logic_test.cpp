/*
 * Checks DecodePng against images built in memory by the pngtest writer. Valid cases encode a
 * seeded random image, decode it and compare the RGBA bytes with those ExpectedRgba derives from
 * the same source. Refusal cases mostly start from one small image and change its header, chunk
 * list, compressed data or finished bytes, then demand PngDecodeError. Edits made to the chunk
 * list before Assemble get a matching CRC, while edits to the encoded bytes do not, so the helper
 * used decides which layer of the decoder meets the fault.
 */
#include "PngImage_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PngTestWriter.h"

using pngtest::Bytes;
using pngtest::TestChunk;
using pngtest::TestImage;
using pngtest::WriteOptions;

namespace {

PngDecoded Decode(const Bytes& png) { return DecodePng(png.data(), png.size()); }

struct Format {
    std::uint8_t colorType;
    std::uint8_t bitDepth;
};

// The 15 pairs of colour type and bit depth that the PNG standard allows; a pair missing here
// would go untested in both the filter and the tRNS tests.
const Format kFormats[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2},
                           {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

std::string Describe(const Format& f, const WriteOptions& o) {
    return "colour type " + std::to_string(f.colorType) + ", depth " + std::to_string(f.bitDepth) +
           (o.interlaced ? ", interlaced" : "") + ", filter " + std::to_string(o.filter);
}

Bytes Be16(unsigned v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }

// A tRNS that makes some pixels transparent: the colour of the first pixel as key
// (and, at 16 bits, a second pixel with the same high bytes but other low bytes,
// which must stay opaque), or a ramp of palette alphas.
void AddTransparency(TestImage& image) {
    const unsigned channels = pngtest::Channels(image.colorType);
    if (image.colorType == 3) {
        // At most seven alphas: 0, 40 and so on up to 240. Entries beyond the list have no alpha
        // of their own, which the PNG standard defines as opaque.
        for (std::size_t i = 0; i < image.palette.size() / 3 && i < 7; ++i) image.trns.push_back(std::uint8_t(i * 40));
        return;
    }
    for (unsigned c = 0; c < channels; ++c) {
        // A key value takes two bytes whatever the bit depth, so a grey key is 2 bytes and a
        // colour key 6.
        const Bytes key = Be16(image.samples[c]);
        image.trns.insert(image.trns.end(), key.begin(), key.end());
    }
    image.samples[std::size_t(image.width) * channels + channels] = image.samples[0];   // (1, 1) matches too
    if (image.bitDepth == 16) image.samples[channels] = std::uint16_t(image.samples[0] ^ 0x0001);   // (1, 0) does not
}

// A failed ASSERT leaves this helper but not the calling loop, so the remaining formats still run.
// The size check has to precede the byte loop, which indexes both buffers up to want.size().
void ExpectDecodesExactly(const TestImage& image, const WriteOptions& options, const std::string& what) {
    const PngDecoded got = Decode(pngtest::EncodePng(image, options));
    ASSERT_EQ(got.width, image.width) << what;
    ASSERT_EQ(got.height, image.height) << what;
    EXPECT_EQ(got.hasAlpha, image.colorType == 4 || image.colorType == 6 || !image.trns.empty()) << what;
    const Bytes want = pngtest::ExpectedRgba(image);
    ASSERT_EQ(got.rgba.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (got.rgba[i] != want[i]) {
            // Four bytes per pixel: in an image 13 wide, byte 57 is in pixel 14, that is (1, 1),
            // channel 1.
            const std::size_t pixel = i / 4;
            ADD_FAILURE() << what << ": pixel (" << pixel % image.width << ", " << pixel / image.width
                          << ") channel " << i % 4 << " is " << int(got.rgba[i]) << ", want " << int(want[i]);
            return;
        }
    }
}

// Fifteen formats, two interlace settings and six filter settings give 180 images, each with its
// own seed. At a width of 13 the formats below 8 bits leave unused bits at the row end, for
// example 3 of 16 at 1 bit, and 13 x 11 is large enough for every Adam7 pass to hold pixels.
TEST(PngDecode, EveryFormatInterlacedOrNotWithEveryFilter) {
    std::uint32_t seed = 1;
    for (const Format& f : kFormats) {
        for (bool interlaced : {false, true}) {
            for (int filter : {pngtest::kCycleFilters, 0, 1, 2, 3, 4}) {
                const WriteOptions options{interlaced, filter, 0};
                ExpectDecodesExactly(pngtest::RandomImage(13, 11, f.colorType, f.bitDepth, seed++), options,
                                     Describe(f, options));
            }
        }
    }
}

TEST(PngDecode, TransparencyChunkForGreyColourAndPalette) {
    std::uint32_t seed = 100;
    for (const Format& f : kFormats) {
        // The PNG standard forbids tRNS for the two colour types that carry their own alpha
        // channel.
        if (f.colorType == 4 || f.colorType == 6) continue;
        for (bool interlaced : {false, true}) {
            TestImage image = pngtest::RandomImage(9, 7, f.colorType, f.bitDepth, seed++);
            AddTransparency(image);
            const WriteOptions options{interlaced, pngtest::kCycleFilters, 0};
            ExpectDecodesExactly(image, options, Describe(f, options) + ", tRNS");
        }
    }
}

// Adam7 passes that are empty (no columns or no rows) have no bytes in the stream.
TEST(PngDecode, SmallInterlacedImagesWithEmptyPasses) {
    // 1 x 1 fills only the first pass. Pass 2 starts at column 4 and pass 3 at row 4, so 5 x 1
    // reaches pass 2 but not pass 3, and 1 x 5 the reverse.
    const std::uint32_t sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 3}, {4, 9}, {8, 8}, {9, 9}};
    std::uint32_t seed = 200;
    for (const auto& size : sizes) {
        for (const Format& f : {Format{0, 1}, Format{3, 4}, Format{2, 16}, Format{6, 8}}) {
            const WriteOptions options{true, pngtest::kCycleFilters, 0};
            ExpectDecodesExactly(pngtest::RandomImage(size[0], size[1], f.colorType, f.bitDepth, seed++), options,
                                 Describe(f, options) + ", " + std::to_string(size[0]) + "x" +
                                     std::to_string(size[1]));
        }
    }
}

TEST(PngDecode, ImageDataSplitOverManySmallChunks) {
    const TestImage image = pngtest::RandomImage(20, 6, 6, 8, 300);
    // Pieces of one byte split even the zlib header, so the decoder has to carry the stream on
    // from chunk to chunk.
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64)}) {
        ExpectDecodesExactly(image, {false, pngtest::kCycleFilters, piece}, "IDAT pieces of " + std::to_string(piece));
    }
}

TEST(PngDecode, EmptyImageDataChunksBetweenOthers) {
    std::vector<TestChunk> chunks = pngtest::ChunksOf(pngtest::RandomImage(8, 8, 2, 8, 301), {false, 4, 16});
    // Index 2 is just after the IHDR and the first IDAT; the second empty chunk goes right before
    // IEND. A zero-length IDAT is legal and must not be taken for the end of the data.
    chunks.insert(chunks.begin() + 2, TestChunk{"IDAT", {}});
    chunks.insert(chunks.end() - 1, TestChunk{"IDAT", {}});
    EXPECT_NO_THROW(Decode(pngtest::Assemble(chunks)));
}

TEST(PngDecode, WidestAllowedImage) {
    const TestImage image = pngtest::RandomImage(kPngMaxSide, 2, 0, 1, 302);
    ExpectDecodesExactly(image, {}, "16384 x 2, 1-bit grey");
}

TEST(PngDecode, PaletteIndexPastTheEntriesIsOpaqueBlack) {
    TestImage image = pngtest::RandomImage(4, 1, 3, 8, 303);
    image.palette = {10, 20, 30, 40, 50, 60};
    // Two palette entries exist, so indices 2 and 255 are out of range and have to come out as 0,
    // 0, 0, 255 instead of raising an error.
    image.samples = {0, 1, 2, 255};
    const PngDecoded got = Decode(pngtest::EncodePng(image));
    EXPECT_EQ(got.rgba, (Bytes{10, 20, 30, 255, 40, 50, 60, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(PngDecode, AncillaryChunksAndBytesAfterTheEndAreIgnored) {
    const TestImage image = pngtest::RandomImage(5, 5, 6, 8, 304);
    std::vector<TestChunk> chunks = pngtest::ChunksOf(image);
    // The standard gives gAMA a body of four bytes. This one has two, so the test also fails if
    // the decoder starts to check bodies it has no use for.
    chunks.insert(chunks.begin() + 1, TestChunk{"gAMA", Be16(0)});
    chunks.insert(chunks.end() - 1, TestChunk{"tEXt", Bytes(3, 'x')});
    Bytes png = pngtest::Assemble(chunks);
    png.insert(png.end(), {1, 2, 3});
    EXPECT_EQ(Decode(png).rgba, pngtest::ExpectedRgba(image));
}

// ---- broken input: each case must raise PngDecodeError

const TestImage kSmall = pngtest::RandomImage(6, 4, 2, 8, 400);

// The edits below rely on the order of this list: 0 is IHDR, 1 the single IDAT, and the last is
// IEND.
std::vector<TestChunk> SmallChunks() { return pngtest::ChunksOf(kSmall); }

// The image data still belongs to the 6 x 4 image. Assemble writes the CRC after the change, so
// the decoder gets past the checksum to the header values.
Bytes WithHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colorType,
                 std::uint8_t interlace = 0) {
    std::vector<TestChunk> chunks = SmallChunks();
    chunks[0].body = pngtest::IhdrBody(width, height, depth, colorType, interlace);
    return pngtest::Assemble(chunks);
}

Bytes WithChunks(const std::function<void(std::vector<TestChunk>&)>& change) {
    std::vector<TestChunk> chunks = SmallChunks();
    change(chunks);
    return pngtest::Assemble(chunks);
}

// Compresses the given rows afresh, so the zlib checksum fits and the fault lies in the row data
// alone.
Bytes WithImageData(const Bytes& filtered) {
    return WithChunks([&](std::vector<TestChunk>& c) { c[1].body = pngtest::Deflate(filtered); });
}

Bytes SmallFiltered() { return pngtest::FilteredData(kSmall, {}); }

// Flips bits after the file is complete, so no CRC is adjusted.
Bytes Patched(std::size_t at, std::uint8_t flip) {
    Bytes png = pngtest::EncodePng(kSmall);
    png[at] ^= flip;
    return png;
}

struct BrokenCase {
    const char* what;
    std::function<Bytes()> make;
};

// Offsets into a finished file: the signature takes 8 bytes and the IHDR chunk 25 (4 length, 4
// type, 13 body, 4 CRC), so the IHDR's CRC starts at 29 and the IDAT's length field at 33. IEND is
// the last 12 bytes.
const BrokenCase kBroken[] = {
    {"empty input", [] { return Bytes{}; }},
    {"signature only", [] { return Bytes{137, 80, 78, 71, 13, 10, 26, 10}; }},
    {"bad signature", [] { return Patched(1, 0x20); }},
    {"bad IHDR CRC", [] { return Patched(8 + 8 + 13, 1); }},
    {"bad IDAT CRC",
     [] {
         Bytes png = pngtest::EncodePng(kSmall);
         png[png.size() - 12 - 1] ^= 1;   // last byte of the IDAT chunk's CRC
         return png;
     }},
    {"width 0", [] { return WithHeader(0, 4, 8, 2); }},
    {"height 0", [] { return WithHeader(6, 0, 8, 2); }},
    {"width 16385", [] { return WithHeader(16385, 4, 8, 2); }},
    {"height 16385", [] { return WithHeader(6, 16385, 8, 2); }},
    {"height 2^31 - 1", [] { return WithHeader(6, 0x7FFFFFFF, 8, 2); }},
    {"width 2^32 - 1", [] { return WithHeader(0xFFFFFFFF, 4, 8, 2); }},
    {"16384 x 16384, past the pixel cap", [] { return WithHeader(16384, 16384, 8, 6); }},
    {"4096 x 4096 from a few bytes of data", [] { return WithHeader(4096, 4096, 8, 6); }},
    {"colour type 5", [] { return WithHeader(6, 4, 8, 5); }},
    {"colour type 2 at depth 4", [] { return WithHeader(6, 4, 4, 2); }},
    {"palette at depth 16", [] { return WithHeader(6, 4, 16, 3); }},
    {"grey at depth 3", [] { return WithHeader(6, 4, 3, 0); }},
    {"compression method 1", [] { return WithChunks([](auto& c) { c[0].body[10] = 1; }); }},
    {"filter method 1", [] { return WithChunks([](auto& c) { c[0].body[11] = 1; }); }},
    {"interlace method 2", [] { return WithHeader(6, 4, 8, 2, 2); }},
    {"IHDR of 12 bytes", [] { return WithChunks([](auto& c) { c[0].body.pop_back(); }); }},
    {"no IHDR", [] { return WithChunks([](auto& c) { c.erase(c.begin()); }); }},
    {"IHDR not first", [] { return WithChunks([](auto& c) { c.insert(c.begin(), TestChunk{"tEXt", {'a'}}); }); }},
    {"second IHDR", [] { return WithChunks([](auto& c) { c.insert(c.begin() + 1, c[0]); }); }},
    {"no IDAT", [] { return WithChunks([](auto& c) { c.erase(c.begin() + 1); }); }},
    {"no IEND", [] { return WithChunks([](auto& c) { c.pop_back(); }); }},
    {"IDAT chunks not consecutive",
     [] {
         return pngtest::Assemble([] {
             // Chunks of 20 bytes give several IDATs, so index 2 falls between the first and the
             // second.
             auto c = pngtest::ChunksOf(kSmall, {false, 0, 20});
             c.insert(c.begin() + 2, TestChunk{"tEXt", {'a'}});
             return c;
         }());
     }},
    {"unknown critical chunk", [] { return WithChunks([](auto& c) { c.insert(c.begin() + 1, TestChunk{"ZZZZ", {}}); }); }},
    {"palette image without PLTE",
     [] {
         return WithChunks([](auto& c) {
             // Byte 9 of the header is the colour type. The data is replaced to fit it, 4 rows of
             // one filter byte and 6 indices, which leaves the missing palette as the only fault.
             c[0].body[9] = 3;
             c[1].body = pngtest::Deflate(Bytes(4 * 7, 0));
         });
     }},
    {"PLTE of 4 bytes",
     [] {
         TestImage image = pngtest::RandomImage(4, 4, 3, 8, 401);
         image.palette.resize(4);
         return pngtest::EncodePng(image);
     }},
    {"PLTE of 257 entries",
     [] {
         TestImage image = pngtest::RandomImage(4, 4, 3, 8, 402);
         image.palette.resize(257 * 3);
         return pngtest::EncodePng(image);
     }},
    {"tRNS before PLTE",
     [] {
         TestImage image = pngtest::RandomImage(4, 4, 3, 8, 403);
         auto chunks = pngtest::ChunksOf(image);
         chunks.insert(chunks.begin() + 1, TestChunk{"tRNS", {0}});
         return pngtest::Assemble(chunks);
     }},
    {"tRNS after IDAT",
     [] { return WithChunks([](auto& c) { c.insert(c.end() - 1, TestChunk{"tRNS", {0, 1, 0, 2, 0, 3}}); }); }},
    {"colour tRNS of 2 bytes", [] { return WithChunks([](auto& c) { c.insert(c.begin() + 1, TestChunk{"tRNS", {0, 1}}); }); }},
    {"chunk length past the end",
     [] {
         // The length is big-endian, so its third byte counts 256s: 0x10 there means 4096, far
         // more than the file holds.
         Bytes png = pngtest::EncodePng(kSmall);
         png[8 + 25 + 2] = 0x10;   // the IDAT chunk's length, now past 4096
         return png;
     }},
    {"chunk length of 2^31",
     [] {
         Bytes png = pngtest::EncodePng(kSmall);
         // The field becomes 80 00 00 00, one more than the largest length PNG permits; read as a
         // signed 32-bit number it would be negative.
         png[8 + 25] = 0x80;
         png[8 + 25 + 3] = 0;
         return png;
     }},
    {"zlib stream ends early",
     [] {
         return WithChunks([](auto& c) {
             c[1].body.resize(c[1].body.size() / 2);
         });
     }},
    {"zlib stream without its checksum",
     [] { return WithChunks([](auto& c) { c[1].body.resize(c[1].body.size() - 4); }); }},
    {"zlib checksum wrong", [] { return WithChunks([](auto& c) { c[1].body.back() ^= 1; }); }},
    {"zlib header wrong", [] { return WithChunks([](auto& c) { c[1].body[0] = 0x79; }); }},
    {"one row too few",
     [] {
         Bytes filtered = SmallFiltered();
         // A row is 19 bytes: one filter byte and 6 pixels of 3 bytes.
         filtered.resize(filtered.size() - 19);
         return WithImageData(filtered);
     }},
    {"one byte too few",
     [] {
         Bytes filtered = SmallFiltered();
         filtered.pop_back();
         return WithImageData(filtered);
     }},
    {"one byte too many",
     [] {
         Bytes filtered = SmallFiltered();
         filtered.push_back(0);
         return WithImageData(filtered);
     }},
    {"row filter 5",
     [] {
         Bytes filtered = SmallFiltered();
         // This is the filter byte of the third row; the standard defines 0 to 4.
         filtered[19 * 2] = 5;
         return WithImageData(filtered);
     }},
};

TEST(PngDecode, BrokenInputIsRefused) {
    for (const BrokenCase& c : kBroken) {
        const Bytes png = c.make();
        EXPECT_THROW(DecodePng(png.data(), png.size()), PngDecodeError) << c.what;
    }
}

// The length is not zero, so a check of the size alone would not catch the null pointer.
TEST(PngDecode, NullInputIsRefused) { EXPECT_THROW(DecodePng(nullptr, 100), PngDecodeError); }

// Each cut: a clean error or a whole image, never a crash or a read past the cut.
void ExpectEveryCutIsCleanOrWhole(const Bytes& png, const std::string& what) {
    for (std::size_t n = 0; n <= png.size(); ++n) {
        const Bytes cut(png.begin(), png.begin() + std::ptrdiff_t(n));   // exactly n bytes, so ASan sees an over-read
        try {
            const PngDecoded image = DecodePng(cut.data(), cut.size());
            EXPECT_EQ(image.rgba.size(), std::size_t(image.width) * image.height * 4) << what << " cut at " << n;
            // Even a cut inside IEND, after the last pixel, has to be refused.
            EXPECT_EQ(n, png.size()) << what << ": the image decoded without its end, cut at " << n;
        } catch (const PngDecodeError&) {
            EXPECT_LT(n, png.size()) << what;
        }
    }
}

TEST(PngDecode, TruncatedAtEveryLength) {
    TestImage palette = pngtest::RandomImage(10, 9, 3, 4, 500);
    AddTransparency(palette);
    ExpectEveryCutIsCleanOrWhole(pngtest::EncodePng(palette), "palette with tRNS");
    ExpectEveryCutIsCleanOrWhole(pngtest::EncodePng(pngtest::RandomImage(9, 10, 6, 16, 501), {true}),
                                 "interlaced RGBA 16");
    ExpectEveryCutIsCleanOrWhole(pngtest::EncodePng(pngtest::RandomImage(7, 5, 0, 2, 502), {false, 4, 9}),
                                 "grey 2-bit in small IDATs");
}

// Damage inside the compressed data, behind a valid CRC: zlib and the row filters see it.
TEST(PngDecode, CorruptImageDataIsCleanOrWhole) {
    for (bool interlaced : {false, true}) {
        const std::vector<TestChunk> chunks = pngtest::ChunksOf(pngtest::RandomImage(11, 9, 4, 8, 600), {interlaced});
        const std::size_t idat = 1;
        for (std::size_t i = 0; i < chunks[idat].body.size(); ++i) {
            // One low bit, one high bit, then the whole byte inverted. Either outcome is accepted,
            // but a decoded image has to have its full size, and an exception of another type
            // fails the test.
            for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
                std::vector<TestChunk> damaged = chunks;
                damaged[idat].body[i] ^= flip;
                const Bytes png = pngtest::Assemble(damaged);
                try {
                    const PngDecoded image = DecodePng(png.data(), png.size());
                    EXPECT_EQ(image.rgba.size(), std::size_t(11 * 9 * 4)) << "byte " << i;
                } catch (const PngDecodeError&) {
                }
            }
        }
    }
}

}  // namespace
