#pragma once
// The pixel work of the bitmap tools, without the platform: the integer image,
// the straight-alpha blend and its clipping, the alpha mask and the run scan
// behind a window region. The Windows side walks its bitmaps' scan lines into a
// PixelRows and calls these; nothing here touches a handle or a canvas.
//
// Pixels: 3 bytes (blue, green, red) or 4 bytes (blue, green, red, alpha) with
// STRAIGHT alpha, never premultiplied. Row 0 is the top row of the image.
// Rows handed to one call must not alias one another: a source and a destination
// are always two different bitmaps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Types.h"

namespace lm {

// Rows of one bitmap. stride is the distance in bytes from a row to the row
// below it; it is negative for bottom-up memory (top then points at the last row
// in memory).
struct PixelRows {
    std::uint8_t* top = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::ptrdiff_t stride = 0;
    std::int32_t bytesPerPixel = 0;

    std::uint8_t* Row(std::int32_t y) const { return top + static_cast<std::ptrdiff_t>(y) * stride; }
    std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
        return Row(y) + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
    }
};

// Signed 32-bit values by [row][column], used for luminance, glow and kernel
// images. Rows are contiguous; the image frees itself.
class IntImage {
public:
    IntImage() = default;
    // Every value starts at 0. Throws std::bad_alloc when rows x columns cannot be held.
    IntImage(std::uint32_t rows, std::uint32_t columns);

    std::int32_t* operator[](std::uint32_t row) { return FValues.data() + std::size_t(row) * FColumns; }
    const std::int32_t* operator[](std::uint32_t row) const { return FValues.data() + std::size_t(row) * FColumns; }

    std::uint32_t Rows() const { return FRows; }
    std::uint32_t Columns() const { return FColumns; }
    bool Empty() const { return FValues.empty(); }

private:
    std::uint32_t FRows = 0;
    std::uint32_t FColumns = 0;
    std::vector<std::int32_t> FValues;
};

// A zero-sized image allocates nothing.
IntImage AllocIntImage(std::uint32_t rows, std::uint32_t columns);
// Leaves the image with no rows; an image also frees itself when it goes.
void FreeIntImage(IntImage& image);

// Writes min(value, 255) into the alpha byte of each pixel of rect (4-byte
// pixels only) and blacks out the colour where the value is 0 (3 or 4 bytes).
// rect lies in the bitmap. Nothing is written when values does not cover rect's
// height x width, nor on other pixel sizes (the Windows side converts those to 3
// bytes first).
void MaskToAlpha(const PixelRows& bitmap, const TRect& rect, const IntImage& values);

// Straight-alpha source-over with a global opacity, per colour channel:
//   dst = trunc(src * (opacity/255 * alpha/255) + dst * (1 - alpha/255))
// in double precision. The destination has 3 bytes a pixel; a 4-byte source
// gives its alpha, a 3-byte source counts as opaque (alpha 255). No clipping:
// rect lies in the destination and the same-sized area from sourceOrigin lies in
// the source. An empty or inverted rect blends nothing; so does a destination
// that is not 3 bytes a pixel or a source that is not 3 or 4.
void AlphaBlendRect(const PixelRows& destination, const TRect& rect, const PixelRows& source,
                    TPoint sourceOrigin, std::uint8_t opacity);

// Clips rect to the destination and, through the origin, to the source; moves
// sourceOrigin along with the clipped top-left corner. The result may be empty
// (Right <= Left or Bottom <= Top).
TRect ClipBlendRect(const PixelRows& destination, const TRect& rect, const PixelRows& source,
                    TPoint& sourceOrigin);

// ClipBlendRect on a copy of the origin, then AlphaBlendRect.
void AlphaBlendClipped(const PixelRows& destination, const TRect& rect, const PixelRows& source,
                       TPoint sourceOrigin, std::uint8_t opacity);

// The source over the destination, both from their top-left corners, over the
// area both cover.
void AlphaBlendBitmap(const PixelRows& destination, const PixelRows& source, std::uint8_t opacity);

// The size test of IsBitmapEmpty; a missing bitmap is the caller's own test.
bool IsBitmapSizeEmpty(std::int32_t width, std::int32_t height);

// The horizontal runs of pixels outside the key range, as one-pixel-high
// rectangles (x0, y, x1, y + 1): rows from the top, runs from the left. key and
// tolerance are colours 0x00BBGGRR; a channel is in range from the key's byte to
// that byte plus the tolerance's byte (at most 255), both ends included; a pixel
// is transparent when all three channels are. A 4th byte is not looked at.
// An empty list means no pixel is opaque (an empty region); nullopt means the
// scan failed: a pixel size other than 3 or 4, or no memory for the list.
std::optional<std::vector<TRect>> ScanOpaqueRuns(const PixelRows& bitmap, std::uint32_t key,
                                                 std::uint32_t tolerance);

}  // namespace lm
