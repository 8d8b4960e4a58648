/*
 * Counts down between plays: asked again and again, a count of 2 answers -1, -1, then 0.
 */
#include "host/macros/RepeatNTermination.h"

namespace {
constexpr DWORD kAskRepeatStart = 1;
} // namespace

HRESULT RepeatNTermination::ShouldPlay(DWORD flags, SHORT *play)
{
    if (!play)
        return E_POINTER;
    if (!(flags & kAskRepeatStart) && mCount != 0)
        --mCount;
    *play = mCount != 0 ? -1 : 0;
    return S_OK;
}
