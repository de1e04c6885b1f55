/*
 * Gives a test a bitmap it can set, fill and read by pixel, and hands the same memory to the code
 * under test as lm::PixelRows. Set, Get and Fill find their bytes through Address, which takes y
 * from the top whatever the memory order. Rows passes out a pointer into the buffer, so the image
 * must outlive the view. The stream operators at the end let failed checks print their values.
 */
#pragma once
// A pixel buffer for the tests, held in exactly the bytes its rows need, so that
// the sanitizers catch any read or write past them. Rows may carry padding
// bytes (filled with kPadding) and may lie bottom-up in memory.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "bitmaptools_logic.h"

namespace kittest {

constexpr std::uint8_t kPadding = 0xA5;

struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
    friend bool operator==(const Bgra& x, const Bgra& y) { return x.b == y.b && x.g == y.g && x.r == y.r && x.a == y.a; }
};

class TestImage {
public:
    TestImage(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, std::int32_t padding = 0,
              bool bottomUp = false)
        : FWidth(width), FHeight(height), FBytesPerPixel(bytesPerPixel),
          FRowBytes(width * bytesPerPixel + padding), FBottomUp(bottomUp),
          FBytes(std::size_t(FRowBytes) * height, kPadding) {
        // The buffer starts full of kPadding, then the pixel bytes of each row are zeroed. Width
        // 4, 3 bytes a pixel and padding 1 give rows of 13 bytes, of which the last keeps
        // kPadding.
        for (std::int32_t y = 0; y < height; ++y)
            std::fill_n(FBytes.begin() + std::ptrdiff_t(y) * FRowBytes, width * bytesPerPixel, std::uint8_t(0));
    }

    lm::PixelRows Rows() {
        lm::PixelRows rows;
        rows.width = FWidth;
        rows.height = FHeight;
        rows.bytesPerPixel = FBytesPerPixel;
        rows.stride = FBottomUp ? -std::ptrdiff_t(FRowBytes) : std::ptrdiff_t(FRowBytes);
        // Bottom-up, the top row is the last in memory and the stride is negative: 3 rows of 13
        // bytes start at byte 26 and step by -13.
        rows.top = FBytes.data() + (FBottomUp ? std::size_t(FRowBytes) * (FHeight - 1) : 0);
        return rows;
    }

    void Set(std::int32_t x, std::int32_t y, Bgra p) {
        std::uint8_t* at = Address(x, y);
        at[0] = p.b;
        at[1] = p.g;
        at[2] = p.r;
        if (FBytesPerPixel == 4) at[3] = p.a;
    }
    // A 3-byte pixel reads with alpha 0.
    Bgra Get(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* at = const_cast<TestImage*>(this)->Address(x, y);
        return Bgra{at[0], at[1], at[2], FBytesPerPixel == 4 ? at[3] : std::uint8_t(0)};
    }
    void Fill(Bgra p) {
        for (std::int32_t y = 0; y < FHeight; ++y)
            for (std::int32_t x = 0; x < FWidth; ++x) Set(x, y, p);
    }
    bool PaddingIntact() const {
        for (std::int32_t y = 0; y < FHeight; ++y)
            for (std::int32_t i = FWidth * FBytesPerPixel; i < FRowBytes; ++i)
                if (FBytes[std::size_t(y) * FRowBytes + i] != kPadding) return false;
        return true;
    }

private:
    std::uint8_t* Address(std::int32_t x, std::int32_t y) {
        const std::int32_t memoryRow = FBottomUp ? FHeight - 1 - y : y;
        return FBytes.data() + std::size_t(memoryRow) * FRowBytes + std::size_t(x) * FBytesPerPixel;
    }

    // FRowBytes must stay declared before FBytes, since members initialise in this order and the
    // buffer's size is computed from it.
    std::int32_t FWidth, FHeight, FBytesPerPixel, FRowBytes;
    bool FBottomUp;
    std::vector<std::uint8_t> FBytes;
};

inline std::ostream& operator<<(std::ostream& out, const Bgra& p) {
    return out << "(" << int(p.b) << "," << int(p.g) << "," << int(p.r) << "," << int(p.a) << ")";
}

}  // namespace kittest

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
    return out << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}
inline std::ostream& operator<<(std::ostream& out, const TPoint& p) { return out << "(" << p.X << "," << p.Y << ")"; }
