/*
 * A polyline keeps its points in the base item's mPoints, and hit test, bounds and grips work on
 * that list directly, so a grip's index is its point's index. Save writes the newest record layout
 * only, while Load also accepts the two older ones. The older layouts are read into locals and
 * stored at the end, so a read that fails there leaves the item as it was.
 */
#include "kscore/plan/model/PolyLine.h"

#include <algorithm>

COMPtr<DrawingItem> PolyLine::Clone() const
{
    return COMPtr<DrawingItem>(new PolyLine(*this));
}

DrawingItem *PolyLine::HitTest(Point point, double tolerance, bool)
{
    // Starts at 1 because each segment joins a point to the one before it. Four points give three
    // segments, and a single point gives none, so it cannot be hit.
    for (std::size_t i = 1; i < mPoints.size(); ++i)
        if (NearSegment(point, mPoints[i - 1], mPoints[i], tolerance))
            return this;
    return nullptr;
}

WorldRect PolyLine::GetBounds() const
{
    if (mPoints.empty())
        return {};
    // Seeded with the first point, not an empty rectangle, which would pull the origin into the
    // bounds of a line that lies far from it.
    WorldRect r = WorldRect::Around(mPoints[0], mPoints[0]);
    for (const Point &p : mPoints)
        r = r.United(WorldRect::Around(p, p));
    return r;
}

bool PolyLine::GetHandle(int index, Grip *grip) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPoints.size())
        return false;
    *grip = Grip{mPoints[static_cast<std::size_t>(index)], 0, 0};
    return true;
}

void PolyLine::SetHandle(int index, Point point)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mPoints.size())
        mPoints[static_cast<std::size_t>(index)] = point;
}

HRESULT PolyLine::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = ReadRecordVersion(stream, kVersion, &version);
    if (FAILED(hr))
        return hr;
    std::uint8_t closed = 0;
    // From version 3 the points come with the item record, so there is no separate count or point
    // list to read.
    if (version >= 3)
    {
        hr = LoadRecord(stream);
        if (SUCCEEDED(hr))
            hr = stream->ReadUInt8(&closed);
        if (SUCCEEDED(hr))
            mClosed = closed != 0;
        return hr;
    }
    DWORD count = 0;
    hr = stream->ReadUInt32(&count);
    if (FAILED(hr))
        return hr;
    // Checked before the loop, so a damaged count cannot make it gather points without limit.
    if (count > kMaxPoints)
        return E_FAIL;
    std::vector<Point> points;
    for (DWORD i = 0; i < count; ++i)
    {
        double xy[2] = {};
        hr = stream->ReadBytes(xy, sizeof xy);
        if (FAILED(hr))
            return hr;
        points.push_back({xy[0], xy[1]});
    }
    // Version 1 has no closed byte; closed stays 0 and the line loads as open.
    if (version >= 2)
    {
        hr = stream->ReadUInt8(&closed);
        if (FAILED(hr))
            return hr;
    }
    mPoints = std::move(points);
    mClosed = closed != 0;
    return S_OK;
}

HRESULT PolyLine::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(kVersion);
    if (SUCCEEDED(hr))
        hr = SaveRecord(stream);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt8(mClosed ? 1 : 0);
    return hr;
}
