/*
 * Places a shared symbol drawing in the plan by a point, a direction and an offset within the
 * symbol. GetBounds works out the offset afresh from the symbol at each call and keeps it in
 * mOffset, which SymbolOffset returns and Save writes. Rotate mode switches the grips: SetHandle
 * then turns the direction, and outside that mode it changes nothing.
 */
#include "kscore/plan/model/ReferencedItem.h"

#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/RecordSteps.h"
#include "kscore/plan/model/TwoPointItems.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The size of the square repainted at the rotation grip.
constexpr double kGripArea = 0.05;
} // namespace

WorldRect ReferencedItem::GetSymbolExtent() const
{
    // The cast gives null both for a missing symbol and for one that is not a Drawing; either way
    // the extent is zero.
    auto *drawing = dynamic_cast<Drawing *>(GetSymbol());
    return drawing ? drawing->GetExtent() : WorldRect{};
}

WorldRect ReferencedItem::GetBounds() const
{
    const WorldRect extent = GetSymbolExtent();
    auto *drawing = dynamic_cast<Drawing *>(GetSymbol());
    // A symbol with its own reference point is placed by its origin, others by their centre. An
    // extent from x 1 to 3 has its centre at 2, so locally it runs from -1 to 1. This overwrites
    // an offset set by Load or SetSymbolOffset.
    mOffset = drawing && drawing->IsReferencePointSet() ? Point{} : extent.Centre();
    const WorldRect local = extent.Offset(-mOffset);
    const std::array<Point, 4> corners{Point{local.left, local.top}, Point{local.right, local.top},
                                       Point{local.right, local.bottom}, Point{local.left, local.bottom}};
    const Point position = mPoints[0];
    WorldRect bounds;
    // The corners are turned one by one and boxed again, so the result stays parallel to the axes.
    // A centred box 2 wide and 1 high, with direction (0,1), becomes 1 wide and 2 high.
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const Point p = RotatedBy(corners[i], mDirection) + position;
        bounds = i == 0 ? WorldRect::Around(p, p) : bounds.United(WorldRect::Around(p, p));
    }
    return bounds;
}

DrawingItem *ReferencedItem::HitTest(Point point, double tolerance, bool includeAttached)
{
    if (includeAttached)
        if (DrawingItem *attached = HitTestAttached(point, tolerance))
            return attached;
    return GetBounds().Contains(point) ? this : nullptr;
}

void ReferencedItem::Rotate(double radians)
{
    mDirection = Rotated(mDirection, radians);
    RotateAttachedAbout(radians);
}

Point ReferencedItem::RotateGripPoint() const
{
    return mPoints[0] + mDirection * kRotateGripDistance;
}

bool ReferencedItem::GetHandle(int index, Grip *grip) const
{
    if (!mRotating)
        return BoxGrip(GetBounds(), index, grip);
    if (index != 0)
        return false;
    *grip = Grip{RotateGripPoint(), 0, 0};
    return true;
}

void ReferencedItem::SetHandle(int index, Point point)
{
    if (!mRotating || index != 0)
        return;
    // With snapping on, a grip dragged to 50 degrees counts as 45, the nearest multiple of 22.5.
    const Point target = mAngleSnap ? SnapAngle(mPoints[0], point, kSnapDegrees) : point;
    // Kept at unit length, since RotateGripPoint multiplies it by the grip's distance and
    // GetBounds turns the corners by it.
    mDirection = Normalised(target - mPoints[0]);
}

std::vector<WorldRect> ReferencedItem::GetInvalidRects() const
{
    std::vector<WorldRect> rects = DrawingItem::GetInvalidRects();
    const Point g = RotateGripPoint();
    // The grip point is the square's top left corner. Y grows upward, so the bottom edge is at the
    // smaller y.
    rects.push_back({g.x, g.y, g.x + kGripArea, g.y - kGripArea});
    return rects;
}

HRESULT ReferencedItem::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    if (const HRESULT hr = ReadRecordVersion(stream, kVersion, &version); FAILED(hr))
        return hr;
    // Read into locals and stored only once every step has succeeded. A version 1 record has no
    // direction, so (1,0), unturned, stands.
    Point offset;
    Point direction{1.0, 0.0};
    COMPtr<IDrawing> symbol;
    Steps read;
    read([&] { return LoadRecord(stream); })([&] { return ReadRawPoint(stream, offset); })(
        [&] { return stream->ReadSharedObject(IDrawing::iid, symbol.putVoid()); });
    if (version >= 2)
        read([&] { return ReadRawPoint(stream, direction); });
    if (!read.Ok())
        return read.Result();
    mOffset = offset;
    mSymbol = std::move(symbol);
    mDirection = direction;
    return S_OK;
}

HRESULT ReferencedItem::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    Steps write;
    // The calls must keep the order in which Load reads them. After one fails, Steps skips the
    // rest and keeps that failure as the result.
    write([&] { return stream->WriteUInt32(kVersion); })([&] { return SaveRecord(stream); })([&] {
        return WriteRawPoint(stream, mOffset);
    })([&] { return stream->WriteSharedPersistObject(QueryAs<IPersistObject>(mSymbol.get()).get()); })(
        [&] { return WriteRawPoint(stream, mDirection); });
    return write.Result();
}
