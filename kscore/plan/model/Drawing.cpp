/*
 * Keeps an ordered list of drawing items and adds, removes, selects, finds, moves, loads and saves
 * them. Beside the list stand a list of live items and a cached extent, and a method that changes
 * which items are held has to bring both into line. Area, selection, redraw and update notices go
 * to the plain observers, while item additions and removals go to the interface observers.
 * RemoveItems answers the items with their old places, and InsertItems takes that same form to put
 * them back. BeginUpdate and EndUpdate nest through a depth count that signals at the outermost
 * pair.
 */
#include "kscore/plan/model/Drawing.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <unordered_set>

namespace {
constexpr WORD kScaleVersion = 1;
} // namespace

Drawing::Drawing(DrawingItemContainer items) : mItems(std::move(items))
{
    for (const COMPtr<DrawingItem> &item : mItems)
        item->CollectLive(mLive);
}

// Clones the items, so the live list is collected from the clones; the source's list would point
// at items this drawing does not hold. The layer is set on each clone by hand, and observers are
// not carried over.
Drawing::Drawing(const Drawing &source)
    : mActiveLayer(source.mActiveLayer), mOrigin(source.mOrigin), mReference(source.mReference),
      mReferenceSet(source.mReferenceSet), mReserved(source.mReserved), mStreamer(source.mStreamer),
      mExtent(source.mExtent), mExtentValid(source.mExtentValid), mUpdateDepth(source.mUpdateDepth),
      mScale(source.mScale)
{
    for (const COMPtr<DrawingItem> &item : source.mItems)
    {
        COMPtr<DrawingItem> copy = item->Clone();
        copy->SetLayer(item->Layer());
        copy->CollectLive(mLive);
        mItems.push_back(std::move(copy));
    }
}

void Drawing::AssignFrom(const Drawing &source)
{
    // Going through a full copy means the old items stay until every clone is made. The items and
    // the live list come from the same copy, so they refer to the same objects. The update depth
    // stays this drawing's own, as it counts calls made on it.
    const Drawing copy(source);
    mItems = copy.mItems;
    mLive = copy.mLive;
    mOrigin = source.mOrigin;
    mReference = source.mReference;
    mReferenceSet = source.mReferenceSet;
    mExtentValid = false;
}

// The items, the live list and the observers stay. mReference keeps its value too, but
// MoveToReference passes over it while mReferenceSet is false.
void Drawing::Reset()
{
    mUpdateDepth = 0;
    mOrigin = {};
    mReferenceSet = false;
    mReserved = false;
    mExtentValid = false;
}

int Drawing::IndexOf(const DrawingItem *item) const
{
    const auto it =
        std::find_if(mItems.begin(), mItems.end(), [item](const auto &i) { return i.get() == item; });
    return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
}

void Drawing::AddItem(DrawingItem *item, bool notify)
{
    // The layer is set here because InsertItem leaves it alone, which Load relies on.
    item->MoveToLayer(mActiveLayer);
    InsertItem(mItems.size(), item, notify);
}

void Drawing::InsertItem(std::size_t place, DrawingItem *item, bool notify)
{
    COMPtr<DrawingItem> held(item);
    // A place past the end is cut back to it: place 9 in a list of 4 appends at 4.
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(std::min(place, mItems.size())), held);
    // A settled extent only has to grow for an addition; an unsettled one is left for GetExtent to
    // compute.
    if (mExtentValid)
        mExtent = mExtent.United(item->GetBounds());
    NotifyItemChanged(*item);
    item->CollectLive(mLive);
    if (notify)
        itemAdded(item);
    // An item put back selected (a removal undone) joins the selection the observers show.
    if (item->IsSelected() || item->AnyAttachedSelected())
        NotifySelectionChanged();
}

