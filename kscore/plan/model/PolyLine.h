#pragma once
// A line through any number of points, open or closed.
//
// Record: u32 version (3). Version 3: the item record (its points and flags), then u8 closed. Versions 1
// and 2: u32 point count and the points as raw (double x, double y) pairs, then (version 2) u8 closed;
// those keep no layer, class or flags. A count above the item's limit refuses the record.

#include "kscore/plan/model/DrawingItem.h"

class PolyLine : public DrawingItem
{
public:
    static constexpr WORD kClassNumber = 10;
    static constexpr DWORD kVersion = 3;
    PolyLine() : DrawingItem(0) {}
    explicit PolyLine(std::vector<Point> points, bool closed = false) : DrawingItem(0), mClosed(closed)
    {
        mPoints = std::move(points);
    }
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    bool IsClosed() const { return mClosed; }
    void SetClosed(bool closed) { mClosed = closed; }
    void AddPoint(Point p) { mPoints.push_back(p); }
    // Near a segment between consecutive points (not the closing one); an empty polyline is never hit.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    WorldRect GetBounds() const override;
    // One grip on each point.
    int HandleCount() const override { return static_cast<int>(mPoints.size()); }
    bool GetHandle(int index, Grip *grip) const override;
    void SetHandle(int index, Point point) override;
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

protected:
    PolyLine(const PolyLine &) = default;
    bool GrowsPoints() const override { return true; }

private:
    bool mClosed = false;
};
