#pragma once
// Writes the fixture library's stream into its file on a thread of its own, so that a library of tens of
// thousands of types is kept without holding the window: the GUI thread hands over the stream's bytes (made
// from the types while it owns them) and goes on. Writes run one after another in the order handed over;
// bytes handed over while a write runs replace any still waiting, since only the newest library needs to
// reach the file. Each write replaces the file as a document save does (a new file renamed over the old
// one), so a failure or a kill midway leaves the last file whole.
//
// The owner starts the thread with the first write and stops it in the destructor, after the writes still
// waiting are done: the program's end waits for them, also an end through the at-exit list (exit called by Qt
// when the display has gone), which does the same before any static goes.

#include "kscore/lib/util/StopAtExit.h"
#include "platform/HResult.h"
#include "platform/Types.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LibraryFileWriter
{
public:
    LibraryFileWriter() = default;
    // Waits for the writes handed over, then stops the thread.
    ~LibraryFileWriter();
    LibraryFileWriter(const LibraryFileWriter &) = delete;
    LibraryFileWriter &operator=(const LibraryFileWriter &) = delete;

    // Hands the stream's bytes over to be written into the file at the path as the stream of that name; the
    // bytes are shared, and must not change.
    void Write(std::u16string path, std::u16string stream, std::shared_ptr<const std::vector<BYTE>> bytes);
    // Waits until every write handed over is done; S_OK when the last one reached the file, else its
    // failure.
    HRESULT Wait();
    // Whether a write failed since the last call: what it was to write is not in the file.
    bool TakeFailure();

private:
    struct Job
    {
        std::u16string path;
        std::u16string stream;
        std::shared_ptr<const std::vector<BYTE>> bytes;
    };
    void run();
    // Writes what waits, then ends the thread.
    void finish();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::optional<Job> mWaiting;
    bool mWriting = false;
    bool mStopping = false;
    bool mFailed = false;
    HRESULT mLast = S_OK;
    std::thread mThread;
    // Made with the first write, renewed with each; last, so it goes before what its stop reads.
    std::optional<sys::StopAtExit> mStopAtExit;
};
