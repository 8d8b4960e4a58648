#pragma once
// A periodic timer of the GUI thread that any thread may start and stop. Qt starts and stops a timer only
// on its object's thread, so a request from another thread (the engine's or a DMX input's) is left with the
// timer and the GUI thread woken to carry it out; asking neither allocates nor waits, so the engine pass
// may. Each tick calls the owner's function on the GUI thread.

#include <functional>

class WatchTimerTarget;

class WatchTimer
{
public:
    // Made on the GUI thread, whose timers it uses.
    WatchTimer(int periodMs, std::function<void()> tick);
    ~WatchTimer();
    WatchTimer(const WatchTimer &) = delete;
    WatchTimer &operator=(const WatchTimer &) = delete;

    // Any thread; on another than the GUI thread the timer starts or stops once that thread runs its events.
    void Start();
    void Stop();
    bool IsRunning() const;

private:
    WatchTimerTarget *mTarget = nullptr;
};
