#pragma once
// A COM enumerator over plain records (TEnum has Next (count, T *, fetched), Skip, Reset and Clone).
// It enumerates its own copy of the records as they stood when it was made, so records added to the
// source afterwards do not appear and the source may grow or go while the enumerator lives.

#include "platform/com/ComPart.h"

#include <algorithm>
#include <new>
#include <vector>

template <class T, class TEnum> class IEnumDirectImp final : public ComObject<TEnum>
{
public:
    // A new enumerator over [first, last) at its first record, with one reference in *out.
    static HRESULT Create(const T *first, const T *last, TEnum **out)
    {
        if (!out)
            return E_POINTER;
        *out = new (std::nothrow) IEnumDirectImp(first, last);
        if (!*out)
            return E_OUTOFMEMORY;
        (*out)->AddRef();
        return S_OK;
    }

    // Copies up to count records and advances past them; S_FALSE when fewer were left.
    HRESULT Next(ULONG count, T *out, ULONG *fetched) override
    {
        if (fetched)
            *fetched = 0;
        if (!out && count != 0)
            return E_POINTER;
        const ULONG copied = static_cast<ULONG>(std::min<std::size_t>(count, mItems.size() - mPosition));
        std::copy_n(mItems.begin() + mPosition, copied, out);
        mPosition += copied;
        if (fetched)
            *fetched = copied;
        return copied == count ? S_OK : S_FALSE;
    }
    // S_FALSE when the skip ran off the end; the enumerator then stands at the end.
    HRESULT Skip(ULONG count) override
    {
        const std::size_t left = mItems.size() - mPosition;
        if (count > left)
        {
            mPosition = mItems.size();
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
    HRESULT Clone(TEnum **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

private:
    IEnumDirectImp(const T *first, const T *last) : mItems(first, last) {}
    ~IEnumDirectImp() override = default;

    std::vector<T> mItems;
    std::size_t mPosition = 0;
};
