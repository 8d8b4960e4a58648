#pragma once
// A block of levels that one thread writes and others read: the writer publishes the whole block, and a
// reader copies out what was published, each eight bytes as one relaxed atomic word, so neither waits for
// the other and no read races a write. A copy may join words of two successive publications; each word,
// and so each level, is whole.

#include "platform/Types.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <std::size_t Bytes> class PublishedLevels
{
    static_assert(Bytes % sizeof(std::uint64_t) == 0, "whole words");
    static constexpr std::size_t kWordBytes = sizeof(std::uint64_t);

public:
    // The writer's thread: the block's Bytes levels become the published ones.
    void Publish(const BYTE *levels)
    {
        for (std::size_t w = 0; w < mWords.size(); ++w)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, levels + w * kWordBytes, kWordBytes);
            mWords[w].store(word, std::memory_order_relaxed);
        }
    }

    // Any thread: up to size levels from the first into copy; the number copied.
    DWORD Copy(BYTE *copy, DWORD size) const
    {
        const std::size_t count = std::min<std::size_t>(size, Bytes);
        for (std::size_t at = 0; at < count; at += kWordBytes)
        {
            const std::uint64_t word = mWords[at / kWordBytes].load(std::memory_order_relaxed);
            std::memcpy(copy + at, &word, std::min(kWordBytes, count - at));
        }
        return static_cast<DWORD>(count);
    }

    // Any thread: one level; 0 past the block.
    BYTE Level(std::size_t index) const
    {
        if (index >= Bytes)
            return 0;
        const std::uint64_t word = mWords[index / kWordBytes].load(std::memory_order_relaxed);
        BYTE bytes[kWordBytes];
        std::memcpy(bytes, &word, kWordBytes);
        return bytes[index % kWordBytes];
    }

private:
    std::array<std::atomic<std::uint64_t>, Bytes / kWordBytes> mWords{};
};
