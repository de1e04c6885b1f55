#pragma once
// PNG reading without the platform, on zlib: signature, chunks with their CRCs,
// IHDR, PLTE, tRNS, IDAT, the five row filters and Adam7 interlacing. Every colour
// type and bit depth comes out as 8-bit RGBA with straight alpha; 16-bit samples
// keep their high byte. Malformed, truncated or oversized input raises
// PngDecodeError; nothing is read outside the given bytes.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class PngDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::uint32_t kPngMaxSide = 16384;
// Caps the decoded size (4 bytes a pixel) well below what a process can hold.
constexpr std::uint64_t kPngMaxPixels = std::uint64_t(1) << 26;

struct PngDecoded {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hasAlpha = false;            // colour type 4 or 6, or a tRNS chunk
    std::vector<std::uint8_t> rgba;   // height rows of width * 4 bytes, top row first
};

PngDecoded DecodePng(const std::uint8_t* data, std::size_t size);

// One decoded row (R, G, B, A) into a bitmap row (B, G, R, A); alpha stays straight.
void RgbaRowToBgra(const std::uint8_t* rgba, std::uint8_t* bgra, std::uint32_t width);
