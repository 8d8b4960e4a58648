#pragma once
// A COM enumerator over an interface array that another object owns. The enumerator holds a
// reference on that owner, so the array lives as long as the enumerator. It reads the array as it
// stands at each call, so an array that grows or shrinks meanwhile is never read past its end.

#include "platform/com/COMPtr.h"
#include "zaf/client/InterfaceArray.h"

#include <new>

namespace ORXCOM {
// TEnum is an enumerator interface with Next (count, TItem **, fetched), Skip, Reset and Clone.
template <class TEnum, class TItem> class IterAtlEnum final : public TEnum
{
public:
    // A new enumerator at the first element, with one reference in *out.
    static HRESULT Create(IUnknown *owner, const InterfaceArray<TItem> &items, TEnum **out)
    {
        if (!out)
            return E_POINTER;
        *out = new (std::nothrow) IterAtlEnum(owner, items, 0);
        if (!*out)
            return E_OUTOFMEMORY;
        (*out)->AddRef();
        return S_OK;
    }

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
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    // Up to count elements, each with a reference; S_FALSE when fewer were left. The fetched
    // count may be omitted only when one element is asked for.
    HRESULT Next(ULONG count, TItem **out, ULONG *fetched) override
    {
        if (!out || (!fetched && count != 1))
            return E_POINTER;
        ULONG delivered = 0;
        while (delivered < count && mPosition < mItems.GetSize())
        {
            TItem *item = mItems.At(mPosition++);
            if (item)
                item->AddRef();
            out[delivered++] = item;
        }
        if (fetched)
            *fetched = delivered;
        return delivered == count ? S_OK : S_FALSE;
    }
    // S_FALSE when the skip ran off the end; the enumerator then stands at the end.
    HRESULT Skip(ULONG count) override
    {
        const DWORD size = mItems.GetSize();
        if (mPosition >= size || count > size - mPosition)
        {
            mPosition = size;
            return S_FALSE;
        }
        mPosition += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        mPosition = 0;
        return S_OK;
    }
    // A new enumerator at the same position over the same array.
    HRESULT Clone(TEnum **out) override
    {
        if (!out)
            return E_POINTER;
        *out = new (std::nothrow) IterAtlEnum(mOwner.get(), mItems, mPosition);
        if (!*out)
            return E_OUTOFMEMORY;
        (*out)->AddRef();
        return S_OK;
    }

private:
    IterAtlEnum(IUnknown *owner, const InterfaceArray<TItem> &items, DWORD position)
        : mOwner(owner), mItems(items), mPosition(position)
    {
    }
    ~IterAtlEnum() = default;

    COMPtr<IUnknown> mOwner;
    const InterfaceArray<TItem> &mItems;
    DWORD mPosition;
    ULONG mRefs = 0;
};
} // namespace ORXCOM
