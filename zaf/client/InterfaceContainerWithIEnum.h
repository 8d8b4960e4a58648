#pragma once
// A reference-counted array of interface pointers that is also its own enumerator. There is one
// enumerator: handing it out rewinds it and adds a reference to the collection, so the collection
// lives as long as any enumerator handed out.

#include "zaf/client/InterfaceArray.h"

// The enumerator face over the collection's elements. TEnum is an enumerator interface with Next
// (count, TItem **, fetched), Skip, Reset and Clone.
template <class TItem, class TEnum> class OldIEnumInterface : public TEnum
{
public:
    // Answers IUnknown and the enumerator interface.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != TEnum::iid)
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<TEnum *>(this);
        this->AddRef();
        return S_OK;
    }
    // Up to count elements, each with a reference; S_FALSE when fewer were delivered.
    HRESULT Next(ULONG count, TItem **out, ULONG *fetched) override
    {
        if (!out)
            return E_POINTER;
        const InterfaceArray<TItem> &items = EnumeratedItems();
        ULONG delivered = 0;
        while (delivered < count && mCursor < items.GetSize())
        {
            TItem *item = items.At(mCursor++);
            if (item)
                item->AddRef();
            out[delivered++] = item;
        }
        if (fetched)
            *fetched = delivered;
        return delivered == count ? S_OK : S_FALSE;
    }
    // S_FALSE when the skip ran out of elements.
    HRESULT Skip(ULONG count) override
    {
        const DWORD size = EnumeratedItems().GetSize();
        if (mCursor >= size || count > size - mCursor)
        {
            mCursor = size;
            return S_FALSE;
        }
        mCursor += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        mCursor = 0;
        return S_OK;
    }
    HRESULT Clone(TEnum **) override { return E_NOTIMPL; }

protected:
    virtual const InterfaceArray<TItem> &EnumeratedItems() const = 0;

private:
    DWORD mCursor = 0;
};

template <class TItem, class TEnum>
class InterfaceContainerWithIEnum final : public InterfaceArray<TItem>, public OldIEnumInterface<TItem, TEnum>
{
public:
    // Made with no reference; the first AddRef takes the creator's.
    InterfaceContainerWithIEnum() : InterfaceArray<TItem>(32) {}

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    // The enumerator, rewound, with one reference.
    TEnum *GetEnumerator()
    {
        this->Reset();
        AddRef();
        return this;
    }

private:
    ~InterfaceContainerWithIEnum() override = default;
    const InterfaceArray<TItem> &EnumeratedItems() const override { return *this; }

    ULONG mRefs = 0;
};