bool Drawing::RemoveItem(DrawingItem *item, bool notify)
{
    const int i = IndexOf(item);
    if (i < 0)
        return false;
    COMPtr<DrawingItem> held(item);
    const WorldRect bounds = item->GetBounds();
    mItems.erase(mItems.begin() + i);
    notifyArea(bounds);
    item->RemoveLive(mLive);
    // Taking an item out can shrink the extent, which uniting cannot do, so it is computed anew on
    // the next GetExtent.
    mExtentValid = false;
    if (notify)
        itemRemoved(item);
    // A selected item taken out (an addition undone) leaves the selection: the observers let go of it.
    if (item->IsSelected() || item->AnyAttachedSelected())
        NotifySelectionChanged();
    return true;
}

DrawingItemContainer Drawing::AddItems(const DrawingItemContainer &items, DWORD layer, bool notify)
{
    // The items the drawing does not hold yet: a few are looked for one by one, many in one pass over the
    // drawing.
    constexpr std::size_t kFewItems = 16;
    // Given A, A, B with B already held, the set becomes A alone; the first A is added and erased,
    // and the second A and B are then skipped.
    std::unordered_set<const DrawingItem *> fresh;
    fresh.reserve(items.size());
    for (const COMPtr<DrawingItem> &item : items)
        if (item && (items.size() > kFewItems || !ContainsItem(item.get())))
            fresh.insert(item.get());
    if (items.size() > kFewItems)
        for (const COMPtr<DrawingItem> &held : mItems)
            fresh.erase(held.get());
    DrawingItemContainer added;
    added.reserve(fresh.size());
    mItems.reserve(mItems.size() + fresh.size());
    WorldRect area;
    bool haveArea = false;
    bool selectionJoined = false;
    for (const COMPtr<DrawingItem> &item : items)
    {
        // Erased once taken, so an item given twice joins once.
        if (!item || fresh.erase(item.get()) == 0)
            continue;
        item->MoveToLayer(layer == DrawingItem::kNoLayer ? mActiveLayer : layer);
        mItems.push_back(item);
        const WorldRect bounds = item->GetBounds();
        if (mExtentValid)
            mExtent = mExtent.United(bounds);
        for (const WorldRect &r : item->GetInvalidRects())
        {
            area = haveArea ? area.United(r) : r;
            haveArea = true;
        }
        item->CollectLive(mLive);
        selectionJoined = selectionJoined || item->IsSelected() || item->AnyAttachedSelected();
        added.push_back(item);
    }
    if (added.empty())
        return added;
    if (haveArea)
        notifyArea(area);
    // Told only after the whole batch is in the list, so an observer that looks at the drawing
    // finds all of it.
    if (notify)
        for (const COMPtr<DrawingItem> &item : added)
            itemAdded(item.get());
    // Items added selected (an undone removal done again) join the selection the observers show, once.
    if (selectionJoined)
        NotifySelectionChanged();
    return added;
}

