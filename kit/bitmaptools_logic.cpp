/*
 * Does the pixel arithmetic on plain memory: applying masks, blending, clipping and finding runs
 * of pixels outside a colour range. The drawing loops check pixel sizes and empty areas but not
 * whether the area lies in the bitmap, so a caller either guarantees that or goes through
 * ClipBlendRect first, as AlphaBlendClipped does. The run scan turns the key and tolerance into
 * one byte range per channel, then walks each row with them and collects the runs in a single
 * list.
 */
#include "bitmaptools_logic.h"

#include <algorithm>
#include <limits>
#include <new>

namespace lm {
namespace {

constexpr std::int32_t kOpaque = 255;

// Clipped values can leave the 32-bit range: left -2147483648 with origin 2147483647 moves the
// origin to 4294967295, which is cut to 2147483647 here.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool IsBlendSource(const PixelRows& rows) { return rows.bytesPerPixel == 3 || rows.bytesPerPixel == 4; }

std::uint8_t BlendChannel(std::uint8_t source, std::uint8_t destination, double sourceWeight,
                          double destinationWeight) {
    // The weights add up to at most 1, so the sum fits a byte; the fraction is cut off. Source 200
    // at alpha 128 and full opacity over a destination of 100 gives about 150.2, stored as 150.
    return static_cast<std::uint8_t>(source * sourceWeight + destination * destinationWeight);
}

struct ChannelRange {
    std::uint8_t low;
    std::uint8_t high;
    bool Holds(std::uint8_t value) const { return value >= low && value <= high; }
};

ChannelRange KeyRange(std::uint32_t key, std::uint32_t tolerance, int shift) {
    const std::uint32_t low = (key >> shift) & 0xFF;
    // Capped and not wrapped: key byte 250 with tolerance 10 would be 260, which as a byte is 4
    // and would leave a range that holds nothing.
    const std::uint32_t high = std::min<std::uint32_t>(low + ((tolerance >> shift) & 0xFF), 255);
    return {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)};
}

struct KeyRanges {
    ChannelRange red, green, blue;
    bool Transparent(const std::uint8_t* bgr) const {
        return blue.Holds(bgr[0]) && green.Holds(bgr[1]) && red.Holds(bgr[2]);
    }
};

void AppendRowRuns(const PixelRows& bitmap, std::int32_t y, const KeyRanges& ranges, std::vector<TRect>& runs) {
    const std::uint8_t* row = bitmap.Row(y);
    std::int32_t x = 0;
    while (x < bitmap.width) {
        // Each pass takes one run, which is empty when x is already on a transparent pixel. In a
        // row of six where pixels 2, 4 and 5 are transparent, the runs are 0 to 2 and 3 to 4,
        // right end excluded.
        const std::int32_t start = x;
        while (x < bitmap.width && !ranges.Transparent(row + std::ptrdiff_t(x) * bitmap.bytesPerPixel)) ++x;
        if (x > start) runs.push_back(TRect{start, y, x, y + 1});
        ++x;   // the transparent pixel that ended the run
    }
}

}  // namespace

IntImage::IntImage(std::uint32_t rows, std::uint32_t columns) {
    if (rows == 0 || columns == 0) return;
    // Tested by division, since the product itself could wrap: with a 32-bit size_t, 65536 x 65536
    // values would come out as 0. columns is not 0 here.
    if (rows > std::numeric_limits<std::size_t>::max() / sizeof(std::int32_t) / columns) throw std::bad_alloc();
    FValues.assign(std::size_t(rows) * columns, 0);
    FRows = rows;
    FColumns = columns;
}

IntImage AllocIntImage(std::uint32_t rows, std::uint32_t columns) { return IntImage(rows, columns); }

void FreeIntImage(IntImage& image) { image = IntImage(); }

void MaskToAlpha(const PixelRows& bitmap, const TRect& rect, const IntImage& values) {
    const std::int32_t width = rect.Width();
    const std::int32_t height = rect.Height();
    if (width <= 0 || height <= 0) return;
    if (values.Rows() < std::uint32_t(height) || values.Columns() < std::uint32_t(width)) return;
    if (bitmap.bytesPerPixel != 3 && bitmap.bytesPerPixel != 4) return;
    const bool hasAlpha = bitmap.bytesPerPixel == 4;

    for (std::int32_t i = 0; i < height; ++i) {
        const std::int32_t* rowValues = values[std::uint32_t(i)];
        for (std::int32_t j = 0; j < width; ++j) {
            const std::int32_t value = std::min(rowValues[j], kOpaque);
            std::uint8_t* pixel = bitmap.Pixel(rect.Left + j, rect.Top + i);
            if (hasAlpha) pixel[3] = static_cast<std::uint8_t>(value);
            if (value == 0) pixel[0] = pixel[1] = pixel[2] = 0;
        }
    }
}

