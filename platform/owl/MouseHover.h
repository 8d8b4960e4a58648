#pragma once
// Hover tracking of windows (TrackMouseEvent's TME_HOVER): the window hears WM_MOUSEHOVER once the mouse
// has rested on it, within the hover rectangle, for the hover time. A move beyond the rectangle starts the
// time again from there; leaving the window, or the message itself, ends the request.

#include "platform/owl/Geometry.h"

#include <optional>

class TWindow;

namespace owl_detail {
// Starts a hover request of the window (HOVER_DEFAULT: the system's time), replacing one it had; the mouse
// is at the point of the window when it is known.
void TrackHover(TWindow &window, DWORD hoverTime, std::optional<TPoint> at = {});
void CancelHover(TWindow &window);
// Whether the window has a hover request that has not been answered yet.
bool IsTrackingHover(const TWindow &window);
} // namespace owl_detail
