#pragma once
// A reference-counted array of interface pointers that is also its own enumerator. There is one
// enumerator: handing it out rewinds it and adds a reference to the collection, so the collection
// lives as long as any enumerator handed out. It reads the array as it stands at each call and cannot
// be cloned.

#include "zaf/client/IterAtlEnum.h"

// TEnum is an enumerator interface with Next (count, TItem **, fetched), Skip, Reset and Clone.
template <class TItem, class TEnum>
class InterfaceContainerWithIEnum final : public InterfaceArray<TItem>, public ComObject<TEnum>
{
    using Source = ORXCOM::OwnedArraySource<TItem>;

public:
    // Made with no reference; the first AddRef takes the creator's.
    InterfaceContainerWithIEnum() : InterfaceArray<TItem>(32) {}

    // The enumerator, rewound, with one reference.
    TEnum *GetEnumerator()
    {
        Reset();
        this->AddRef();
        return this;
    }

    // Up to count elements, each with a reference; S_FALSE when fewer were delivered.
    HRESULT Next(ULONG count, TItem **out, ULONG *fetched) override
    {
        return mCursor.Next(source(), count, out, fetched);
    }
    // S_FALSE when the skip ran out of elements.
    HRESULT Skip(ULONG count) override { return mCursor.Skip(source(), count); }
    HRESULT Reset() override { return mCursor.Reset(); }
    HRESULT Clone(TEnum **) override { return E_NOTIMPL; }

private:
    ~InterfaceContainerWithIEnum() override = default;
    // The collection itself: the enumerator is the collection, so it holds no owner.
    Source source() const { return Source(nullptr, *this); }

    ComEnumCursor<Source> mCursor;
};
