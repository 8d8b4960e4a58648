#pragma once
// The project's enumerators (IEnumXxx with Next, Skip, Reset and Clone) and the walk over any of them.
//
// ComEnum<TEnum, TStored> walks a snapshot: a vector of TStored taken when the enumeration began and
// shared by the enumerator's clones. For an interface the snapshot holds COMPtr<I>, one reference on each
// element, so a list that changes or dies while it is enumerated is neither read past its end nor after
// it; for a plain record it holds copies. Each element handed out carries its own reference (or is a
// copy). ComEnumItem<TStored> says how an element is handed out; a record that needs more than a copy
// (a name to allocate) specialises it. ComEnumOver<TEnum, Source> is the same enumerator over another
// source of elements, for an owner that enumerates a list of its own as it stands at each call.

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

// The elements of a snapshot, shared by an enumerator and its clones, and the owner that they keep alive
// (none when null). A null snapshot enumerates nothing.
template <class TStored> class ComEnumSnapshot
{
    using Item = ComEnumItem<TStored>;

public:
    using Items = std::vector<TStored>;
    using Out = typename Item::Out;
    static constexpr HRESULT kInvalidPointer = Item::kInvalidPointer;

    ComEnumSnapshot(std::shared_ptr<const Items> items, IUnknown *owner = nullptr)
        : mOwner(owner), mItems(items ? std::move(items) : std::make_shared<const Items>())
    {
    }
    // A snapshot taken now of the elements given.
    ComEnumSnapshot(Items items, IUnknown *owner = nullptr)
        : mOwner(owner), mItems(std::make_shared<const Items>(std::move(items)))
    {
    }

    std::size_t Size() const { return mItems->size(); }
    HRESULT Copy(std::size_t index, Out *out) const { return Item::Copy((*mItems)[index], out); }
    static void Drop(Out &out) { Item::Drop(out); }

private:
    // Declared first so that it goes last: the elements are let go while their owner still lives, as an
    // owner may hold them inside itself.
    COMPtr<IUnknown> mOwner;
    std::shared_ptr<const Items> mItems;
};

// The same snapshot for an enumerator whose Clone refuses (E_NOTIMPL), as some callers were promised.
template <class TStored> class ComEnumSnapshotNoClone : public ComEnumSnapshot<TStored>
{
public:
    using ComEnumSnapshot<TStored>::ComEnumSnapshot;
    static constexpr bool kRefusesClone = true;
};

namespace com_detail {
template <class Source> constexpr bool kClones = !requires
{
    Source::kRefusesClone;
};
} // namespace com_detail

// The position of an enumerator in its source and the walk of Next, Skip and Reset over it.
template <class Source> class ComEnumCursor
{
public:
    using Out = typename Source::Out;

    explicit ComEnumCursor(std::size_t position = 0) : mPosition(position) {}

    // Up to count elements; S_FALSE when fewer were left. The fetched count may be omitted only when one
    // element is asked for. An element that cannot be handed out fails the call and takes back the ones
    // handed out before it.
    HRESULT Next(const Source &source, ULONG count, Out *out, ULONG *fetched)
    {
        if (fetched)
            *fetched = 0;
        if (!out || (!fetched && count != 1))
            return Source::kInvalidPointer;
        ULONG delivered = 0;
        while (delivered < count && mPosition < source.Size())
        {
            const HRESULT hr = source.Copy(mPosition, &out[delivered]);
            if (FAILED(hr))
            {
                for (ULONG i = 0; i < delivered; ++i)
                    Source::Drop(out[i]);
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
    // S_FALSE when the skip ran off the end; the cursor then stands at the end.
    HRESULT Skip(const Source &source, ULONG count)
    {
        const std::size_t size = source.Size();
        if (mPosition >= size || count > size - mPosition)
        {
            mPosition = size;
            return S_FALSE;
        }
        mPosition += count;
        return S_OK;
    }
    HRESULT Reset()
    {
        mPosition = 0;
        return S_OK;
    }
    std::size_t Position() const { return mPosition; }

private:
    std::size_t mPosition;
};

// An enumerator over any source of elements: Size(), Copy(index, Out *) and Drop(Out &) as
// ComEnumSnapshot has them; a clone gets a copy of the source, unless the source says kRefusesClone.
template <class TEnum, class Source, class Count = ComSingleThreadCount>
class ComEnumOver final : public ComObjectWithCount<Count, TEnum>
{
public:
    using Out = typename Source::Out;

    // A new enumerator at the first element, with one reference in *out.
    static HRESULT Create(Source source, TEnum **out)
    {
        if (!out)
            return Source::kInvalidPointer;
        *out = nullptr;
        return make(std::move(source), 0, out);
    }

    HRESULT Next(ULONG count, Out *out, ULONG *fetched) override
    {
        return mCursor.Next(mSource, count, out, fetched);
    }
    HRESULT Skip(ULONG count) override { return mCursor.Skip(mSource, count); }
    HRESULT Reset() override { return mCursor.Reset(); }
    // A new enumerator at the same position over the same elements.
    HRESULT Clone(TEnum **out) override
    {
        if (!out)
            return Source::kInvalidPointer;
        *out = nullptr;
        if constexpr (!com_detail::kClones<Source>)
            return E_NOTIMPL;
        else
            return make(mSource, mCursor.Position(), out);
    }

private:
    ComEnumOver(Source source, std::size_t position) : mSource(std::move(source)), mCursor(position) {}
    ~ComEnumOver() override = default;

    static HRESULT make(Source source, std::size_t position, TEnum **out)
    {
        ComEnumOver *made = new (std::nothrow) ComEnumOver(std::move(source), position);
        if (!made)
            return E_OUTOFMEMORY;
        if constexpr (Count::kInitial == 0)
            made->AddRef();
        *out = made;
        return S_OK;
    }

    Source mSource;
    ComEnumCursor<Source> mCursor;
};

// The enumerator over a snapshot.
template <class TEnum, class TStored, class Count = ComSingleThreadCount>
using ComEnum = ComEnumOver<TEnum, ComEnumSnapshot<TStored>, Count>;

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
