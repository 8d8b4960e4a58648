#pragma once
// A range of bytes, either borrowed (made from two addresses) or owned (made with a size), with
// the highest-takes-precedence merge of the output buffers.

#include "platform/Types.h"

#include <cstddef>
#include <memory>

class ByteBuffer
{
public:
    // Borrows the bytes from first up to last (one past the final byte); the buffer never frees
    // them.
    ByteBuffer(BYTE *first, BYTE *last) : start(first), end(last) {}
    // Owns a new zero-filled block of the size.
    explicit ByteBuffer(std::size_t size);
    ByteBuffer(ByteBuffer &&other) noexcept;
    ByteBuffer &operator=(ByteBuffer &&other) noexcept;
    ByteBuffer(const ByteBuffer &) = delete;
    ByteBuffer &operator=(const ByteBuffer &) = delete;
    ~ByteBuffer() = default;

    // Frees an owned block; the buffer is empty afterwards.
    void Release();
    // Frees an owned block and owns a new zero-filled block of the size.
    void Resize(std::size_t size);

    // Keeps in each byte the larger of its value and the source's byte at the same offset, for as
    // many bytes as both ranges hold. Runs on the engine thread over buffers the engine owns.
    void MergeHighest(const BYTE *sourceStart, const BYTE *sourceEnd);

    BYTE *Start() const { return start; }
    BYTE *End() const { return end; }
    std::size_t Size() const { return end > start ? static_cast<std::size_t>(end - start) : 0; }
    bool OwnsBytes() const { return owned != nullptr; }

private:
    BYTE *start = nullptr;
    BYTE *end = nullptr;
    std::unique_ptr<BYTE[]> owned;
};