void AlphaBlendRect(const PixelRows& destination, const TRect& rect, const PixelRows& source,
                    TPoint sourceOrigin, std::uint8_t opacity) {
    if (destination.bytesPerPixel != 3 || !IsBlendSource(source)) return;
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const bool sourceHasAlpha = source.bytesPerPixel == 4;
    const double globalOpacity = opacity / 255.0;

    for (std::int32_t i = 0; i < rect.Height(); ++i) {
        const std::uint8_t* from = source.Pixel(sourceOrigin.X, sourceOrigin.Y + i);
        std::uint8_t* to = destination.Pixel(rect.Left, rect.Top + i);
        for (std::int32_t j = 0; j < rect.Width(); ++j, from += source.bytesPerPixel, to += 3) {
            // A 3-byte source has no fourth byte of its own: from[3] would be the next pixel's
            // blue.
            const double alpha = (sourceHasAlpha ? from[3] : kOpaque) / 255.0;
            const double sourceWeight = globalOpacity * alpha;
            const double destinationWeight = 1.0 - alpha;
            for (int c = 0; c < 3; ++c) to[c] = BlendChannel(from[c], to[c], sourceWeight, destinationWeight);
        }
    }
}

TRect ClipBlendRect(const PixelRows& destination, const TRect& rect, const PixelRows& source,
                    TPoint& sourceOrigin) {
    // 64-bit, so that far-off rectangles and origins clip to empty instead of overflowing.
    std::int64_t left = rect.Left, top = rect.Top;
    std::int64_t originX = sourceOrigin.X, originY = sourceOrigin.Y;
    // A left edge cut off by the destination moves the origin right by the same amount; an origin
    // that is still negative then moves the left edge right. Left -10 with origin 0 and a source
    // 30 wide gives left 0, origin 10 and at most 20 columns to blend.
    if (left < 0) { originX -= left; left = 0; }
    if (originX < 0) { left -= originX; originX = 0; }
    if (top < 0) { originY -= top; top = 0; }
    if (originY < 0) { top -= originY; originY = 0; }

    const std::int64_t sourceWidthLeft = std::max<std::int64_t>(0, source.width - originX);
    const std::int64_t sourceHeightLeft = std::max<std::int64_t>(0, source.height - originY);
    const std::int64_t right = std::min({std::int64_t(rect.Right), std::int64_t(destination.width), left + sourceWidthLeft});
    const std::int64_t bottom = std::min({std::int64_t(rect.Bottom), std::int64_t(destination.height), top + sourceHeightLeft});

    sourceOrigin = TPoint{ClampToInt32(originX), ClampToInt32(originY)};
    return TRect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

void AlphaBlendClipped(const PixelRows& destination, const TRect& rect, const PixelRows& source,
                       TPoint sourceOrigin, std::uint8_t opacity) {
    const TRect clipped = ClipBlendRect(destination, rect, source, sourceOrigin);
    AlphaBlendRect(destination, clipped, source, sourceOrigin, opacity);
}

void AlphaBlendBitmap(const PixelRows& destination, const PixelRows& source, std::uint8_t opacity) {
    // The whole destination is offered and clipping cuts it to the source: 100 x 80 with a source
    // of 60 x 90 blends 60 x 80.
    AlphaBlendClipped(destination, TRect{0, 0, destination.width, destination.height}, source, TPoint{0, 0}, opacity);
}

bool IsBitmapSizeEmpty(std::int32_t width, std::int32_t height) { return width <= 0 || height <= 0; }

std::optional<std::vector<TRect>> ScanOpaqueRuns(const PixelRows& bitmap, std::uint32_t key,
                                                 std::uint32_t tolerance) {
    if (bitmap.bytesPerPixel != 3 && bitmap.bytesPerPixel != 4) return std::nullopt;
    // The order follows the fields red, green, blue; red is the lowest byte of the colour, though
    // blue comes first in a pixel.
    const KeyRanges ranges{KeyRange(key, tolerance, 0), KeyRange(key, tolerance, 8), KeyRange(key, tolerance, 16)};
    try {
        std::vector<TRect> runs;
        for (std::int32_t y = 0; y < bitmap.height; ++y) AppendRowRuns(bitmap, y, ranges, runs);
        return runs;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace lm
