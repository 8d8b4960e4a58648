#pragma once
// Round items: a circle (point 1 its centre, point 2 on its rim), an arc (its centre, start and end
// points; the radius is the start point's distance, the end gives only the direction) with its start
// angle and sweep in degrees, and a curved pipe drawn as the arc and a second arc inside it at the
// pipe's width.
//
// Circle and arc records: the item record. Curved pipe: the item record in version 5, then double width;
// a record of version 4 or older has no width and reads as the default width.

#include "kscore/plan/model/TwoPointItems.h"

class Circle : public G2DrawingItem
{
public:
    static constexpr WORD kClassNumber = 6;
    Circle() = default;
    Circle(Point centre, double radius) { mPoints = {centre, centre + Point{radius, 0.0}}; }
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // Near the rim.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    // The square round the circle.
    WorldRect GetBounds() const override;
    double Radius() const { return (mPoints[1] - mPoints[0]).Length(); }
    // Moves the rim point along its direction from the centre, (1, 0) when the two coincide.
    void SetRadius(double radius);

protected:
    Circle(const Circle &) = default;
};

class ArcItem : public DrawingItem
{
public:
    static constexpr WORD kClassNumber = 7;
    ArcItem() : DrawingItem(3) {}
    // Centred on the point, from the start to the end angle (radians).
    ArcItem(Point centre, double radius, double startRadians, double endRadians);
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    Point Centre() const { return mPoints[0]; }
    Point StartPoint() const { return mPoints[1]; }
    Point EndPoint() const { return mPoints[2]; }
    double Radius() const { return (mPoints[1] - mPoints[0]).Length(); }
    float StartAngle() const { return mStart; }
    float Sweep() const { return mSweep; }
    // The start point turned about the centre by half the sweep.
    Point MidPoint() const;
    // Near the circle through the start point, within the sweep from the start angle.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    // Round the start point, the mid-arc point and the end point.
    WorldRect GetBounds() const override;
    // Centre, start, end and mid-arc; none can be dragged.
    int HandleCount() const override { return 4; }
    bool GetHandle(int index, Grip *grip) const override;
    void SetHandle(int, Point) override {}
    void OnGeometryChanged() override { UpdateAngles(); }
    // The angles from the points.
    void UpdateAngles();
    HRESULT Load(IBinInStream *stream) override;

protected:
    ArcItem(const ArcItem &) = default;

private:
    float mStart = 0.0f;
    float mSweep = 0.0f;
};

class ParallelArc : public ArcItem
{
public:
    static constexpr WORD kClassNumber = 12;
    static constexpr DWORD kRecordVersion = 5;
    static constexpr double kDefaultWidth = 0.05;
    ParallelArc() = default;
    explicit ParallelArc(double width) : mWidth(width) {}
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    double Width() const { return mWidth; }
    void SetWidth(double width) { mWidth = width; }
    // The inner arc's start and end points.
    std::pair<Point, Point> InnerArc() const;
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

protected:
    ParallelArc(const ParallelArc &) = default;

private:
    double mWidth = kDefaultWidth;
};
