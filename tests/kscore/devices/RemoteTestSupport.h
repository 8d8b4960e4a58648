#pragma once
// What the remote-control tests share: a line sink that keeps what it is handed, a log that keeps what is
// said, and a wait on a condition with a deadline.

#include "kscore/devices/ICommandLineSink.h"
#include "kscore/devices/RemoteLog.h"
#include "platform/ClockTimer.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RecordingSink : public ICommandLineSink
{
public:
    bool PostLine(const ORX::String &line) override
    {
        std::lock_guard<std::mutex> guard(mLock);
        mLines.push_back(line.narrow());
        return true;
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mLines;
    }

private:
    mutable std::mutex mLock;
    std::vector<std::string> mLines;
};

class RecordingLog
{
public:
    RemoteLog Log()
    {
        return [this](const std::string &line) {
            std::lock_guard<std::mutex> guard(mLock);
            mLines.push_back(line);
        };
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mLines;
    }
    // How many lines contain the text.
    std::size_t Count(const std::string &text) const
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::size_t count = 0;
        for (const std::string &line : mLines)
            count += line.find(text) != std::string::npos;
        return count;
    }

private:
    mutable std::mutex mLock;
    std::vector<std::string> mLines;
};

// Waits for a condition that other threads make true, at most ten seconds unless told.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const Deadline deadline(MonotonicClock::Instance(), limit.count() * 1000);
    while (!condition())
    {
        if (deadline.Expired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
