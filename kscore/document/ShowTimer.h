#pragma once
// A periodic timer of the GUI thread that a show keeps (its backup timer). The show document class makes
// it (IKestraneDocumentClass::CreateShowTimer); a class that makes none leaves the show the GUI thread's
// own timer (MakeGuiThreadTimer). A test's class hands one that the test steps on a fake clock. Each tick
// calls the owner's function on the GUI thread; the timer stops when it goes.

#include "platform/Types.h"

#include <functional>
#include <memory>

class ShowTimer
{
public:
    virtual ~ShowTimer() = default;
    // Starting a running timer changes nothing.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

// A timer of the GUI thread's event loop, stopped until started.
std::unique_ptr<ShowTimer> MakeGuiThreadTimer(DWORD periodMs, std::function<void()> tick);
