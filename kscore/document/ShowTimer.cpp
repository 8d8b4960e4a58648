/*
 * Adapts the engine's WatchTimer to the ShowTimer interface, so that owners depend on the
 * interface alone.
 */
#include "kscore/document/ShowTimer.h"

#include "kscore/engine/WatchTimer.h"

namespace {
class GuiThreadTimer final : public ShowTimer
{
public:
    // The period becomes an int, so it must not exceed 2147483647 ms.
    GuiThreadTimer(DWORD periodMs, std::function<void()> tick)
        : mTimer(static_cast<int>(periodMs), std::move(tick))
    {
    }
    void Start() override { mTimer.Start(); }
    void Stop() override { mTimer.Stop(); }
    bool IsRunning() const override { return mTimer.IsRunning(); }

private:
    WatchTimer mTimer;
};
} // namespace

std::unique_ptr<ShowTimer> MakeGuiThreadTimer(DWORD periodMs, std::function<void()> tick)
{
    return std::make_unique<GuiThreadTimer>(periodMs, std::move(tick));
}
