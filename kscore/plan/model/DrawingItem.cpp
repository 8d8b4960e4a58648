/*
 * Shared behaviour of the plan's items: geometry kept as a point list, a tree of attached items,
 * and the item's part of the show file. An item owns its attached items by reference, while each
 * of them points back through a plain mAnchor, so points are stored relative to the anchor and
 * Position and MoveTo convert to and from plan coordinates. Tree operations such as Deselect and
 * CollectLive walk mAttached, some to full depth and some one level only. Loading reads a
 * versioned record into locals and changes the item only once everything has been checked.
 */
#include "kscore/plan/model/DrawingItem.h"

#include "kscore/plan/model/RecordSteps.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>

namespace {
// Fills the record's reserved field on saving; LoadRecord reads that field past without comparing
// it.
constexpr DWORD kItemReserved = 1;
} // namespace

// For an item that does not grow, this count stays fixed and is the most points LoadRecord accepts
// from a record.
DrawingItem::DrawingItem(std::size_t points) : mPoints(points) {}

DrawingItem::DrawingItem(const DrawingItem &source)
    : ComObject(), mPoints(source.mPoints), mOwner(source.mOwner), mCountedOwner(source.mOwner),
      mAnchor(source.mAnchor), mSpare(source.mSpare), mSelected(source.mSelected), mLocked(source.mLocked),
      mHidden(source.mHidden)
{
    mItemClass = source.mItemClass;
    // Each clone starts with the source's anchor, and AddAttached points it at this copy instead.
    // The temporary from Clone lasts until the call ends, by which time the list holds its own
    // reference.
    for (const COMPtr<DrawingItem> &attached : source.mAttached)
        AddAttached(attached->Clone().get());
}

void DrawingItem::setOwner(IUnknown *owner, bool counted)
{
    // The reference goes last: letting go of it may end the owner, which may reach this item.
    COMPtr<IUnknown> before = std::move(mCountedOwner);
    mOwner = owner;
    mCountedOwner = counted ? COMPtr<IUnknown>(owner) : COMPtr<IUnknown>();
}

void DrawingItem::MoveTo(Point point)
{
    if (mPoints.empty())
        return;
    // Stored points are relative to the anchor. With the anchor at (4, 1), a move to (10, 5) gives
    // q = (6, 4); a first point of (1, 1) then gives d = (5, 3), and a second point (3, 1) becomes
    // (8, 4).
    const Point q = mAnchor ? point - mAnchor->Position() : point;
    const Point d = q - mPoints[0];
    for (Point &p : mPoints)
        p = p + d;
    // Adding d can miss q by a rounding error, so the first point is set to it exactly.
    mPoints[0] = q;
}

// Anchors add up along the chain: an item with first point (1, 1), attached to one at (2, 1) that
// is itself attached to one at (10, 0), is at (13, 2). A loop of anchors would never return.
Point DrawingItem::Position() const
{
    const Point first = mPoints.empty() ? Point{} : mPoints[0];
    return mAnchor ? first + mAnchor->Position() : first;
}

bool DrawingItem::FindHandle(Point point, double s, int *index)
{
    for (int i = 0; i < HandleCount(); ++i)
    {
        Grip grip;
        if (GetHandle(i, &grip) && GripBox(grip, s).Contains(point))
        {
            *index = i;
            return true;
        }
    }
    *index = -1;
    return false;
}

std::vector<WorldRect> DrawingItem::GetInvalidRects() const
{
    std::vector<WorldRect> rects{GetBounds()};
    for (const COMPtr<DrawingItem> &attached : mAttached)
        rects.push_back(attached->GetBounds());
    return rects;
}

// The item must not be null. The list takes a reference but the way back is a plain pointer, as
// references both ways would keep both alive.
void DrawingItem::AddAttached(DrawingItem *item)
{
    mAttached.emplace_back(item);
    item->mAnchor = this;
}

void DrawingItem::ClearAttached()
{
    // An attached item may outlive this list through another reference, so its pointer back is
    // cleared before the list lets go.
    for (const COMPtr<DrawingItem> &attached : mAttached)
        attached->mAnchor = nullptr;
    mAttached.clear();
}

bool DrawingItem::AnyAttachedSelected() const
{
    return std::any_of(mAttached.begin(), mAttached.end(), [](const auto &a) { return a->IsSelected(); });
}

void DrawingItem::SetLayerOfAttached(DWORD layer)
{
    for (const COMPtr<DrawingItem> &attached : mAttached)
        attached->SetLayer(layer);
}

