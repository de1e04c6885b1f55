/*
 * Turns the brightness of rendered text into glow values and works out the rectangles for drawing
 * and measuring glowing text. ComputeGlow drives the chain: luminance per pixel, a filter whose
 * weights fall with distance, then one result per pixel from its strongest weighted neighbour. The
 * factory keeps its last filter until the radius, spread or strength changes, so the settings go
 * in before a filter is asked for. The inset for drawing and the growth for measuring must stay in
 * step, or text no longer fits the size measured for it.
 */
#include "textpainter_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace lm {
namespace {

// Weights are fixed-point with 256 as 1: a peak weight of 256 divided by 256 leaves a brightness
// of 255 at 255. Changing this or kPeakScale alone would scale the glow.
constexpr std::int32_t kGlowDivisor = 256;
constexpr double kPeakScale = 256.0;
constexpr double kRedWeight = 0.299;
constexpr double kGreenWeight = 0.587;
constexpr double kBlueWeight = 0.114;

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Truncation toward zero. Weights come from fractions 0-1; anything that would
// not fit (a NaN or huge strength set from outside) saturates instead of being undefined.
std::int32_t TruncToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool HoldsArea(const IntImage& image, std::int32_t row, std::int32_t column, std::int32_t rows,
               std::int32_t columns) {
    return row >= 0 && column >= 0 && std::int64_t(row) + rows <= image.Rows() &&
           std::int64_t(column) + columns <= image.Columns();
}

// Weight by the distance d from the centre, measured in radii: the full peak up to the spread,
// nothing from 1 on, a squared fall-off between. With radius 4, spread 0 and strength 1, the
// centre gives 256, 2 pixels away (d = 0.5) gives 0.25 x 256 = 64, and 4 pixels away gives 0.
std::int32_t KernelWeight(std::int32_t i, std::int32_t j, std::int32_t radius, double spread, double strength) {
    const std::int64_t di = i - radius, dj = j - radius;
    const std::int64_t q = di * di + dj * dj;
    const double d = std::sqrt(double(q)) / radius;
    // Together with the next test this keeps a spread of 1 away from the division by 1 - spread.
    if (d <= spread) return TruncToInt32(kPeakScale * strength);
    if (d >= 1.0) return 0;
    return TruncToInt32((1.0 - d) * (1.0 - d) / (1.0 - spread) * kPeakScale * strength);
}

}  // namespace

NeighborWeightedFilter::NeighborWeightedFilter(IntImage kernel, std::int32_t ry, std::int32_t rx,
                                               std::int32_t divisor)
    : FKernel(std::move(kernel)), FDivisor(divisor), FRy(ry), FRx(rx) {
    if (ry < 0 || rx < 0 || divisor == 0) throw std::invalid_argument("NeighborWeightedFilter: radius or divisor");
    // The parameter is already moved from, so the member is checked. A radius of 2 needs 5 rows,
    // the centre and 2 on either side; Compute indexes the kernel on that basis without further
    // checks.
    if (FKernel.Rows() != 2 * std::uint64_t(ry) + 1 || FKernel.Columns() != 2 * std::uint64_t(rx) + 1)
        throw std::invalid_argument("NeighborWeightedFilter: kernel size");
}

// Takes the largest weighted neighbour, not the sum, so a wide stroke does not glow brighter than
// a thin one by its width. The area must lie inside source, which ApplyFilter checks beforehand.
std::int32_t NeighborWeightedFilter::Compute(const IntImage& source, std::int32_t rowOffset,
                                             std::int32_t columnOffset, std::int32_t rows, std::int32_t columns,
                                             std::int32_t i, std::int32_t j) const {
    // Only the neighbours inside the area: no wrapping, no repeated edges.
    const std::int32_t dyFirst = std::max(-FRy, -i);
    const std::int32_t dyLast = std::min(FRy, rows - 1 - i);
    const std::int32_t dxFirst = std::max(-FRx, -j);
    const std::int32_t dxLast = std::min(FRx, columns - 1 - j);

    std::int64_t strongest = 0;
    for (std::int32_t dy = dyFirst; dy <= dyLast; ++dy) {
        // Both row pointers stand on the centre column, so dx may index them with negative values.
        const std::int32_t* sourceRow = source[std::uint32_t(rowOffset + i + dy)] + columnOffset + j;
        const std::int32_t* kernelRow = FKernel[std::uint32_t(FRy + dy)] + FRx;
        for (std::int32_t dx = dxFirst; dx <= dxLast; ++dx)
            strongest = std::max(strongest, std::int64_t(sourceRow[dx]) * kernelRow[dx]);
    }
    return ClampToInt32(strongest / FDivisor);
}

