#pragma once
// A timer on the GUI thread's event loop that is not tied to a window: it calls its function every
// interval until stopped, as close to the interval as the event loop allows (never early by a coarse
// timer's slack). Code that must be tested without waiting takes its ticks through an interface of its
// own and uses this timer in the program.

#include "platform/Types.h"

#include <functional>
#include <memory>

class QTimer;

class IntervalTimer
{
public:
    explicit IntervalTimer(std::function<void()> tick);
    ~IntervalTimer();
    IntervalTimer(const IntervalTimer &) = delete;
    IntervalTimer &operator=(const IntervalTimer &) = delete;

    // Starts ticking every milliseconds (at most INT_MAX), from now; a running timer starts again.
    void Start(UINT milliseconds);
    void Stop();
    bool IsActive() const;
    // The interval of the last start, in milliseconds.
    UINT Interval() const;

private:
    std::unique_ptr<QTimer> mTimer;
};
