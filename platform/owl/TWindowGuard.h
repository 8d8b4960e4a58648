#pragma once
// Tells whether a window still exists. Taken before a call that lets other windows' events run (a pop-up
// menu, a drag), during which the window may be closed from elsewhere (by a script or a session manager)
// and its object deleted; asked after it. A handler that finds its window gone returns without touching
// it. The guard holds the window's handle, which is never given out again: a window that was destroyed
// counts as gone even while its object lives on.

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

class TWindowGuard
{
public:
    explicit TWindowGuard(const TWindow &window) : mHandle(window.GetHandle()) {}
    bool Alive() const { return mHandle && IsWindow(mHandle); }
    explicit operator bool() const { return Alive(); }

private:
    HWND mHandle;
};
