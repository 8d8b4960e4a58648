/*
 * Moves raw bytes and little-endian integers through a std::streambuf while keeping a state word
 * and its own position. The integer operations go through ReadRaw and WriteRaw, which do nothing
 * once a state bit is set, so a caller can run a series of them and test the state once at the
 * end. Seek sets mPosition, the transfers advance it and SizeOf returns to it, so the buffer must
 * not be moved behind the stream's back.
 */
#include "zafcore/stream/BinStream.h"

namespace ORX {
namespace {
using pos_type = std::streambuf::pos_type;
const pos_type kInvalidPosition = pos_type(std::streambuf::off_type(-1));

// Runs a seek or a sync of the buffer; a device error that the buffer throws (a file buffer whose device
// fails) counts as the operation's failure: -1 or the invalid position.
template <class F> auto guarded(F &&operation) -> decltype(operation())
{
    try
    {
        return operation();
    }
    catch (const std::ios_base::failure &)
    {
        // The cast through off_type fits both results: the int -1 of pubsync and the invalid
        // pos_type of a seek.
        return decltype(operation())(std::streambuf::off_type(-1));
    }
}
} // namespace

BinStream::BinStream(std::unique_ptr<std::streambuf> buffer, std::ios_base::openmode side)
    : mBuffer(std::move(buffer)), mSide(side), mState(mBuffer ? 0 : kBad)
{
    if (!mBuffer)
        return;
    const pos_type start = guarded([&] { return mBuffer->pubseekoff(0, std::ios_base::cur, mSide); });
    // A buffer that cannot tell its position leaves all three at 0 and the stream good; an IStream
    // handed over at 100 starts with all three at 100.
    if (start != kInvalidPosition)
        mOrigin = mPosition = mWrittenEnd = static_cast<std::uint64_t>(std::streambuf::off_type(start));
}

BinStream::~BinStream()
{
    if (mBuffer)
        mBuffer->pubsync();
}

bool BinStream::Seek(std::uint64_t position)
{
    if (!mBuffer || guarded([&] {
                        return mBuffer->pubseekpos(pos_type(std::streambuf::off_type(position)), mSide);
                    }) == kInvalidPosition)
    {
        SetState(kShort);
        return false;
    }
    // A refused seek never gets here and leaves mPosition as it was. Success clears no earlier
    // state bits.
    mPosition = position;
    return true;
}

bool BinStream::SizeOf(std::uint64_t &size)
{
    if (!mBuffer)
        return false;
    const pos_type end = guarded([&] { return mBuffer->pubseekoff(0, std::ios_base::end, mSide); });
    if (end == kInvalidPosition)
        return false;
    size = static_cast<std::uint64_t>(std::streambuf::off_type(end));
    // Goes back to mPosition, where the next transfer continues. A failure here answers false with
    // size already filled in, and sets no state bit.
    return guarded([&] {
               return mBuffer->pubseekpos(pos_type(std::streambuf::off_type(mPosition)), mSide);
           }) != kInvalidPosition;
}

bool BinStream::Sync()
{
    if (!mBuffer || guarded([&] { return mBuffer->pubsync(); }) != 0)
    {
        SetState(kBad);
        return false;
    }
    return true;
}

bool BinStream::ReadRaw(void *bytes, std::size_t count)
{
    if (!Good())
        return false;
    std::size_t got = 0;
    try
    {
        got = static_cast<std::size_t>(
            mBuffer->sgetn(static_cast<char *>(bytes), static_cast<std::streamsize>(count)));
    }
    catch (const std::ios_base::failure &)
    {
        // The device failed; how much arrived is unknown.
        SetState(kBad);
        return false;
    }
    // What arrived counts even when short: 4 bytes asked with 3 left moves the position by 3, sets
    // kShort and answers false.
    mPosition += got;
    if (got != count)
    {
        SetState(kShort);
        return false;
    }
    return true;
}

bool BinStream::WriteRaw(const void *bytes, std::size_t count)
{
    if (!Good())
        return false;
    std::size_t put = 0;
    try
    {
        put = static_cast<std::size_t>(
            mBuffer->sputn(static_cast<const char *>(bytes), static_cast<std::streamsize>(count)));
    }
    catch (const std::ios_base::failure &)
    {
        SetState(kBad);
        return false;
    }
    mPosition += put;
    // Patching earlier bytes must not lower the end: after 100 bytes, a seek to 0 and a write of 4
    // give position 4 and end 100.
    if (mPosition > mWrittenEnd)
        mWrittenEnd = mPosition;
    if (put != count)
    {
        SetState(kShort);
        return false;
    }
    return true;
}

BYTE BinStream::ReadU8()
{
    BYTE b = 0;
    return ReadRaw(&b, 1) ? b : 0;
}

WORD BinStream::ReadU16()
{
    BYTE b[2] = {};
    if (!ReadRaw(b, 2))
        return 0;
    return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD BinStream::ReadU32()
{
    BYTE b[4] = {};
    if (!ReadRaw(b, 4))
        return 0;
    // Each byte widens to DWORD before its shift; as an int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
           (static_cast<DWORD>(b[3]) << 24);
}

bool BinStream::WriteU8(BYTE value)
{
    return WriteRaw(&value, 1);
}

bool BinStream::WriteU16(WORD value)
{
    const BYTE b[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    return WriteRaw(b, 2);
}

bool BinStream::WriteU32(DWORD value)
{
    const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                       static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    return WriteRaw(b, 4);
}

BinIStream::BinIStream(std::unique_ptr<std::streambuf> buffer)
    : BinStream(std::move(buffer), std::ios_base::in)
{
}

BinOStream::BinOStream(std::unique_ptr<std::streambuf> buffer)
    : BinStream(std::move(buffer), std::ios_base::out)
{
}

bool BinOStream::WriteStamp(DWORD version)
{
    // The mask keeps the version inside bits 16 to 23: 2 gives 0x5502AAAA, and 0x102 gives the
    // same.
    return WriteU32(kStampBase + ((version & 0xFF) << 16));
}
} // namespace ORX
