/*
 * Holds a second order over the master's store and keeps it sorted by listening to the master.
 * Append and RemoveAt only pass the edit on; the view changes when the master's notification comes
 * back, so while the master is suspended it waits for the reset. Fill sorts everything at once,
 * InsertPosition places one object, and both follow the same rule for equal objects. The master
 * must outlive the view, whose destructor still calls it.
 */
#include "zafcore/containers/SortedIndex.h"

#include "zaf/interfaces/IContainerSortKeys.h"

#include <algorithm>
#include <iterator>

namespace {
// Sorts the items by the comparison (negative: a before b) into the order that putting them into a view one
// by one gives, without the moves that cost the square of their count: each goes after every item that
// sorts before it and in front of the last one equal to it, so a run of equal items stands in their first
// order but for its first, which ends the run.
template <class Item, class Comparison> void InsertedOneByOne(std::vector<Item> &items, Comparison compare)
{
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item &a, const Item &b) { return compare(a, b) < 0; });
    for (auto run = items.begin(); run != items.end();)
    {
        auto end = std::next(run);
        while (end != items.end() && compare(*run, *end) == 0)
            ++end;
        // Equal items a, b, c become b, c, a, as single insertions give: a, then b a, then b c a.
        std::rotate(run, std::next(run), end);
        run = end;
    }
}
} // namespace

SortedIndex::SortedIndex(Index &master) : Index(master.Store()), mMaster(master)
{
    // Fill rather than Rebuild, as nobody observes the view yet. No comparer is set, so this
    // copies the master's order.
    Fill();
    mMaster.AddObserver(this);
}

SortedIndex::~SortedIndex()
{
    mMaster.RemoveObserver(this);
}

void SortedIndex::SetComparer(IContainerCompare *comparer)
{
    mComparer = comparer;
    Rebuild();
    SendReset();
}

bool SortedIndex::Append(IUnknown *object)
{
    return mMaster.Append(object);
}

LONG SortedIndex::IndexOf(IUnknown *object) const
{
    if (mComparer && Count() > 0)
    {
        // Equal objects stand together; the object is looked for among those around the found place.
        const DWORD found = InsertPosition(object);
        // The found place is in front of the last equal object, so this loop sees that one and the
        // next loop the rest of the run.
        for (DWORD position = found; position < Count() && Compare(object, GetAt(position)) == 0; ++position)
            if (GetAt(position) == object)
                return static_cast<LONG>(position);
        for (DWORD position = found; position-- > 0 && Compare(object, GetAt(position)) == 0;)
            if (GetAt(position) == object)
                return static_cast<LONG>(position);
    }
    // No comparer, or one that does not order the object where it stands.
    return Index::IndexOf(object);
}

void SortedIndex::Clear()
{
    // Index::Clear would empty the store shared with the master.
    SetOrder({});
    SendReset();
}

bool SortedIndex::RemoveAt(DWORD position, IUnknown **out)
{
    *out = nullptr;
    if (position >= Count())
        return false;
    const LONG masterPosition = mMaster.PositionOf(HandleAt(position));
    return masterPosition >= 0 && mMaster.RemoveAt(static_cast<DWORD>(masterPosition), out);
}

void SortedIndex::NotifyReset()
{
    mMaster.NotifyReset();
}

void SortedIndex::OnReset()
{
    Rebuild();
}

void SortedIndex::OnInserted(DWORD position, ObjectHandle handle, IUnknown *object)
{
    // The master's position may lie beyond a view that was cleared: a master of 5 appends at 5,
    // the empty view at 0.
    const DWORD at = mComparer ? InsertPosition(object) : std::min(position, Count());
    InsertHandle(at, handle);
    SendInserted(at, handle, object);
}

void SortedIndex::OnRemoved(DWORD, ObjectHandle handle, IUnknown *object)
{
    const LONG position = PositionOf(handle);
    if (position < 0)
        return;
    RemoveHandle(static_cast<DWORD>(position));
    SendRemoved(static_cast<DWORD>(position), handle, object);
}

