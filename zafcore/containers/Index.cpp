/*
 * Keeps a sequence of store handles and its reverse map in step and reports changes to observers.
 * Edits of one or two positions ask the validator when one is set, update store and order as
 * needed, and notify last, so that observers read the finished state. SetCount, Clear and Reorder
 * ask no validator and end in one reset. InsertHandle, RemoveHandle and SetOrder leave the store
 * alone, which lets a derived index share it.
 */
#include "zafcore/containers/Index.h"

#include <algorithm>

bool Index::Append(IUnknown *object)
{
    if (mValidator && !mValidator->CanInsert(Count(), object))
        return false;
    // The initializer runs only once the validator has agreed, and before the store's observers
    // see the object.
    if (mInitializer)
        mInitializer->InitializeItem(object);
    const ObjectHandle handle = mStore.Add(object);
    const DWORD position = Count();
    InsertHandle(position, handle);
    SendInserted(position, handle, object);
    return true;
}

bool Index::Replace(DWORD position, IUnknown *object)
{
    if (position >= Count())
        return false;
    const ObjectHandle oldHandle = mOrder[position];
    if (mValidator && !mValidator->CanReplace(position, mStore.Get(oldHandle), object))
        return false;
    const COMPtr<IUnknown> oldObject = mStore.Remove(oldHandle);
    const ObjectHandle newHandle = mStore.Add(object);
    // The store reuses its highest free slot, so the new handle may equal the old: with handles 0
    // to 4 in use, replacing 2 frees it and gets 2 back. Clearing the old entry after setting the
    // new one would then hide the new object.
    SetPositionOf(oldHandle, -1);
    mOrder[position] = newHandle;
    SetPositionOf(newHandle, static_cast<LONG>(position));
    SendReplaced(position, oldHandle, oldObject.get(), newHandle, object);
    return true;
}

void Index::SetCount(DWORD count)
{
    // A count at or below the present one removes nothing, yet the reset is still sent.
    while (Count() < count)
        InsertHandle(Count(), mStore.Add(nullptr));
    SendReset();
}

bool Index::Swap(DWORD position1, DWORD position2)
{
    if (position1 >= Count() || position2 >= Count())
        return false;
    IUnknown *object1 = GetAt(position1);
    IUnknown *object2 = GetAt(position2);
    if (mValidator && !mValidator->CanSwap(position1, object1, position2, object2))
        return false;
    // Only the handles trade places, the objects stay in their slots. position1 now shows object2,
    // so the notifications below carry the objects crosswise.
    std::swap(mOrder[position1], mOrder[position2]);
    SetPositionOf(mOrder[position1], static_cast<LONG>(position1));
    SetPositionOf(mOrder[position2], static_cast<LONG>(position2));
    SendChanged(position1, mOrder[position1], object2, kWholeItemChanged);
    SendChanged(position2, mOrder[position2], object1, kWholeItemChanged);
    return true;
}

bool Index::InsertAt(DWORD position, IUnknown *object)
{
    if (position > Count())
        return false;
    if (mValidator && !mValidator->CanInsert(position, object))
        return false;
    const ObjectHandle handle = mStore.Add(object);
    InsertHandle(position, handle);
    SendInserted(position, handle, object);
    return true;
}

IUnknown *Index::GetAt(DWORD position) const
{
    // Null is also the answer for a null object stored at a valid position.
    return position < Count() ? mStore.Get(mOrder[position]) : nullptr;
}

void Index::GetAt(DWORD position, IUnknown **out) const
{
    *out = GetAt(position);
    if (*out)
        (*out)->AddRef();
}

LONG Index::IndexOf(IUnknown *object) const
{
    for (DWORD position = 0; position < Count(); ++position)
        if (mStore.Get(mOrder[position]) == object)
            return static_cast<LONG>(position);
    return -1;
}

void Index::Clear()
{
    // Order and map go first, so that store observers and objects being released find the index
    // empty. Old map entries would also be wrong for the emptied store, which hands out handles
    // from 0 again.
    mOrder.clear();
    mPositions.clear();
    mStore.Clear();
    SendReset();
}

bool Index::RemoveAt(DWORD position, IUnknown **out)
{
    *out = nullptr;
    if (position >= Count())
        return false;
    const ObjectHandle handle = mOrder[position];
    if (mValidator && !mValidator->CanRemove(position, mStore.Get(handle)))
        return false;
    // The position closes before the store frees the handle, so that it does not show a free slot
    // while the store's observers run.
    RemoveHandle(position);
    COMPtr<IUnknown> object = mStore.Remove(handle);
    SendRemoved(position, handle, object.get());
    *out = object.detach();
    return true;
}

