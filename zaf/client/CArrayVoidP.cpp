/*
 * Keeps a block of untyped pointers and moves it to a larger or smaller one as the count changes.
 * Reallocate replaces the block and the capacity but not the count, so its callers set the count
 * themselves. Elements are destroyed through DestroyRange while their slots still hold them, and
 * only then are the slots dropped.
 */
#include "zaf/client/CArrayVoidP.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr DWORD kDefaultStep = 8;
} // namespace

CArrayVoidP::CArrayVoidP(DWORD capacity, DWORD initialSize, DWORD growStep, bool ownsElements,
                         bool growByDoubling)
    : mCapacity(capacity), mData(new void *[capacity]), mGrowStep(growStep ? growStep : kDefaultStep),
      mOwnsElements(ownsElements), mGrowByDoubling(growByDoubling)
{
    // Reallocate is virtual, but a call made during construction runs this class's version.
    GrowTo(initialSize);
}

CArrayVoidP::~CArrayVoidP()
{
    delete[] mData;
}

void CArrayVoidP::Reallocate(DWORD newCapacity)
{
    newCapacity = std::max(newCapacity, mCount);
    void **data = new void *[newCapacity];
    std::copy(mData, mData + mCount, data);
    delete[] mData;
    mData = data;
    mCapacity = newCapacity;
}

void CArrayVoidP::Grow()
{
    // The step as lower bound lets doubling start from a capacity of 0.
    Reallocate(mGrowByDoubling ? std::max(2 * mCapacity, mGrowStep) : mCapacity + mGrowStep);
}

void CArrayVoidP::GrowTo(DWORD size)
{
    if (size <= mCount)
        return;
    if (size > mCapacity)
    {
        // The next multiple of the step above size: with step 8, size 20 gives 24 and size 8 gives
        // 16.
        const DWORD target = (size / mGrowStep + 1) * mGrowStep;
        Reallocate(mGrowByDoubling ? std::max(2 * mCapacity, target) : target);
    }
    std::fill(mData + mCount, mData + size, nullptr);
    mCount = size;
}

void CArrayVoidP::Add(void *element)
{
    if (mCount == mCapacity)
        Grow();
    mData[mCount++] = element;
}

bool CArrayVoidP::InsertAt(DWORD index, void *element)
{
    if (index > mCount)
        return false;
    if (mCount == mCapacity)
        Grow();
    // Copies from the top down because the ranges overlap; a forward copy would overwrite slots
    // not yet moved.
    std::copy_backward(mData + index, mData + mCount, mData + mCount + 1);
    mData[index] = element;
    ++mCount;
    return true;
}

void CArrayVoidP::CloseGap(DWORD index, DWORD count)
{
    std::copy(mData + index + count, mData + mCount, mData + index);
    mCount -= count;
}

bool CArrayVoidP::RemoveRange(DWORD from, DWORD to, bool destroy)
{
    if (from >= to || to > mCount)
        return false;
    if (mOwnsElements && destroy)
        DestroyRange(from, to);
    CloseGap(from, to - from);
    return true;
}

bool CArrayVoidP::Remove(void *element)
{
    const LONG index = Find(element);
    if (index < 0)
        return false;
    RemoveRange(static_cast<DWORD>(index), static_cast<DWORD>(index) + 1, mOwnsElements);
    return true;
}

LONG CArrayVoidP::Find(const void *element) const
{
    for (DWORD i = 0; i < mCount; ++i)
    {
        if (mData[i] == element)
            return static_cast<LONG>(i);
    }
    return -1;
}

void CArrayVoidP::RemoveAll()
{
    DestroyRange(0, mCount);
    mCount = 0;
}

void **CArrayVoidP::ElementAt(DWORD index)
{
    if (index >= mCount)
    {
        // With capacity 8, step 8 and index 20, doubling gives 28 slots, so GrowTo then only fills
        // with null and sets the count.
        if (index >= mCapacity)
            Reallocate(mGrowByDoubling ? std::max(2 * mCapacity, index + mGrowStep) : index + mGrowStep);
        GrowTo(index + 1);
    }
    return mData + index;
}

void CArrayVoidP::SetSize(DWORD size)
{
    if (size >= mCount)
    {
        GrowTo(size);
        return;
    }
    DestroyRange(size, mCount);
    mCount = size;
    // Halves at most once a call: capacity 64, step 8 and size 10 give 32.
    if (size < mCapacity / 4 && mCapacity / 2 >= mGrowStep)
        Reallocate(mCapacity / 2);
}

void CArrayVoidP::AppendArray(const CArrayVoidP &other)
{
    AppendSlots(other.mCount, other.mData);
}

void CArrayVoidP::AppendSlots(DWORD count, void *const *slots)
{
    // An exact fit also reallocates, which leaves at least one step of spare slots.
    if (mCount + count >= mCapacity)
        Reallocate(mCapacity + count + mGrowStep);
    std::copy(slots, slots + count, mData + mCount);
    mCount += count;
}

bool CArrayVoidP::InsertRange(DWORD at, CArrayVoidP &source, DWORD from, DWORD to, bool move)
{
    if (at > mCount || from >= to || to > source.mCount)
        return false;
    // Copied first: the source may be this array.
    const std::vector<void *> inserted(source.mData + from, source.mData + to);
    const DWORD needed = mCount + (to - from);
    if (needed > mCapacity)
        Reallocate(std::max(needed, mCapacity + mGrowStep));
    std::copy_backward(mData + at, mData + mCount, mData + needed);
    std::copy(inserted.begin(), inserted.end(), mData + at);
    mCount = needed;
    // Otherwise both arrays would hold the same elements; the source keeps its count, with null in
    // the moved slots.
    if (move && mOwnsElements && &source != this)
        std::fill(source.mData + from, source.mData + to, nullptr);
    return true;
}
