#pragma once
// The one road from a worker thread to the GUI thread: a worker makes a ThreadMsg and
// posts it; the GUI thread (the thread of the QCoreApplication) runs it later and deletes it.
//
// Messages of one queue start in the order they were posted, each exactly once. The queue takes a
// message out under its lock and runs it outside the lock, so
//   - a poster never waits for a message that is running (a message may wait for a worker that
//     is posting to the same queue), and
//   - a message that runs a nested event loop (a dialog, a message box) lets the later messages
//     run inside that loop, each once; the outer pass then goes on with whatever is left.
// A message posted from inside a Run is appended and runs after the messages already waiting.
// Messages still pending when the queue is destroyed are deleted without being run.

#include <memory>

// One unit of work for the GUI thread.
class ThreadMsg
{
public:
    virtual ~ThreadMsg() = default;
    // Does the work, on the GUI thread.
    virtual void Run() = 0;
};

class ThreadSafeActionQueueImpl;

class ThreadSafeActionQueue
{
public:
    // Runs on the GUI thread (or before the QCoreApplication exists: the queue then serves the
    // thread that makes it).
    ThreadSafeActionQueue();
    virtual ~ThreadSafeActionQueue();
    ThreadSafeActionQueue(const ThreadSafeActionQueue &) = delete;
    ThreadSafeActionQueue &operator=(const ThreadSafeActionQueue &) = delete;

    // From any thread, the GUI thread included. The queue owns the message from now on. A null
    // message is ignored.
    void Post(ThreadMsg *msg);

    // Runs one message on the GUI thread; the default calls its Run.
    virtual void Execute(ThreadMsg *msg);

private:
    ThreadSafeActionQueueImpl *impl;
};
