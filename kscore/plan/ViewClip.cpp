#include "kscore/plan/ViewClip.h"

#include <algorithm>
#include <cmath>

namespace view_clip {
namespace {
// A number as the unevaluated sum of two doubles (hi holds it to a double's precision, lo the rest): the
// error-free sums and products below keep twice a double's precision. Each operation is a statement of its
// own, so that no compiler fuses a product into a sum that must stay separate.
struct Wide
{
    double hi = 0.0;
    double lo = 0.0;
};

Wide TwoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    const double aa = s - bb;
    const double e = (a - aa) + (b - bb);
    return {s, e};
}

// For |a| >= |b|.
Wide FastTwoSum(double a, double b)
{
    const double s = a + b;
    const double t = s - a;
    return {s, b - t};
}

Wide TwoProduct(double a, double b)
{
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

// The sum with a relative error of a few units in the 106th bit of the exact sum (not of the terms), so
// terms that cancel leave what is left of them exact.
Wide Add(const Wide &x, const Wide &y)
{
    const Wide s = TwoSum(x.hi, y.hi);
    const Wide t = TwoSum(x.lo, y.lo);
    const double c = s.lo + t.hi;
    const Wide v = FastTwoSum(s.hi, c);
    const double w = t.lo + v.lo;
    return FastTwoSum(v.hi, w);
}

Wide Negated(const Wide &x)
{
    return {-x.hi, -x.lo};
}

Wide Times(const Wide &x, double y)
{
    const Wide c = TwoProduct(x.hi, y);
    const double low = x.lo * y;
    const Wide t = FastTwoSum(c.hi, low);
    const double rest = t.lo + c.lo;
    return FastTwoSum(t.hi, rest);
}

// n / d to a double's precision: a first quotient and the remainder's correction.
double Quotient(const Wide &n, const Wide &d)
{
    const double first = n.hi / d.hi;
    const Wide remainder = Add(n, Negated(Times(d, first)));
    return first + remainder.hi / d.hi;
}

enum Side : int
{
    kInside = 0,
    kLeft = 1,
    kRight = 2,
    kBelow = 4,
    kAbove = 8,
};

int SideOf(const Point &p, const WorldRect &r)
{
    return (p.x < r.left    ? kLeft
            : p.x > r.right ? kRight
                            : kInside) |
           (p.y < r.bottom ? kBelow
            : p.y > r.top  ? kAbove
                           : kInside);
}

bool Finite(const Point &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The polygon cut to the half-plane where inside holds (one edge of the rectangle), crossings found along
// each edge by cut.
template <class Inside, class Cut>
std::vector<Point> ClipPolygonEdge(const std::vector<Point> &polygon, Inside inside, Cut cut)
{
    std::vector<Point> result;
    result.reserve(polygon.size() + 4);
    for (std::size_t i = 0; i < polygon.size(); ++i)
    {
        const Point &a = polygon[i];
        const Point &b = polygon[(i + 1) % polygon.size()];
        const bool aIn = inside(a);
        const bool bIn = inside(b);
        if (aIn)
            result.push_back(a);
        if (aIn != bIn)
            result.push_back(cut(a, b));
    }
    return result;
}
} // namespace

double CrossingAtX(const Point &a, const Point &b, double x)
{
    // y = ((a.y b.x - b.y a.x) + x (b.y - a.y)) / (b.x - a.x): the two products that cancel for a line
    // through the origin are exact, so what is left of them is. Numbers past 2^500 (or all below 2^-500)
    // are scaled by a power of two first (exactly), so that no product overflows (or underflows); within
    // those bounds nothing is scaled, so that small numbers beside large ones keep every digit.
    const double largest =
        std::max({std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y), std::abs(x)});
    if (largest == 0.0)
        return 0.0;
    constexpr int kProductRoom = 500;
    int exponent = 0;
    std::frexp(largest, &exponent);
    exponent = exponent > kProductRoom    ? exponent - kProductRoom
               : exponent < -kProductRoom ? exponent + kProductRoom
                                          : 0;
    const double ax = std::ldexp(a.x, -exponent);
    const double ay = std::ldexp(a.y, -exponent);
    const double bx = std::ldexp(b.x, -exponent);
    const double by = std::ldexp(b.y, -exponent);
    const double at = std::ldexp(x, -exponent);
    const Wide cross = Add(TwoProduct(ay, bx), Negated(TwoProduct(by, ax)));
    const Wide numerator = Add(cross, Times(TwoSum(by, -ay), at));
    const Wide denominator = TwoSum(bx, -ax);
    return std::ldexp(Quotient(numerator, denominator), exponent);
}

double CrossingAtY(const Point &a, const Point &b, double y)
{
    return CrossingAtX({a.y, a.x}, {b.y, b.x}, y);
}

bool ClipSegment(Point &a, Point &b, const WorldRect &rect)
{
    if (!Finite(a) || !Finite(b))
        return false;
    // The crossings are always taken from the segment's own ends, never from a point already cut.
    const Point from = a;
    const Point to = b;
    // Each cut moves an end onto an edge; an end cut twice (near a corner) is the most there can be.
    for (int cuts = 0; cuts < 4; ++cuts)
    {
        const int sideA = SideOf(a, rect);
        const int sideB = SideOf(b, rect);
        if ((sideA | sideB) == kInside)
            return true;
        if ((sideA & sideB) != kInside)
            return false;
        Point &outside = sideA != kInside ? a : b;
        const int side = sideA != kInside ? sideA : sideB;
        if (side & kLeft)
            outside = {rect.left, CrossingAtX(from, to, rect.left)};
        else if (side & kRight)
            outside = {rect.right, CrossingAtX(from, to, rect.right)};
        else if (side & kBelow)
            outside = {CrossingAtY(from, to, rect.bottom), rect.bottom};
        else
            outside = {CrossingAtY(from, to, rect.top), rect.top};
    }
    return (SideOf(a, rect) | SideOf(b, rect)) == kInside;
}

std::vector<Point> ClipPolygon(std::vector<Point> polygon, const WorldRect &rect)
{
    if (!std::all_of(polygon.begin(), polygon.end(), Finite))
        return {};
    const auto atX = [](double x) {
        return [x](const Point &a, const Point &b) { return Point{x, CrossingAtX(a, b, x)}; };
    };
    const auto atY = [](double y) {
        return [y](const Point &a, const Point &b) { return Point{CrossingAtY(a, b, y), y}; };
    };
    polygon = ClipPolygonEdge(
        polygon, [&](const Point &p) { return p.x >= rect.left; }, atX(rect.left));
    polygon = ClipPolygonEdge(
        polygon, [&](const Point &p) { return p.x <= rect.right; }, atX(rect.right));
    polygon = ClipPolygonEdge(
        polygon, [&](const Point &p) { return p.y >= rect.bottom; }, atY(rect.bottom));
    polygon = ClipPolygonEdge(
        polygon, [&](const Point &p) { return p.y <= rect.top; }, atY(rect.top));
    return polygon.size() >= 3 ? polygon : std::vector<Point>{};
}
} // namespace view_clip
