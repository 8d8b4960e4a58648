#pragma once
// A growable array of plain values held by value. When full it grows to the larger of twice its
// capacity and its growth step; the elements are copied into the new block.

#include "platform/Types.h"

#include <algorithm>
#include <vector>

template <class T> class CArrayCtor
{
public:
    // A zero step becomes 8, so the array can always grow.
    explicit CArrayCtor(DWORD capacity = 0, DWORD growStep = 8) : mGrowStep(growStep ? growStep : 8)
    {
        mItems.reserve(capacity);
    }

    void Add(const T &value)
    {
        MakeRoom();
        mItems.push_back(value);
    }
    // False when index > count; an index equal to count appends.
    bool InsertAt(DWORD index, const T &value)
    {
        if (index > mItems.size())
            return false;
        MakeRoom();
        mItems.insert(mItems.begin() + index, value);
        return true;
    }
    // False when index >= count.
    bool RemoveAt(DWORD index)
    {
        if (index >= mItems.size())
            return false;
        mItems.erase(mItems.begin() + index);
        return true;
    }
    // Destroys the elements, the last first; the block stays.
    void RemoveAll()
    {
        while (!mItems.empty())
            mItems.pop_back();
    }

    DWORD GetSize() const { return static_cast<DWORD>(mItems.size()); }
    DWORD GetCapacity() const { return static_cast<DWORD>(mItems.capacity()); }
    // The index is not tested.
    T &operator[](DWORD index) { return mItems[index]; }
    const T &operator[](DWORD index) const { return mItems[index]; }
    T *Begin() { return mItems.data(); }
    const T *Begin() const { return mItems.data(); }
    T *End() { return mItems.data() + mItems.size(); }
    const T *End() const { return mItems.data() + mItems.size(); }

private:
    void MakeRoom()
    {
        if (mItems.size() == mItems.capacity())
            mItems.reserve(std::max<std::size_t>(2 * mItems.capacity(), mGrowStep));
    }

    std::vector<T> mItems;
    DWORD mGrowStep;
};
