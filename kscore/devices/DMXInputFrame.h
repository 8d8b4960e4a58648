#pragma once
// The input universe as a driver's thread hands it to the engine thread. The driver publishes whole frames
// and the engine takes the newest one; neither waits for the other, neither allocates, and the engine never
// sees a frame half written. Three buffers change hands through one atomic word: the one the driver
// writes, the one the engine reads, and the one between them, with a flag saying that the one between
// holds a frame the engine has not taken yet. Until the driver has published its first frame the engine
// takes none: an interface that has received nothing has no levels to give.

#include "kscore/devices/DMXDriver.h"

#include <array>
#include <atomic>
#include <cstdint>

class DMXInputFrame
{
public:
    using Levels = std::array<std::uint8_t, kDMXUniverseSize>;

    // The driver's thread only: the frame of kDMXUniverseSize levels becomes the newest.
    void Publish(const std::uint8_t *levels);
    // The engine thread only: the newest frame published, the engine's own until its next call; null
    // before the first.
    Levels *Take();

private:
    static constexpr unsigned kIndexMask = 3;
    static constexpr unsigned kFresh = 4;

    std::array<Levels, 3> mBuffers{};
    // The buffer between the two threads, and kFresh while the engine has not taken it.
    std::atomic<unsigned> mBetween{1};
    // Each thread's own buffer.
    unsigned mWriting = 0;
    unsigned mReading = 2;
    // The engine thread's own: whether it has taken a published frame yet.
    bool mTaken = false;
};
