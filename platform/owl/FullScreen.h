#pragma once
// A top-level window over the whole of its screen, without frame or caption, and back with its frame to
// where it was. GUI thread.

#include "platform/owl/Geometry.h"

// Takes the frame and caption from a top-level window and lays it, shown, over the whole of the screen it
// is on (not only the work area). Answers the rectangle of its inside before, without the frame, in screen
// coordinates, which LeaveFullScreen gives back exactly; an empty rectangle, with nothing done, for a stale
// handle.
TRect EnterFullScreen(HWND window);
// Gives the window its frame and caption back and places its inside at the rectangle, shown.
void LeaveFullScreen(HWND window, const TRect &inside);
