#include "kscore/devices/DMXInputFrame.h"

#include <cstring>

void DMXInputFrame::Publish(const std::uint8_t *levels)
{
    Slot &slot = mSlots[mNext];
    const std::uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    // Release on every word: a reader that reads one of them sees the odd number (or a later one) when it
    // looks again, so it cannot keep a copy that mixes this frame with the last one in the slot.
    for (std::size_t w = 0; w < kWords; ++w)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, levels + w * kWordBytes, kWordBytes);
        slot.words[w].store(word, std::memory_order_release);
    }
    slot.sequence.store(sequence + 2, std::memory_order_release);
    mNewest.store(static_cast<int>(mNext), std::memory_order_release);
    mNext = (mNext + 1) % kSlots;
}

bool DMXInputFrame::CopyNewest(std::uint8_t *levels) const
{
    std::array<std::uint64_t, kWords> copy;
    for (unsigned tries = 0; tries < kReadTries; ++tries)
    {
        const int newest = mNewest.load(std::memory_order_acquire);
        if (newest == kNoFrame)
            return false;
        const Slot &slot = mSlots[static_cast<unsigned>(newest)];
        const std::uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if (before & 1)
            continue;
        // Acquire on every word keeps the second look at the number after the last word read.
        for (std::size_t w = 0; w < kWords; ++w)
            copy[w] = slot.words[w].load(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) != before)
            continue;
        std::memcpy(levels, copy.data(), kDMXUniverseSize);
        return true;
    }
    return false;
}
