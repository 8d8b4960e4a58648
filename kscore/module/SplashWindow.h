#pragma once
// The splash: the program's picture in a pop-up without a caption, centred on the primary screen and kept
// above the other windows, until five seconds after it is set up or a left click on it, whichever comes
// first. Create paints it before it returns, so it shows while the library is still loading.

#include "kscore/module/KestranePic.h"
#include "platform/owl/WindowTimers.h"

class SplashWindow : public KestranePic
{
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kShowMs = 5000;

    // The five seconds run on the timers given (the window's own by default).
    SplashWindow(TModule *module, const std::string &bitmapPath,
                 WindowTimers &timers = WindowTimers::System());

    bool Create() override;

    // The timer it closes at; 0 before setup and once it has been destroyed.
    UINT_PTR GetTimerId() const { return mTimer; }

    void EvTimer(UINT_PTR id);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvDestroy();

    DECLARE_RESPONSE_TABLE(SplashWindow);

protected:
    void SetupWindow() override;

private:
    WindowTimers &mTimers;
    UINT_PTR mTimer = 0;
};
