#pragma once
// The block-of-pointers core of the library's arrays: one contiguous block of pointer-sized slots,
// grown by a step or by doubling. What destroying an element means is left to the derived array
// (DestroyRange): plain, owning and reference-counting arrays share this core.

#include "platform/Types.h"

class CArrayVoidP
{
public:
    // A zero step becomes 8, so the array can always grow. The first initialSize slots are in use
    // and hold null.
    CArrayVoidP(DWORD capacity, DWORD initialSize, DWORD growStep, bool ownsElements, bool growByDoubling);
    CArrayVoidP(const CArrayVoidP &) = delete;
    CArrayVoidP &operator=(const CArrayVoidP &) = delete;
    // Frees the block; the elements are the derived array's business.
    virtual ~CArrayVoidP();

    // Moves the slots in use into a new block of newCapacity slots (not below the count).
    virtual void Reallocate(DWORD newCapacity);
    // Destroys the elements of slots [from, to), highest first.
    virtual void DestroyRange(DWORD from, DWORD to) = 0;

    void Add(void *element);
    // False when index > count; an index equal to count appends.
    bool InsertAt(DWORD index, void *element);
    // False unless from < to <= count. With destroy and the owning flag the elements are destroyed
    // first; the slots above close the gap.
    bool RemoveRange(DWORD from, DWORD to, bool destroy);
    // Removes the first slot holding the element (destroying it when the array owns its elements).
    bool Remove(void *element);
    // Index of the first slot holding the element, or -1.
    LONG Find(const void *element) const;
    // Destroys every element through DestroyRange and empties the array; the block stays.
    void RemoveAll();
    // The address of the slot at index, growing the array to index + 1 slots when needed.
    void **ElementAt(DWORD index);
    // Grows with null slots, or shrinks (destroying the elements cut off); a block that would be
    // less than a quarter used is halved.
    void SetSize(DWORD size);
    // Appends the other array's pointers; no element is destroyed or counted.
    void AppendArray(const CArrayVoidP &other);
    // Inserts the source's slots [from, to) at index at. False unless at <= count, from < to and
    // to <= the source's count. With move and the owning flag the source's slots are cleared.
    bool InsertRange(DWORD at, CArrayVoidP &source, DWORD from, DWORD to, bool move);

    DWORD GetSize() const { return mCount; }
    DWORD GetCapacity() const { return mCapacity; }
    DWORD GetGrowStep() const { return mGrowStep; }
    bool OwnsElements() const { return mOwnsElements; }
    void *const *Begin() const { return mData; }
    void *const *End() const { return mData + mCount; }
    // The index is not tested.
    void *operator[](DWORD index) const { return mData[index]; }

protected:
    void **Slots() const { return mData; }
    // Removes count slots from index on without destroying their elements.
    void CloseGap(DWORD index, DWORD count);
    // Appends count pointers with AppendArray's growth rule.
    void AppendSlots(DWORD count, void *const *slots);

private:
    void Grow();
    void GrowTo(DWORD size);

    DWORD mCapacity;
    void **mData;
    DWORD mCount = 0;
    DWORD mGrowStep;
    bool mOwnsElements;
    bool mGrowByDoubling;
};
