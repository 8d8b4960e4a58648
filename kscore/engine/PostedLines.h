#pragma once
// Text lines posted from any thread and run one by one on the GUI thread, the lines of one poster in the
// order posted. The queue is bounded by its count of lines and by the bytes they hold together, and a line
// longer than the command interpreter takes is refused at once: lines beyond a bound are dropped, logged
// and counted, so a peer that floods the show costs it lines, never its memory or the GUI thread's time.

#include "kscore/lib/util/ThreadSafeActionQueue.h"
#include "platform/OrxString.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

class PostedLines
{
public:
    static constexpr std::size_t kDefaultCapacity = 1024;
    // The longest line the command interpreter takes, in bytes of its UTF-8 text.
    static constexpr std::size_t kMaxLineBytes = 4096;
    // What the waiting lines may hold together, in bytes of their text.
    static constexpr std::size_t kDefaultByteCapacity = 256 * 1024;
    using Runner = std::function<void(const ORX::String &line, bool record)>;

    // On the GUI thread; the runner is called there with each line.
    explicit PostedLines(Runner runner, std::size_t capacity = kDefaultCapacity,
                         std::size_t byteCapacity = kDefaultByteCapacity);
    PostedLines(const PostedLines &) = delete;
    PostedLines &operator=(const PostedLines &) = delete;
    // Lines still waiting are dropped without running.
    ~PostedLines();

    // The bytes of the line's UTF-8 text, without making it: the measure of both bounds.
    static std::size_t LineBytes(const ORX::String &line);

    // Any thread. False when the line is longer than kMaxLineBytes, or the queue is full (by count or by
    // bytes) or closed: the line is dropped and logged.
    bool Post(const ORX::String &line, bool record);
    // GUI thread, when the show the lines would act on shuts down: lines still waiting never run and
    // later ones are refused (a remote peer may go on posting while the show closes).
    void Close() { mClosed = true; }

    std::size_t Waiting() const;
    std::size_t WaitingBytes() const;
    std::size_t Dropped() const { return mDropped.load(); }

private:
    class LineMsg;

    // Takes room for one line of that size; false when a bound would be passed.
    bool reserve(std::size_t bytes);
    void release(std::size_t bytes);

    Runner mRunner;
    const std::size_t mCapacity;
    const std::size_t mByteCapacity;
    mutable std::mutex mCountLock;
    std::size_t mWaiting = 0;
    std::size_t mWaitingBytes = 0;
    std::atomic<std::size_t> mDropped{0};
    std::atomic<bool> mClosed{false};
    // Last: destroyed first, while the counts its messages leave are still there.
    ThreadSafeActionQueue mQueue;
};
