#pragma once
// The platform-free side of the graphics classes: colour values, font size units,
// pixel rows of the bitmap formats, and the checked reading of BMP and ICO files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// ---- Colours ---------------------------------------------------------------------

// 0x00BBGGRR, or a system colour: the top byte 0xFF with the system's colour index
// in the low byte, resolved when it is used (ColorToRGB).
using TColor = std::int32_t;

constexpr TColor kSystemColorFlag = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(int index) { return kSystemColorFlag | index; }

constexpr TColor clHighlight = SystemColor(13);       // COLOR_HIGHLIGHT
constexpr TColor clHighlightText = SystemColor(14);   // COLOR_HIGHLIGHTTEXT
constexpr TColor clBtnFace = SystemColor(15);         // COLOR_BTNFACE
constexpr TColor clGrayText = SystemColor(17);        // COLOR_GRAYTEXT
constexpr TColor clWindow = SystemColor(5);           // COLOR_WINDOW
constexpr TColor clWindowText = SystemColor(8);       // COLOR_WINDOWTEXT

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// A negative colour names a system colour, whatever else its top byte holds.
constexpr bool IsSystemColor(TColor color) { return color < 0; }
constexpr int SystemColorIndex(TColor color) { return color & 0xFF; }
constexpr TColor ColorFromBgr(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

// ---- Font units --------------------------------------------------------------------

// number × numerator / denominator, rounded half away from zero; -1 when the
// denominator is 0 (the platform's MulDiv).
int MulDivRounded(int number, int numerator, int denominator);

// Points to a character height in pixels (negative: the cell height less its
// internal leading) and back, at pixelsPerInch. 8 points at 96 is -11, -11 at 96 is 8.
int FontHeightFromSize(int points, int pixelsPerInch);
int FontSizeFromHeight(int height, int pixelsPerInch);

// ---- Pixel rows --------------------------------------------------------------------

// The byte layouts of one pixel. bgrx32 is the device format: four bytes whose
// fourth carries no alpha.
enum class PixelLayout { bgr24, bgra32, bgrx32 };

int BytesPerPixel(PixelLayout layout);
// Bytes of one DIB row: whole 32-bit words.
std::size_t DibRowStride(std::int32_t width, int bitsPerPixel);

// Converts width pixels of one row. Blue, green and red are kept; a bgra32
// destination takes the source's alpha when the source has one, else 255 (opaque);
// a bgrx32 destination keeps the source's fourth byte, or 0.
// The two rows must not overlap.
void ConvertRow(const std::uint8_t* source, PixelLayout from, std::uint8_t* dest, PixelLayout to,
                std::int32_t width);

// Straight B, G, R, A into premultiplied (colour × alpha / 255, rounded), as
// AlphaBlend and UpdateLayeredWindow expect it. The rows may be the same.
void PremultiplyRow(const std::uint8_t* straight, std::uint8_t* premultiplied, std::int32_t width);

// ---- BMP and ICO files -------------------------------------------------------------

constexpr std::int32_t kMaxImageSide = 32768;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;   // 256 MiB at 4 bytes a pixel
constexpr std::int32_t kMaxIconSide = 256;

// A decoded picture: rows from the top, each width × BytesPerPixel(layout) bytes
// with no padding. layout is bgr24 or bgra32.
struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelLayout layout = PixelLayout::bgr24;
    std::vector<std::uint8_t> pixels;
};

// Reads a BMP file held in memory: uncompressed 1, 4, 8 (palette), 24 and 32 bits
// a pixel (32 also with the standard bit-field masks), bottom-up or top-down.
// Palette pictures become bgr24; 32-bit ones bgra32 with the fourth byte as stored.
// Nothing outside [data, data + size) is read; any inconsistency gives nullopt.
std::optional<DecodedImage> DecodeBmp(const std::uint8_t* data, std::size_t size);

// Where the image that an ICO file's directory lists first lies in the file, and
// its size in pixels; nullopt unless the directory and that image's header are
// consistent with the file. The image is a DIB (colour rows then mask rows) or a PNG.
struct IconImageRef {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
std::optional<IconImageRef> FindIconImage(const std::uint8_t* data, std::size_t size);
