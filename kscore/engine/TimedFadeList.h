#pragma once
// Timed channel fades: single dimmers moving towards target levels at a fixed rate (a full 0..255 fade
// takes one second), independent of cues and light sources. Their own 4096-byte level block is merged
// into the output by highest value on every pass.
//
// Time is read through the clock in microseconds, so a fade runs at its set speed however the passes
// fall. A fade ends exactly at its target and leaves the list; the dimmer then keeps that level.
//
// Add runs on the GUI thread, Tick and MergeInto on the engine thread, all under the list's lock. The
// list has room for one entry per dimmer from the start, so a pass allocates nothing.

#include "kscore/lib/util/CriticalSection.h"
#include "platform/Clock.h"
#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TimedFadeList
{
public:
    static constexpr DWORD kDimmers = 4096;
    // Levels per microsecond: 255 levels a second.
    static constexpr double kRate = 255.0 / 1'000'000.0;

    struct Target
    {
        DWORD dimmer;
        BYTE level;
    };

    explicit TimedFadeList(const IClock &clock);
    TimedFadeList(const TimedFadeList &) = delete;
    TimedFadeList &operator=(const TimedFadeList &) = delete;

    // Starts a fade for each pair, or gives a dimmer that is fading already its new target (its present
    // level stays). E_INVALIDARG, and nothing changes, when a dimmer is 4096 or more.
    HRESULT Add(const Target *targets, std::size_t count);
    // Moves every fade on by the time since the previous tick (or since the first fade of an empty list
    // was added).
    void Tick();
    // Every output byte becomes the larger of itself and the fade level of the same dimmer.
    void MergeInto(BYTE *output, std::size_t bytes);

    BYTE Level(DWORD dimmer);
    // A copy of up to size of the 4096 fade levels, from the first dimmer, taken under the list's lock; the
    // number copied.
    DWORD CopyLevels(BYTE *copy, DWORD size);
    // As CopyLevels, but each dimmer that is fading at the level it is going to.
    DWORD CopyTargets(BYTE *copy, DWORD size);
    std::size_t ActiveCount();

private:
    struct Entry
    {
        DWORD dimmer;
        double current;
        BYTE target;
    };

    const IClock &mClock;
    sys::CriticalSection mLock;
    std::array<BYTE, kDimmers> mLevels{};
    std::vector<Entry> mEntries;
    std::int64_t mLastTick = 0;
};
