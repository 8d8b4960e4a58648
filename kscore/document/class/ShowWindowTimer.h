#pragma once
// The shows' timers on the window layer: each a hidden window's timer (WindowsTimer) that ticks the show
// on the GUI thread, on the windows' own timers or on timers a test steps. The document class hands them
// to its shows (IKestraneDocumentClass::CreateShowTimer), on the class's timer service.

#include "kscore/document/ShowTimer.h"
#include "platform/owl/WindowTimers.h"

// Stopped until started; the timer ends with the object.
std::unique_ptr<ShowTimer> MakeWindowShowTimer(DWORD periodMs, std::function<void()> tick,
                                               WindowTimers &timers = WindowTimers::System());
