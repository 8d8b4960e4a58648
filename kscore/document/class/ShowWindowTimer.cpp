/*
 * Adapts a callback to the show timer interface in two layers: one class overrides WindowsTimer's
 * OnTimer to run the callback, the other owns it and forwards start, stop and state queries.
 * Callers see only the interface.
 */
#include "kscore/document/class/ShowWindowTimer.h"

#include "kscore/lib/windows/WindowsTimer.h"

namespace {
class ShowTickTimer final : public WindowsTimer
{
public:
    ShowTickTimer(DWORD periodMs, std::function<void()> tick, WindowTimers &timers)
        : WindowsTimer(periodMs, false, timers), mTick(std::move(tick))
    {
    }
    void OnTimer() override
    {
        // Invoking an empty std::function throws std::bad_function_call, so a timer made without a
        // callback ticks silently.
        if (mTick)
            mTick();
    }

private:
    const std::function<void()> mTick;
};

class WindowShowTimer final : public ShowTimer
{
public:
    WindowShowTimer(DWORD periodMs, std::function<void()> tick, WindowTimers &timers)
        : mTimer(periodMs, std::move(tick), timers)
    {
    }
    void Start() override { mTimer.Start(); }
    void Stop() override { mTimer.Stop(); }
    bool IsRunning() const override { return mTimer.IsRunning(); }

private:
    ShowTickTimer mTimer;
};
} // namespace

std::unique_ptr<ShowTimer> MakeWindowShowTimer(DWORD periodMs, std::function<void()> tick,
                                               WindowTimers &timers)
{
    return std::make_unique<WindowShowTimer>(periodMs, std::move(tick), timers);
}
