#include "kscore/engine/PostedLines.h"

#include "zaf/client/Diagnostics.h"

#include <new>
#include <utility>

// One posted line on its way to the GUI thread; it leaves the count of waiting lines whether it ran or
// was dropped with the queue.
class PostedLines::LineMsg final : public ThreadMsg
{
public:
    LineMsg(PostedLines &owner, const ORX::String &line, bool record)
        : mOwner(owner), mLine(line), mRecord(record)
    {
    }
    ~LineMsg() override { --mOwner.mWaiting; }
    void Run() override
    {
        if (!mOwner.mClosed)
            mOwner.mRunner(mLine, mRecord);
    }

private:
    PostedLines &mOwner;
    ORX::String mLine;
    bool mRecord;
};

PostedLines::PostedLines(Runner runner, std::size_t capacity)
    : mRunner(std::move(runner)), mCapacity(capacity)
{
}

PostedLines::~PostedLines() = default;

bool PostedLines::Post(const ORX::String &line, bool record)
{
    if (mClosed)
    {
        ++mDropped;
        WriteDiagnosticLine("Posted line dropped, its show has shut down: ", line.narrow());
        return false;
    }
    std::size_t waiting = mWaiting.load();
    do
    {
        if (waiting >= mCapacity)
        {
            ++mDropped;
            WriteDiagnosticLine("Posted line dropped, the queue is full: ", line.narrow());
            return false;
        }
    } while (!mWaiting.compare_exchange_weak(waiting, waiting + 1));
    auto *msg = new (std::nothrow) LineMsg(*this, line, record);
    if (!msg)
    {
        ++mDropped;
        WriteDiagnosticLine("Posted line dropped, out of memory: ", line.narrow());
        // The message never existed to leave the count.
        --mWaiting;
        return false;
    }
    mQueue.Post(msg);
    return true;
}
