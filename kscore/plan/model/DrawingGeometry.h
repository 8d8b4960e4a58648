#pragma once
// The small geometry of the plan: points and vectors in metres with y upwards, rectangles given as left,
// top, right, bottom, the grips by which items are resized, angles, the hit tests the items share, and
// the drawing units and plot scale.

#include "platform/Unknown.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct Point
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point &) const = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(double f) const { return {x * f, y * f}; }
    double Length() const;
};

// Normal when left <= right and top >= bottom.
struct WorldRect
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool operator==(const WorldRect &) const = default;

    // From a corner and a size: (x, y, x + w, y - h).
    static WorldRect FromCorner(Point corner, double width, double height);
    // The smallest normal rectangle holding both points.
    static WorldRect Around(Point a, Point b);
    WorldRect Normalised() const;
    // Inclusive in x, strict in y.
    bool Contains(Point p) const;
    // Edges included.
    bool Contains(const WorldRect &other) const;
    bool Overlaps(const WorldRect &other) const;
    WorldRect Inflated(double dx, double dy) const;
    WorldRect Offset(Point d) const;
    // The smallest normal rectangle holding both.
    WorldRect United(const WorldRect &other) const;
    Point Centre() const;
};

// One grip handle: where it is and on which side of the point its box lies (0 centred; 1, 7, 8 to the
// right, 3, 4, 5 to the left; 1, 2, 3 downwards on screen, 5, 6, 7 upwards).
struct Grip
{
    Point point;
    std::int32_t placement = 0;
    std::uint32_t spare = 0;
};

// The box of a grip for a hit tolerance s (three pixels in drawing units): a square of side 2s.
WorldRect GripBox(const Grip &grip, double s);

// The angle of a vector in 0 to 2 pi.
double AngleOf(Point v);
// A vector of length 0 is left as it is.
Point Normalised(Point v);
Point Rotated(Point v, double radians);
// Rotated by the angle of a unit vector (c, s).
Point RotatedBy(Point v, Point unit);
Point FromDegrees(double degrees, double length);
double ToDegrees(double radians);
double ToRadians(double degrees);
// The end point q moved about p so that the angle of q - p is the nearest multiple of the step (halves
// rounded up); the length is kept.
Point SnapAngle(Point p, Point q, double stepDegrees);

// Whether a point lies within t of the segment a-b (never for a segment of length 0).
bool NearSegment(Point p, Point a, Point b, double t);
bool NearCircle(Point p, Point centre, double radius, double t);
// The index of the point nearest to p (the first on ties) and its squared distance; -1 for no points.
int NearestOf(std::span<const Point> points, Point p, double *squaredDistance);

// The units of an imported drawing.
enum class DrawingUnits : DWORD
{
    Meters = 0,
    Centimeters = 1,
    Millimeters = 2,
    Feet = 3,
};
double MetresPerUnit(DWORD units);
const char *UnitsName(DWORD units);

// The plot scale: a kind of the scale list, or kind 0 with a value of its own (1 : value).
struct DrawingScale
{
    DWORD kind = 6;
    double value = 1.0;
    bool operator==(const DrawingScale &) const = default;
    static DrawingScale OfKind(DWORD kind) { return {kind, 1.0}; }
    static DrawingScale OfValue(double value) { return {0, value}; }
    double Factor() const;
};
