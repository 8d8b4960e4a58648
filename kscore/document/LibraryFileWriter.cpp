/*
 * Passes byte buffers from the calling thread to one worker thread that stores them as streams in
 * files. Write leaves a job in a single slot, run takes it out and writes it with the mutex
 * released, and Wait sleeps until the slot is empty and no write is running. One mutex guards the
 * job, the flags and the last result, and one condition variable wakes both sides. finish sets the
 * stopping flag and joins the thread once a waiting job has been written.
 */
#include "kscore/document/LibraryFileWriter.h"

#include "platform/OrxString.h"
#include "platform/Storage.h"
#include "zaf/client/Diagnostics.h"

#include <ios>
#include <utility>

LibraryFileWriter::~LibraryFileWriter()
{
    finish();
}

void LibraryFileWriter::finish()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    // finish can run twice, from the at-exit stop and then from the destructor. The second time
    // the thread is already joined, and joining it again would throw.
    if (mThread.joinable())
        mThread.join();
}

void LibraryFileWriter::Write(std::u16string path, std::u16string stream,
                              std::shared_ptr<const std::vector<BYTE>> bytes)
{
    {
        std::lock_guard lock(mMutex);
        // There is one slot, not a queue: if A is being written and B waits, handing over C drops
        // B, and the file gets A and then C.
        mWaiting = Job{std::move(path), std::move(stream), std::move(bytes)};
        // Renewed with each write: the statics the earlier writes made go after the writes are done.
        if (mStopAtExit)
            mStopAtExit->Renew();
        else
            mStopAtExit.emplace(sys::StopAtExit::Stage::kServices, [this] { finish(); });
        if (!mThread.joinable())
            mThread = std::thread([this] { run(); });
    }
    mChanged.notify_all();
}

HRESULT LibraryFileWriter::Wait()
{
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return !mWaiting && !mWriting; });
    return mLast;
}

bool LibraryFileWriter::TakeFailure()
{
    std::lock_guard lock(mMutex);
    return std::exchange(mFailed, false);
}

void LibraryFileWriter::run()
{
    std::unique_lock lock(mMutex);
    for (;;)
    {
        // Stopping still writes what waits: the program's end must not lose the last change.
        mChanged.wait(lock, [this] { return mWaiting || mStopping; });
        // The wait ended with no job, so the thread is stopping. A job still in the slot is
        // written first, and the loop then comes back here.
        if (!mWaiting)
            return;
        Job job = std::move(*mWaiting);
        mWaiting.reset();
        mWriting = true;
        // The file is written without the lock, so Write can hand over the next job meanwhile.
        // mWriting keeps Wait from returning in this gap, when the slot is already empty.
        lock.unlock();
        const HRESULT written =
            job.bytes ? StgWriteStreamOfFile(job.path.c_str(), job.stream.c_str(), *job.bytes) : E_POINTER;
        job.bytes.reset();
        if (FAILED(written))
            WriteDiagnosticLine("The fixture library was not saved to ",
                                ORX::String(job.path.c_str()).narrow(), " (0x", std::hex,
                                static_cast<unsigned>(written), std::dec, ")");
        lock.lock();
        mWriting = false;
        mLast = written;
        // Stays set until TakeFailure reads it, even if a later write succeeds, whereas mLast
        // tells only of the latest write.
        if (FAILED(written))
            mFailed = true;
        mChanged.notify_all();
    }
}
