/*
 * Checks the arithmetic behind the glow text painters without drawing text: building the kernel,
 * filtering with it, luminance, the whole glow, and the rectangles for letters and glow. Most
 * tests walk a table of cases with worked results and name the failing case through its text.
 * Images go in and out as nested vectors, so that a whole result is compared at once and printed
 * on failure. The kernel table comes first because later tests compare against its first two
 * entries by index. The cache tests follow ownership through weak pointers, which show when the
 * factory has let a filter go.
 */
#include "textpainter_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "test_image.h"

using namespace lm;
using kittest::Bgra;
using kittest::TestImage;

namespace {

using Grid = std::vector<std::vector<std::int32_t>>;

Grid ToGrid(const IntImage& image) {
    Grid grid(image.Rows(), std::vector<std::int32_t>(image.Columns()));
    for (std::uint32_t r = 0; r < image.Rows(); ++r)
        for (std::uint32_t c = 0; c < image.Columns(); ++c) grid[r][c] = image[r][c];
    return grid;
}

// The column count comes from the first row, so the grid needs at least one row and no row longer
// than the first.
IntImage FromGrid(const Grid& grid) {
    IntImage image = AllocIntImage(std::uint32_t(grid.size()), std::uint32_t(grid[0].size()));
    for (std::uint32_t r = 0; r < grid.size(); ++r)
        for (std::uint32_t c = 0; c < grid[r].size(); ++c) image[r][c] = grid[r][c];
    return image;
}

// Takes opacity and spread as bytes, as ComputeGlow does, and hands the factory their fractions.
// Opacity becomes the strength: 200 gives 200/255, which puts 200 in the centre of the kernel.
void SetPainterValues(OuterGlowFilterFactory& factory, std::uint8_t opacity, std::uint8_t spread) {
    factory.SetSpread(GlowFraction(spread));
    factory.SetStrength(GlowFraction(opacity));
}

// ---- Kernels ----

struct KernelCase {
    const char* what;
    std::uint32_t radius;
    std::uint8_t opacity, spread;
    Grid want;
};

// Weights are out of 256 and cut down to whole numbers. With radius 2 and spread 0, a direct
// neighbour has half the distance left, so 0.5 squared times 256 is 64; a diagonal one, at 1.414,
// has 0.293 left, which gives 21.96 and so 21. At a distance equal to the radius nothing is left
// and the weight is 0, except with spread 255, where the peak reaches out to the radius itself.
// Keep the first two entries in place, as other tests use them by index.
const KernelCase kKernelCases[] = {
    {"radius 2, opacity 255, spread 0", 2, 255, 0,
     {{0, 0, 0, 0, 0}, {0, 21, 64, 21, 0}, {0, 64, 256, 64, 0}, {0, 21, 64, 21, 0}, {0, 0, 0, 0, 0}}},
    // The fall-off is the square of the remaining distance over (1 - spread):
    // it does not start from the peak where the spread ends.
    {"radius 2, opacity 200, spread 60", 2, 200, 60,
     {{0, 0, 0, 0, 0}, {0, 22, 65, 22, 0}, {0, 65, 200, 65, 0}, {0, 22, 65, 22, 0}, {0, 0, 0, 0, 0}}},
    {"radius 3, opacity 255, spread 0", 3, 255, 0,
     {{0, 0, 0, 0, 0, 0, 0},
      {0, 0, 16, 28, 16, 0, 0},
      {0, 16, 71, 113, 71, 16, 0},
      {0, 28, 113, 256, 113, 28, 0},
      {0, 16, 71, 113, 71, 16, 0},
      {0, 0, 16, 28, 16, 0, 0},
      {0, 0, 0, 0, 0, 0, 0}}},
    {"radius 2, spread 255", 2, 255, 255,
     {{0, 0, 256, 0, 0}, {0, 256, 256, 256, 0}, {256, 256, 256, 256, 256}, {0, 256, 256, 256, 0}, {0, 0, 256, 0, 0}}},
    {"radius 1, only the centre", 1, 255, 100, {{0, 0, 0}, {0, 256, 0}, {0, 0, 0}}},
    {"radius 0, opacity 255", 0, 255, 0, {{256}}},
    {"radius 0, opacity 200", 0, 200, 0, {{200}}},
    {"opacity 0", 2, 0, 0,
     {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
};

TEST(OuterGlowFilterFactory, KernelsForThePaintersValues) {
    for (const KernelCase& c : kKernelCases) {
        OuterGlowFilterFactory factory;
        SetPainterValues(factory, c.opacity, c.spread);
        const std::unique_ptr<NeighborWeightedFilter> filter = factory.CreateFilter(c.radius);
        EXPECT_EQ(ToGrid(filter->Kernel()), c.want) << c.what;
        EXPECT_EQ(filter->Ry(), std::int32_t(c.radius)) << c.what;
        EXPECT_EQ(filter->Rx(), std::int32_t(c.radius)) << c.what;
        EXPECT_EQ(filter->Divisor(), 256) << c.what;
    }
}

TEST(OuterGlowFilterFactory, StartsAtSpreadZeroAndFullStrength) {
    OuterGlowFilterFactory factory;
    // No setter is called before this, so the kernel shows the values a new factory starts with.
    // They must match entry 0 of the table, opacity 255 and spread 0.
    const std::shared_ptr<const Filter> filter = factory.GetFilter(2, 2);
    const auto* weighted = dynamic_cast<const NeighborWeightedFilter*>(filter.get());
    ASSERT_NE(weighted, nullptr);
    EXPECT_EQ(ToGrid(weighted->Kernel()), kKernelCases[0].want);
}

TEST(OuterGlowFilterFactory, RadiusTooLargeForAKernelThrows) {
    OuterGlowFilterFactory factory;
    // A kernel has 2 * radius + 1 rows and columns, here 8589934591, which does not fit the 32-bit
    // counts of an IntImage. The factory has to throw rather than build a small kernel from a
    // wrapped count.
    EXPECT_THROW(factory.CreateFilter(0xFFFFFFFFu), std::length_error);
}

TEST(NeighborWeightedFilter, RejectsAKernelOfAnotherSizeOrDivisorZero) {
    // Radii 1 and 1 call for a 3 x 3 kernel, so 3 x 5 is refused. The next two lines keep the 3 x
    // 3 size and spoil one other argument each: a zero divisor, then a negative radius.
    EXPECT_THROW(NeighborWeightedFilter(AllocIntImage(3, 5), 1, 1, 256), std::invalid_argument);
    EXPECT_THROW(NeighborWeightedFilter(AllocIntImage(3, 3), 1, 1, 0), std::invalid_argument);
    EXPECT_THROW(NeighborWeightedFilter(AllocIntImage(3, 3), -1, 1, 256), std::invalid_argument);
}

// ---- Filtering ----

Grid Filtered(const Grid& source, std::uint32_t radius, std::uint8_t opacity, std::uint8_t spread) {
    OuterGlowFilterFactory factory;
    SetPainterValues(factory, opacity, spread);
    // Not const, because ReleaseFilter takes the pointer by reference and clears it.
    std::shared_ptr<const Filter> filter = factory.GetFilter(radius, radius);
    const IntImage input = FromGrid(source);
    IntImage output = AllocIntImage(input.Rows(), input.Columns());
    // The area is the whole image and both offsets are 0, so pixels near the border have
    // neighbours missing, which the corner cases rely on.
    ApplyFilter(*filter, input, 0, 0, std::int32_t(input.Rows()), std::int32_t(input.Columns()), output, 0, 0);
    factory.ReleaseFilter(filter);
    return ToGrid(output);
}

struct FilterCase {
    const char* what;
    std::uint32_t radius;
    std::uint8_t opacity, spread;
    Grid source;
    Grid want;
};

// Each result is the largest of source times weight over 256, rounded down. A lit 255 gives 255 *
// 64 / 256 = 63 to a direct neighbour and 255 * 21 / 256 = 20 to a diagonal one. Between two lit
// pixels the result stays 63 and not 126, as nothing is added up. In the far and near case, the
// pixel at row 1, column 2 gets 20 from the 255 and 200 * 64 / 256 = 50 from the 200, so 50 wins.
const FilterCase kFilterCases[] = {
    {"single lit pixel, radius 2", 2, 255, 0,
     {{0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 255, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0}},
     {{0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 20, 63, 20, 0, 0},
      {0, 0, 63, 255, 63, 0, 0},
      {0, 0, 20, 63, 20, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0}}},
    {"radius 0 scales by the peak", 0, 200, 0, {{255, 100}, {0, 1}}, {{199, 78}, {0, 0}}},
    {"strongest neighbour wins, nothing summed", 2, 255, 0,
     {{255, 0, 255}, {0, 0, 0}},
     {{255, 63, 255}, {63, 20, 63}}},
    {"a bright far pixel loses to a dim near one", 2, 255, 0,
     {{0, 255, 0, 0}, {0, 0, 0, 200}},
     {{63, 255, 63, 50}, {20, 63, 50, 200}}},
    {"lit corner", 2, 255, 0,
     {{255, 0, 0}, {0, 0, 0}, {0, 0, 0}},
     {{255, 63, 0}, {63, 20, 0}, {0, 0, 0}}},
    {"lit far corner", 2, 255, 0,
     {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}},
     {{0, 0, 0, 0}, {0, 0, 20, 63}, {0, 0, 63, 255}}},
    // Row-wise neighbours do not wrap into the row above.
    {"no wrapping across rows", 2, 255, 0, {{0, 0, 255}, {0, 0, 0}}, {{0, 63, 255}, {0, 20, 63}}},
    {"spread 255 keeps the peak to the radius", 2, 255, 255,
     {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
     {{0, 0, 255, 0, 0}, {0, 255, 255, 255, 0}, {255, 255, 255, 255, 255}, {0, 255, 255, 255, 0}, {0, 0, 255, 0, 0}}},
};

TEST(ApplyFilter, WeightedMaximumOfTheNeighbours) {
    for (const FilterCase& c : kFilterCases) EXPECT_EQ(Filtered(c.source, c.radius, c.opacity, c.spread), c.want) << c.what;
}

TEST(ApplyFilter, ReadsOnlyTheAreaAndWritesAtTheDestinationOffset) {
    // The lit pixel lies outside the source area (which starts at (1, 1)), so it lends no glow.
    const IntImage source = FromGrid({{255, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 128}});
    // Filled with -1, which no filter result here can be, so a written 0 differs from an untouched
    // pixel. Column 0 and the last row must keep it.
    IntImage destination = FromGrid({{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}});
    OuterGlowFilterFactory factory;
    std::shared_ptr<const Filter> filter = factory.GetFilter(2, 2);
    ApplyFilter(*filter, source, 1, 1, 3, 3, destination, 0, 1);
    const Grid want = {{-1, 0, 0, 0}, {-1, 0, 10, 32}, {-1, 0, 32, 128}, {-1, -1, -1, -1}};
    EXPECT_EQ(ToGrid(destination), want);
}

TEST(ApplyFilter, AnAreaOutsideEitherImageWritesNothing) {
    // One bound is broken in each case: columns 1 + 3 exceed the 3 of the source, rows 1 + 3
    // exceed the 3 of the destination, and row -1 lies before the source. The call must then write
    // nothing at all, not just the part that would fit.
    const struct { const char* what; std::int32_t sourceRow, sourceColumn, rows, columns, destinationRow, destinationColumn; } cases[] = {
        {"source too small", 0, 1, 3, 3, 0, 0},
        {"destination too small", 0, 0, 3, 3, 1, 0},
        {"negative offset", -1, 0, 2, 2, 0, 0},
    };
    OuterGlowFilterFactory factory;
    std::shared_ptr<const Filter> filter = factory.GetFilter(1, 1);
    for (const auto& c : cases) {
        const IntImage source = FromGrid({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
        IntImage destination = FromGrid({{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}});
        ApplyFilter(*filter, source, c.sourceRow, c.sourceColumn, c.rows, c.columns, destination, c.destinationRow,
                    c.destinationColumn);
        EXPECT_EQ(ToGrid(destination), Grid(3, std::vector<std::int32_t>(3, -1))) << c.what;
    }
}

// ---- Factory cache ----

TEST(OuterGlowFilterFactory, KeepsItsFilterWhileNothingChanges) {
    OuterGlowFilterFactory factory;
    SetPainterValues(factory, 200, 60);
    // Holding the first filter keeps its address from being used again, so equal pointers below
    // really mean the same filter.
    const std::shared_ptr<const Filter> first = factory.GetFilter(2, 2);
    EXPECT_EQ(factory.GetFilter(2, 7), first) << "the second radius is not looked at";
    SetPainterValues(factory, 200, 60);
    EXPECT_EQ(factory.GetFilter(2, 2), first) << "equal values keep the filter";
}

struct CacheChange {
    const char* what;
    void (*change)(OuterGlowFilterFactory&);
};

// The third entry is here because NaN compares unequal to everything, so a range or equality test
// written the wrong way round could miss it.
const CacheChange kCacheChanges[] = {
    {"spread", [](OuterGlowFilterFactory& f) { f.SetSpread(0.5f); }},
    {"strength", [](OuterGlowFilterFactory& f) { f.SetStrength(0.25f); }},
    {"spread NaN", [](OuterGlowFilterFactory& f) { f.SetSpread(std::numeric_limits<float>::quiet_NaN()); }},
};

TEST(OuterGlowFilterFactory, ChangedValueBuildsANewFilter) {
    for (const CacheChange& c : kCacheChanges) {
        OuterGlowFilterFactory factory;
        // The pointer returned by GetFilter dies at the end of this statement, leaving the factory
        // as the only owner. Keeping it in a shared_ptr would hold the filter alive and make the
        // expiry check below fail.
        const std::weak_ptr<const Filter> before = factory.GetFilter(2, 2);
        c.change(factory);
        // Checked before the next GetFilter, so it is the setter itself that has to drop the
        // filter.
        EXPECT_TRUE(before.expired()) << c.what << ": the old filter goes at once";
        const std::shared_ptr<const Filter> after = factory.GetFilter(2, 2);
        EXPECT_NE(after, nullptr) << c.what;
    }
}

TEST(OuterGlowFilterFactory, NaNStaysAChange) {
    OuterGlowFilterFactory factory;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    factory.SetStrength(nan);
    const std::weak_ptr<const Filter> first = factory.GetFilter(1, 1);
    // NaN is not equal to NaN, so setting it a second time counts as a change and drops the filter
    // again. Equal ordinary values keep it, as tested above.
    factory.SetStrength(nan);
    EXPECT_TRUE(first.expired());
}

TEST(OuterGlowFilterFactory, NaNStrengthGivesZeroWeights) {
    OuterGlowFilterFactory factory;
    factory.SetStrength(std::numeric_limits<float>::quiet_NaN());
    // Converting NaN to an integer is undefined in C++, so the expected zeros demand a defined
    // result. CreateFilter's temporary lives until the end of the full expression, long enough for
    // ToGrid to copy its kernel.
    EXPECT_EQ(ToGrid(factory.CreateFilter(1)->Kernel()), (Grid{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST(OuterGlowFilterFactory, AnotherRadiusReplacesTheFilter) {
    OuterGlowFilterFactory factory;
    // Held only weakly, so the request for radius 3 destroys it: the factory keeps one filter, not
    // one for each radius.
    const std::weak_ptr<const Filter> two = factory.GetFilter(2, 2);
    const std::shared_ptr<const Filter> three = factory.GetFilter(3, 3);
    EXPECT_TRUE(two.expired());
    EXPECT_EQ(dynamic_cast<const NeighborWeightedFilter&>(*three).Ry(), 3);
}

TEST(OuterGlowFilterFactory, ReleasingTheKeptFilterLeavesItUsable) {
    OuterGlowFilterFactory factory;
    std::shared_ptr<const Filter> filter = factory.GetFilter(2, 2);
    const std::weak_ptr<const Filter> watch = filter;
    factory.ReleaseFilter(filter);
    // ReleaseFilter clears the caller's pointer and so gives up that share, while the factory's
    // own share keeps the filter alive.
    EXPECT_EQ(filter, nullptr);
    EXPECT_FALSE(watch.expired());
    // Also fails if the filter was destroyed and rebuilt, because the lock would then give null.
    EXPECT_EQ(factory.GetFilter(2, 2), watch.lock());
}

TEST(OuterGlowFilterFactory, FilterHeldAcrossAChangeStaysValidUntilReleased) {
    OuterGlowFilterFactory factory;
    std::shared_ptr<const Filter> held = factory.GetFilter(2, 2);
    const std::weak_ptr<const Filter> watch = held;
    // The factory drops its share here and takes a new filter on the next line, so held is now the
    // sole owner of the old one.
    factory.SetSpread(0.5f);
    factory.GetFilter(3, 3);

    const IntImage lit = FromGrid({{255, 0}});
    // Asks for the pixel at row 0, column 1 of a 1 x 2 area. The 255 beside it counts with weight
    // 64, which gives 63.
    EXPECT_EQ(held->Compute(lit, 0, 0, 1, 2, 0, 1), 63) << "still the radius-2 filter of before";
    factory.ReleaseFilter(held);
    EXPECT_TRUE(watch.expired()) << "a filter the factory no longer keeps goes on release";
    std::shared_ptr<const Filter> none;
    factory.ReleaseFilter(none);   // a missing filter is left alone
}

// ---- Luminance and glow ----

struct LuminanceCase {
    Bgra pixel;
    std::int32_t want;
};

const LuminanceCase kLuminanceCases[] = {
    {{255, 255, 255}, 255}, {{0, 0, 0}, 0},   {{0, 0, 255}, 76},   {{0, 255, 0}, 150}, {{255, 0, 0}, 29},
    {{250, 0, 0}, 29},      // 28.5 rounds up
    {{5, 0, 70}, 22},       // 21.5 rounds up
    {{128, 128, 128}, 128},
};

TEST(ComputeLuminance, WeightedChannelsRoundedHalfUp) {
    for (const LuminanceCase& c : kLuminanceCases) {
        for (std::int32_t bytesPerPixel : {3, 4}) {
            // One padding byte makes rows of 13 or 17 bytes, so code that takes width times pixel
            // size as the step between rows reads wrong pixels.
            TestImage bitmap(4, 3, bytesPerPixel, /*padding*/ 1);
            bitmap.Fill(Bgra{1, 2, 3, 200});
            Bgra pixel = c.pixel;
            pixel.a = 17;   // alpha plays no part
            bitmap.Set(2, 1, pixel);
            // The rectangle leaves out the first row and column, so bitmap pixel (2, 1) comes back
            // at row 0, column 1.
            const IntImage luminance = ComputeLuminance(bitmap.Rows(), TRect{1, 1, 4, 3});
            ASSERT_EQ(luminance.Rows(), 2u);
            ASSERT_EQ(luminance.Columns(), 3u);
            EXPECT_EQ(luminance[0][1], c.want) << c.pixel << ", " << bytesPerPixel << " bytes";
            // This is bitmap pixel (3, 2), the last one in the buffer. The fill gives 0.114 +
            // 1.174 + 0.897 = 2.185, so 2.
            EXPECT_EQ(luminance[1][2], 2) << "the fill around it";
        }
    }
}

TEST(ComputeLuminance, EmptyOrInvertedRectGivesNoImage) {
    TestImage bitmap(4, 4, 3);
    // No width, no height, and both sides inverted. In the last, width and height are both -2 and
    // their product is a positive 4, so a test of the area alone would let it through.
    for (const TRect& rect : {TRect{1, 1, 1, 3}, TRect{1, 1, 3, 1}, TRect{3, 3, 1, 1}})
        EXPECT_TRUE(ComputeLuminance(bitmap.Rows(), rect).Empty()) << rect;
}

TestImage WhiteDotOnBlack(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                          std::int32_t bytesPerPixel) {
    TestImage rendering(width, height, bytesPerPixel);
    rendering.Fill(Bgra{0, 0, 0, 255});
    rendering.Set(x, y, Bgra{255, 255, 255, 255});
    return rendering;
}

TEST(ComputeGlow, GlowOfALitPixelInTheRect) {
    for (std::int32_t bytesPerPixel : {3, 4}) {
        TestImage rendering = WhiteDotOnBlack(6, 5, 3, 2, bytesPerPixel);
        OuterGlowFilterFactory factory;
        // The last three arguments are opacity, radius and spread. The dot at (3, 2) lies at row
        // 1, column 2 of the result, because the rectangle starts at (1, 1).
        const IntImage glow = ComputeGlow(rendering.Rows(), TRect{1, 1, 6, 4}, factory, 255, 2, 0);
        const Grid want = {{0, 20, 63, 20, 0}, {0, 63, 255, 63, 0}, {0, 20, 63, 20, 0}};
        EXPECT_EQ(ToGrid(glow), want) << bytesPerPixel << " bytes";
    }
}

TEST(ComputeGlow, TakesOpacityAndSpreadAsFractions) {
    TestImage rendering = WhiteDotOnBlack(5, 5, 2, 2, 4);
    OuterGlowFilterFactory factory;
    const IntImage glow = ComputeGlow(rendering.Rows(), TRect{0, 0, 5, 5}, factory, 200, 2, 60);
    // 255 times the opacity-200, spread-60 kernel, over 256.
    EXPECT_EQ(ToGrid(glow), (Grid{{0, 0, 0, 0, 0}, {0, 21, 64, 21, 0}, {0, 64, 199, 64, 0}, {0, 21, 64, 21, 0}, {0, 0, 0, 0, 0}}));
    // The same radius is asked for with no setter in between, so the kernel shows the strength and
    // spread that ComputeGlow left in the factory.
    const std::shared_ptr<const Filter> kept = factory.GetFilter(2, 2);
    EXPECT_EQ(ToGrid(dynamic_cast<const NeighborWeightedFilter&>(*kept).Kernel()), kKernelCases[1].want);
}

TEST(ComputeGlow, OpacityZeroGivesNoGlow) {
    TestImage rendering = WhiteDotOnBlack(5, 5, 2, 2, 3);
    OuterGlowFilterFactory factory;
    // The result is a full 5 x 5 image of zeros, unlike the empty image that an empty rectangle
    // gives.
    EXPECT_EQ(ToGrid(ComputeGlow(rendering.Rows(), TRect{0, 0, 5, 5}, factory, 0, 2, 0)),
              Grid(5, std::vector<std::int32_t>(5, 0)));
}

TEST(ComputeGlow, EmptyOrInvertedRectAllocatesNothingAndLeavesTheFactory) {
    TestImage rendering = WhiteDotOnBlack(4, 4, 1, 1, 4);
    for (const TRect& rect : {TRect{2, 0, 2, 4}, TRect{0, 3, 4, 1}, TRect{12, 0, 4, 4}}) {
        OuterGlowFilterFactory factory;
        SetPainterValues(factory, 255, 0);
        const std::shared_ptr<const Filter> kept = factory.GetFilter(2, 2);
        // Opacity 100, radius 3 and spread 50 all differ from what the factory holds, so any use
        // of it before the rectangle is checked shows up in the three checks below.
        EXPECT_TRUE(ComputeGlow(rendering.Rows(), rect, factory, 100, 3, 50).Empty()) << rect;
        EXPECT_EQ(factory.GetStrength(), 1.0f) << rect;
        EXPECT_EQ(factory.GetSpread(), 0.0f) << rect;
        EXPECT_EQ(factory.GetFilter(2, 2), kept) << rect;
    }
}

// ---- Painter rectangles ----

struct LayoutCase {
    const char* what;
    TRect rect;
    std::uint32_t radius;
    TPoint radiation;
    TRect wantText, wantGlow;
    bool wantDrawsGlow;
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The letters' rectangle is inset by the radius on all sides, and its right and bottom edges give
// up the radiation as well: 100 - 2 - 1 = 97 and 20 - 2 - 1 = 17. The glow's rectangle moves only
// its left and top by the radiation, so (-1, -2) takes (10, 10) to (9, 8). No glow is drawn for
// radius 0 or when that rectangle has no width or height left. Edges that would overflow stop at
// kMax or kMin.
const LayoutCase kLayoutCases[] = {
    {"radius 2, radiation (1, 1)", {0, 0, 100, 20}, 2, {1, 1}, {2, 2, 97, 17}, {1, 1, 100, 20}, true},
    {"radius 0 draws no glow", {0, 0, 100, 20}, 0, {1, 1}, {0, 0, 99, 19}, {1, 1, 100, 20}, false},
    {"negative radiation", {10, 10, 100, 20}, 2, {-1, -2}, {12, 12, 99, 20}, {9, 8, 100, 20}, true},
    {"radiation as wide as the rect", {0, 0, 10, 10}, 1, {10, 0}, {1, 1, -1, 9}, {10, 0, 10, 10}, false},
    {"radiation wider than the rect", {0, 0, 10, 10}, 2, {12, 0}, {2, 2, -4, 8}, {12, 0, 10, 10}, false},
    {"radiation taller than the rect", {0, 0, 10, 10}, 2, {0, 15}, {2, 2, 8, -7}, {0, 15, 10, 10}, false},
    {"huge radius does not overflow", {0, 0, 100, 20}, 0xFFFFFFFFu, {0, 0}, {kMax, kMax, kMin, kMin}, {0, 0, 100, 20}, true},
};

TEST(LayOutOuterGlow, LettersAndGlowPlaces) {
    for (const LayoutCase& c : kLayoutCases) {
        const OuterGlowLayout layout = LayOutOuterGlow(c.rect, c.radius, c.radiation);
        EXPECT_EQ(layout.textRect, c.wantText) << c.what;
        EXPECT_EQ(layout.glowRect, c.wantGlow) << c.what;
        EXPECT_EQ(layout.drawsGlow, c.wantDrawsGlow) << c.what;
    }
}

TEST(LayOutOuterGlow, GlowLettersAreTheLettersMovedByTheRadiation) {
    const OuterGlowLayout layout = LayOutOuterGlow(TRect{0, 0, 100, 20}, 2, TPoint{1, 1});
    // The letters' rectangle for these values is (2, 2, 97, 17). Moved by (1, 1) it is (3, 3, 98,
    // 18), the same as the glow's rectangle inset by the radius, so both sets of letters have
    // equal room and break alike.
    EXPECT_EQ(InsetByRadius(layout.glowRect, 2), (TRect{3, 3, 98, 18}));
}

struct MeasureCase {
    const char* what;
    TRect measured;
    std::uint32_t radius;
    TPoint radiation;
    TRect wantRadiate, wantOuter;
};

// Left and top stay put. Right and bottom grow by twice the radius, and for the outer glow by the
// radiation too: 50 + 4 = 54, then 55. Radius 0 still adds the radiation, but a rectangle without
// width or height is left as it is.
const MeasureCase kMeasureCases[] = {
    {"50 x 13, radius 2, radiation (1, 1)", {0, 0, 50, 13}, 2, {1, 1}, {0, 0, 54, 17}, {0, 0, 55, 18}},
    {"offset rect", {5, 7, 55, 20}, 1, {0, 3}, {5, 7, 57, 22}, {5, 7, 57, 25}},
    {"radius 0", {0, 0, 50, 13}, 0, {1, 1}, {0, 0, 50, 13}, {0, 0, 51, 14}},
    {"empty text", {0, 0, 0, 0}, 2, {1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"no width", {0, 0, 0, 13}, 2, {1, 1}, {0, 0, 0, 13}, {0, 0, 0, 13}},
    {"no height", {0, 0, 50, 0}, 2, {1, 1}, {0, 0, 50, 0}, {0, 0, 50, 0}},
};

TEST(GrowTextRect, MeasuredRectGrowsOnlyWhenTextHasArea) {
    for (const MeasureCase& c : kMeasureCases) {
        TRect radiate = c.measured;
        GrowRadiateTextRect(radiate, c.radius);
        EXPECT_EQ(radiate, c.wantRadiate) << c.what;
        TRect outer = c.measured;
        GrowOuterGlowTextRect(outer, c.radius, c.radiation);
        EXPECT_EQ(outer, c.wantOuter) << c.what;
    }
}

}  // namespace
