#pragma once
// What drives the macro player: a source of ticks with a settable period, a millisecond tick count
// and the Esc key. The program uses a Qt timer, the monotonic clock and the keyboard; tests step
// each by hand.

#include "platform/Types.h"

#include <QObject>
#include <QTimer>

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
    bool IsActive() const { return mTimer.isActive(); }
    int Interval() const { return mTimer.interval(); }

private:
    QTimer mTimer;
};

std::unique_ptr<IMacroTickSource> MakeMacroPlayerSchedular(MacroTickFunction tick);
// The monotonic clock in milliseconds, truncated to 32 bits.
DWORD MacroTickCount();

// Watches the application's key events for Esc. A window system does not tell a program whether a
// key is down while the program does not have the keyboard focus, so Esc counts only when pressed in
// one of this program's windows. The program's player uses one watcher, made on first use.
class EscapeKeyWatcher final : public QObject
{
public:
    // Watches the application that runs now (none: nothing is seen).
    EscapeKeyWatcher();
    static EscapeKeyWatcher &Instance();
    // Down now, or pressed since the last query; the "pressed" memory is cleared.
    bool Query();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mDown = false;
    bool mPressedSinceQuery = false;
};

bool QueryEscapeKey();