// Answers the removed items in drawing order, not in the order given, each with its index from
// before the removal. Nulls and items not held are passed over.
Drawing::PlacedItems Drawing::RemoveItems(const DrawingItemContainer &items, bool notify)
{
    PlacedItems removed;
    // The drawing's last items, in their order (the undo of an add): cut off the end.
    const std::size_t tail = mItems.size() - std::min(mItems.size(), items.size());
    // With 10 items held and the last 3 given, tail is 7 and the places are 7, 8 and 9.
    if (!items.empty() && items.size() <= mItems.size() &&
        std::equal(
            items.begin(), items.end(), mItems.begin() + static_cast<std::ptrdiff_t>(tail),
            [](const COMPtr<DrawingItem> &a, const COMPtr<DrawingItem> &b) { return a.get() == b.get(); }))
    {
        removed.reserve(items.size());
        for (std::size_t i = tail; i < mItems.size(); ++i)
            removed.emplace_back(i, std::move(mItems[i]));
        mItems.resize(tail);
    }
    else
    {
        std::unordered_set<const DrawingItem *> wanted;
        wanted.reserve(items.size());
        for (const COMPtr<DrawingItem> &item : items)
            if (item)
                wanted.insert(item.get());
        DrawingItemContainer kept;
        kept.reserve(mItems.size());
        for (std::size_t i = 0; i < mItems.size(); ++i)
        {
            // Counting i over the old list keeps the places absolute: taking B and D from A B C D
            // records 1 and 3, not 1 and 2.
            if (wanted.erase(mItems[i].get()) != 0)
                removed.emplace_back(i, std::move(mItems[i]));
            else
                kept.push_back(std::move(mItems[i]));
        }
        mItems = std::move(kept);
    }
    if (removed.empty())
        return removed;
    mExtentValid = false;
    // The live items among them go from the live list in one pass as well.
    DrawingItemContainer live;
    for (const auto &[place, item] : removed)
        item->CollectLive(live);
    if (!live.empty())
    {
        std::unordered_set<const DrawingItem *> dead;
        for (const COMPtr<DrawingItem> &item : live)
            dead.insert(item.get());
        std::erase_if(mLive,
                      [&dead](const COMPtr<DrawingItem> &item) { return dead.count(item.get()) != 0; });
    }
    WorldRect area = removed.front().second->GetBounds();
    bool selectionLeft = false;
    for (const auto &[place, item] : removed)
    {
        area = area.United(item->GetBounds());
        selectionLeft = selectionLeft || item->IsSelected() || item->AnyAttachedSelected();
    }
    if (notify)
        for (const auto &[place, item] : removed)
            itemRemoved(item.get());
    notifyArea(area);
    // Selected items taken out (an addition undone) leave the selection: the observers let go of them, once.
    if (selectionLeft)
        NotifySelectionChanged();
    return removed;
}

// The places must rise and count in the finished list, as RemoveItems records them. Putting B at 1
// and D at 3 into A C first moves A over, adds B, moves C over, then adds D. A place past the end
// puts the item after what is left.
void Drawing::InsertItems(const PlacedItems &placed, bool notify)
{
    if (placed.empty())
        return;
    DrawingItemContainer merged;
    merged.reserve(mItems.size() + placed.size());
    std::size_t from = 0;
    WorldRect area = placed.front().second->GetBounds();
    bool selectionJoined = false;
    for (const auto &[place, item] : placed)
    {
        while (merged.size() < place && from < mItems.size())
            merged.push_back(std::move(mItems[from++]));
        merged.push_back(item);
        selectionJoined = selectionJoined || item->IsSelected() || item->AnyAttachedSelected();
        area = area.United(item->GetBounds());
        if (mExtentValid)
            mExtent = mExtent.United(item->GetBounds());
        item->CollectLive(mLive);
    }
    while (from < mItems.size())
        merged.push_back(std::move(mItems[from++]));
    // Until this line mItems is partly emptied, so the notices come after it.
    mItems = std::move(merged);
    notifyArea(area);
    if (notify)
        for (const auto &[place, item] : placed)
            itemAdded(item.get());
    // Items put back selected (a removal undone) join the selection the observers show, once.
    if (selectionJoined)
        NotifySelectionChanged();
}

namespace {
// The object's identity: two faces of one object answer the same IUnknown.
IUnknown *IdentityOf(IUnknown *object)
{
    // The reference taken for the query is given back before the return, so the result serves for
    // comparing and not for calls.
    return object ? COMPtr<IUnknown>(object, IID_IUnknown).get() : nullptr;
}
} // namespace

DrawingItem *Drawing::FindItemByOwner(IUnknown *owner) const
{
    // A null owner has no identity and so finds nothing, rather than the first item without an
    // owner.
    IUnknown *wanted = IdentityOf(owner);
    for (const COMPtr<DrawingItem> &item : mItems)
        if (wanted && IdentityOf(item->OwnerPtr()) == wanted)
            return item.get();
    return nullptr;
}

