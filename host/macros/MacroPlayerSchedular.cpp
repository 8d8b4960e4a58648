/*
 * Supplies the player's default ticks, clock and Esc query from the event loop timer, the steady
 * clock and the keyboard state.
 */
#include "host/macros/MacroPlayerSchedular.h"

#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/VirtualKeys.h"

#include <chrono>

MacroPlayerSchedular::MacroPlayerSchedular(MacroTickFunction tick) : mTimer(std::move(tick))
{
    SetInterval(kStartInterval);
}

void MacroPlayerSchedular::SetInterval(DWORD milliseconds)
{
    // Stopping first makes kStopped and a new period share one path.
    mTimer.Stop();
    if (milliseconds == kStopped)
        return;
    mTimer.Start(milliseconds);
}

std::unique_ptr<IMacroTickSource> MakeMacroPlayerSchedular(MacroTickFunction tick)
{
    return std::make_unique<MacroPlayerSchedular>(std::move(tick));
}

DWORD MacroTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool QueryEscapeKey()
{
    // Any set bit counts, so a short press between two ticks is noticed too.
    return GetAsyncKeyState(VK_ESCAPE) != 0;
}
