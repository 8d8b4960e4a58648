#pragma once
// A COM enumerator over an interface array that another object owns. The enumerator holds a
// reference on that owner, so the array lives as long as the enumerator. It reads the array as it
// stands at each call, so an array that grows or shrinks meanwhile is never read past its end.

#include "platform/com/ComEnum.h"
#include "zaf/client/InterfaceArray.h"

namespace ORXCOM {
// The owner's array as the enumerator's source: each element handed out with a reference. A null owner
// leaves the array's life to the caller.
template <class TItem> class OwnedArraySource
{
public:
    using Out = TItem *;
    static constexpr HRESULT kInvalidPointer = E_POINTER;

    OwnedArraySource(IUnknown *owner, const InterfaceArray<TItem> &items) : mOwner(owner), mItems(&items) {}

    std::size_t Size() const { return mItems->GetSize(); }
    HRESULT Copy(std::size_t index, Out *out) const
    {
        *out = mItems->At(static_cast<DWORD>(index));
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    static void Drop(Out &out) { ComEnumItem<COMPtr<TItem>>::Drop(out); }

private:
    COMPtr<IUnknown> mOwner;
    const InterfaceArray<TItem> *mItems;
};

// TEnum is an enumerator interface with Next (count, TItem **, fetched), Skip, Reset and Clone.
template <class TEnum, class TItem> struct IterAtlEnum
{
    // A new enumerator at the first element, with one reference in *out.
    static HRESULT Create(IUnknown *owner, const InterfaceArray<TItem> &items, TEnum **out)
    {
        return ComEnumOver<TEnum, OwnedArraySource<TItem>>::Create({owner, items}, out);
    }
};
} // namespace ORXCOM