DrawingItemContainer Drawing::FindItemsByOwners(const std::vector<IUnknown *> &owners) const
{
    // The result follows the order of owners, then that of the drawing; an owner given twice
    // brings its items twice, and a null one brings none.
    DrawingItemContainer found;
    for (IUnknown *owner : owners)
        if (IUnknown *wanted = IdentityOf(owner))
            for (const COMPtr<DrawingItem> &item : mItems)
                if (IdentityOf(item->OwnerPtr()) == wanted)
                    found.push_back(item);
    return found;
}

WorldRect Drawing::GetExtent()
{
    // An empty drawing's extent stays unsettled, so that the first item added is not united with it; it is
    // none, not the extent of the items it last held.
    if (mItems.empty())
        return {};
    if (!mExtentValid)
    {
        mExtent = mItems[0]->GetBounds();
        for (const COMPtr<DrawingItem> &item : mItems)
            mExtent = mExtent.United(item->GetBounds());
        mExtentValid = true;
    }
    return mExtent;
}

DrawingItemContainer Drawing::GetSelection() const
{
    DrawingItemContainer selection;
    for (const COMPtr<DrawingItem> &item : mItems)
        item->CollectSelected(selection);
    return selection;
}

DrawingItemContainer Drawing::GetSelectedTopLevel() const
{
    DrawingItemContainer selection;
    for (const COMPtr<DrawingItem> &item : mItems)
        if (item->IsSelected())
            selection.push_back(item);
    return selection;
}

WorldRect Drawing::GetSelectionBounds() const
{
    WorldRect bounds;
    UnionOfItems(GetSelectedTopLevel(), bounds);
    return bounds;
}

bool Drawing::AnySelected() const
{
    return std::any_of(mItems.begin(), mItems.end(),
                       [](const auto &i) { return i->IsSelected() || i->AnyAttachedSelected(); });
}

std::size_t Drawing::CountSelected() const
{
    return GetSelection().size();
}

void Drawing::SelectAt(Point point, double t)
{
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        // Each item is asked, so overlapping items at the point can all be selected, unlike
        // FindItemAt, which stops at the first hit. The hit may be an attached item, and earlier
        // selections are kept.
        DrawingItem *hit = item->HitTest(point, t, true);
        if (hit && IsItemEditable(*hit) && !hit->IsSelected())
        {
            hit->SetSelected(true);
            NotifyItemChanged(*hit);
        }
    }
    NotifySelectionChanged();
}

void Drawing::SelectInRect(const WorldRect &rect)
{
    const WorldRect r = rect.Normalised();
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        if (r.Contains(item->GetBounds()) && IsItemEditable(*item.get()))
            item->SetSelected(true);
        // Attached bounds are relative to their item: a box from 1 to 2 on an item at 10 is tested
        // from 11 to 12.
        for (const COMPtr<DrawingItem> &attached : item->Attached())
            if (r.Contains(attached->GetBounds().Offset(item->Position())) && IsItemEditable(*attached.get()))
                attached->SetSelected(true);
    }
    notifyArea(rect);
    NotifySelectionChanged();
}

void Drawing::SelectAll()
{
    for (const COMPtr<DrawingItem> &item : mItems)
        if (!item->IsSelected() && IsItemEditable(*item.get()))
        {
            item->SetSelected(true);
            NotifyItemChanged(*item.get());
        }
    NotifySelectionChanged();
}

void Drawing::DeselectAll()
{
    for (const COMPtr<DrawingItem> &item : mItems)
        if (item->IsSelected() || item->AnyAttachedSelected())
        {
            item->Deselect(true);
            NotifyItemChanged(*item.get());
        }
    NotifySelectionChanged();
}

