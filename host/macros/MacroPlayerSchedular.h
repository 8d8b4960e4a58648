#pragma once
// What drives the macro player: a source of ticks with a settable period, a millisecond tick count
// and the Esc key. The program uses a timer of the event loop, the monotonic clock and the keyboard;
// tests step each by hand.

#include "platform/Types.h"
#include "platform/owl/IntervalTimer.h"

#include <functional>
#include <memory>

// Calls its tick function every period until told otherwise.
class IMacroTickSource
{
public:
    // A period of kStopped stops the ticks.
    static constexpr DWORD kStopped = 0xFFFFFFFF;
    virtual ~IMacroTickSource() = default;
    // Stops the current period and, unless it is kStopped, starts ticking every milliseconds.
    virtual void SetInterval(DWORD milliseconds) = 0;
};

using MacroTickFunction = std::function<void()>;
using MacroTickSourceFactory = std::function<std::unique_ptr<IMacroTickSource>(MacroTickFunction tick)>;
// Milliseconds from an arbitrary start, wrapping at 2^32.
using MacroTickClock = std::function<DWORD()>;
// True when the Esc key is down or was pressed since the last query.
using EscapeKeyQuery = std::function<bool()>;

// The player's timer on the GUI thread's event loop; it starts at 200 ms.
class MacroPlayerSchedular final : public IMacroTickSource
{
public:
    static constexpr DWORD kStartInterval = 200;
    explicit MacroPlayerSchedular(MacroTickFunction tick);
    void SetInterval(DWORD milliseconds) override;
    bool IsActive() const { return mTimer.IsActive(); }
    int Interval() const { return static_cast<int>(mTimer.Interval()); }

private:
    IntervalTimer mTimer;
};

std::unique_ptr<IMacroTickSource> MakeMacroPlayerSchedular(MacroTickFunction tick);
// The monotonic clock in milliseconds, truncated to 32 bits.
DWORD MacroTickCount();

// Whether Esc is down or was pressed since the last query. A window system does not tell a program
// whether a key is down while the program does not have the keyboard focus, so Esc counts only when
// pressed in one of this program's windows, from the first query on.
bool QueryEscapeKey();
