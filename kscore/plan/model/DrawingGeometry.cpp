/*
 * Does the plan's arithmetic on points, rectangles, angles, hit tests, units and scale. The
 * functions hold no state and answer new values, leaving their arguments alone. Containment and
 * overlap compare sides directly and so expect normal rectangles, which Around and United produce.
 * Angles are in radians except where a name or parameter says degrees, and they grow anticlockwise
 * because y points up.
 */
#include "kscore/plan/model/DrawingGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Point::Length() const
{
    return std::hypot(x, y);
}

WorldRect WorldRect::FromCorner(Point corner, double width, double height)
{
    return {corner.x, corner.y, corner.x + width, corner.y - height};
}

WorldRect WorldRect::Around(Point a, Point b)
{
    return WorldRect{a.x, a.y, b.x, b.y}.Normalised();
}

WorldRect WorldRect::Normalised() const
{
    WorldRect r = *this;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top < r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

bool WorldRect::Contains(Point p) const
{
    // Because y is strict, a rectangle of height 0 holds no point at all, while one of width 0
    // can.
    return left <= p.x && p.x <= right && bottom < p.y && p.y < top;
}

bool WorldRect::Contains(const WorldRect &o) const
{
    return left <= o.left && right >= o.right && top >= o.top && bottom <= o.bottom;
}

bool WorldRect::Overlaps(const WorldRect &o) const
{
    // Rectangles that merely share an edge do not overlap.
    return left < o.right && right > o.left && top > o.bottom && bottom < o.top;
}

WorldRect WorldRect::Inflated(double dx, double dy) const
{
    return {left - dx, top + dy, right + dx, bottom - dy};
}

WorldRect WorldRect::Offset(Point d) const
{
    return {left + d.x, top + d.y, right + d.x, bottom + d.y};
}

WorldRect WorldRect::United(const WorldRect &other) const
{
    // Taking the outermost sides is only right once left <= right and top >= bottom. A default
    // rectangle is not neutral here: it draws the point (0, 0) into the result.
    const WorldRect a = Normalised();
    const WorldRect b = other.Normalised();
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Point WorldRect::Centre() const
{
    return {(left + right) / 2.0, (top + bottom) / 2.0};
}

// The sideways and vertical placements are chosen separately, each starting from a centred box.
// For a grip at (0, 0) with s = 1, placement 1 gives left 0, top 0, right 2, bottom -2; placement
// 4 gives -2, 1, 0, -1.
WorldRect GripBox(const Grip &grip, double s)
{
    const Point p = grip.point;
    double left = p.x - s;
    switch (grip.placement)
    {
    case 1:
    case 7:
    case 8:
        left = p.x;
        break;
    case 3:
    case 4:
    case 5:
        left = p.x - 2 * s;
        break;
    default:
        break;
    }
    // Downwards on screen is towards smaller y.
    double top = p.y + s;
    switch (grip.placement)
    {
    case 1:
    case 2:
    case 3:
        top = p.y;
        break;
    case 5:
    case 6:
    case 7:
        top = p.y + 2 * s;
        break;
    default:
        break;
    }
    return {left, top, left + 2 * s, top - 2 * s};
}

double AngleOf(Point v)
{
    const double length = v.Length();
    if (length == 0.0)
        return 0.0;
    // Rounding can push the quotient just past 1, where acos answers NaN; hence the clamp.
    const double a = std::acos(std::clamp(v.x / length, -1.0, 1.0));
    // acos covers only 0 to pi, so the lower half is mirrored: (0, -1) gives pi / 2, then 3 pi /
    // 2.
    return v.y < 0 ? 2 * std::numbers::pi - a : a;
}

Point Normalised(Point v)
{
    const double length = v.Length();
    return length == 0.0 ? v : Point{v.x / length, v.y / length};
}

Point Rotated(Point v, double radians)
{
    return RotatedBy(v, {std::cos(radians), std::sin(radians)});
}

// Takes the cosine and sine ready made, so many points can be turned without computing them again.
// A vector that is not of length 1 would scale the result too.
Point RotatedBy(Point v, Point unit)
{
    return {v.x * unit.x - v.y * unit.y, v.y * unit.x + v.x * unit.y};
}

double ToDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double ToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

Point FromDegrees(double degrees, double length)
{
    const double a = ToRadians(degrees);
    return {length * std::cos(a), length * std::sin(a)};
}

Point SnapAngle(Point p, Point q, double stepDegrees)
{
    const Point v = q - p;
    const double degrees = ToDegrees(AngleOf(v));
    // With a step of 45, 67.5 degrees gives 1.5, then floor(2.0) = 2, so 90. The step must not be
    // 0.
    const double snapped = std::floor(degrees / stepDegrees + 0.5) * stepDegrees;
    return p + FromDegrees(snapped, v.Length());
}

bool NearSegment(Point p, Point a, Point b, double t)
{
    // The distance below is to the endless line through a and b; this box is what stops hits far
    // beyond the ends.
    if (!WorldRect::Around(a, b).Inflated(t, t).Contains(p))
        return false;
    const Point ab = b - a;
    const double length = ab.Length();
    if (length == 0.0)
        return false;
    const Point u = p - a;
    const double along = (u.x * ab.x + u.y * ab.y) / length;
    // Pythagoras: for a = (0, 0), b = (4, 0), p = (1, 0.3), along is 1 and d2 is 1.09 - 1 = 0.09,
    // a distance of 0.3.
    const double d2 = u.x * u.x + u.y * u.y - along * along;
    // Rounding can leave d2 slightly negative, so the first test also keeps it from sqrt.
    return d2 < 0.000001 || std::sqrt(d2) < t;
}

bool NearCircle(Point p, Point centre, double radius, double t)
{
    // Hits the outline only; a point well inside the circle is not near.
    return std::abs((p - centre).Length() - radius) < t;
}

int NearestOf(std::span<const Point> points, Point p, double *squaredDistance)
{
    int best = -1;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const Point d = points[i] - p;
        const double d2 = d.x * d.x + d.y * d.y;
        if (best < 0 || d2 < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = d2;
        }
    }
    // For no points this writes 0, so check the index for -1 before using the distance.
    if (squaredDistance)
        *squaredDistance = bestDistance;
    return best;
}

double MetresPerUnit(DWORD units)
{
    switch (units)
    {
    case 1:
        return 0.01;
    case 2:
        return 0.001;
    case 3:
        return 0.3048;
    default:
        return 1.0;
    }
}

const char *UnitsName(DWORD units)
{
    switch (units)
    {
    case 0:
        return "Meters";
    case 1:
        return "Centermeters";
    case 2:
        return "Millimeters";
    case 3:
        return "Feet";
    default:
        return "Undefined";
    }
}

// The value counts for kind 0 alone and must not be 0 there: a value of 50 gives 0.02, the same as
// kind 7.
double DrawingScale::Factor() const
{
    switch (kind)
    {
    case 0:
        return 1.0 / value;
    case 2:
        return 0.5;
    case 3:
        return 0.25;
    case 4:
        return 0.2;
    case 5:
        return 0.1;
    case 6:
        return 0.04;
    case 7:
        return 0.02;
    case 8:
        return 0.01;
    case 9:
        return 0.005;
    case 10:
        return 0.002;
    default:
        return 1.0;
    }
}