void Drawing::DeleteSelected()
{
    // Runs from the end so that an erase moves only items already visited. The test comes before
    // the decrement, so an empty list is never entered and the index stops at 0.
    for (std::size_t i = mItems.size(); i-- > 0;)
    {
        if (!mItems[i]->IsSelected())
            continue;
        COMPtr<DrawingItem> item = mItems[i];
        const WorldRect bounds = item->GetBounds();
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
        itemRemoved(item.get());
        notifyArea(bounds);
        item->RemoveLive(mLive);
        mExtentValid = false;
    }
    NotifySelectionChanged();
}

DrawingItem *Drawing::FindItemAt(Point point, double t, bool includeAttached)
{
    // Items are tried in list order, so the earliest one hit wins; the bounds test comes first and
    // spares the HitTest of items out of reach.
    for (const COMPtr<DrawingItem> &item : mItems)
        // Grown by the tolerance, or a horizontal or vertical line is never found.
        if (item->UpdateTotalBounds().Inflated(t, t).Contains(point))
            if (DrawingItem *hit = item->HitTest(point, t, includeAttached))
                return hit;
    return nullptr;
}

DrawingItem *Drawing::FindSelectedItemAt(Point point, double t)
{
    for (const COMPtr<DrawingItem> &item : mItems)
        if (item->IsSelected() && item->GetBounds().Contains(point))
            if (DrawingItem *hit = item->HitTest(point, t, false))
                return hit;
    return nullptr;
}

bool Drawing::SnapToItems(Point point, double tolerance, Point *out,
                          const DrawingItemContainer &passedOver) const
{
    Point best;
    double bestDistance = point.Length();
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        if (!item->GetBounds().Inflated(tolerance, tolerance).Contains(point))
            continue;
        if (std::any_of(passedOver.begin(), passedOver.end(),
                        [&](const COMPtr<DrawingItem> &other) { return other.get() == item.get(); }))
            continue;
        Point candidate;
        if (item->SnapPoint(point, tolerance, &candidate))
        {
            const double d = (candidate - point).Length();
            if (d < bestDistance)
            {
                best = candidate;
                bestDistance = d;
            }
        }
    }
    if (bestDistance >= tolerance)
        return false;
    *out = best;
    return true;
}

void Drawing::SetItemPositions(const DrawingItemContainer &items, const std::vector<Point> &positions)
{
    // Collects areas before and after the move, so that both the places left and the places
    // reached are redrawn.
    std::vector<WorldRect> areas;
    for (const COMPtr<DrawingItem> &item : items)
        for (const WorldRect &r : item->GetInvalidRects())
            areas.push_back(r);
    // The shorter list sets how many items move; with 3 items and 2 positions the third stays.
    for (std::size_t i = 0; i < items.size() && i < positions.size(); ++i)
        items[i]->MoveTo(positions[i]);
    for (const COMPtr<DrawingItem> &item : items)
        for (const WorldRect &r : item->GetInvalidRects())
            areas.push_back(r);
    NotifyAreasChanged(areas);
    mExtentValid = false;
}

void Drawing::ApplyDirections(const DrawingItemContainer &items, const std::vector<Point> &directions)
{
    for (std::size_t i = 0; i < items.size() && i < directions.size(); ++i)
        items[i]->SetDirection(directions[i]);
    NotifyItemsChanged(items);
}

void Drawing::SetItemTextSizes(const DrawingItemContainer &items, const std::vector<double> &sizes)
{
    for (std::size_t i = 0; i < items.size() && i < sizes.size(); ++i)
        items[i]->SetTextSize(sizes[i]);
    NotifyItemsChanged(items);
}

// Tells no observer and leaves the cached extent as it was, so both are left to the caller.
void Drawing::OffsetAllItems(Point d)
{
    for (const COMPtr<DrawingItem> &item : mItems)
        item->MoveTo(item->Position() + d);
}

