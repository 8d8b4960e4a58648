#pragma once
// A serial device that can be unplugged and plugged in again at the same name, for the serial drivers'
// tests: COM<n> is set to a link of the test's own, pointed at the current socat pair. Unplugging ends
// socat, which hangs up the driver's side as an unplugged adapter does; plugging makes a new pair and
// points the link at it. Also the measure of a driver thread while its device is away: how many times it
// tried the port, over how long, at what CPU cost.

#include "platform/Comm.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/RemoteTestSupport.h"
#include "tests/platform/SocatPair.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

class RelinkedPty
{
public:
    explicit RelinkedPty(int port) : mPort(port), mLink(mDir.file("device"))
    {
        mRegistered = SetSerialDevicePath(mPort, mLink);
    }
    ~RelinkedPty() { SetSerialDevicePath(mPort, ""); }
    RelinkedPty(const RelinkedPty &) = delete;
    RelinkedPty &operator=(const RelinkedPty &) = delete;

    // A new pair behind the link; false when socat did not start.
    bool Plug()
    {
        mPair = std::make_unique<SocatPair>();
        if (!mRegistered || !mPair->ready())
            return false;
        std::error_code ignored;
        std::filesystem::remove(mLink, ignored);
        std::filesystem::create_symlink(mPair->a(), mLink, ignored);
        return !ignored;
    }
    // Ends the pair: the driver's side hangs up and the link points at nothing.
    void Unplug() { mPair.reset(); }
    // The device of the far end (the widget's side), to open with PtyEnd.
    std::string FarEnd() const { return mPair ? mPair->b() : std::string(); }
    std::string Log() const { return mPair ? mPair->log() : std::string(); }

private:
    const int mPort;
    TempDir mDir{"relinked-pty"};
    const std::string mLink;
    bool mRegistered = false;
    std::unique_ptr<SocatPair> mPair;
};

struct AwayMeasure
{
    bool reached = false;
    std::int64_t wallMicros = 0;
    std::int64_t cpuMicros = 0;
};

// Waits (bounded) until a driver's port opener, counting its calls in `opens`, has been called `tries`
// more times, calling `poke` between looks (what the engine does meanwhile), and measures the wall time
// and the driver thread's CPU time across it.
inline AwayMeasure MeasureTries(const std::atomic<int> &opens, int tries, DWORD threadId,
                                const std::function<void()> &poke)
{
    AwayMeasure measure;
    const int before = opens;
    const auto wallBefore = std::chrono::steady_clock::now();
    const std::int64_t cpuBefore = ThreadCpuMicros(threadId);
    measure.reached = Eventually([&] {
        poke();
        return opens >= before + tries;
    });
    measure.wallMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - wallBefore)
            .count();
    measure.cpuMicros = ThreadCpuMicros(threadId) - cpuBefore;
    return measure;
}
