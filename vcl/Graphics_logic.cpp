/*
 * Arithmetic and parsing for the graphic classes, working only on numbers and on memory buffers
 * the caller supplies. Font sizes go through one rounding division, and pixel rows are converted
 * or premultiplied one row at a time. For BMP and icon data, the header is checked in full against
 * the buffer size before a pixel position derived from it is used, so the decoding loops carry no
 * bounds checks of their own on the input rows. Malformed or unsupported input gives an empty
 * optional, never a partly filled result.
 */
#include "Graphics_logic.h"

#include <climits>
#include <cstring>

// ---- Font units --------------------------------------------------------------------

int MulDivRounded(int number, int numerator, int denominator) {
    // The value -1 marks both a zero denominator and a quotient beyond INT_MAX. It is also an
    // ordinary result, so a caller cannot tell the two apart from the value alone.
    if (denominator == 0) return -1;
    // The product is formed in 64 bits, where two ints cannot overflow. The sign is taken off and
    // the division done on magnitudes, so that halves round away from zero for negative values
    // too.
    const std::int64_t product = std::int64_t(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t magnitude = product < 0 ? std::uint64_t(-product) : std::uint64_t(product);
    const std::uint64_t divisor = denominator < 0 ? std::uint64_t(-std::int64_t(denominator)) : std::uint64_t(denominator);
    // Adding half the divisor turns truncation into rounding: 10 * 96 / 72 becomes (960 + 36) / 72
    // = 13.
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > std::uint64_t(INT_MAX)) return -1;
    return negative ? -static_cast<int>(quotient) : static_cast<int>(quotient);
}

// The minus sign gives a character height rather than a cell height: 10 points at 96 pixels per
// inch is -13.
int FontHeightFromSize(int points, int pixelsPerInch) { return -MulDivRounded(points, pixelsPerInch, 72); }

// Inverse of FontHeightFromSize up to rounding: -13 at 96 pixels per inch gives (936 + 48) / 96 =
// 10 points. A positive cell height comes out as a negative size.
int FontSizeFromHeight(int height, int pixelsPerInch) { return -MulDivRounded(height, 72, pixelsPerInch); }

// ---- Pixel rows --------------------------------------------------------------------

int BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::bgr24 ? 3 : 4; }

// Rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits, and (120 + 31) / 32
// = 4 words, so 16 bytes for 15 bytes of colour. A width or bit count of zero or less gives 0.
std::size_t DibRowStride(std::int32_t width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    return ((std::size_t(width) * std::size_t(bitsPerPixel) + 31) / 32) * 4;
}

// Colour bytes keep their order, and only the fourth byte depends on the layouts. The row is
// walked forwards, so source and dest must not be the same buffer when going from 3 to 4 bytes a
// pixel: the first write would destroy the start of the second pixel.
void ConvertRow(const std::uint8_t* source, PixelLayout from, std::uint8_t* dest, PixelLayout to,
                std::int32_t width) {
    const int inStep = BytesPerPixel(from);
    const int outStep = BytesPerPixel(to);
    for (std::int32_t x = 0; x < width; ++x, source += inStep, dest += outStep) {
        dest[0] = source[0];
        dest[1] = source[1];
        dest[2] = source[2];
        // A source without alpha becomes opaque in bgra32. For bgrx32 the fourth byte is carried
        // over from any 4-byte source and is 0 otherwise.
        if (to == PixelLayout::bgra32)
            dest[3] = from == PixelLayout::bgra32 ? source[3] : 0xFF;
        else if (to == PixelLayout::bgrx32)
            dest[3] = inStep == 4 ? source[3] : 0;
    }
}

// ---- Reading files -----------------------------------------------------------------

