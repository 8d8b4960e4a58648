/*
 * Implements a ring buffer that owns one reference per queued pointer and releases it when the
 * entry is popped or the queue is cleared or destroyed.
 */
#include "host/macros/QueueIUnknown.h"

namespace {
constexpr unsigned kFirstCapacity = 4;
} // namespace

QueueIUnknown::~QueueIUnknown()
{
    Clear();
}

unsigned QueueIUnknown::Count() const
{
    // Once wrapped, capacity 4 with read 3 and write 1 gives 4 - 3 + 1 = 2.
    return mWrite >= mRead ? mWrite - mRead : mCapacity - mRead + mWrite;
}

void QueueIUnknown::grow()
{
    const unsigned capacity = mCapacity == 0 ? kFirstCapacity : mCapacity * 2;
    auto grown = std::make_unique<IUnknown *[]>(capacity);
    const unsigned count = Count();
    for (unsigned i = 0; i < count; ++i)
        grown[i] = mSlots[(mRead + i) % mCapacity];
    mSlots = std::move(grown);
    mCapacity = capacity;
    mRead = 0;
    mWrite = count;
}

void QueueIUnknown::Push(IUnknown *entry)
{
    if (mCapacity == 0 || Count() + 1 >= mCapacity)
        grow();
    mSlots[mWrite] = entry;
    mWrite = (mWrite + 1) % mCapacity;
}

IUnknown *QueueIUnknown::Front() const
{
    return IsEmpty() ? nullptr : mSlots[mRead];
}

void QueueIUnknown::PopFront()
{
    if (IsEmpty())
        return;
    IUnknown *entry = mSlots[mRead];
    // The entry leaves the ring before its release, so code run by Release finds the queue already
    // advanced.
    mSlots[mRead] = nullptr;
    mRead = (mRead + 1) % mCapacity;
    if (entry)
        entry->Release();
}

void QueueIUnknown::Clear()
{
    while (!IsEmpty())
        PopFront();
}
