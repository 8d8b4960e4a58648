/*
 * Supplies window timers from two sources: one forwards to the window's own timer calls, the other
 * keeps a list of periods measured on a given clock. Start and Stop edit that list by handle and
 * id, and Poll sends WM_TIMER for the periods that have passed.
 */
#include "platform/owl/WindowTimers.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <algorithm>

namespace {
class SystemWindowTimers final : public WindowTimers
{
public:
    UINT_PTR Start(TWindow &window, UINT_PTR id, UINT elapse) override { return window.SetTimer(id, elapse); }
    bool Stop(TWindow &window, UINT_PTR id) override { return window.KillTimer(id); }
};

// Start widens elapse to 64 bits before multiplying: 5,000,000 ms make 5,000,000,000 microseconds,
// more than a 32-bit UINT holds.
constexpr std::int64_t kMicrosPerMilli = 1000;
} // namespace

WindowTimers &WindowTimers::System()
{
    static SystemWindowTimers timers;
    return timers;
}

UINT_PTR ClockWindowTimers::Start(TWindow &window, UINT_PTR id, UINT elapse)
{
    // Removing the old entry first keeps the pair of handle and id unique in the list, which Stop
    // relies on as it erases only the first match.
    Stop(window, id);
    if (!window.GetHandle())
        return 0;
    // Only the period is kept: the timer fires through the handle, which the window's end invalidates.
    mTimers.push_back(
        {window.GetHandle(), id,
         std::make_unique<PeriodicTimer>(mClock, std::int64_t{elapse} * kMicrosPerMilli, nullptr)});
    return id;
}

bool ClockWindowTimers::Stop(TWindow &window, UINT_PTR id)
{
    auto found = std::find_if(mTimers.begin(), mTimers.end(), [&window, id](const Timer &timer) {
        return timer.window == window.GetHandle() && timer.id == id;
    });
    if (found == mTimers.end())
        return false;
    mTimers.erase(found);
    return true;
}

int ClockWindowTimers::Poll()
{
    // The due timers are picked first: a window's timer handler may start or stop timers.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (Timer &timer : mTimers)
    {
        if (timer.period->Poll())
            due.emplace_back(timer.window, timer.id);
    }
    int sent = 0;
    for (const std::pair<HWND, UINT_PTR> &fired : due)
    {
        const HWND handle = fired.first;
        const UINT_PTR id = fired.second;
        // Looked up again because an earlier handler in this pass may have stopped it: with ids 1
        // and 2 due, a handler for 1 that stops 2 keeps 2 from being sent or counted.
        const bool running = std::any_of(mTimers.begin(), mTimers.end(), [handle, id](const Timer &timer) {
            return timer.window == handle && timer.id == id;
        });
        if (TWindow *window = running ? GetWindowPtr(handle) : nullptr)
        {
            window->SendMessage(WM_TIMER, id, 0);
            ++sent;
        }
    }
    return sent;
}
