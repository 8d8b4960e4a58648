#include "kscore/engine/PostedLines.h"

#include "zaf/client/Diagnostics.h"

#include <new>
#include <utility>

namespace {
// What a log line shows of a dropped line: enough to know it, never a flood's whole text.
constexpr std::size_t kLoggedCharacters = 80;

void logDropped(const char *why, const ORX::String &line, std::size_t bytes)
{
    WriteDiagnosticLine("Posted line dropped, ", why, " (", bytes,
                        " bytes): ", line.Left(kLoggedCharacters).narrow(),
                        line.length() > kLoggedCharacters ? "..." : "");
}
} // namespace

// One posted line on its way to the GUI thread; it gives back its room in the queue whether it ran or
// was dropped with the queue.
class PostedLines::LineMsg final : public ThreadMsg
{
public:
    LineMsg(PostedLines &owner, const ORX::String &line, std::size_t bytes, bool record)
        : mOwner(owner), mLine(line), mBytes(bytes), mRecord(record)
    {
    }
    ~LineMsg() override { mOwner.release(mBytes); }
    void Run() override
    {
        if (!mOwner.mClosed)
            mOwner.mRunner(mLine, mRecord);
    }

private:
    PostedLines &mOwner;
    ORX::String mLine;
    std::size_t mBytes;
    bool mRecord;
};

PostedLines::PostedLines(Runner runner, std::size_t capacity, std::size_t byteCapacity)
    : mRunner(std::move(runner)), mCapacity(capacity), mByteCapacity(byteCapacity)
{
}

PostedLines::~PostedLines() = default;

std::size_t PostedLines::LineBytes(const ORX::String &line)
{
    const std::u16string &text = line.u16();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                 text[i + 1] < 0xE000)
        {
            bytes += 4; // a surrogate pair is one character of four bytes
            ++i;
        }
        else
            bytes += 3;
    }
    return bytes;
}

std::size_t PostedLines::Waiting() const
{
    std::lock_guard<std::mutex> lock(mCountLock);
    return mWaiting;
}

std::size_t PostedLines::WaitingBytes() const
{
    std::lock_guard<std::mutex> lock(mCountLock);
    return mWaitingBytes;
}

bool PostedLines::reserve(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(mCountLock);
    if (mWaiting >= mCapacity || bytes > mByteCapacity - mWaitingBytes)
        return false;
    ++mWaiting;
    mWaitingBytes += bytes;
    return true;
}

void PostedLines::release(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(mCountLock);
    --mWaiting;
    mWaitingBytes -= bytes;
}

bool PostedLines::Post(const ORX::String &line, bool record)
{
    // Measured before anything is copied: a line too long costs one read of its text.
    const std::size_t bytes = LineBytes(line);
    if (mClosed)
    {
        ++mDropped;
        logDropped("its show has shut down", line, bytes);
        return false;
    }
    if (bytes > kMaxLineBytes)
    {
        ++mDropped;
        logDropped("longer than a command line", line, bytes);
        return false;
    }
    if (!reserve(bytes))
    {
        ++mDropped;
        logDropped("the queue is full", line, bytes);
        return false;
    }
    auto *msg = new (std::nothrow) LineMsg(*this, line, bytes, record);
    if (!msg)
    {
        // The message never existed to give its room back.
        release(bytes);
        ++mDropped;
        logDropped("out of memory", line, bytes);
        return false;
    }
    mQueue.Post(msg);
    return true;
}
