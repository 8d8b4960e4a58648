/*
 * Keeps two pointers that describe a byte range, with a unique_ptr beside them for a block of its
 * own. Readers use the pointers alone, so each change of the block has to set them too.
 */
#include "kscore/lib/naming/ByteBuffer.h"

#include <algorithm>
#include <utility>

ByteBuffer::ByteBuffer(std::size_t size)
{
    Resize(size);
}

ByteBuffer::ByteBuffer(ByteBuffer &&other) noexcept
    : start(std::exchange(other.start, nullptr)), end(std::exchange(other.end, nullptr)),
      owned(std::move(other.owned))
{
}

ByteBuffer &ByteBuffer::operator=(ByteBuffer &&other) noexcept
{
    start = std::exchange(other.start, nullptr);
    end = std::exchange(other.end, nullptr);
    owned = std::move(other.owned);
    return *this;
}

void ByteBuffer::Release()
{
    owned.reset();
    start = nullptr;
    end = nullptr;
}

void ByteBuffer::Resize(std::size_t size)
{
    // The allocation comes first, so if it throws the buffer keeps its old range; old bytes are
    // not copied over.
    owned = std::make_unique<BYTE[]>(size);
    start = owned.get();
    end = start + size;
}

void ByteBuffer::MergeHighest(const BYTE *sourceStart, const BYTE *sourceEnd)
{
    if (!sourceStart || sourceEnd <= sourceStart)
        return;
    // With 10, 200 here and 50, 100, 7 in the source, n is 2 and the result is 50, 200.
    const std::size_t n = std::min(Size(), static_cast<std::size_t>(sourceEnd - sourceStart));
    for (std::size_t i = 0; i < n; ++i)
        start[i] = std::max(start[i], sourceStart[i]);
}
