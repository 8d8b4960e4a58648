#pragma once
// The byte layer under the framework's binary streams: a character stream buffer (any std::streambuf:
// memory, a file, an IStream adapter) with little-endian reads and writes of the primitive kinds, a state
// word and the position. The layer tracks the position itself, so that asking for it never touches the
// buffer (a seek on some buffers flushes or gives back buffered bytes).

#include "platform/Types.h"

#include <cstdint>
#include <ios>
#include <memory>
#include <streambuf>

namespace ORX {
class BinStream
{
public:
    // State bits: 0 is good.
    static constexpr DWORD kShort = 2; // a read or write came up short, or a seek failed
    static constexpr DWORD kBad = 4;   // no buffer, a failed sync, a refused header or damaged data

    BinStream(const BinStream &) = delete;
    BinStream &operator=(const BinStream &) = delete;

    DWORD State() const { return mState; }
    bool Good() const { return mState == 0; }
    void SetState(DWORD bits) { mState |= bits; }
    // Good again, unless there is no buffer.
    void ClearState() { mState = mBuffer ? 0 : kBad; }

    std::uint64_t Tell() const { return mPosition; }
    // Where the buffer stood when the stream was made: the stream's offset 0 inside its device (0 but for an
    // IStream handed over at another position). Positions in the stream stay those of the device.
    std::uint64_t Origin() const { return mOrigin; }
    // The furthest position written so far; SetWrittenEnd moves it (a rewound stream starts again).
    std::uint64_t WrittenEnd() const { return mWrittenEnd; }
    void SetWrittenEnd(std::uint64_t end) { mWrittenEnd = end; }
    // Moves to an absolute position; false (and the short bit) when the buffer refuses.
    bool Seek(std::uint64_t position);
    // Synchronises the buffer with its device; false (and the bad bit) when that fails.
    bool Sync();

    // Raw transfers; a short one sets the short bit and answers false. Nothing moves once the stream is
    // not good.
    bool ReadRaw(void *bytes, std::size_t count);
    bool WriteRaw(const void *bytes, std::size_t count);

    // Little-endian primitives; a read delivers 0 once the stream is not good or when it comes up short.
    BYTE ReadU8();
    WORD ReadU16();
    DWORD ReadU32();
    bool WriteU8(BYTE value);
    bool WriteU16(WORD value);
    bool WriteU32(DWORD value);

    std::streambuf *Buffer() const { return mBuffer.get(); }

protected:
    // A null buffer makes a stream that is bad from the start. side is std::ios_base::in or out: the
    // buffer position that this stream moves.
    BinStream(std::unique_ptr<std::streambuf> buffer, std::ios_base::openmode side);
    // Flushes and closes the buffer (its destructor closes the device).
    virtual ~BinStream();

    // The size of the buffer's contents: the end position, found by a seek; the stream position stays.
    // Answers false when the buffer cannot tell.
    bool SizeOf(std::uint64_t &size);

private:
    std::unique_ptr<std::streambuf> mBuffer;
    std::ios_base::openmode mSide;
    DWORD mState;
    std::uint64_t mOrigin = 0;
    std::uint64_t mPosition = 0;
    std::uint64_t mWrittenEnd = 0;
};

// An input stream: the byte layer and the version read from the stream's header.
class BinIStream : public BinStream
{
public:
    DWORD Version() const { return mVersion; }

protected:
    explicit BinIStream(std::unique_ptr<std::streambuf> buffer);
    void SetVersion(DWORD version) { mVersion = version; }

private:
    DWORD mVersion = 1;
};

// An output stream: the byte layer and the header stamp.
class BinOStream : public BinStream
{
public:
    static constexpr DWORD kStampBase = 0x5500AAAA;

protected:
    explicit BinOStream(std::unique_ptr<std::streambuf> buffer);
    // u32 0x5500AAAA + (version AND 0xFF) << 16.
    bool WriteStamp(DWORD version);
};
} // namespace ORX
