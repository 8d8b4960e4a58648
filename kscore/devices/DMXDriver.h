#pragma once
// The base of every DMX interface driver: a 512-slot output universe, an optional 512-slot input universe
// and, as a rule, a thread of its own that talks to the device. Drivers are made by their class objects
// (DMXDriverClass) and kept by the pool (DMXDriverPool), which alone deletes them.
//
// The engine thread calls SetOutput, GetOutputChannelCount, Transmit and GetInputBuffer; a driver's own
// thread reads the output universe without a lock, so a level may go out one pass late. The input
// universe reaches the engine threads through a DMXInputFrame: whole frames, without a lock, to every show
// whose interface list names the driver.

#include "platform/OrxString.h"

#include <atomic>
#include <cstdint>

inline constexpr unsigned kDMXUniverseSize = 512;

class DMXDriver
{
public:
    DMXDriver() = default;
    DMXDriver(const DMXDriver &) = delete;
    DMXDriver &operator=(const DMXDriver &) = delete;
    virtual ~DMXDriver() = default;

    virtual unsigned GetInputChannelCount() const = 0;
    virtual unsigned GetOutputChannelCount() const = 0;
    // The driver's state for the user; empty while all is well. The first argument is not used.
    virtual void GetStatusText(std::uint32_t unused, ORX::String &text) const = 0;
    // One level of the output universe; a channel at or beyond the output count is ignored.
    virtual void SetOutput(std::uint16_t channel, std::uint8_t level) = 0;
    // The first and one-past-last byte of the output universe, into which the engine copies a pass's levels
    // before Transmit instead of setting them one by one; two nulls for a driver whose levels must go
    // through SetOutput.
    virtual void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) = 0;
    // Copies the newest whole input frame (kDMXUniverseSize levels) into the caller's levels and answers
    // true; answers false and leaves them alone for a driver without input and for one whose interface has
    // not delivered a frame yet. Any number of engine threads may call it at once (two shows share a
    // driver), each into a block of its own.
    virtual bool GetInputBuffer(std::uint8_t *levels) = 0;
    // Drivers that send from the engine thread send now; the others do nothing.
    virtual void Flush() = 0;
    // Called by the engine once it has set every level of a pass.
    virtual void Transmit() {}
    // Starts the driver's thread once; nothing for a driver without one.
    virtual void Start() = 0;
    // The spec string that makes this driver again.
    virtual void GetSpecString(ORX::String &spec) const = 0;
    // Signals the driver's thread to end and joins it.
    virtual void Stop() = 0;

    // Holders count themselves here (DMXDriverRef); reaching 0 does not delete the driver.
    int AddRef() { return ++mRefCount; }
    int Release() { return --mRefCount; }
    int RefCount() const { return mRefCount.load(); }

    // The engine's driver entry that claimed the driver last; only that entry writes to it.
    void *OwnerEntry() const { return mOwnerEntry.load(); }
    void SetOwnerEntry(void *entry) { mOwnerEntry = entry; }

private:
    std::atomic<int> mRefCount{0};
    std::atomic<void *> mOwnerEntry{nullptr};
};
