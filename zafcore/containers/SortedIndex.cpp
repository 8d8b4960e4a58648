#include "zafcore/containers/SortedIndex.h"

#include <algorithm>
#include <iterator>

SortedIndex::SortedIndex(Index &master) : Index(master.Store()), mMaster(master)
{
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
    if (mComparer)
    {
        // One sort gives the order of putting the master's objects in one by one, without the moves that
        // cost the square of their count. Put in one by one, each goes after every object that sorts before
        // it and in front of the last one equal to it: a run of equal objects stands in the master's order
        // but for its first, which ends the run.
        const auto compare = [this](ObjectHandle a, ObjectHandle b) {
            return Compare(Store().Get(a), Store().Get(b));
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](ObjectHandle a, ObjectHandle b) { return compare(a, b) < 0; });
        for (auto run = order.begin(); run != order.end();)
        {
            auto end = std::next(run);
            while (end != order.end() && compare(*run, *end) == 0)
                ++end;
            std::rotate(run, std::next(run), end);
            run = end;
        }
    }
    SetOrder(std::move(order));
}
