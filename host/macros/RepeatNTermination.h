#pragma once
// The termination condition of a repeat block: a block with count N plays N times, and a count of 0
// plays it no times.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IMacroPlayer.h"

class RepeatNTermination final : public ComObject<IMacroBlockTerminationCondition>
{
public:
    explicit RepeatNTermination(DWORD count) : mCount(count) {}

    // Asked to start (flags 1): go on while the count is not 0. Asked again (flags 0): the count
    // goes down by one when it is not 0; go on while it is then not 0.
    HRESULT ShouldPlay(DWORD flags, SHORT *play) override;

    DWORD Count() const { return mCount; }

private:
    ~RepeatNTermination() = default;

    DWORD mCount;
};
