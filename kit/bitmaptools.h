#pragma once
// The bitmap tools on class-library bitmaps and canvases: blends, copies, the
// alpha mask and window regions from a bitmap's pixels. The pixel arithmetic is
// in bitmaptools_logic.h; these functions walk the bitmaps' scan lines into it.
//
// 32-bit bitmaps hold STRAIGHT alpha. A blend leaves its destination pf24bit.
#include <cstdint>

#include "Graphics.h"
#include "bitmaptools_logic.h"

namespace lm {

// The bitmap's scan lines as rows for the pixel functions: 3 bytes a pixel for
// pf24bit, else 4. An empty bitmap gives rows without pixels.
PixelRows BitmapRows(TBitmap* bitmap);

// Writes min(value, 255) into the alpha bytes of rect and blacks out the colour
// where a value is 0. values holds rect's height x width. A bitmap that is
// neither pf24bit nor pf32bit becomes pf24bit first (it then has no alpha byte).
// Nothing is written when rect does not lie in the bitmap.
void MaskToAlpha(TBitmap* bitmap, const TRect& rect, const IntImage& values);

// Blends the source area that starts at sourceOrigin into rect of the
// destination, which becomes pf24bit. A 32-bit source gives its fourth byte
// as alpha; a pf24bit source counts as opaque. No clipping: when rect does not
// lie in the destination, or the source area not in the source, nothing is blended.
void AlphaBlendRect(TBitmap* destination, const TRect& rect, TBitmap* source, TPoint sourceOrigin,
                    std::uint8_t opacity);

// rect clipped to the destination and, through the origin, to the source;
// sourceOrigin moves along with the clipped top-left corner. May come out empty.
TRect ClipBlendRect(TBitmap* destination, const TRect& rect, TBitmap* source, TPoint& sourceOrigin);

// ClipBlendRect on a copy of sourceOrigin, then AlphaBlendRect.
void AlphaBlendClipped(TBitmap* destination, const TRect& rect, TBitmap* source, TPoint sourceOrigin,
                       std::uint8_t opacity);

// The source over the destination from both top-left corners, over the area both cover.
void AlphaBlendBitmap(TBitmap* destination, TBitmap* source, std::uint8_t opacity);

// The bitmap becomes pf24bit with rect's size and receives the canvas's pixels
// of rect. An inverted rect leaves it empty.
void CopyCanvasToBitmap(TCanvas* canvas, TBitmap* bitmap, const TRect& rect);

// Copies the bitmap's area of rect's size that starts at sourceOrigin onto rect
// of the canvas (a plain source copy; between 32-bit bitmaps alpha goes along).
void CopyBitmapToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, TPoint sourceOrigin);

// Blends the source onto rect of the canvas through a 24-bit copy of that area.
void AlphaBlendOnCanvas(TCanvas* canvas, const TRect& rect, TBitmap* source, TPoint sourceOrigin,
                        std::uint8_t opacity);

// True for a missing bitmap and for a width or height of 0.
bool IsBitmapEmpty(const TBitmap* bitmap);

// The region of the bitmap's pixels outside the key range, in its pixel
// coordinates. key and tolerance are colours 0x00BBGGRR; a channel is in range
// from the key's byte to that byte plus the tolerance's (at most 255). A
// bitmap that is all key colour gives an empty region. Null when there is no
// bitmap or anything the scan needs cannot be made; everything made so far is
// released then. The bitmap must not be selected into a DC.
RegionHandle BitmapToRegion(HBITMAP bitmap, TColor key, TColor tolerance);

}  // namespace lm