bool Index::RemoveAt(DWORD position)
{
    COMPtr<IUnknown> object;
    // The virtual overload does the work, so a derived index's way of removing applies here too.
    return RemoveAt(position, object.put());
}

bool Index::Reorder(DWORD count, IUnknown *const *objects)
{
    if (count != Count() || (count > 0 && !objects))
        return false;
    // Each object takes the first shown position holding it that no earlier object took.
    std::vector<bool> taken(count, false);
    std::vector<ObjectHandle> order;
    order.reserve(count);
    for (DWORD i = 0; i < count; ++i)
    {
        DWORD position = 0;
        // Duplicates are told apart by position: with A, B, A under handles 5, 6, 7, the request
        // A, A, B gives 5, 7, 6. Finding a different position for each object proves the request a
        // permutation.
        while (position < count && (taken[position] || mStore.Get(mOrder[position]) != objects[i]))
            ++position;
        if (position == count)
            return false;
        taken[position] = true;
        order.push_back(mOrder[position]);
    }
    SetOrder(std::move(order));
    SendReset();
    return true;
}

void Index::NotifyChanged(DWORD position, DWORD hint)
{
    if (position < Count())
        SendChanged(position, mOrder[position], GetAt(position), hint);
}

void Index::NotifyReset()
{
    SendReset();
}

void Index::NotifyHandleChanged(ObjectHandle handle, DWORD hint)
{
    const LONG position = PositionOf(handle);
    if (position >= 0)
        NotifyChanged(static_cast<DWORD>(position), hint);
}

void Index::Resume()
{
    // The count is unsigned: taking 1 from 0 would wrap and silence the index.
    if (mSuspended == 0)
        return;
    if (--mSuspended == 0)
        SendReset();
}

void Index::AddObserver(IndexObserver *observer)
{
    mObservers.push_back(observer);
}

void Index::RemoveObserver(IndexObserver *observer)
{
    auto found = std::find(mObservers.begin(), mObservers.end(), observer);
    if (found != mObservers.end())
        mObservers.erase(found);
}

LONG Index::PositionOf(ObjectHandle handle) const
{
    return handle < mPositions.size() ? mPositions[handle] : -1;
}

void Index::InsertHandle(DWORD position, ObjectHandle handle)
{
    mOrder.insert(mOrder.begin() + position, handle);
    Renumber(position);
}

void Index::RemoveHandle(DWORD position)
{
    // Has to precede the erase, after which this position no longer names the removed handle.
    SetPositionOf(mOrder[position], -1);
    mOrder.erase(mOrder.begin() + position);
    Renumber(position);
}

void Index::SetOrder(std::vector<ObjectHandle> order)
{
    mOrder = std::move(order);
    // Handles absent from the new order must fall back to -1.
    mPositions.clear();
    Renumber(0);
}

void Index::SendReset()
{
    Send([](IndexObserver *observer) { observer->OnReset(); });
}

void Index::SendInserted(DWORD position, ObjectHandle handle, IUnknown *object)
{
    Send([&](IndexObserver *observer) { observer->OnInserted(position, handle, object); });
}

void Index::SendRemoved(DWORD position, ObjectHandle handle, IUnknown *object)
{
    Send([&](IndexObserver *observer) { observer->OnRemoved(position, handle, object); });
}

void Index::SendChanged(DWORD position, ObjectHandle handle, IUnknown *object, DWORD hint)
{
    Send([&](IndexObserver *observer) { observer->OnChanged(position, handle, object, hint); });
}

void Index::SendReplaced(DWORD position, ObjectHandle oldHandle, IUnknown *oldObject, ObjectHandle newHandle,
                         IUnknown *newObject)
{
    Send([&](IndexObserver *observer) {
        observer->OnReplaced(position, oldHandle, oldObject, newHandle, newObject);
    });
}

template <class Call> void Index::Send(const Call &call)
{
    // What is dropped here is not queued; the reset from Resume stands in for it.
    if (mSuspended > 0)
        return;
    // An observer may leave (or another join) while it is told; one that left is not told again.
    for (IndexObserver *observer : std::vector(mObservers))
        if (std::find(mObservers.begin(), mObservers.end(), observer) != mObservers.end())
            call(observer);
}

void Index::Renumber(DWORD first)
{
    for (DWORD position = first; position < Count(); ++position)
        SetPositionOf(mOrder[position], static_cast<LONG>(position));
}

void Index::SetPositionOf(ObjectHandle handle, LONG position)
{
    // Handles passed over by the growth read as not shown: from size 3, setting handle 5 makes
    // entries 3 and 4 -1.
    if (handle >= mPositions.size())
        mPositions.resize(handle + 1, -1);
    mPositions[handle] = position;
}
