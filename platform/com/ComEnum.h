#pragma once
// The project's enumerators (IEnumXxx with Next, Skip, Reset and Clone) and the walk over any of them.
//
// ComEnum<TEnum, TStored> walks a snapshot: a vector of TStored taken when the enumeration began and
// shared by the enumerator's clones. For an interface the snapshot holds COMPtr<I>, one reference on each
// element, so a list that changes or dies while it is enumerated is neither read past its end nor after
// it; for a plain record it holds copies. Each element handed out carries its own reference (or is a
// copy). ComEnumItem<TStored> says how an element is handed out; a record that needs more than a copy
// (a name to allocate) specialises it.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Plain records: handed out as copies.
template <class TStored> struct ComEnumItem
{
    using Out = TStored;
    static constexpr HRESULT kInvalidPointer = E_POINTER;
    static HRESULT Copy(const TStored &item, Out *out)
    {
        *out = item;
        return S_OK;
    }
    static void Drop(Out &) {}
};

// Interfaces: handed out with a reference each (a null element as null).
template <class I> struct ComEnumItem<COMPtr<I>>
{
    using Out = I *;
    static constexpr HRESULT kInvalidPointer = E_POINTER;
    static HRESULT Copy(const COMPtr<I> &item, Out *out)
    {
        *out = item.get();
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    static void Drop(Out &out)
    {
        if (out)
            out->Release();
        out = nullptr;
    }
};

template <class TEnum, class TStored, class Count = ComSingleThreadCount>
class ComEnum final : public ComObjectWithCount<Count, TEnum>
{
    using Item = ComEnumItem<TStored>;

public:
    using Snapshot = std::vector<TStored>;
    using Out = typename Item::Out;

    // A new enumerator at the first element of the snapshot, with one reference in *out. The owner, when
    // given, is held as long as the enumerator or a clone lives.
    static HRESULT Create(std::shared_ptr<const Snapshot> snapshot, TEnum **out, IUnknown *owner = nullptr)
    {
        if (!out)
            return Item::kInvalidPointer;
        *out = nullptr;
        if (!snapshot)
            return E_INVALIDARG;
        return make(std::move(snapshot), owner, 0, out);
    }
    // The same over a snapshot taken now of the elements given.
    static HRESULT Create(Snapshot items, TEnum **out, IUnknown *owner = nullptr)
    {
        if (!out)
            return Item::kInvalidPointer;
        *out = nullptr;
        std::shared_ptr<const Snapshot> snapshot;
        try
        {
            snapshot = std::make_shared<const Snapshot>(std::move(items));
        }
        catch (const std::bad_alloc &)
        {
            return E_OUTOFMEMORY;
        }
        return make(std::move(snapshot), owner, 0, out);
    }

    // Up to count elements; S_FALSE when fewer were left. The fetched count may be omitted only when one
    // element is asked for. An element that cannot be handed out fails the call and takes back the ones
    // handed out before it.
    HRESULT Next(ULONG count, Out *out, ULONG *fetched) override
    {
        if (fetched)
            *fetched = 0;
        if (!out || (!fetched && count != 1))
            return Item::kInvalidPointer;
        ULONG delivered = 0;
        while (delivered < count && mPosition < mSnapshot->size())
        {
            const HRESULT hr = Item::Copy((*mSnapshot)[mPosition], &out[delivered]);
            if (FAILED(hr))
            {
                for (ULONG i = 0; i < delivered; ++i)
                    Item::Drop(out[i]);
                mPosition -= delivered;
                return hr;
            }
            ++mPosition;
            ++delivered;
        }
        if (fetched)
            *fetched = delivered;
        return delivered == count ? S_OK : S_FALSE;
    }
    // S_FALSE when the skip ran off the end; the enumerator then stands at the end.
    HRESULT Skip(ULONG count) override
    {
        const std::size_t left = mSnapshot->size() - mPosition;
        if (count > left)
        {
            mPosition = mSnapshot->size();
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
    // A new enumerator at the same position over the same snapshot.
    HRESULT Clone(TEnum **out) override
    {
        if (!out)
            return Item::kInvalidPointer;
        *out = nullptr;
        return make(mSnapshot, mOwner.get(), mPosition, out);
    }

private:
    ComEnum(std::shared_ptr<const Snapshot> snapshot, IUnknown *owner, std::size_t position)
        : mSnapshot(std::move(snapshot)), mOwner(owner), mPosition(position)
    {
    }
    ~ComEnum() override = default;

    static HRESULT make(std::shared_ptr<const Snapshot> snapshot, IUnknown *owner, std::size_t position,
                        TEnum **out)
    {
        ComEnum *made = new (std::nothrow) ComEnum(std::move(snapshot), owner, position);
        if (!made)
            return E_OUTOFMEMORY;
        if constexpr (Count::kInitial == 0)
            made->AddRef();
        *out = made;
        return S_OK;
    }

    std::shared_ptr<const Snapshot> mSnapshot;
    COMPtr<IUnknown> mOwner;
    std::size_t mPosition;
};

// A snapshot of interface pointers, one reference on each (null stays null).
template <class I, class Range> std::vector<COMPtr<I>> ReferenceSnapshot(const Range &items)
{
    std::vector<COMPtr<I>> snapshot;
    for (I *item : items)
        snapshot.emplace_back(item);
    return snapshot;
}

namespace com_detail {
template <class TEnum, class Out> Out EnumOutOf(HRESULT (TEnum::*)(ULONG, Out *, ULONG *));
}

// Walks the enumerator from where it stands, one element at a time, calling fn with each: an interface
// pointer (the walk holds its reference for the call) or a record. It stops at the end, at a failure, at a
// null element, or when fn returns false. Returns how many elements fn saw.
template <class TEnum, class Fn> ULONG ForEach(TEnum *enumerator, Fn &&fn)
{
    using Out = decltype(com_detail::EnumOutOf(&TEnum::Next));
    ULONG seen = 0;
    if (!enumerator)
        return seen;
    for (;;)
    {
        Out item{};
        ULONG fetched = 0;
        if (enumerator->Next(1, &item, &fetched) != S_OK || fetched != 1)
            return seen;
        if constexpr (std::is_pointer_v<Out>)
        {
            if (!item)
                return seen;
            COMPtr<std::remove_pointer_t<Out>> held = COMPtr<std::remove_pointer_t<Out>>::adopt(item);
            ++seen;
            if constexpr (std::is_same_v<decltype(fn(held.get())), bool>)
            {
                if (!fn(held.get()))
                    return seen;
            }
            else
                fn(held.get());
        }
        else
        {
            ++seen;
            if constexpr (std::is_same_v<decltype(fn(std::as_const(item))), bool>)
            {
                if (!fn(std::as_const(item)))
                    return seen;
            }
            else
                fn(std::as_const(item));
        }
    }
}
