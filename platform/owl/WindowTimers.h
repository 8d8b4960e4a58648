#pragma once
// Window timers as a service that timer-driven windows take: the windows' own timers (TWindow::SetTimer)
// by default, or timers on a clock that a test steps (ClockWindowTimers), which send WM_TIMER when polled
// once their period has passed, so the test never waits.

#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

class TWindow;

class WindowTimers
{
public:
    virtual ~WindowTimers() = default;
    // WM_TIMER with the id to the window every elapse milliseconds until stopped; starting a running id
    // again restarts it. Answers the id, or 0 when no timer could start.
    virtual UINT_PTR Start(TWindow &window, UINT_PTR id, UINT elapse) = 0;
    // False when the window had no such timer.
    virtual bool Stop(TWindow &window, UINT_PTR id) = 0;

    // The windows' own timers.
    static WindowTimers &System();
};

class ClockWindowTimers final : public WindowTimers
{
public:
    explicit ClockWindowTimers(const IClock &clock) : mClock(clock) {}

    UINT_PTR Start(TWindow &window, UINT_PTR id, UINT elapse) override;
    bool Stop(TWindow &window, UINT_PTR id) override;

    // Sends WM_TIMER for each running timer whose period has passed (once, however late); answers how
    // many were sent.
    int Poll();
    // The timers running now.
    std::size_t Running() const { return mTimers.size(); }

private:
    struct Timer
    {
        HWND window;
        UINT_PTR id;
        std::unique_ptr<PeriodicTimer> period;
    };
    const IClock &mClock;
    std::vector<Timer> mTimers;
};
