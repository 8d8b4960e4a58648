/*
 * Works out the geometry of circles, arcs and curved pipes from their stored points. An arc keeps
 * its start angle and sweep beside its points as derived values, and hit testing and the mid-arc
 * point read them, so UpdateAngles has to run after the points change. A curved pipe adds a width,
 * which it saves after the item record.
 */
#include "kscore/plan/model/CircleItems.h"

#include <cmath>
#include <numbers>

COMPtr<DrawingItem> Circle::Clone() const
{
    return COMPtr<DrawingItem>(new Circle(*this));
}

DrawingItem *Circle::HitTest(Point point, double tolerance, bool)
{
    return NearCircle(point, mPoints[0], Radius(), tolerance) ? this : nullptr;
}

WorldRect Circle::GetBounds() const
{
    const double r = Radius();
    const Point c = mPoints[0];
    return {c.x - r, c.y + r, c.x + r, c.y - r};
}

void Circle::SetRadius(double radius)
{
    Point v = Normalised(mPoints[1] - mPoints[0]);
    // A usable direction has length 1; with centre (2, 3), rim (2, 4) and radius 5 it is (0, 1),
    // and the rim goes to (2, 8).
    if (std::abs(v.Length() - 1.0) >= 0.00001)
        v = {1.0, 0.0};
    SetPoint2(mPoints[0] + v * radius);
}

ArcItem::ArcItem(Point centre, double radius, double startRadians, double endRadians) : DrawingItem(3)
{
    mPoints = {Point{}, Rotated({radius, 0.0}, startRadians), Rotated({radius, 0.0}, endRadians)};
    DrawingItem::MoveTo(centre);
    UpdateAngles();
}

COMPtr<DrawingItem> ArcItem::Clone() const
{
    return COMPtr<DrawingItem>(new ArcItem(*this));
}

namespace {
float DegreesOf(Point v)
{
    float a = static_cast<float>(ToDegrees(std::atan2(v.y, v.x)));
    return a < 0 ? a + 360.0f : a;
}
} // namespace

void ArcItem::UpdateAngles()
{
    const float a = DegreesOf(mPoints[1] - mPoints[0]);
    const float b = DegreesOf(mPoints[2] - mPoints[0]);
    mStart = a;
    // An end angle at or below the start has passed 0 degrees: 350 to 10 gives 10 + 360 - 350 =
    // 20, and equal angles give a full 360.
    mSweep = a < b ? b - a : b + 360.0f - a;
}

Point ArcItem::MidPoint() const
{
    return mPoints[0] + Rotated(mPoints[1] - mPoints[0], ToRadians(mSweep / 2.0));
}

DrawingItem *ArcItem::HitTest(Point point, double tolerance, bool)
{
    if (!NearCircle(point, mPoints[0], Radius(), tolerance))
        return nullptr;
    // From a start of 350, a point at 5 gives -345, then 15 once the full turn is added, which
    // lies within a sweep of 20.
    double angle = ToDegrees(AngleOf(point - mPoints[0])) - mStart;
    if (angle < 0)
        angle += 360.0;
    return angle <= mSweep ? this : nullptr;
}

WorldRect ArcItem::GetBounds() const
{
    return WorldRect::Around(mPoints[1], mPoints[2]).United(WorldRect::Around(MidPoint(), MidPoint()));
}

bool ArcItem::GetHandle(int index, Grip *grip) const
{
    if (index < 0 || index > 3)
        return false;
    *grip = Grip{index == 3 ? MidPoint() : mPoints[static_cast<std::size_t>(index)], 0, 0};
    return true;
}

HRESULT ArcItem::Load(IBinInStream *stream)
{
    const HRESULT hr = LoadRecord(stream);
    if (SUCCEEDED(hr))
        UpdateAngles();
    return hr;
}

COMPtr<DrawingItem> ParallelArc::Clone() const
{
    return COMPtr<DrawingItem>(new ParallelArc(*this));
}

std::pair<Point, Point> ParallelArc::InnerArc() const
{
    const double r2 = Radius() - mWidth;
    const Point c = Centre();
    return {c + Normalised(StartPoint() - c) * r2, c + Normalised(EndPoint() - c) * r2};
}

HRESULT ParallelArc::Load(IBinInStream *stream)
{
    DWORD version = 0;
    HRESULT hr = LoadRecord(stream, kRecordVersion, &version);
    if (FAILED(hr))
        return hr;
    double width = kDefaultWidth;
    if (version >= kRecordVersion)
    {
        hr = stream->ReadDouble(&width);
        if (FAILED(hr))
            return hr;
    }
    mWidth = width;
    // The angles are not in the record, and ArcItem::Load is not called here, so UpdateAngles is
    // repeated.
    UpdateAngles();
    return S_OK;
}

HRESULT ParallelArc::Save(IBinOutStream *stream)
{
    HRESULT hr = SaveRecord(stream, kRecordVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteDouble(mWidth);
    return hr;
}
