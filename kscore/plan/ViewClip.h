#pragma once
// Cutting the plan's geometry to the part of the drawing in view, in drawing metres, before anything is
// rounded to device pixels. A segment's ends may lie anywhere a double reaches (10^300 m out and more); the
// points where it crosses the rectangle's edges are worked out from its two ends with twice a double's
// precision and without overflow, so a segment between far ends crosses the view where it does: one through
// the origin with ends at (-10^300, -10^300) and (10^300, 10^300) passes through the view's middle, not
// somewhere its ends' last digits put it.

#include "kscore/plan/model/DrawingGeometry.h"

#include <vector>

namespace view_clip {
// The y where the line through a and b crosses the vertical x; a.x and b.x differ.
double CrossingAtX(const Point &a, const Point &b, double x);
// The x where the line through a and b crosses the horizontal y; a.y and b.y differ.
double CrossingAtY(const Point &a, const Point &b, double y);

// Cuts the segment a-b to the normal rectangle (edges included); false when none of it lies inside, and
// for ends that are not finite numbers.
bool ClipSegment(Point &a, Point &b, const WorldRect &rect);

// The closed polygon cut to the normal rectangle; empty when none of it lies inside.
std::vector<Point> ClipPolygon(std::vector<Point> polygon, const WorldRect &rect);
} // namespace view_clip
