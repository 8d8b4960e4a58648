#pragma once
// The two families of two-point items: those resized by their two end points (lines, circles, pipes) and
// those resized by the eight grips of their box (rectangles, ellipses, text, groups).

#include "kscore/plan/model/DrawingItem.h"

class DrawingItem2Point : public DrawingItem
{
public:
    // The normalised rectangle of the two points.
    WorldRect GetBounds() const override { return WorldRect::Around(mPoints[0], mPoints[1]); }
    void SetPoint1(Point p) { mPoints[0] = p; }
    void SetPoint2(Point p) { mPoints[1] = p; }
    Point Point1() const { return mPoints[0]; }
    Point Point2() const { return mPoints[1]; }

protected:
    DrawingItem2Point() : DrawingItem(2) {}
    DrawingItem2Point(const DrawingItem2Point &) = default;
};

// Grip 0 is point 1, grip 1 point 2, both centred on their point.
class G2DrawingItem : public DrawingItem2Point
{
public:
    int HandleCount() const override { return 2; }
    bool GetHandle(int index, Grip *grip) const override;
    void SetHandle(int index, Point point) override;

protected:
    G2DrawingItem() = default;
    G2DrawingItem(const G2DrawingItem &) = default;
};

// Grip index 0 to 7 of the eight round a box, clockwise from the top-left corner, placed index + 1; false
// for another index.
bool BoxGrip(const WorldRect &box, int index, Grip *grip);

// Eight grips round the box, clockwise from the top-left corner, placed 1 to 8. A grip drag moves only the
// edges the grip stands on: the opposite corner stays where it is.
class G6DrawingItem : public DrawingItem2Point
{
public:
    int HandleCount() const override { return 8; }
    bool GetHandle(int index, Grip *grip) const override;
    // Finds no grip on an item that cannot be resized.
    bool FindHandle(Point point, double s, int *index) override;
    void SetHandle(int index, Point point) override;
    bool IsResizable() const { return mResizable; }

protected:
    explicit G6DrawingItem(bool resizable) : mResizable(resizable) {}
    G6DrawingItem(const G6DrawingItem &source);

private:
    bool mResizable;
    // The coordinates the grip found last moves; null for an axis it leaves alone.
    double *mDragX = nullptr;
    double *mDragY = nullptr;
};
