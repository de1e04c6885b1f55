/*
 * Value types for points, sizes and rectangles that start at zero; a rectangle is held as edges,
 * and its width and height are worked out on request.
 */
#pragma once
// Plain geometry types, laid out as their Win32 counterparts (POINT, RECT, SIZE).
#include <cstdint>
#include <string>

using UnicodeString = std::wstring;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
    friend bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

struct TSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    // Negative when Right lies left of Left; the edges are not reordered.
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    // Right and Bottom are exclusive, so rectangles sharing an edge never both claim a point:
    // Rect(0, 0, 10, 10) holds (9, 9) but not (10, 9).
    bool Contains(const TPoint& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect& a, const TRect& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
};

inline TRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return TRect{left, top, right, bottom};
}
inline TPoint Point(std::int32_t x, std::int32_t y) { return TPoint{x, y}; }
