/*
 * Shows a picture for a limited time: creating the window centres it and starts a timer, and the
 * timer or a click closes it. Both ways lead through EvDestroy, which stops the timer.
 */
#include "kscore/module/SplashWindow.h"

#include "platform/owl/Screen.h"
#include "platform/owl/WindowUpdate.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(SplashWindow, KestranePic)
    EV_WM_LBUTTONDOWN,
    EV_WM_DESTROY,
    EV_WM_TIMER,
END_RESPONSE_TABLE;
// clang-format on

SplashWindow::SplashWindow(TModule *module, const std::string &bitmapPath, WindowTimers &timers)
    : KestranePic(nullptr, bitmapPath, module), mTimers(timers)
{
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    Attr.ExStyle |= WS_EX_TOPMOST;
}

bool SplashWindow::Create()
{
    if (!KestranePic::Create())
        return false;
    UpdateWindow(*this);
    return true;
}

void SplashWindow::SetupWindow()
{
    KestranePic::SetupWindow();
    const TSize screen = GetScreenSize();
    const TRect place = GetWindowRect();
    // On a screen of 1920 by 1080 a window of 600 by 400 goes to (660, 340).
    MoveWindow((screen.cx - place.Width()) / 2, (screen.cy - place.Height()) / 2, place.Width(),
               place.Height());
    mTimer = mTimers.Start(*this, kTimerId, kShowMs);
}

void SplashWindow::EvTimer(UINT_PTR)
{
    CloseWindow(0);
}

void SplashWindow::EvLButtonDown(UINT, const TPoint &)
{
    CloseWindow(0);
}

void SplashWindow::EvDestroy()
{
    // A zero means that no timer is running, so there is nothing to stop.
    if (mTimer)
        mTimers.Stop(*this, mTimer);
    mTimer = 0;
    KestranePic::EvDestroy();
}
