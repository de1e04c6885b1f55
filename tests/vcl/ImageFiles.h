#pragma once
// Builds small BMP and ICO files in memory for the tests, and patches single
// header fields to break them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_images {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b.at(at) = std::uint8_t(v);
    b.at(at + 1) = std::uint8_t(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = std::uint8_t(v >> (8 * i));
}
inline void Append32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A 40-byte BITMAPINFOHEADER.
inline Bytes InfoHeader(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t colours,
                        std::uint32_t compression = 0) {
    Bytes h(40, 0);
    Put32(h, 0, 40);
    Put32(h, 4, std::uint32_t(width));
    Put32(h, 8, std::uint32_t(height));
    Put16(h, 12, 1);
    Put16(h, 14, std::uint32_t(bitCount));
    Put32(h, 16, compression);
    Put32(h, 32, colours);
    return h;
}

inline std::size_t Stride(std::int32_t width, int bitCount) { return ((std::size_t(width) * bitCount + 31) / 32) * 4; }

// A BMP file. rows are given top row first as packed pixel bytes (indexes for
// palette formats, blue-green-red(-alpha) otherwise); a negative height stores
// them top-down, a positive one bottom-up. palette holds 0x00RRGGBB values.
struct BmpContent {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitCount = 24;
    std::vector<std::uint32_t> palette;
    std::vector<Bytes> rows;
    bool bitfields = false;   // 32-bit with the standard masks after the header
};

inline Bytes MakeBmp(const BmpContent& content) {
    Bytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Bytes info = InfoHeader(content.width, content.height, content.bitCount, std::uint32_t(content.palette.size()),
                            content.bitfields ? 3 : 0);
    file.insert(file.end(), info.begin(), info.end());
    if (content.bitfields) {
        Append32(file, 0x00FF0000);
        Append32(file, 0x0000FF00);
        Append32(file, 0x000000FF);
    }
    for (std::uint32_t colour : content.palette) Append32(file, colour);
    Put32(file, 10, std::uint32_t(file.size()));
    const std::size_t stride = Stride(content.width, content.bitCount);
    const std::size_t count = content.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes& row = content.rows[content.height < 0 ? i : count - 1 - i];
        Bytes padded = row;
        padded.resize(stride, 0);
        file.insert(file.end(), padded.begin(), padded.end());
    }
    Put32(file, 2, std::uint32_t(file.size()));
    return file;
}

// An ICO file with one 32-bit DIB image of size × size pixels, all of one colour
// (0xAARRGGBB), its mask all zero (opaque).
inline Bytes MakeIco(std::int32_t size, std::uint32_t argb) {
    Bytes image = InfoHeader(size, size * 2, 32, 0);
    for (std::int32_t i = 0; i < size * size; ++i) Append32(image, argb);
    image.resize(image.size() + Stride(size, 1) * std::size_t(size), 0);

    Bytes file(6 + 16, 0);
    Put16(file, 2, 1);
    Put16(file, 4, 1);
    file[6] = std::uint8_t(size);
    file[7] = std::uint8_t(size);
    Put16(file, 6 + 4, 1);
    Put16(file, 6 + 6, 32);
    Put32(file, 6 + 8, std::uint32_t(image.size()));
    Put32(file, 6 + 12, std::uint32_t(file.size()));
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// Offsets of the fields that the corruption tables change.
constexpr std::size_t kBmpPixelOffset = 10;
constexpr std::size_t kBmpInfoSize = 14;
constexpr std::size_t kBmpWidth = 18;
constexpr std::size_t kBmpHeight = 22;
constexpr std::size_t kBmpPlanes = 26;
constexpr std::size_t kBmpBitCount = 28;
constexpr std::size_t kBmpCompression = 30;
constexpr std::size_t kBmpColoursUsed = 46;

constexpr std::size_t kIcoType = 2;
constexpr std::size_t kIcoCount = 4;
constexpr std::size_t kIcoBytes = 6 + 8;
constexpr std::size_t kIcoOffset = 6 + 12;
constexpr std::size_t kIcoImage = 6 + 16;   // the image of MakeIco starts here

struct Patch {
    const char* what;
    std::size_t at;
    int width;   // 1, 2 or 4 bytes
    std::uint32_t value;
};

inline Bytes Patched(Bytes file, const Patch& p) {
    if (p.width == 1) file.at(p.at) = std::uint8_t(p.value);
    if (p.width == 2) Put16(file, p.at, p.value);
    if (p.width == 4) Put32(file, p.at, p.value);
    return file;
}

}  // namespace test_images
