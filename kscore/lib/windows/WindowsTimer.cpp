/*
 * A WindowsTimer owns a hidden window, and the window owns the timer id. WM_TIMER goes through the
 * response table to EvTimer and on to the owner's OnTimer.
 */
#include "kscore/lib/windows/WindowsTimer.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(HiddenTimerWnd, TWindow)
    EV_WM_TIMER,
END_RESPONSE_TABLE;
// clang-format on

HiddenTimerWnd::HiddenTimerWnd(WindowsTimer &owner, UINT periodMs, WindowTimers &timers)
    : TWindow(nullptr, ORX::String()), mOwner(owner), mTimers(timers), mPeriodMs(periodMs)
{
    Attr.Style = WS_POPUP;
}

HiddenTimerWnd::~HiddenTimerWnd()
{
    // The timer is stopped first, while the window it is tied to still exists.
    Stop();
    Destroy();
}

void HiddenTimerWnd::Start()
{
    if (mTimerId == 0)
        mTimerId = mTimers.Start(*this, kTimerId, mPeriodMs);
}

bool HiddenTimerWnd::Stop()
{
    if (mTimerId == 0)
        return false;
    const bool stopped = mTimers.Stop(*this, mTimerId);
    // Cleared whatever the service answered, so that a later Start asks for a new timer.
    mTimerId = 0;
    return stopped;
}

void HiddenTimerWnd::EvTimer(UINT_PTR)
{
    mOwner.OnTimer();
}

WindowsTimer::WindowsTimer(UINT periodMs, bool start, WindowTimers &timers)
    : mWindow(std::make_unique<HiddenTimerWnd>(*this, periodMs, timers))
{
    // The window is created before any Start, which hands it to the timer service.
    mWindow->Create();
    if (start)
        mWindow->Start();
}

WindowsTimer::~WindowsTimer() = default;

void WindowsTimer::Start()
{
    mWindow->Start();
}

bool WindowsTimer::Stop()
{
    return mWindow->Stop();
}
