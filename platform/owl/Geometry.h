/*
 * Adds constructors, comparison and simple measurements to the plain POINT, SIZE and RECT records
 * without adding fields. A rectangle stores only its edges; width, height, emptiness and
 * containment are worked out from them at each call.
 */
#pragma once
// Points, sizes and rectangles of the window layer: the Windows records with the small helpers that
// window code uses. A rectangle's right and bottom edges lie outside it.

#include "platform/Types.h"

class TPoint : public POINT
{
public:
    constexpr TPoint() = default;
    constexpr TPoint(int px, int py) : POINT{px, py} {}
    friend constexpr bool operator==(const TPoint &a, const TPoint &b) { return a.x == b.x && a.y == b.y; }
};

class TSize : public SIZE
{
public:
    constexpr TSize() = default;
    constexpr TSize(int width, int height) : SIZE{width, height} {}
    friend constexpr bool operator==(const TSize &a, const TSize &b) { return a.cx == b.cx && a.cy == b.cy; }
};

class TRect : public RECT
{
public:
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    // Origin (10, 20) with size (30, 40) gives right 40 and bottom 60, so Size() answers (30, 40)
    // again.
    constexpr TRect(const TPoint &origin, const TSize &size)
        : RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy}
    {
    }

    // Not clamped: left 5 and right 2 give -3.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr TSize Size() const { return {Width(), Height()}; }
    // One flat or reversed side is enough, and Contains is then false for every point.
    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    constexpr bool Contains(const TPoint &p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Compares edges, so two empty rectangles may still differ.
    friend constexpr bool operator==(const TRect &a, const TRect &b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
