#include "host/macros/RepeatNTermination.h"

namespace {
constexpr DWORD kAskStart = 1;
} // namespace

HRESULT RepeatNTermination::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IMacroBlockTerminationCondition::iid)
    {
        *out = static_cast<IMacroBlockTerminationCondition *>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG RepeatNTermination::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT RepeatNTermination::ShouldPlay(DWORD flags, SHORT *play)
{
    if (!play)
        return E_POINTER;
    if (!(flags & kAskStart) && mCount != 0)
        --mCount;
    *play = mCount != 0 ? -1 : 0;
    return S_OK;
}
