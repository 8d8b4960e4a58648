/*
 * Cloning, hit testing, snapping and storage of straight items. Both hit tests reject a point by
 * the bounds grown by the tolerance before they measure its distance to a segment. A pipe stores
 * only its first line and a width. OffsetSegment derives the second line at each call, so the
 * bounds and the hit test follow a change of points or width with no update step.
 */
#include "kscore/plan/model/LineItems.h"

#include <array>
#include <numbers>

COMPtr<DrawingItem> Line::Clone() const
{
    return COMPtr<DrawingItem>(new Line(*this));
}

DrawingItem *Line::HitTest(Point point, double tolerance, bool)
{
    if (!GetBounds().Inflated(tolerance, tolerance).Contains(point))
        return nullptr;
    return NearSegment(point, mPoints[0], mPoints[1], tolerance) ? this : nullptr;
}

bool Line::SnapPoint(Point point, double tolerance, Point *out) const
{
    const std::array<Point, 3> candidates{mPoints[0], (mPoints[0] + mPoints[1]) * 0.5, mPoints[1]};
    double d2 = 0.0;
    const int best = NearestOf(candidates, point, &d2);
    // Both sides are squared, which spares a square root. The limit itself is outside: with
    // tolerance 0.5, a candidate 0.5 away gives 0.25 >= 0.25 and does not snap. On false, out is
    // left untouched.
    if (d2 >= tolerance * tolerance)
        return false;
    *out = candidates[static_cast<std::size_t>(best)];
    return true;
}

COMPtr<DrawingItem> ParallelLine::Clone() const
{
    return COMPtr<DrawingItem>(new ParallelLine(*this));
}

std::pair<Point, Point> ParallelLine::OffsetSegment() const
{
    // The unit direction turned a quarter and scaled by the width. For points (0,0) and (2,0) and
    // width 0.05, the second line runs from (0,0.05) to (2,0.05). Swapping the two points puts it
    // on the other side.
    const Point offset = Rotated(Normalised(mPoints[1] - mPoints[0]), std::numbers::pi / 2) * mWidth;
    return {mPoints[0] + offset, mPoints[1] + offset};
}

WorldRect ParallelLine::GetBounds() const
{
    const auto [a, b] = OffsetSegment();
    return WorldRect::Around(mPoints[0], mPoints[1]).United(WorldRect::Around(a, b));
}

DrawingItem *ParallelLine::HitTest(Point point, double tolerance, bool)
{
    // Grown by the tolerance as a line's: a level pipe's two lines are the top and bottom edges of its
    // bounds, which hold no point of their own.
    if (!GetBounds().Inflated(tolerance, tolerance).Contains(point))
        return nullptr;
    const auto [a, b] = OffsetSegment();
    return NearSegment(point, mPoints[0], mPoints[1], tolerance) || NearSegment(point, a, b, tolerance)
               ? this
               : nullptr;
}

HRESULT ParallelLine::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = ReadRecordVersion(stream, kVersion, &version);
    if (FAILED(hr))
        return hr;
    hr = LoadRecord(stream);
    if (FAILED(hr))
        return hr;
    return stream->ReadDouble(&mWidth);
}

HRESULT ParallelLine::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(kVersion);
    if (SUCCEEDED(hr))
        hr = SaveRecord(stream);
    if (SUCCEEDED(hr))
        hr = stream->WriteDouble(mWidth);
    return hr;
}
