/*
 * Simulates a serial port in memory, with one mutex guarding all state so a driver and its test
 * may run on different threads. Bytes put in by Feed wait in a queue until Read or DiscardInput
 * removes them, while Write appends to a record that Written copies and TakeWritten empties. Port
 * operations that answer success or failure fail once Close has been called, and nothing here
 * opens the port again. The test's own calls work on a closed port too, so it can still look at
 * what was sent.
 */
#include "kscore/lib/util/FakeSerialPort.h"

#include <algorithm>
#include <utility>

bool FakeSerialPort::IsOpen() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mOpen;
}

void FakeSerialPort::Close()
{
    std::lock_guard<std::mutex> lock(mLock);
    mOpen = false;
}

BOOL FakeSerialPort::ApplySettings(const SerialSettings &settings)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return FALSE;
    mSettings = settings;
    // Plain settings mean no flow control, so a mode left by an earlier SetBaudAndFlow is cleared.
    mFlowMode = 0;
    return TRUE;
}

BOOL FakeSerialPort::SetBaudAndFlow(DWORD baud, int flowMode)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return FALSE;
    // Replaces the whole settings, so data bits, parity and stop bits from an earlier
    // ApplySettings are lost.
    mSettings = SerialSettings{baud, 8, NOPARITY, ONESTOPBIT};
    mFlowMode = flowMode;
    return TRUE;
}

bool FakeSerialPort::SetTimeouts(const COMMTIMEOUTS &timeouts)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return false;
    mTimeouts = timeouts;
    return true;
}

bool FakeSerialPort::GetInputQueueCount(DWORD &count)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return false;
    // Counts the bytes fed and not yet read or discarded.
    count = static_cast<DWORD>(mInput.size());
    return true;
}

bool FakeSerialPort::GetOutputQueueCount(DWORD &count)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return false;
    count = 0; // everything written has gone
    return true;
}

bool FakeSerialPort::Write(const void *bytes, DWORD count, DWORD &done)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Cleared before the checks, so a refused write also reports 0 bytes moved.
    done = 0;
    // A null buffer is accepted only together with a count of 0.
    if (!mOpen || (!bytes && count > 0))
        return false;
    // With room for 4 bytes, a write of 10 takes 4 and leaves room 0; the next write takes none
    // and still returns true, which is how a time-out looks to the driver. The minimum is taken in
    // size_t so that a large room is not cut to 32 bits before the comparison.
    const DWORD take = mWriteRoom ? static_cast<DWORD>(std::min<std::size_t>(count, *mWriteRoom)) : count;
    if (mWriteRoom)
        *mWriteRoom -= take;
    const auto *first = static_cast<const std::uint8_t *>(bytes);
    mWritten.insert(mWritten.end(), first, first + take);
    done = take;
    return true;
}

void FakeSerialPort::SetWriteRoom(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Sets the room left from now on; bytes already written do not count against it.
    mWriteRoom = bytes;
}

void FakeSerialPort::SetWriteRoomUnlimited()
{
    std::lock_guard<std::mutex> lock(mLock);
    mWriteRoom.reset();
}

bool FakeSerialPort::Read(void *bytes, DWORD count, DWORD &done)
{
    std::lock_guard<std::mutex> lock(mLock);
    done = 0;
    if (!mOpen || (!bytes && count > 0))
        return false;
    // Asking for more than is queued gives a short read: with 3 bytes waiting, a read of 8 returns
    // true with done at 3, and the next one gives 0.
    DWORD take = static_cast<DWORD>(std::min<std::size_t>(count, mInput.size()));
    std::copy_n(mInput.begin(), take, static_cast<std::uint8_t *>(bytes));
    mInput.erase(mInput.begin(), mInput.begin() + take);
    done = take;
    return true;
}

void FakeSerialPort::DiscardInput(DWORD byteCount)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Limited to what is queued, since erasing past the end of the deque would be undefined.
    std::size_t drop = std::min<std::size_t>(byteCount, mInput.size());
    mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(drop));
}

void FakeSerialPort::DiscardOutput()
{
    std::lock_guard<std::mutex> lock(mLock);
    ++mOutputDiscards;
}

int FakeSerialPort::OutputDiscards() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mOutputDiscards;
}

void FakeSerialPort::Feed(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lock(mLock);
    mInput.insert(mInput.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> FakeSerialPort::Written() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mWritten;
}

std::vector<std::uint8_t> FakeSerialPort::TakeWritten()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Moves the record out and leaves an empty one under a single lock, so no concurrent write
    // falls between the copy and the clearing.
    return std::exchange(mWritten, {});
}

SerialSettings FakeSerialPort::Settings() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSettings;
}

int FakeSerialPort::FlowMode() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mFlowMode;
}

COMMTIMEOUTS FakeSerialPort::Timeouts() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTimeouts;
}
