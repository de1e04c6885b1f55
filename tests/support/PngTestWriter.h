#pragma once
// A small PNG writer for the tests: any colour type and bit depth, PLTE and tRNS,
// Adam7, a chosen row filter, IDAT split into pieces, correct CRCs; and, beside it,
// the RGBA that a reader must make of the image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<std::uint8_t>;

struct TestChunk {
    std::string type;   // four letters
    Bytes body;
};

// One sample a channel a pixel, at the image's bit depth, rows top-down.
struct TestImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colorType = 6;
    std::uint8_t bitDepth = 8;
    std::vector<std::uint16_t> samples;
    Bytes palette;   // R, G, B triples, for colour type 3
    Bytes trns;      // the tRNS chunk's body as written; empty: no tRNS
};

constexpr int kCycleFilters = -1;   // row filter (row + pass) % 5: every filter, also on first rows

struct WriteOptions {
    bool interlaced = false;
    int filter = kCycleFilters;     // 0..4, or kCycleFilters
    std::size_t idatPiece = 0;      // split the zlib stream into IDAT chunks of this size; 0: one chunk
};

unsigned Channels(std::uint8_t colorType);

// An image of pseudo-random samples over the whole range of the depth; a palette of
// 2^depth (at most 256) entries for colour type 3.
TestImage RandomImage(std::uint32_t width, std::uint32_t height, std::uint8_t colorType, std::uint8_t bitDepth,
                      std::uint32_t seed);

Bytes IhdrBody(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType,
               std::uint8_t interlace);
// The filtered rows of every pass, each with its filter byte, before compression.
Bytes FilteredData(const TestImage& image, const WriteOptions& options);
Bytes Deflate(const Bytes& raw);
// IHDR, PLTE, tRNS, IDAT..., IEND.
std::vector<TestChunk> ChunksOf(const TestImage& image, const WriteOptions& options = {});
Bytes Assemble(const std::vector<TestChunk>& chunks);   // signature, then each chunk with its CRC
Bytes EncodePng(const TestImage& image, const WriteOptions& options = {});

// What the image is as 8-bit RGBA: low depths scaled up, 16 bits cut to the high byte,
// tRNS applied at the image's own depth.
Bytes ExpectedRgba(const TestImage& image);

}  // namespace pngtest