void OuterGlowFilterFactory::SetSpread(float value) {
    if (!(value != FSpread)) return;   // a NaN always counts as a change
    FSpread = value;
    FCachedFilter.reset();
}

void OuterGlowFilterFactory::SetStrength(float value) {
    if (!(value != FStrength)) return;
    FStrength = value;
    FCachedFilter.reset();
}

std::shared_ptr<const Filter> OuterGlowFilterFactory::GetFilter(std::uint32_t rowRadius,
                                                               std::uint32_t /*columnRadius*/) {
    // Spread and strength need no test here, because their setters drop the cache on a change.
    if (FCachedFilter && std::int64_t(FCachedFilter->Ry()) == std::int64_t(rowRadius)) return FCachedFilter;
    FCachedFilter.reset();
    FCachedFilter = CreateFilter(rowRadius);
    return FCachedFilter;
}

// Gives up the caller's share only; the factory's own share keeps the filter cached for the next
// drawing.
void OuterGlowFilterFactory::ReleaseFilter(std::shared_ptr<const Filter>& filter) { filter.reset(); }

std::unique_ptr<NeighborWeightedFilter> OuterGlowFilterFactory::CreateFilter(std::uint32_t radius) const {
    const std::uint64_t side = 2 * std::uint64_t(radius) + 1;
    if (side > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("OuterGlowFilterFactory: radius");
    const std::int32_t r = static_cast<std::int32_t>(radius);
    const std::int32_t n = static_cast<std::int32_t>(side);
    const double spread = FSpread;
    const double strength = FStrength;

    IntImage kernel = AllocIntImage(std::uint32_t(n), std::uint32_t(n));
    // A single weight has no distance to measure, and KernelWeight would divide by a radius of
    // zero.
    if (r == 0) {
        kernel[0][0] = TruncToInt32(kPeakScale * strength);
    } else {
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) kernel[std::uint32_t(i)][j] = KernelWeight(i, j, r, spread, strength);
    }
    return std::make_unique<NeighborWeightedFilter>(std::move(kernel), r, r, kGlowDivisor);
}

// Source and destination must be different images, since later pixels read neighbours that writing
// in place would have replaced. An area that does not fit either image leaves the destination
// untouched.
void ApplyFilter(const Filter& filter, const IntImage& source, std::int32_t sourceRow, std::int32_t sourceColumn,
                 std::int32_t rows, std::int32_t columns, IntImage& destination, std::int32_t destinationRow,
                 std::int32_t destinationColumn) {
    if (rows <= 0 || columns <= 0) return;
    if (!HoldsArea(source, sourceRow, sourceColumn, rows, columns)) return;
    if (!HoldsArea(destination, destinationRow, destinationColumn, rows, columns)) return;
    for (std::int32_t i = 0; i < rows; ++i) {
        std::int32_t* out = destination[std::uint32_t(destinationRow + i)] + destinationColumn;
        for (std::int32_t j = 0; j < columns; ++j)
            out[j] = filter.Compute(source, sourceRow, sourceColumn, rows, columns, i, j);
    }
}

