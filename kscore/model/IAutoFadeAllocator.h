#pragma once
// The shared pool of automatic-fade slots that the channel map hands out: an owner takes a slot, sets it
// up and starts it, the engine pass ticks every slot once, and the owner is told when the slot's whole
// level changes. The slot itself (AutoFadeSlot) belongs to the engine; here it is only named.
// Slots in the order below after IUnknown's.

#include "platform/Guid.h"
#include "platform/Unknown.h"

class AutoFadeSlot;
struct ILightSourceObserver;

struct IAutoFadeAllocator : IUnknown
{
    static constexpr IID iid = MakeGuid("{B88198DF-AB2E-40D5-A1BA-D82DC51A7F6B}");
    static constexpr DWORD kNoSlot = 0xFFFFFFFF;
    // Advances every slot, in index order, by the time passed since the previous tick.
    virtual HRESULT Tick() = 0;
    // Takes the lowest free slot for the owner (not reference counted; told of level changes on the
    // engine thread). E_FAIL, kNoSlot and a null slot when every slot is in use.
    virtual HRESULT Allocate(ILightSourceObserver *owner, DWORD *index, AutoFadeSlot **slot) = 0;
    // Gives the slot back; its former owner is told nothing more. The second argument is reserved.
    virtual HRESULT Free(DWORD index, DWORD reserved) = 0;
};
