#pragma once
// Class-library bitmaps for the kit's Windows tests: made, filled and read
// through their scan lines.
#include <cstdint>
#include <memory>

#include "Graphics.h"
#include "test_image.h"

namespace kittest {

inline int BytesPerPixel(const TBitmap& bitmap) { return bitmap.PixelFormat() == pf24bit ? 3 : 4; }

inline std::uint8_t* PixelAt(TBitmap& bitmap, int x, int y) {
    return static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + x * BytesPerPixel(bitmap);
}

inline void SetPixel(TBitmap& bitmap, int x, int y, Bgra p) {
    std::uint8_t* at = PixelAt(bitmap, x, y);
    at[0] = p.b;
    at[1] = p.g;
    at[2] = p.r;
    if (BytesPerPixel(bitmap) == 4) at[3] = p.a;
}

// A 3-byte pixel reads with alpha 0.
inline Bgra GetPixel(TBitmap& bitmap, int x, int y) {
    const std::uint8_t* at = PixelAt(bitmap, x, y);
    return Bgra{at[0], at[1], at[2], BytesPerPixel(bitmap) == 4 ? at[3] : std::uint8_t(0)};
}

inline std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TPixelFormat format, Bgra fill = {}) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(*bitmap, x, y, fill);
    return bitmap;
}

}  // namespace kittest
