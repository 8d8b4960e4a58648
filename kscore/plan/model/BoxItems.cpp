/*
 * Hit tests, snaps and clones two-point items, with each query worked out afresh from GetBounds.
 */
#include "kscore/plan/model/BoxItems.h"

#include <array>

COMPtr<DrawingItem> RectangleItem::Clone() const
{
    return COMPtr<DrawingItem>(new RectangleItem(*this));
}

DrawingItem *RectangleItem::HitTest(Point point, double tolerance, bool)
{
    const WorldRect r = GetBounds();
    return r.Inflated(tolerance, tolerance).Contains(point) &&
                   !r.Inflated(-tolerance, -tolerance).Contains(point)
               ? this
               : nullptr;
}

bool RectangleItem::SnapPoint(Point point, double tolerance, Point *out) const
{
    const WorldRect r = GetBounds();
    const std::array<Point, 4> corners{Point{r.left, r.top}, Point{r.right, r.top}, Point{r.right, r.bottom},
                                       Point{r.left, r.bottom}};
    double d2 = 0.0;
    const int best = NearestOf(corners, point, &d2);
    // NearestOf hands back a squared distance, so the tolerance is squared to match: with 0.5 a
    // corner must come out below 0.25, and one exactly at the tolerance is refused with out left
    // untouched.
    if (d2 >= tolerance * tolerance)
        return false;
    *out = corners[static_cast<std::size_t>(best)];
    return true;
}

COMPtr<DrawingItem> EllipseX::Clone() const
{
    return COMPtr<DrawingItem>(new EllipseX(*this));
}

DrawingItem *EllipseX::HitTest(Point point, double, bool)
{
    return GetBounds().Contains(point) ? this : nullptr;
}
