#pragma once
// Making the plan's items in tests: each held from the start by a counted pointer.

#include "kscore/plan/model/DrawingItem.h"

#include <utility>

template <class T, class... Args> COMPtr<T> Make(Args &&...args)
{
    return COMPtr<T>(new T(std::forward<Args>(args)...));
}

// The same, handed as the base every container holds.
template <class T, class... Args> COMPtr<DrawingItem> Item(Args &&...args)
{
    return COMPtr<DrawingItem>(new T(std::forward<Args>(args)...));
}
