#pragma once
// Observers of the values of a scene-data block: told the address range of the value bytes written
// since the last notification (empty range: start all ones, end 0).

#include "platform/Guid.h"
#include "platform/Unknown.h"

#include <cstdint>

struct ICVObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{39949E49-9561-4619-B46E-27236A032427}");
    virtual void OnChannelValuesChanged(std::uintptr_t start, std::uintptr_t end) = 0;
};

// The observer list of one block.
struct ICVObservers : IUnknown
{
    static constexpr IID iid = MakeGuid("{76878091-967D-4A6F-804A-1205249F23D9}");
    // Keeps the observer with a reference; its position in the list.
    virtual DWORD Add(ICVObserver *observer) = 0;
    // Lets the observer go when it is in the list.
    virtual void Remove(ICVObserver *observer) = 0;
    // Every observer in list order.
    virtual void NotifyAll(std::uintptr_t start, std::uintptr_t end) = 0;
};