void SortedIndex::OnChanged(DWORD, ObjectHandle handle, IUnknown *object, DWORD hint)
{
    const LONG shown = PositionOf(handle);
    if (shown < 0)
        return;
    const DWORD position = static_cast<DWORD>(shown);
    // A changed object stays put while it fits between its neighbours: in 1, 4, 6, a 4 that
    // becomes 5 sends a change, one that becomes 7 causes a rebuild with its reset.
    if (mComparer && ((position > 0 && Compare(GetAt(position - 1), object) > 0) ||
                      (position + 1 < Count() && Compare(GetAt(position + 1), object) < 0)))
        Rebuild();
    else
        SendChanged(position, handle, object, hint);
}

void SortedIndex::OnReplaced(DWORD, ObjectHandle, IUnknown *, ObjectHandle, IUnknown *)
{
    Rebuild();
}

LONG SortedIndex::Compare(IUnknown *a, IUnknown *b) const
{
    LONG result = 0;
    // A failed comparison counts as equal. mComparer must be set here, so callers test it first.
    if (FAILED(mComparer->Compare(a, b, &result)))
        return 0;
    return result;
}

DWORD SortedIndex::InsertPosition(IUnknown *object) const
{
    const std::vector<ObjectHandle> &order = Order();
    if (order.empty())
        return 0;
    auto objectAt = [&](DWORD position) { return Store().Get(order[position]); };
    DWORD lo = 0;
    DWORD hi = static_cast<DWORD>(order.size()) - 1;
    while (lo < hi)
    {
        // Rounded up because lo moves to mid: with lo 0 and hi 1, rounding down could loop
        // forever. In 1, 3, 3, 5 a new 3 ends at lo 2 and goes there; a 4 also ends at 2 but,
        // being greater, goes to 3.
        const DWORD mid = (lo + hi + 1) / 2;
        if (Compare(object, objectAt(mid)) < 0)
            hi = mid - 1;
        else
            lo = mid;
    }
    return Compare(objectAt(lo), object) < 0 ? lo + 1 : lo;
}

void SortedIndex::Rebuild()
{
    Fill();
    SendReset();
}

void SortedIndex::Fill()
{
    std::vector<ObjectHandle> order;
    order.reserve(mMaster.Count());
    for (DWORD position = 0; position < mMaster.Count(); ++position)
        order.push_back(mMaster.HandleAt(position));
    if (mComparer && !SortByKeys(order))
        InsertedOneByOne(order, [this](ObjectHandle a, ObjectHandle b) {
            return Compare(Store().Get(a), Store().Get(b));
        });
    SetOrder(std::move(order));
}

bool SortedIndex::SortByKeys(std::vector<ObjectHandle> &order) const
{
    const COMPtr<IContainerSortKeys> keys = QueryAs<IContainerSortKeys>(mComparer.get());
    if (!keys)
        return false;
    struct Keyed
    {
        ObjectHandle handle;
        bool hasKey;
        ORX::String key;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(order.size());
    for (ObjectHandle handle : order)
    {
        ORX::String key;
        const HRESULT hr = keys->GetSortKey(Store().Get(handle), &key);
        // Only keyed has been filled so far, so order is untouched and Fill can sort by comparison
        // instead.
        if (FAILED(hr))
            return false;
        keyed.push_back({handle, hr == S_OK, std::move(key)});
    }
    const LONG direction = keys->IsDescending() ? -1 : 1;
    InsertedOneByOne(keyed, [direction](const Keyed &a, const Keyed &b) -> LONG {
        // Objects without a key go last, or first when descending, and count as equal to each
        // other. The result must agree with Compare, which later insertions and searches use on
        // this order.
        if (a.hasKey != b.hasKey)
            return (a.hasKey ? -1 : 1) * direction;
        return a.hasKey ? a.key.Compare(b.key) * direction : 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].handle;
    return true;
}
