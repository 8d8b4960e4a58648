#pragma once
// A first-in first-out queue of interface pointers in a growable ring buffer. One slot always stays
// free, so a push that would fill the block first grows it to twice its capacity (4 when it has
// none), copying the entries in queue order to the start of the new block.

#include "platform/Unknown.h"

#include <memory>

class QueueIUnknown
{
public:
    QueueIUnknown() = default;
    QueueIUnknown(const QueueIUnknown &) = delete;
    QueueIUnknown &operator=(const QueueIUnknown &) = delete;
    // Releases every entry.
    ~QueueIUnknown();

    // Appends the pointer, taking over the caller's reference.
    void Push(IUnknown *entry);
    // The front entry without a reference of its own; null when empty.
    IUnknown *Front() const;
    // Releases the front entry; nothing when empty.
    void PopFront();
    void Clear();

    bool IsEmpty() const { return mRead == mWrite; }
    unsigned Count() const;
    unsigned Capacity() const { return mCapacity; }
    // Slot positions, for seeing where the ring wraps.
    unsigned ReadPosition() const { return mRead; }
    unsigned WritePosition() const { return mWrite; }

private:
    void grow();

    std::unique_ptr<IUnknown *[]> mSlots;
    unsigned mCapacity = 0;
    unsigned mRead = 0;
    unsigned mWrite = 0;
};

// The queue of one interface type; entries go in and come out as I.
template <class I> class COMQueue : public QueueIUnknown
{
public:
    void Push(I *entry) { QueueIUnknown::Push(entry); }
    I *Front() const { return static_cast<I *>(QueueIUnknown::Front()); }
};