IntImage ComputeLuminance(const PixelRows& bitmap, const TRect& rect) {
    const std::int32_t width = rect.Width();
    const std::int32_t height = rect.Height();
    if (width <= 0 || height <= 0) return IntImage();
    if (bitmap.bytesPerPixel != 3 && bitmap.bytesPerPixel != 4) return IntImage();

    IntImage luminance = AllocIntImage(std::uint32_t(height), std::uint32_t(width));
    for (std::int32_t i = 0; i < height; ++i) {
        const std::uint8_t* pixel = bitmap.Pixel(rect.Left, rect.Top + i);
        std::int32_t* out = luminance[std::uint32_t(i)];
        for (std::int32_t j = 0; j < width; ++j, pixel += bitmap.bytesPerPixel) {
            const std::uint8_t blue = pixel[0], green = pixel[1], red = pixel[2];
            // The weights sum to 1, so brightness stays within 0-255, and adding 0.5 rounds to
            // nearest: pure red gives 76.245 + 0.5, stored as 76.
            out[j] = static_cast<std::int32_t>(red * kRedWeight + green * kGreenWeight + blue * kBlueWeight + 0.5);
        }
    }
    return luminance;
}

float GlowFraction(std::uint8_t value) { return static_cast<float>(value * (1.0 / 255)); }

IntImage ComputeGlow(const PixelRows& rendering, const TRect& rect, OuterGlowFilterFactory& factory,
                     std::uint8_t opacity, std::uint32_t radius, std::uint8_t spread) {
    const std::int32_t width = rect.Width();
    const std::int32_t height = rect.Height();
    if (width <= 0 || height <= 0) return IntImage();

    IntImage luminance = ComputeLuminance(rendering, rect);
    if (luminance.Empty()) return IntImage();
    IntImage glow = AllocIntImage(std::uint32_t(height), std::uint32_t(width));
    factory.SetSpread(GlowFraction(spread));
    factory.SetStrength(GlowFraction(opacity));
    std::shared_ptr<const Filter> filter = factory.GetFilter(radius, radius);
    ApplyFilter(*filter, luminance, 0, 0, height, width, glow, 0, 0);
    FreeIntImage(luminance);
    factory.ReleaseFilter(filter);
    return glow;
}

// The result can be inverted: a width of 6 with a radius of 5 becomes -4.
TRect InsetByRadius(const TRect& rect, std::uint32_t radius) {
    const std::int64_t r = radius;
    return TRect{ClampToInt32(rect.Left + r), ClampToInt32(rect.Top + r), ClampToInt32(rect.Right - r),
                 ClampToInt32(rect.Bottom - r)};
}

// The glow's text is inset by the radius again when rendered, which gives it the plain text's
// size, moved by the radiation. For (0, 0)-(100, 40), radius 5 and radiation (3, 2), the plain
// text gets (5, 5)-(92, 33) and the glow (3, 2)-(100, 40), whose inset is (8, 7)-(95, 35).
OuterGlowLayout LayOutOuterGlow(const TRect& rect, std::uint32_t radius, TPoint radiation) {
    OuterGlowLayout layout;
    layout.textRect = InsetByRadius(rect, radius);
    layout.textRect.Right = ClampToInt32(std::int64_t(layout.textRect.Right) - radiation.X);
    layout.textRect.Bottom = ClampToInt32(std::int64_t(layout.textRect.Bottom) - radiation.Y);
    layout.glowRect = TRect{ClampToInt32(std::int64_t(rect.Left) + radiation.X),
                            ClampToInt32(std::int64_t(rect.Top) + radiation.Y), rect.Right, rect.Bottom};
    layout.drawsGlow = radius > 0 && !IsBitmapSizeEmpty(layout.glowRect.Width(), layout.glowRect.Height());
    return layout;
}

void GrowRadiateTextRect(TRect& rect, std::uint32_t radius) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const std::int64_t growth = 2 * std::int64_t(radius);
    rect.Right = ClampToInt32(rect.Right + growth);
    rect.Bottom = ClampToInt32(rect.Bottom + growth);
}

// Adds what the layout will take away: text of 80 x 20 with radius 5 and radiation (3, 2) grows to
// 90 x 30, then to 93 x 32, and laying that out leaves 80 x 20 for the text.
void GrowOuterGlowTextRect(TRect& rect, std::uint32_t radius, TPoint radiation) {
    GrowRadiateTextRect(rect, radius);
    if (rect.Width() == 0 || rect.Height() == 0) return;
    rect.Right = ClampToInt32(std::int64_t(rect.Right) + radiation.X);
    rect.Bottom = ClampToInt32(std::int64_t(rect.Bottom) + radiation.Y);
}

}  // namespace lm
