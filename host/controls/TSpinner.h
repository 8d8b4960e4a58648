#pragma once
// The narrow window of two arrow buttons at the right end of a spin edit. A click steps once when the
// button is let go over it; held, it steps every repeat interval after the first delay, both taken from
// the keyboard settings when they are needed, so a change counts from the next press. A held button that
// loses the mouse (a menu or dialog opens, another window takes the capture) stops stepping and comes up.

#include "platform/owl/TWindow.h"

#include <functional>

class TSpinEdit;

// The two timers of a held button; window timers by default, a test's timers on a fake clock.
class SpinnerTimers
{
public:
    virtual ~SpinnerTimers() = default;
    // WM_TIMER with the id to the spinner every elapse milliseconds until stopped.
    virtual void Start(TWindow &spinner, UINT_PTR id, UINT elapse) = 0;
    virtual void Stop(TWindow &spinner, UINT_PTR id) = 0;
};

// "KeyboardDelay" and "KeyboardSpeed" of section "Windows" in $XDG_CONFIG_HOME/Kestrane/win.ini.
int ReadKeyboardSetting(const char *key, int defaultValue);

class TSpinner : public TWindow
{
public:
    static constexpr int kControlId = 0x7FA7;
    static constexpr UINT_PTR kFirstDelayTimer = 101;
    static constexpr UINT_PTR kRepeatTimer = 102;

    TSpinner(TWindow *parent, TSpinEdit *owner);

    // 250 + 3 x KeyboardDelay (default 2) and 500 - 15 x KeyboardSpeed (default 31) milliseconds.
    UINT FirstDelay() const;
    UINT RepeatInterval() const;

    void SetButtonEnabled(int button, bool enabled);
    bool IsButtonEnabled(int button) const { return mEnabled[button]; }
    bool IsDrawnPressed(int button) const { return mDrawnPressed[button]; }
    int GetPressedButton() const { return mPressed; }
    // The client-area part of a button: the up button (index 1) above, the down button (0) below.
    TRect ButtonRect(int button) const;
    // The enabled button under the point, or -1.
    int HitButton(const TPoint &point) const;

    void SetTimers(SpinnerTimers *timers) { mTimers = timers; }
    void SetSettingsReader(std::function<int(const char *key, int defaultValue)> reader)
    {
        mSettings = std::move(reader);
    }

    DECLARE_RESPONSE_TABLE(TSpinner);

protected:
    // Takes the right end of the edit's rectangle; the edit keeps the rest.
    void SetupWindow() override;

    void EvPaint();
    void EvLButtonDown(UINT modKeys, const TPoint &point);
    void EvMouseMove(UINT modKeys, const TPoint &point);
    void EvLButtonUp(UINT modKeys, const TPoint &point);
    void EvRButtonDown(UINT modKeys, const TPoint &point);
    void EvTimer(UINT_PTR id);
    void EvCaptureChanged(HWND next);

private:
    void StepPressed();
    void DrawPressed(int button, bool pressed);
    void StopTimer();

    TSpinEdit *mOwner;
    bool mDrawnPressed[2] = {false, false};
    bool mEnabled[2] = {true, true};
    double mStep = 0.0;
    int mBorder = 2;
    bool mFrame = true;
    int mPressed = -1;
    UINT_PTR mTimer = 0;
    SpinnerTimers *mTimers;
    std::function<int(const char *, int)> mSettings;
};
