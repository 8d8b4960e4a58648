#pragma once
// The framework's iterator enumerators (commands, documents, views, classes) walk a snapshot of an
// interface array, one reference on each element, so a list that changes while it is enumerated (a
// document that closes and leaves its site's list) or that dies first is never read past its end or
// after it.

#include "platform/com/ComEnum.h"
#include "zaf/client/InterfaceArray.h"

// An enumerator over the elements that the array holds now.
template <class TEnum, class T> HRESULT EnumerateSnapshot(const InterfaceArray<T> &items, TEnum **out)
{
    std::vector<COMPtr<T>> snapshot;
    snapshot.reserve(items.GetSize());
    for (DWORD i = 0; i < items.GetSize(); ++i)
        snapshot.emplace_back(items.At(i));
    return ComEnum<TEnum, COMPtr<T>>::Create(std::move(snapshot), out);
}