// Attached items change place but are not themselves turned here. With the centre at (10, 10), one
// at (12, 10) has offset (2, 0); a half turn makes that (-2, 0) and moves it to (8, 10).
void DrawingItem::RotateAttachedAbout(double radians)
{
    const Point centre = Position();
    for (const COMPtr<DrawingItem> &attached : mAttached)
        attached->MoveTo(centre + Rotated(attached->Position() - centre, radians));
}

DrawingItem *DrawingItem::HitTestAttached(Point point, double tolerance)
{
    // The first hit in list order wins, and passing false keeps the search to one level.
    for (const COMPtr<DrawingItem> &attached : mAttached)
        if (DrawingItem *hit = attached->HitTest(point, tolerance, false))
            return hit;
    return nullptr;
}

WorldRect DrawingItem::UpdateTotalBounds()
{
    WorldRect total = GetBounds();
    for (const COMPtr<DrawingItem> &attached : mAttached)
        total = total.United(attached->GetBounds());
    mCachedBounds = total;
    mCachedBoundsValid = true;
    return total;
}

void DrawingItem::Deselect(bool recursive)
{
    mSelected = false;
    if (recursive)
        for (const COMPtr<DrawingItem> &attached : mAttached)
            attached->Deselect(true);
}

void DrawingItem::RotatePoints(double radians)
{
    for (Point &p : mPoints)
        p = Rotated(p, radians);
    OnGeometryChanged();
}

void DrawingItem::CollectLive(DrawingItemContainer &out)
{
    if (IsLive())
        out.emplace_back(this);
    for (const COMPtr<DrawingItem> &attached : mAttached)
        attached->CollectLive(out);
}

// The entry is found by identity, and an item not in the list is passed over. The caller needs its
// own reference to this item: erasing the entry drops one, and mAttached is still read afterwards.
void DrawingItem::RemoveLive(DrawingItemContainer &from)
{
    if (IsLive())
    {
        const auto it =
            std::find_if(from.begin(), from.end(), [this](const auto &i) { return i.get() == this; });
        if (it != from.end())
            from.erase(it);
    }
    for (const COMPtr<DrawingItem> &attached : mAttached)
        attached->RemoveLive(from);
}

void DrawingItem::CollectSelected(DrawingItemContainer &out)
{
    if (mSelected)
        out.emplace_back(this);
    for (const COMPtr<DrawingItem> &attached : mAttached)
        if (attached->IsSelected())
            out.push_back(attached);
}

// With no owner, *out is null and the result is S_FALSE, which SUCCEEDED accepts, so callers must
// test the pointer. Otherwise the caller receives a reference to release.
HRESULT DrawingItem::GetOwner(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = mOwner;
    if (!*out)
        return S_FALSE;
    (*out)->AddRef();
    return S_OK;
}

HRESULT DrawingItem::GetPosition(double *x, double *y)
{
    if (!x || !y)
        return E_POINTER;
    const Point p = Position();
    *x = p.x;
    *y = p.y;
    return S_OK;
}

HRESULT DrawingItem::MoveTo(double x, double y)
{
    // Goes through the virtual overload, so a class that overrides moving by point is served here
    // too.
    MoveTo(Point{x, y});
    return S_OK;
}

HRESULT DrawingItem::Load(IBinInStream *stream)
{
    return LoadRecord(stream);
}

HRESULT DrawingItem::Save(IBinOutStream *stream)
{
    return SaveRecord(stream);
}

HRESULT DrawingItem::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    // The class number fills the low word: category 0x0012 with class number 3 gives 0x00120003.
    MakeDynamicId(id, kDrawingIdFamily, ClassNumber());
    return S_OK;
}

double DrawingItem::GetAngle() const
{
    return ToDegrees(AngleOf(GetDirection()));
}

void DrawingItem::SetAngle(double degrees)
{
    SetDirection(Rotated({1.0, 0.0}, ToRadians(degrees)));
}

