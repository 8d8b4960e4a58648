#pragma once
// Text lines posted from any thread and run one by one on the GUI thread, the lines of one poster in the
// order posted. The queue is bounded: lines beyond the capacity are dropped, logged and counted, so a
// peer that floods the show costs it lines, never its memory.

#include "kscore/lib/util/ThreadSafeActionQueue.h"
#include "platform/OrxString.h"

#include <atomic>
#include <cstddef>
#include <functional>

class PostedLines
{
public:
    static constexpr std::size_t kDefaultCapacity = 1024;
    using Runner = std::function<void(const ORX::String &line, bool record)>;

    // On the GUI thread; the runner is called there with each line.
    explicit PostedLines(Runner runner, std::size_t capacity = kDefaultCapacity);
    PostedLines(const PostedLines &) = delete;
    PostedLines &operator=(const PostedLines &) = delete;
    // Lines still waiting are dropped without running.
    ~PostedLines();

    // Any thread. False when the queue is full or closed: the line is dropped and logged.
    bool Post(const ORX::String &line, bool record);
    // GUI thread, when the show the lines would act on shuts down: lines still waiting never run and
    // later ones are refused (a remote peer may go on posting while the show closes).
    void Close() { mClosed = true; }

    std::size_t Waiting() const { return mWaiting.load(); }
    std::size_t Dropped() const { return mDropped.load(); }

private:
    class LineMsg;

    Runner mRunner;
    std::size_t mCapacity;
    std::atomic<std::size_t> mWaiting{0};
    std::atomic<std::size_t> mDropped{0};
    std::atomic<bool> mClosed{false};
    // Last: destroyed first, while the counts its messages leave are still there.
    ThreadSafeActionQueue mQueue;
};
