#pragma once
// Placing dialogs and their controls: a rectangle kept on the desktop's work area, and where a dialog
// control lies in its parent's client area.

#include "platform/owl/Geometry.h"

class TWindow;

// Moves the rectangle, keeping its size, so that it lies on the work area: up when its bottom is below
// it, left when its right edge is beyond it, then down when its top is above it and right when its left
// edge is left of it, so a rectangle larger than the work area ends at the work area's top-left corner.
void FitRectToWorkArea(TRect &rect, const TRect &workArea);
// The same against the screen's work area now.
void FitRectToWorkArea(TRect &rect);

// The rectangle of a parent's control, in the parent's client coordinates.
class ControlRect
{
public:
    ControlRect(TWindow *parent, int controlId);

    TWindow *GetParent() const { return mParent; }
    const TRect &GetRect() const { return mRect; }
    int GetId() const { return mId; }

private:
    TWindow *mParent;
    TRect mRect;
    int mId;
};
