/*
 * Joins the class library's bitmaps and canvases to the pixel functions that work on PixelRows,
 * and turns a bitmap's visible pixels into a window region. A blend sets the pixel format first,
 * then takes the rows, then checks that the area lies inside both bitmaps, because the pixel
 * functions do no bounds checks of their own. Canvas blends go through a temporary bitmap: copy
 * out, blend, copy back. The region path starts from a raw GDI handle, copies it into a 32-bit
 * section, scans that for runs and joins the runs in batches.
 */
#include "bitmaptools.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace lm {
namespace {

// ExtCreateRegion is given at most this many rectangles at a time.
constexpr std::size_t kRunsPerRegion = 2000;

int BytesPerPixelOf(const TBitmap* bitmap) { return bitmap->PixelFormat() == pf24bit ? 3 : 4; }

// The size only, for clipping: reads no pixels.
PixelRows SizeOf(const TBitmap* bitmap) {
    // top stays null and stride stays 0, so Row and Pixel must not be used on the result.
    PixelRows rows;
    rows.width = bitmap->Width();
    rows.height = bitmap->Height();
    rows.bytesPerPixel = BytesPerPixelOf(bitmap);
    return rows;
}

bool IsEmptyRect(const TRect& rect) { return rect.Width() <= 0 || rect.Height() <= 0; }

// Whether the area of width x height at (left, top) lies in rows.
bool LiesIn(const PixelRows& rows, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    // The sums are 64-bit: at left 2147483647 a width of 1 would wrap to a negative edge in 32
    // bits and pass the test.
    return left >= 0 && top >= 0 && left + width <= rows.width && top + height <= rows.height;
}

bool LiesIn(const PixelRows& rows, const TRect& rect) {
    return LiesIn(rows, rect.Left, rect.Top, std::int64_t(rect.Right) - rect.Left,
                  std::int64_t(rect.Bottom) - rect.Top);
}

RECT AsWinRect(const TRect& rect) { return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom}; }

// One region of up to kRunsPerRegion one-pixel-high rectangles.
RegionHandle RegionFromBatch(const TRect* runs, std::size_t count) {
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(count);
    header.nRgnSize = 0;
    // Starts inside out, so that the first run sets all four edges. Runs (2, 0, 5, 1) and (1, 1,
    // 3, 2) end in a bound of (1, 0, 5, 2).
    header.rcBound = RECT{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        header.rcBound.left = std::min<LONG>(header.rcBound.left, runs[i].Left);
        header.rcBound.top = std::min<LONG>(header.rcBound.top, runs[i].Top);
        header.rcBound.right = std::max<LONG>(header.rcBound.right, runs[i].Right);
        header.rcBound.bottom = std::max<LONG>(header.rcBound.bottom, runs[i].Bottom);
    }
    static_assert(sizeof header % sizeof(RECT) == 0, "the rectangles follow the header without a gap");
    // Reserved as RECTs to get storage aligned for the header and the rectangles. The 32-byte
    // header takes two slots, so three runs need five slots, or 80 bytes.
    std::vector<RECT> buffer(sizeof header / sizeof(RECT) + count);
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
    std::memcpy(bytes, &header, sizeof header);
    for (std::size_t i = 0; i < count; ++i) {
        const RECT rect = AsWinRect(runs[i]);
        std::memcpy(bytes + sizeof header + i * sizeof(RECT), &rect, sizeof rect);
    }
    const DWORD size = static_cast<DWORD>(sizeof header + count * sizeof(RECT));
    return RegionHandle(ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(bytes)));
}

// The union of the runs, made in batches; an empty list gives an empty region.
RegionHandle RegionFromRuns(const std::vector<TRect>& runs) {
    RegionHandle result;
    std::size_t first = 0;
    // Runs at least once, because an empty list must still yield a valid empty region and not the
    // null handle that stands for failure. A list of 4500 runs goes through as 2000, 2000 and 500.
    do {
        const std::size_t count = std::min(kRunsPerRegion, runs.size() - first);
        RegionHandle batch = RegionFromBatch(runs.data() + first, count);
        if (!batch) return {};
        if (!result)
            result = std::move(batch);
        else if (CombineRgn(result.get(), result.get(), batch.get(), RGN_OR) == ERROR)
            return {};
        first += count;
    } while (first < runs.size());
    return result;
}

RegionHandle ScanBitmapRegion(HBITMAP bitmap, TColor key, TColor tolerance) {
    MemoryDC sectionDc(CreateCompatibleDC(nullptr));
    if (!sectionDc) return {};
    BITMAP size{};
    if (GetObjectW(bitmap, sizeof size, &size) == 0) return {};
    const LONG width = size.bmWidth;
    const LONG height = size.bmHeight;

    // Bottom-up and 32 bits a pixel, whatever the bitmap's own depth.
    BITMAPINFO info = DibInfo(width, height);
    void* bits = nullptr;
    BitmapHandle section(CreateDIBSection(sectionDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits) return {};
    // Declared after the section and its DC, so it is destroyed before them; GDI does not delete a
    // bitmap that is still selected.
    SelectedObject sectionSelected(sectionDc.get(), section.get());
    if (!sectionSelected.Selected()) return {};

    {
        MemoryDC bitmapDc(CreateCompatibleDC(sectionDc.get()));
        if (!bitmapDc) return {};
        SelectedObject bitmapSelected(bitmapDc.get(), bitmap);
        if (!bitmapSelected.Selected()) return {};
        if (!BitBlt(sectionDc.get(), 0, 0, width, height, bitmapDc.get(), 0, 0, SRCCOPY)) return {};
    }
    // GDI may batch the BitBlt. The scan reads the section's memory directly, so the copy has to
    // be finished first.
    GdiFlush();

    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    PixelRows rows;
    // Row 0 of the image is the last row in memory. With width 10 and height 3 the stride is 40,
    // top is bits + 80, and the negative stride leads row 2 back to bits.
    rows.top = static_cast<std::uint8_t*>(bits) + std::ptrdiff_t(height - 1) * stride;
    rows.width = width;
    rows.height = height;
    rows.stride = -stride;
    rows.bytesPerPixel = 4;
    const auto runs = ScanOpaqueRuns(rows, std::uint32_t(key) & 0xFFFFFF, std::uint32_t(tolerance) & 0xFFFFFF);
    if (!runs) return {};
    return RegionFromRuns(*runs);
}

}  // namespace

