#pragma once
// An ISerialPort in memory: it keeps every byte written and the settings asked for, and hands out the bytes
// a test feeds it. A read never waits: it answers what has been fed, as a port whose time-out ran out. A
// write takes everything, unless the test has limited the room the device has left: then it takes what fits
// and answers the rest timed out, as a device that stopped reading does.

#include "kscore/lib/util/ISerialPort.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class FakeSerialPort : public ISerialPort
{
public:
    bool IsOpen() const override;
    void Close() override;
    BOOL ApplySettings(const SerialSettings &settings) override;
    BOOL SetBaudAndFlow(DWORD baud, int flowMode) override;
    bool SetTimeouts(const COMMTIMEOUTS &timeouts) override;
    bool GetInputQueueCount(DWORD &count) override;
    bool GetOutputQueueCount(DWORD &count) override;
    bool Write(const void *bytes, DWORD count, DWORD &done) override;
    bool Read(void *bytes, DWORD count, DWORD &done) override;
    void DiscardInput(DWORD byteCount) override;
    // Counted only: what a write took has reached the device here, so nothing is queued to drop.
    void DiscardOutput() override;

    // Bytes from the other end, for the next reads.
    void Feed(const std::vector<std::uint8_t> &bytes);
    // Everything written so far; TakeWritten empties the record.
    std::vector<std::uint8_t> Written() const;
    std::vector<std::uint8_t> TakeWritten();
    // The bytes later writes may still take (0: the device takes nothing); Unlimited takes everything again.
    void SetWriteRoom(std::size_t bytes);
    void SetWriteRoomUnlimited();
    SerialSettings Settings() const;
    int FlowMode() const;
    COMMTIMEOUTS Timeouts() const;
    int OutputDiscards() const;

private:
    mutable std::mutex mLock;
    bool mOpen = true;
    std::deque<std::uint8_t> mInput;
    std::vector<std::uint8_t> mWritten;
    std::optional<std::size_t> mWriteRoom;
    SerialSettings mSettings;
    int mFlowMode = 0;
    COMMTIMEOUTS mTimeouts;
    int mOutputDiscards = 0;
};
