#pragma once
// Items drawn in their box: a rectangle (the two points are opposite corners) and an ellipse inside it.

#include "kscore/plan/model/TwoPointItems.h"

class RectangleItem : public G6DrawingItem
{
public:
    static constexpr WORD kClassNumber = 3;
    RectangleItem() : G6DrawingItem(true) {}
    RectangleItem(Point a, Point b) : G6DrawingItem(true) { mPoints = {a, b}; }
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // On its outline: within the tolerance of an edge, inside or out.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    // The nearest of its four corners.
    bool SnapPoint(Point point, double tolerance, Point *out) const override;

protected:
    RectangleItem(const RectangleItem &) = default;
};

class EllipseX : public G6DrawingItem
{
public:
    static constexpr WORD kClassNumber = 2;
    EllipseX() : G6DrawingItem(true) {}
    EllipseX(Point a, Point b) : G6DrawingItem(true) { mPoints = {a, b}; }
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // Anywhere in its box.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;

protected:
    EllipseX(const EllipseX &) = default;
};
