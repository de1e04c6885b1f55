#pragma once
// The glow filter and its factory, and the parts of the glow text painters that
// need no platform: the luminance of a text rendering, the glow image made from
// it, and the rectangles the painters draw into and measure.
//
// The Windows painters render the text white on black into a work bitmap, call
// ComputeGlow on its rows, fill the work bitmap with the glow colour and write
// the glow into its alpha with MaskToAlpha (bitmaptools_logic.h). Pixels are as
// there: 3 or 4 bytes, straight alpha, row 0 at the top.

#include <cstdint>
#include <memory>

#include "Types.h"
#include "bitmaptools_logic.h"

namespace lm {

class Filter {
public:
    virtual ~Filter() = default;
    // The output value for position (i, j) of the area of rows x columns that
    // starts at (rowOffset, columnOffset) in source; source holds that area.
    virtual std::int32_t Compute(const IntImage& source, std::int32_t rowOffset, std::int32_t columnOffset,
                                 std::int32_t rows, std::int32_t columns, std::int32_t i,
                                 std::int32_t j) const = 0;
};

// The largest product of a neighbour's value and its kernel weight, divided by
// the divisor (truncated toward zero): a grey-scale dilation. Nothing is summed;
// neighbours outside the area count for nothing.
class NeighborWeightedFilter : public Filter {
public:
    // kernel has (2 * ry + 1) rows and (2 * rx + 1) columns. Throws
    // std::invalid_argument for a kernel of another size, a negative radius or divisor 0.
    NeighborWeightedFilter(IntImage kernel, std::int32_t ry, std::int32_t rx, std::int32_t divisor);

    std::int32_t Compute(const IntImage& source, std::int32_t rowOffset, std::int32_t columnOffset,
                         std::int32_t rows, std::int32_t columns, std::int32_t i, std::int32_t j) const override;

    const IntImage& Kernel() const { return FKernel; }
    std::int32_t Divisor() const { return FDivisor; }
    std::int32_t Ry() const { return FRy; }
    std::int32_t Rx() const { return FRx; }

private:
    IntImage FKernel;
    std::int32_t FDivisor;
    std::int32_t FRy;
    std::int32_t FRx;
};

// Filters are shared: a filter handed out stays valid for its holder until it
// is given back, even when the factory has moved on to another one meanwhile.
class FilterFactory {
public:
    virtual ~FilterFactory() = default;
    virtual std::shared_ptr<const Filter> GetFilter(std::uint32_t rowRadius, std::uint32_t columnRadius) = 0;
    // Gives the filter back and clears the caller's handle; a filter the factory
    // no longer keeps is deleted with it.
    virtual void ReleaseFilter(std::shared_ptr<const Filter>& filter) = 0;
};

// Builds radial glow kernels and keeps the last filter it built until Spread,
// Strength or the radius changes.
class OuterGlowFilterFactory : public FilterFactory {
public:
    // The part of the radius (0-1) over which the kernel keeps its peak weight.
    float GetSpread() const { return FSpread; }
    void SetSpread(float value);
    // The kernel's peak as a fraction of 256.
    float GetStrength() const { return FStrength; }
    void SetStrength(float value);

    // Square kernels only: rowRadius is the radius, columnRadius is not looked at.
    std::shared_ptr<const Filter> GetFilter(std::uint32_t rowRadius, std::uint32_t columnRadius) override;
    void ReleaseFilter(std::shared_ptr<const Filter>& filter) override;

    // A new filter with a (2 * radius + 1)-square kernel and divisor 256. Throws
    // std::length_error when that side does not fit a signed 32-bit value.
    std::unique_ptr<NeighborWeightedFilter> CreateFilter(std::uint32_t radius) const;

private:
    float FSpread = 0.0f;
    float FStrength = 1.0f;
    std::shared_ptr<const NeighborWeightedFilter> FCachedFilter;
};

// destination[destinationRow + i][destinationColumn + j] := filter.Compute(source,
// sourceRow, sourceColumn, rows, columns, i, j) for the whole area. Nothing is
// written when either image does not hold its area.
void ApplyFilter(const Filter& filter, const IntImage& source, std::int32_t sourceRow, std::int32_t sourceColumn,
                 std::int32_t rows, std::int32_t columns, IntImage& destination, std::int32_t destinationRow,
                 std::int32_t destinationColumn);

// trunc(R * 0.299 + G * 0.587 + B * 0.114 + 0.5) of every pixel of rect, as an
// image of rect's height x width. rect lies in the bitmap, whose pixels have 3
// or 4 bytes (the Windows side converts other formats to 3 first). An empty or
// inverted rect, or another pixel size, gives an empty image.
IntImage ComputeLuminance(const PixelRows& bitmap, const TRect& rect);

// A painter's byte value (Opacity, Spread) as the factory's fraction: value * (1/255)
// rounded to a 32-bit float.
float GlowFraction(std::uint8_t value);

// The glow of a white-on-black text rendering in rect: its luminance spread by
// the factory's filter for radius, after the factory has taken Spread and
// Opacity as fractions. An empty or inverted rect gives an empty image, and then
// nothing is allocated and the factory is not touched.
IntImage ComputeGlow(const PixelRows& rendering, const TRect& rect, OuterGlowFilterFactory& factory,
                     std::uint8_t opacity, std::uint32_t radius, std::uint8_t spread);

// (Left + radius, Top + radius, Right - radius, Bottom - radius).
TRect InsetByRadius(const TRect& rect, std::uint32_t radius);

// Where an outer-glow painter puts its letters and its glow within rect: the
// letters at rect inset by radius, less the radiation at the right and bottom;
// the glow drawing at rect less the radiation at the left and top (its letters
// then lie at textRect moved by the radiation). drawsGlow is false for radius 0
// and for a glow rectangle that is empty or inverted.
struct OuterGlowLayout {
    TRect textRect;
    TRect glowRect;
    bool drawsGlow = false;
};
OuterGlowLayout LayOutOuterGlow(const TRect& rect, std::uint32_t radius, TPoint radiation);

// A measured text rectangle grown by the glow painters: by 2 * radius when its
// width and height are both above 0; the outer-glow painter then adds the
// radiation when the width and height are both non-zero.
void GrowRadiateTextRect(TRect& rect, std::uint32_t radius);
void GrowOuterGlowTextRect(TRect& rect, std::uint32_t radius, TPoint radiation);

}  // namespace lm
