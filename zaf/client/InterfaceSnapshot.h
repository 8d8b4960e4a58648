#pragma once
// The snapshot behind the framework's iterator enumerators (commands, documents, views, classes): a
// reference-counted copy of an interface array, one reference on each element, that answers IUnknown
// only. The enumerator holds the snapshot, so a list that changes while it is enumerated (a document
// that closes and leaves its site's list) or that dies first is never read past its end or after it.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/IterAtlEnum.h"

#include <new>

template <class T> class InterfaceSnapshot final : public ComObject<IUnknown>
{
public:
    InterfaceSnapshot() = default;
    explicit InterfaceSnapshot(const InterfaceArray<T> &items) : mItems(items) {}

    InterfaceArray<T> &Items() { return mItems; }

    // A new enumerator (one reference in *out) at the first element of the snapshot.
    template <class TEnum> HRESULT Enumerate(TEnum **out)
    {
        return ORXCOM::IterAtlEnum<TEnum, T>::Create(this, mItems, out);
    }

private:
    ~InterfaceSnapshot() override = default;
    InterfaceArray<T> mItems{32};
};

// An enumerator over the elements that the array holds now; E_OUTOFMEMORY (and null) when none can be
// made.
template <class TEnum, class T> HRESULT EnumerateSnapshot(const InterfaceArray<T> &items, TEnum **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<InterfaceSnapshot<T>> snapshot(new (std::nothrow) InterfaceSnapshot<T>(items));
    if (!snapshot)
        return E_OUTOFMEMORY;
    return snapshot->template Enumerate<TEnum>(out);
}
