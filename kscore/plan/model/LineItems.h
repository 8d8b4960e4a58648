#pragma once
// Straight items: a line between its two points, and a scaffold pipe drawn as two parallel lines, the
// second beside the first at the pipe's width (to the left of the direction from point 1 to point 2).
//
// Pipe record: u32 version (1), the item record, double width.

#include "kscore/plan/model/TwoPointItems.h"

class Line : public G2DrawingItem
{
public:
    static constexpr WORD kClassNumber = 1;
    Line() = default;
    Line(Point a, Point b) { mPoints = {a, b}; }
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // Within the bounds grown by the tolerance, and near the segment.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    // The nearest of the two ends and the midpoint.
    bool SnapPoint(Point point, double tolerance, Point *out) const override;

protected:
    Line(const Line &) = default;
};

class ParallelLine : public G2DrawingItem
{
public:
    static constexpr WORD kClassNumber = 9;
    static constexpr DWORD kVersion = 1;
    ParallelLine() = default;
    explicit ParallelLine(double width) : mWidth(width) {}
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // Within the bounds grown by the tolerance, and near either segment.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    // The union of both segments' rectangles.
    WorldRect GetBounds() const override;
    double Width() const { return mWidth; }
    void SetWidth(double width) { mWidth = width; }
    // The two ends of the second line.
    std::pair<Point, Point> OffsetSegment() const;
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

protected:
    ParallelLine(const ParallelLine &) = default;

private:
    double mWidth = 0.0;
};
