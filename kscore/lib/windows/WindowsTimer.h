#pragma once
// A periodic timer on the GUI thread: a hidden window of its own receives the timer's WM_TIMER and calls
// OnTimer. The timers come from the window layer's timer service (the windows' own unless given, a test's
// on a fake clock).

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowTimers.h"

#include <memory>

class WindowsTimer;

// The hidden pop-up that holds the timer. Every WM_TIMER it receives, whatever the id, is a tick.
class HiddenTimerWnd final : public TWindow
{
public:
    static constexpr UINT_PTR kTimerId = 1;

    HiddenTimerWnd(WindowsTimer &owner, UINT periodMs, WindowTimers &timers);
    ~HiddenTimerWnd() override;

    void Start();
    bool Stop();
    bool IsRunning() const { return mTimerId != 0; }

    void EvTimer(UINT_PTR id);

    DECLARE_RESPONSE_TABLE(HiddenTimerWnd);

private:
    WindowsTimer &mOwner;
    WindowTimers &mTimers;
    UINT_PTR mTimerId = 0;
    UINT mPeriodMs;
};

class WindowsTimer
{
public:
    // Makes the hidden window at once; with start, the timer runs from now.
    WindowsTimer(UINT periodMs, bool start, WindowTimers &timers = WindowTimers::System());
    WindowsTimer(const WindowsTimer &) = delete;
    WindowsTimer &operator=(const WindowsTimer &) = delete;
    // Ends the timer with its window.
    virtual ~WindowsTimer();

    // Starts the timer unless it runs already (one timer, however often started).
    void Start();
    // False when the timer was not running.
    bool Stop();
    bool IsRunning() const { return mWindow->IsRunning(); }

    // Every period, on the GUI thread.
    virtual void OnTimer() = 0;

private:
    std::unique_ptr<HiddenTimerWnd> mWindow;
};
