#pragma once
// The input universe as a driver's thread hands it to the engine threads. The driver publishes whole frames
// and every reader copies the newest one into a block of its own; two shows whose interface lists name one
// input interface share its driver, so each show's engine thread reads the same frame. Nobody waits for
// anybody, nobody allocates, and no reader copies a frame half written.
//
// The driver writes its frames into a ring of slots in turn. Each slot carries a sequence number the driver
// makes odd while it writes the slot and even again when the slot is whole; a reader copies the newest slot
// between two looks at its number and keeps the copy only when both looks saw the same even number. A
// reader copying one slot is overtaken only when the driver writes that slot again, kSlots - 1 frames later
// (a reader preempted in mid-copy), and then copies the newest slot again, a bounded number of times. Until
// the driver has published its first frame a reader gets none: an interface that has received nothing has
// no levels to give.

#include "kscore/devices/DMXDriver.h"

#include <array>
#include <atomic>
#include <cstdint>

class DMXInputFrame
{
public:
    using Levels = std::array<std::uint8_t, kDMXUniverseSize>;
    static constexpr unsigned kSlots = 4;
    // Copies a reader tries before it leaves its block as it was for this look.
    static constexpr unsigned kReadTries = 8;

    // The driver's thread only: the frame of kDMXUniverseSize levels becomes the newest.
    void Publish(const std::uint8_t *levels);
    // Any thread, any number at once: copies the newest frame published (kDMXUniverseSize levels) into
    // levels and answers true. Answers false and leaves levels alone before the first frame, and in the
    // rare look whose every try the driver overtook.
    bool CopyNewest(std::uint8_t *levels) const;

private:
    static constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
    static constexpr std::size_t kWords = kDMXUniverseSize / kWordBytes;
    static_assert(kDMXUniverseSize % kWordBytes == 0, "a frame is whole words");

    struct Slot
    {
        // Odd while the driver writes the slot.
        std::atomic<std::uint32_t> sequence{0};
        // The levels, eight to a word: atomic, so a reader overtaken by the driver reads stale words
        // rather than racing the writes.
        std::array<std::atomic<std::uint64_t>, kWords> words{};
    };
    static constexpr int kNoFrame = -1;

    std::array<Slot, kSlots> mSlots{};
    // The slot of the newest whole frame; kNoFrame before the first.
    std::atomic<int> mNewest{kNoFrame};
    // The driver thread's own: the slot it writes next.
    unsigned mNext = 0;
};