namespace {

// Little-endian reads at an offset the caller has bounded.
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift, because shifting a promoted int by 24 could reach its
// sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
std::uint32_t U32BigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// True when [offset, offset + length) lies inside a buffer of size bytes.
bool Fits(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    // The subtraction comes after the offset check and so cannot wrap, whereas offset + length
    // could for large values read from a file.
    return offset <= size && length <= size - offset;
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

bool IsSupportedBitCount(std::uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

bool IsKnownInfoHeaderSize(std::uint32_t size) {
    // BITMAPINFOHEADER, its two bit-field extensions, BITMAPV4HEADER, BITMAPV5HEADER
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The colour, alpha and palette layout that a BMP header describes, once checked.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;   // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    std::size_t paletteOffset = 0;
    // Number of palette entries, 0 for 24 and 32 bits a pixel.
    std::uint32_t paletteColours = 0;
    std::size_t pixelOffset = 0;
    // Bytes from one file row to the next, padding included.
    std::size_t stride = 0;
};

// Accepts only masks that match the blue, green, red byte order in memory, so pixels can be copied
// without shifting channels. With withAlpha, 16 bytes must be readable instead of 12; an alpha
// mask of 0 is accepted as well as the top byte.
bool HasStandardMasks(const std::uint8_t* masks, bool withAlpha) {
    if (U32(masks) != 0x00FF0000u || U32(masks + 4) != 0x0000FF00u || U32(masks + 8) != 0x000000FFu) return false;
    return !withAlpha || U32(masks + 12) == 0 || U32(masks + 12) == 0xFF000000u;
}

// The height is 64-bit so that a negated INT32_MIN can be tested before it is narrowed. Limiting
// the total pixel count as well as each side bounds the memory a small header can ask for.
bool SizeIsBounded(std::int32_t width, std::int64_t height) {
    return width > 0 && width <= kMaxImageSide && height > 0 && height <= kMaxImageSide &&
           std::int64_t(width) * height <= kMaxImagePixels;
}

// Checks run in the order in which fields become readable: first the 18 bytes that reach the
// header size field, then the whole info header, then masks, palette and pixel rows. Every offset
// in the returned layout has been checked against size.
std::optional<BmpLayout> ReadBmpLayout(const std::uint8_t* data, std::size_t size) {
    if (!Fits(0, kFileHeaderSize + 4, size) || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    const std::uint32_t pixelOffset = U32(data + 10);
    const std::uint8_t* info = data + kFileHeaderSize;
    const std::uint32_t infoSize = U32(info);
    if (!IsKnownInfoHeaderSize(infoSize) || !Fits(kFileHeaderSize, infoSize, size)) return std::nullopt;

    BmpLayout layout;
    layout.width = I32(info + 4);
    const std::int32_t rawHeight = I32(info + 8);
    // A negative height marks rows stored from the top down. It is negated in 64 bits because
    // INT32_MIN has no positive 32-bit counterpart.
    const std::int64_t rows = rawHeight < 0 ? -std::int64_t(rawHeight) : rawHeight;
    if (!SizeIsBounded(layout.width, rows)) return std::nullopt;
    layout.height = static_cast<std::int32_t>(rows);
    layout.topDown = rawHeight < 0;
    if (U16(info + 12) != 1) return std::nullopt;   // planes
    const std::uint16_t bitCount = U16(info + 14);
    if (!IsSupportedBitCount(bitCount)) return std::nullopt;
    layout.bitCount = bitCount;

    std::size_t headerEnd = kFileHeaderSize + infoSize;
    const std::uint32_t compression = U32(info + 16);
    if (compression == kBiBitfields) {
        if (bitCount != 32) return std::nullopt;
        // A plain info header is followed by the three masks; the longer ones hold them.
        const std::size_t masksAt = infoSize == kInfoHeaderSize ? headerEnd : kFileHeaderSize + kInfoHeaderSize;
        // Masks after a 40-byte header occupy bytes 54 to 65, so the earliest place for pixels
        // moves from 54 to 66.
        if (infoSize == kInfoHeaderSize) headerEnd += 12;
        if (!Fits(masksAt, 12, size)) return std::nullopt;
        if (!HasStandardMasks(data + masksAt, infoSize >= 56)) return std::nullopt;
    } else if (compression != kBiRgb) {
        return std::nullopt;
    }

    layout.paletteOffset = headerEnd;
    if (bitCount <= 8) {
        const std::uint32_t maximum = 1u << bitCount;
        const std::uint32_t used = U32(info + 32);
        if (used > maximum) return std::nullopt;
        // A count of 0 stands for the full palette: at 4 bits a pixel, 16 entries or 64 bytes.
        layout.paletteColours = used ? used : maximum;
        if (!Fits(headerEnd, std::uint64_t(layout.paletteColours) * 4, size)) return std::nullopt;
        headerEnd += std::size_t(layout.paletteColours) * 4;
    }

    // Pixels may start later than the headers and palette end, but may not overlap them.
    if (pixelOffset < headerEnd) return std::nullopt;
    layout.pixelOffset = pixelOffset;
    layout.stride = DibRowStride(layout.width, bitCount);
    if (!Fits(pixelOffset, std::uint64_t(layout.stride) * std::uint64_t(layout.height), size)) return std::nullopt;
    return layout;
}

// Palette indexes of a 1-, 4- or 8-bit row, most significant bits first; false when
// an index lies beyond the palette.
bool ExpandPaletteRow(const std::uint8_t* row, const BmpLayout& layout, const std::uint8_t* palette,
                      std::uint8_t* out) {
    const int bits = layout.bitCount;
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (std::int32_t x = 0; x < layout.width; ++x) {
        const std::uint8_t byte = row[x / perByte];
        // At 4 bits a pixel, x = 0 gives shift 4 (the high half of the byte) and x = 1 gives shift
        // 0. At 1 bit, x = 9 reads byte 1 with shift 6.
        const int shift = 8 - bits * (x % perByte + 1);
        const unsigned index = (byte >> shift) & mask;
        // The palette may hold fewer colours than the bit count can address, so an index can fit
        // its bits and still point past the last entry.
        if (index >= layout.paletteColours) return false;
        const std::uint8_t* entry = palette + std::size_t(index) * 4;   // blue, green, red, reserved
        out[0] = entry[0];
        out[1] = entry[1];
        out[2] = entry[2];
        out += 3;
    }
    return true;
}

}  // namespace

// Output rows run from the top down without padding, whatever the file's row order. Palette images
// come out as bgr24, 24-bit ones stay bgr24, and 32-bit ones become bgra32 with the fourth byte as
// stored.
std::optional<DecodedImage> DecodeBmp(const std::uint8_t* data, std::size_t size) {
    if (!data) return std::nullopt;
    const std::optional<BmpLayout> layout = ReadBmpLayout(data, size);
    if (!layout) return std::nullopt;

    DecodedImage image;
    image.width = layout->width;
    image.height = layout->height;
    image.layout = layout->bitCount == 32 ? PixelLayout::bgra32 : PixelLayout::bgr24;
    const std::size_t outStride = std::size_t(image.width) * BytesPerPixel(image.layout);
    image.pixels.resize(outStride * std::size_t(image.height));

    for (std::int32_t y = 0; y < image.height; ++y) {
        // In a bottom-up file of 3 rows, output row 0 comes from file row 2.
        const std::int32_t fileRow = layout->topDown ? y : image.height - 1 - y;
        const std::uint8_t* row = data + layout->pixelOffset + std::size_t(fileRow) * layout->stride;
        std::uint8_t* out = image.pixels.data() + std::size_t(y) * outStride;
        if (layout->bitCount >= 24) {
            // Copies the pixels only; outStride is never larger than the file's stride, so the
            // padding at the end of a row is left behind.
            std::memcpy(out, row, outStride);
        } else if (!ExpandPaletteRow(row, *layout, data + layout->paletteOffset, out)) {
            return std::nullopt;
        }
    }
    return image;
}

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Takes 64 bits so that an unsigned PNG side above INT32_MAX is seen as too large instead of
// turning negative.
bool SideIsIconSized(std::int64_t side) { return side > 0 && side <= kMaxIconSide; }

// A PNG image: its signature and a first IHDR chunk with a sensible size.
bool ReadPngIconSize(const std::uint8_t* image, std::size_t size, IconImageRef& ref) {
    // 29 bytes: the signature, the chunk's length and type, and the 13 bytes of IHDR data. Only
    // these are examined; the compressed pixels are not.
    if (size < 8 + 8 + 13 || std::memcmp(image, kPngSignature, 8) != 0) return false;
    if (U32BigEndian(image + 8) != 13 || std::memcmp(image + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t width = U32BigEndian(image + 16);
    const std::uint32_t height = U32BigEndian(image + 20);
    if (!SideIsIconSized(width) || !SideIsIconSized(height)) return false;
    ref.width = static_cast<std::int32_t>(width);
    ref.height = static_cast<std::int32_t>(height);
    return true;
}

// A DIB image: info header, palette, colour rows, then the 1-bit mask rows; the
// header's height counts both row sets.
bool ReadDibIconSize(const std::uint8_t* image, std::size_t size, IconImageRef& ref) {
    if (size < kInfoHeaderSize) return false;
    const std::uint32_t headerSize = U32(image);
    if (headerSize < kInfoHeaderSize || headerSize > size) return false;
    const std::int32_t width = I32(image + 4);
    const std::int32_t doubleHeight = I32(image + 8);
    // The stored height must be even, since it covers colour and mask rows alike: 64 means an icon
    // 32 rows high.
    if (!SideIsIconSized(width) || doubleHeight <= 0 || doubleHeight % 2 != 0 || !SideIsIconSized(doubleHeight / 2))
        return false;
    const std::int32_t height = doubleHeight / 2;
    const std::uint16_t bitCount = U16(image + 14);
    if (U16(image + 12) != 1 || !IsSupportedBitCount(bitCount) || U32(image + 16) != kBiRgb) return false;

    // Total bytes the image must have. For 32 x 32 at 4 bits with a full palette: 40 header + 64
    // palette + 512 colour + 128 mask = 744.
    std::uint64_t needed = headerSize;
    if (bitCount <= 8) {
        const std::uint32_t used = U32(image + 32);
        if (used > (1u << bitCount)) return false;
        needed += std::uint64_t(used ? used : (1u << bitCount)) * 4;
    }
    needed += std::uint64_t(DibRowStride(width, bitCount)) * std::uint64_t(height);
    needed += std::uint64_t(DibRowStride(width, 1)) * std::uint64_t(height);
    if (needed > size) return false;
    ref.width = width;
    ref.height = height;
    return true;
}

}  // namespace

// Looks only at the first directory entry, though the whole directory must fit. Width and height
// come from the image's own header, not from the directory; size and offset come from the entry.
std::optional<IconImageRef> FindIconImage(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kDirectorySize = 6;
    constexpr std::size_t kEntrySize = 16;
    if (!data || size < kDirectorySize) return std::nullopt;
    if (U16(data) != 0 || U16(data + 2) != 1) return std::nullopt;   // reserved, type 1 = icon
    const std::uint16_t count = U16(data + 4);
    if (count == 0 || !Fits(kDirectorySize, std::uint64_t(count) * kEntrySize, size)) return std::nullopt;

    const std::uint8_t* entry = data + kDirectorySize;
    IconImageRef ref;
    ref.size = U32(entry + 8);
    ref.offset = U32(entry + 12);
    if (ref.size == 0 || !Fits(ref.offset, ref.size, size)) return std::nullopt;
    // The image must start behind the directory, so with one entry at offset 22 or later.
    if (ref.offset < kDirectorySize + std::size_t(count) * kEntrySize) return std::nullopt;

    const std::uint8_t* image = data + ref.offset;
    const bool isPng = ref.size >= 8 && std::memcmp(image, kPngSignature, 8) == 0;
    const bool valid = isPng ? ReadPngIconSize(image, ref.size, ref) : ReadDibIconSize(image, ref.size, ref);
    if (!valid) return std::nullopt;
    return ref;
}

// Each colour is scaled by alpha / 255 to the nearest value: 200 at alpha 128 gives (25600 + 127)
// / 255 = 100. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0. Both rows hold 4 bytes
// a pixel, and each byte is read before it is written, so they may be the same buffer.
void PremultiplyRow(const std::uint8_t* straight, std::uint8_t* premultiplied, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x, straight += 4, premultiplied += 4) {
        const unsigned alpha = straight[3];
        for (int c = 0; c < 3; ++c) premultiplied[c] = static_cast<std::uint8_t>((straight[c] * alpha + 127) / 255);
        premultiplied[3] = static_cast<std::uint8_t>(alpha);
    }
}