PixelRows BitmapRows(TBitmap* bitmap) {
    PixelRows rows = SizeOf(bitmap);
    if (bitmap->Empty()) return rows;
    rows.top = static_cast<std::uint8_t*>(bitmap->ScanLine(0));
    // DIB rows are padded to four bytes: five 3-byte pixels take 16 bytes, not 15. The stride is
    // positive, so each row is expected to follow the one above it in memory.
    rows.stride = static_cast<std::ptrdiff_t>(DibRowStride(rows.width, rows.bytesPerPixel * 8));
    return rows;
}

void MaskToAlpha(TBitmap* bitmap, const TRect& rect, const IntImage& values) {
    // Must come before BitmapRows: a pointer and pixel size taken earlier would no longer match
    // the converted bitmap. The conversion happens even when rect turns out empty.
    if (bitmap->PixelFormat() != pf24bit && bitmap->PixelFormat() != pf32bit) bitmap->SetPixelFormat(pf24bit);
    if (IsEmptyRect(rect)) return;
    const PixelRows rows = BitmapRows(bitmap);
    if (!LiesIn(rows, rect)) return;
    MaskToAlpha(rows, rect, values);
}

void AlphaBlendRect(TBitmap* destination, const TRect& rect, TBitmap* source, TPoint sourceOrigin,
                    std::uint8_t opacity) {
    destination->SetPixelFormat(pf24bit);
    if (IsEmptyRect(rect)) return;
    const PixelRows to = BitmapRows(destination);
    const PixelRows from = BitmapRows(source);
    if (!LiesIn(to, rect) || !LiesIn(from, sourceOrigin.X, sourceOrigin.Y, rect.Width(), rect.Height())) return;
    AlphaBlendRect(to, rect, from, sourceOrigin, opacity);
}

TRect ClipBlendRect(TBitmap* destination, const TRect& rect, TBitmap* source, TPoint& sourceOrigin) {
    return ClipBlendRect(SizeOf(destination), rect, SizeOf(source), sourceOrigin);
}

void AlphaBlendClipped(TBitmap* destination, const TRect& rect, TBitmap* source, TPoint sourceOrigin,
                       std::uint8_t opacity) {
    // Kept as its own statement: the call also moves sourceOrigin, and the blend below has to read
    // the moved value.
    const TRect clipped = ClipBlendRect(destination, rect, source, sourceOrigin);
    AlphaBlendRect(destination, clipped, source, sourceOrigin, opacity);
}

void AlphaBlendBitmap(TBitmap* destination, TBitmap* source, std::uint8_t opacity) {
    AlphaBlendClipped(destination, TRect{0, 0, destination->Width(), destination->Height()}, source, TPoint{0, 0},
                      opacity);
}

void CopyCanvasToBitmap(TCanvas* canvas, TBitmap* bitmap, const TRect& rect) {
    const int width = std::max(0, rect.Width());
    const int height = std::max(0, rect.Height());
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    if (width == 0 || height == 0) return;
    TCanvas* target = bitmap->Canvas();
    target->SetCopyMode(cmSrcCopy);
    target->CopyRect(TRect{0, 0, width, height}, canvas, rect);
}

void CopyBitmapToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, TPoint sourceOrigin) {
    if (IsBitmapEmpty(bitmap) || IsEmptyRect(rect)) return;
    const TRect sourceRect{sourceOrigin.X, sourceOrigin.Y, sourceOrigin.X + rect.Width(),
                           sourceOrigin.Y + rect.Height()};
    canvas->SetCopyMode(cmSrcCopy);
    canvas->CopyRect(rect, bitmap->Canvas(), sourceRect);
}

void AlphaBlendOnCanvas(TCanvas* canvas, const TRect& rect, TBitmap* source, TPoint sourceOrigin,
                        std::uint8_t opacity) {
    if (IsEmptyRect(rect)) return;
    TBitmap work;
    work.SetPixelFormat(pf24bit);
    CopyCanvasToBitmap(canvas, &work, rect);
    // The copy starts at (0, 0), so rect is moved there and sourceOrigin stays as given: (50, 60,
    // 80, 90) becomes (0, 0, 30, 30). Parts the source does not cover go back to the canvas
    // unblended.
    AlphaBlendClipped(&work, TRect{0, 0, rect.Width(), rect.Height()}, source, sourceOrigin, opacity);
    CopyBitmapToCanvas(canvas, rect, &work, TPoint{0, 0});
}

bool IsBitmapEmpty(const TBitmap* bitmap) {
    return !bitmap || IsBitmapSizeEmpty(bitmap->Width(), bitmap->Height());
}

RegionHandle BitmapToRegion(HBITMAP bitmap, TColor key, TColor tolerance) {
    if (!bitmap) return {};
    // Covers the buffers that RegionFromBatch allocates; ScanOpaqueRuns reports its own shortage
    // of memory as nullopt.
    try {
        return ScanBitmapRegion(bitmap, key, tolerance);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace lm
