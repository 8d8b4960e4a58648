/*
 * Grips for items defined by two points. End-point items map a grip's index straight to a point.
 * Box items need two steps: FindHandle picks which stored coordinates the grip moves, then
 * SetHandle writes through those pointers. The two points may be in any order, so the choice
 * depends on their values when the grip is found.
 */
#include "kscore/plan/model/TwoPointItems.h"

#include <array>

bool G2DrawingItem::GetHandle(int index, Grip *grip) const
{
    if (index < 0 || index > 1)
        return false;
    *grip = Grip{mPoints[static_cast<std::size_t>(index)], 0, 0};
    return true;
}

void G2DrawingItem::SetHandle(int index, Point point)
{
    if (index == 0 || index == 1)
        mPoints[static_cast<std::size_t>(index)] = point;
}

namespace {
// On the y axis Low is the bottom and High the top, because y grows upward.
enum class Side
{
    Low,
    Middle,
    High,
};
// For each grip: which x (left, middle, right) and which y (top, middle, bottom).
struct Selector
{
    Side x;
    Side y;
};
constexpr std::array<Selector, 8> kSelectors{{{Side::Low, Side::High},
                                              {Side::Middle, Side::High},
                                              {Side::High, Side::High},
                                              {Side::High, Side::Middle},
                                              {Side::High, Side::Low},
                                              {Side::Middle, Side::Low},
                                              {Side::Low, Side::Low},
                                              {Side::Low, Side::Middle}}};
} // namespace

// Leaves the drag pointers null. They point into the source's own points, so copying them would
// make a drag on the clone move the original.
G6DrawingItem::G6DrawingItem(const G6DrawingItem &source)
    : DrawingItem2Point(source), mResizable(source.mResizable)
{
}

bool BoxGrip(const WorldRect &r, int index, Grip *grip)
{
    if (index < 0 || index > 7)
        return false;
    const Selector s = kSelectors[static_cast<std::size_t>(index)];
    // For a box from x 0 to 4 and y 1 to 3, index 1 gives (2,3), the middle of the top edge, and
    // index 7 gives (0,2).
    const double x = s.x == Side::Low ? r.left : s.x == Side::High ? r.right : (r.left + r.right) / 2;
    const double y = s.y == Side::High ? r.top : s.y == Side::Low ? r.bottom : (r.top + r.bottom) / 2;
    *grip = Grip{{x, y}, index + 1, 0};
    return true;
}

bool G6DrawingItem::GetHandle(int index, Grip *grip) const
{
    return BoxGrip(GetBounds(), index, grip);
}

bool G6DrawingItem::FindHandle(Point point, double s, int *index)
{
    if (!mResizable)
    {
        *index = -1;
        return false;
    }
    if (!DrawingItem::FindHandle(point, s, index))
        return false;
    const Selector sel = kSelectors[static_cast<std::size_t>(*index)];
    Point &p1 = mPoints[0];
    Point &p2 = mPoints[1];
    // With points (2,0) and (0,1), the top right grip takes x from the first point and y from the
    // second. When both x are equal, Low takes the second point and High the first, so opposite
    // grips still move different points; y works the same way.
    switch (sel.x)
    {
    case Side::Low:
        mDragX = p1.x < p2.x ? &p1.x : &p2.x;
        break;
    case Side::High:
        mDragX = p2.x > p1.x ? &p2.x : &p1.x;
        break;
    case Side::Middle:
        mDragX = nullptr;
        break;
    }
    switch (sel.y)
    {
    case Side::High:
        mDragY = p2.y > p1.y ? &p2.y : &p1.y;
        break;
    case Side::Low:
        mDragY = p1.y < p2.y ? &p1.y : &p2.y;
        break;
    case Side::Middle:
        mDragY = nullptr;
        break;
    }
    return true;
}

// The index is ignored: the last FindHandle that found a grip decides what moves. The pointers
// stay fixed during a drag, so an edge pulled past the opposite one keeps moving the same
// coordinate, and GetBounds puts the sides in order.
void G6DrawingItem::SetHandle(int, Point point)
{
    if (mDragX)
        *mDragX = point.x;
    if (mDragY)
        *mDragY = point.y;
}