void Drawing::MoveToReference()
{
    // A reference of (4, 2) gives a shift of (-4, -2), so an item at (5, 5) goes to (1, 3); with
    // none set, the centre of the extent goes to (0, 0).
    const Point d = mReferenceSet ? -mReference : -GetExtent().Centre();
    OffsetAllItems(d);
    if (mExtentValid)
        mExtent = mExtent.Offset(d);
    mExtentValid = false;
    // The reference moved with the items and now lies at (0, 0), so with it set a second call
    // shifts by nothing.
    mReference = {};
}

void Drawing::RotateAll(double radians)
{
    for (const COMPtr<DrawingItem> &item : mItems)
        item->RotatePoints(radians);
}

void Drawing::EndRotateAll()
{
    for (const COMPtr<DrawingItem> &item : mItems)
        if (item->IsRotating())
        {
            item->EndRotate();
            NotifyItemChanged(*item.get());
        }
}

// mObservers holds plain pointers and no references, so an observer has to be removed before it is
// destroyed.
bool Drawing::RemoveDrawingObserver(DrawingObserver *observer)
{
    const auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    if (it == mObservers.end())
        return false;
    mObservers.erase(it);
    return true;
}

HRESULT Drawing::RemoveObserver(IDrawingObserver *observer)
{
    // Compares the pointer itself and not the object's identity, so the caller has to pass the
    // same interface pointer it registered.
    const auto it = std::find_if(mInterfaceObservers.begin(), mInterfaceObservers.end(),
                                 [observer](const auto &o) { return o.get() == observer; });
    if (it == mInterfaceObservers.end())
        return E_FAIL;
    mInterfaceObservers.erase(it);
    return S_OK;
}

void Drawing::notifyArea(const WorldRect &area)
{
    // Runs over the list itself and not a copy, so an observer must not register or leave during
    // the call.
    for (DrawingObserver *observer : mObservers)
        observer->OnAreaChanged(area);
}

void Drawing::itemAdded(DrawingItem *item)
{
    // Works on a copy, so an observer may leave during the call; the copy's references keep it
    // alive until the loop ends, and one that left before its turn is still told.
    const auto observers = mInterfaceObservers;
    for (const COMPtr<IDrawingObserver> &observer : observers)
        observer->ItemAdded(item);
}

void Drawing::itemRemoved(DrawingItem *item)
{
    const auto observers = mInterfaceObservers;
    for (const COMPtr<IDrawingObserver> &observer : observers)
        observer->ItemRemoved(item);
}

void Drawing::NotifyItemChanged(const DrawingItem &item)
{
    NotifyAreasChanged(item.GetInvalidRects());
}

void Drawing::NotifyItemsChanged(const DrawingItemContainer &items)
{
    for (const COMPtr<DrawingItem> &item : items)
        NotifyItemChanged(*item.get());
}

void Drawing::NotifyAreasChanged(const std::vector<WorldRect> &areas)
{
    for (const WorldRect &area : areas)
        notifyArea(area);
}

void Drawing::NotifyRedraw()
{
    for (DrawingObserver *observer : mObservers)
        observer->OnRedraw();
}

void Drawing::NotifyPointChanged(Point point, std::int32_t pixels)
{
    for (DrawingObserver *observer : mObservers)
        observer->OnPointChanged(point, pixels);
}

void Drawing::NotifySelectionChanged()
{
    for (DrawingObserver *observer : mObservers)
        observer->OnSelectionChanged();
}

void Drawing::BeginUpdate()
{
    // Begin, Begin, End, End sends false at the first call and true at the last; the two between
    // only change the depth.
    if (mUpdateDepth++ == 0)
        for (DrawingObserver *observer : mObservers)
            observer->OnUpdatesEnabled(false);
}

void Drawing::EndUpdate()
{
    if (mUpdateDepth == 0)
        return;
    if (--mUpdateDepth == 0)
        for (DrawingObserver *observer : mObservers)
            observer->OnUpdatesEnabled(true);
}