// A failed load leaves the item unchanged, though the stream has moved on. *versionRead is written
// only on success.
HRESULT DrawingItem::LoadRecord(IBinInStream *stream, DWORD maxVersion, DWORD *versionRead)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    Steps read;
    read([&] { return ReadRecordVersion(stream, maxVersion, &version); });
    if (!read.Ok())
        return read.Result();
    DWORD count = 2;
    if (version >= 2)
        read([&] { return stream->ReadUInt32(&count); });
    if (!read.Ok())
        return read.Result();
    // The item's own point array bounds the record: a larger count is damage, not more points. A growing
    // item takes up to its limit, one point at a time, so a short stream stops the read.
    if (GrowsPoints() ? count > kMaxPoints : count > mPoints.size())
        return E_FAIL;
    // A fixed item starts from its present points, so a shorter record leaves the rest alone: with
    // 4 points held and a count of 3, the fourth keeps its value.
    std::vector<Point> points(GrowsPoints() ? std::vector<Point>() : mPoints);
    for (DWORD i = 0; i < count && read.Ok(); ++i)
    {
        Point p;
        read([&] { return stream->ReadDouble(&p.x); })([&] { return stream->ReadDouble(&p.y); });
        if (GrowsPoints())
            points.push_back(p);
        else
            points[i] = p;
    }
    std::uint8_t locked = 0;
    std::uint8_t hidden = 0;
    DWORD reserved = 0;
    // Layer and class start from the item's present values and so survive a record too old to hold
    // them, whereas locked and hidden start at 0 and are cleared by versions 1 and 2.
    DWORD layer = mLayer;
    WORD itemClass = mItemClass;
    if (version >= 3)
        read([&] { return stream->ReadUInt8(&locked); })([&] { return stream->ReadUInt8(&hidden); })(
            [&] { return stream->ReadUInt32(&reserved); })([&] { return stream->ReadUInt32(&layer); });
    if (version >= 4)
        read([&] { return stream->ReadUInt16(&itemClass); });
    if (!read.Ok())
        return read.Result();
    // The plan has 16 item classes; a record naming another is damage.
    if (itemClass != kNoClass && itemClass >= kItemClasses)
        return E_FAIL;
    // Element by element for a fixed array: grips being dragged point into it.
    if (GrowsPoints())
        mPoints = std::move(points);
    else
        std::copy(points.begin(), points.end(), mPoints.begin());
    mLocked = locked != 0;
    mHidden = hidden != 0;
    mLayer = layer;
    mItemClass = itemClass;
    if (versionRead)
        *versionRead = version;
    return S_OK;
}

// The version changes only the number written; the fields are those of version 4 regardless. It
// must be 4 or higher, or LoadRecord would stop short of the last fields. A two-point item takes 4
// + 4 + 32 + 1 + 1 + 4 + 4 + 2 = 52 bytes.
HRESULT DrawingItem::SaveRecord(IBinOutStream *stream, DWORD version) const
{
    if (!stream)
        return E_POINTER;
    Steps write;
    write([&] { return stream->WriteUInt32(version); })(
        [&] { return stream->WriteUInt32(static_cast<DWORD>(mPoints.size())); });
    for (const Point &p : mPoints)
        write([&] { return stream->WriteDouble(p.x); })([&] { return stream->WriteDouble(p.y); });
    write([&] { return stream->WriteUInt8(mLocked ? 1 : 0); })([&] {
        return stream->WriteUInt8(mHidden ? 1 : 0);
    })([&] { return stream->WriteUInt32(kItemReserved); })([&] { return stream->WriteUInt32(mLayer); })(
        [&] { return stream->WriteUInt16(mItemClass); });
    return write.Result();
}

HRESULT ReadRecordVersion(IBinInStream *stream, DWORD maxVersion, DWORD *version)
{
    if (!stream || !version)
        return E_POINTER;
    DWORD read = 0;
    if (const HRESULT hr = stream->ReadUInt32(&read); FAILED(hr))
        return hr;
    // *version is set only for an accepted number: with a maximum of 4, 1 to 4 pass while 0 and 5
    // fail.
    if (read == 0 || read > maxVersion)
        return E_FAIL;
    *version = read;
    return S_OK;
}

void UnionOfItems(const DrawingItemContainer &items, WorldRect &rect)
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const WorldRect bounds = items[i]->UpdateTotalBounds();
        // The first item replaces the caller's rectangle, so its earlier content never enters the
        // union.
        rect = i == 0 ? bounds : rect.United(bounds);
    }
}

// The found items keep their order, and kNoClass picks those without a class.
DrawingItemContainer ItemsOfClass(const DrawingItemContainer &items, WORD index)
{
    DrawingItemContainer found;
    for (const COMPtr<DrawingItem> &item : items)
        if (item->ItemClass() == index)
            found.push_back(item);
    return found;
}

DrawingItem *AsDrawingItem(IUnknown *object)
{
    // No reference is added, so the result is valid only while the caller keeps the object alive;
    // null gives null.
    return dynamic_cast<DrawingItem *>(object);
}
