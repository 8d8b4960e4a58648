#pragma once
// A signal that any thread may raise without allocating or waiting, answered on the thread that made it
// (the GUI thread) by its handler. Raising sets a flag and adds one to an event counter the GUI thread's
// event loop watches, so the engine thread may raise it in its pass, where nothing may allocate or block.
// Raises that come before the handler runs are answered once; what they carry belongs in atomics the
// handler reads.

#include <atomic>
#include <functional>

class GuiSignal
{
public:
    // On the thread whose event loop answers it.
    explicit GuiSignal(std::function<void()> handler);
    ~GuiSignal();
    GuiSignal(const GuiSignal &) = delete;
    GuiSignal &operator=(const GuiSignal &) = delete;

    // Any thread.
    void Raise();
    // The making thread: runs the handler now if the signal was raised and not yet answered.
    void Answer();
    // The GUI thread: answers every raised signal now, as its event loop does when it next runs.
    static void AnswerAll();

private:
    const std::function<void()> mHandler;
    std::atomic<bool> mRaised{false};
};