namespace {
ORX::String Fixed(double v, int decimals, const char *unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, v, unit);
    return ORX::String(text);
}
} // namespace

ORX::String Drawing::FormatX(double x) const
{
    // Positions are shown from the origin, so x 12.5 with an origin at 10 reads 2.500 m, while
    // FormatLength takes no origin.
    return Fixed(x - mOrigin.x, 3, " m");
}

ORX::String Drawing::FormatY(double y) const
{
    return Fixed(y - mOrigin.y, 3, " m");
}

ORX::String Drawing::FormatLength(double v)
{
    return Fixed(v, 3, " m");
}

ORX::String Drawing::FormatAngle(double radians)
{
    return Fixed(radians * 180.0 / std::numbers::pi, 1, " deg");
}

HRESULT Drawing::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = ReadRecordVersion(stream, kVersion, &version);
    if (FAILED(hr))
        return hr;
    // The header goes into locals first, so a failure up to the count check leaves the drawing
    // unchanged. After that the members change as reading goes on, and a failing item leaves those
    // before it in the list. Items already held are kept, with the read ones put after them.
    double reference[2] = {};
    std::uint8_t referenceSet = 0;
    std::uint8_t reserved = 0;
    DWORD count = 0;
    hr = stream->ReadBytes(reference, sizeof reference);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt8(&referenceSet);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt8(&reserved);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt32(&count);
    if (FAILED(hr))
        return hr;
    // The count comes from the stream, so it is bounded before it drives the loop.
    if (count > kMaxItems)
        return E_FAIL;
    mReference = {reference[0], reference[1]};
    mReferenceSet = referenceSet != 0;
    mReserved = reserved != 0;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IDrawingItem> read;
        hr = stream->ReadSharedObject(IDrawingItem::iid, read.putVoid());
        if (FAILED(hr))
            return hr;
        DrawingItem *item = AsDrawingItem(read.get());
        if (!item)
            return E_FAIL;
        // Owner references lie between the items only when a streamer was set on saving, so
        // loading needs one under the same condition or the reads fall out of step.
        if (mStreamer)
        {
            COMPtr<IUnknown> owner;
            hr = mStreamer->LoadItemRef(stream, owner.put());
            if (FAILED(hr))
                return hr;
            item->SetOwner(owner.get());
        }
        // Read items keep the layer of their record.
        InsertItem(mItems.size(), item, false);
    }
    // Records below version 2 end after the items and leave mScale as it was.
    if (version >= 2)
    {
        WORD scaleVersion = 0;
        WORD kind = 0;
        double value = 0.0;
        hr = stream->ReadUInt16(&scaleVersion);
        if (SUCCEEDED(hr))
            hr = stream->ReadUInt16(&kind);
        if (SUCCEEDED(hr))
            hr = stream->ReadDouble(&value);
        if (FAILED(hr))
            return hr;
        mScale = {kind, value};
    }
    NotifyRedraw();
    return S_OK;
}

HRESULT Drawing::Save(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    // Load reads the fields in this same order, so a change here has to be matched there, with a
    // new version.
    const double reference[2] = {mReference.x, mReference.y};
    HRESULT hr = stream->WriteUInt32(kVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteBytes(reference, sizeof reference);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt8(mReferenceSet ? 1 : 0);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt8(mReserved ? 1 : 0);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(static_cast<DWORD>(mItems.size()));
    // After a failure the loop runs on but writes nothing more, and the first error is what the
    // caller gets.
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        if (SUCCEEDED(hr))
            hr = stream->WriteSharedPersistObject(static_cast<IPersistObject *>(item.get()));
        if (SUCCEEDED(hr) && mStreamer)
            hr = mStreamer->SaveItemRef(stream, item->OwnerPtr());
    }
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt16(kScaleVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt16(static_cast<WORD>(mScale.kind));
    if (SUCCEEDED(hr))
        hr = stream->WriteDouble(mScale.value);
    return hr;
}
