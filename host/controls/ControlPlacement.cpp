/*
 * Holds a rectangle on the work area, and measures a control in its parent's client coordinates;
 * ControlRect measures once, at construction, and does not follow later moves.
 */
#include "host/controls/ControlPlacement.h"

#include "platform/owl/Screen.h"
#include "platform/owl/TDialog.h"

void FitRectToWorkArea(TRect &rect, const TRect &workArea)
{
    KeepRectInArea(rect, workArea);
}

void FitRectToWorkArea(TRect &rect)
{
    FitRectToWorkArea(rect, GetWorkArea());
}

ControlRect::ControlRect(TWindow *parent, int controlId) : mParent(parent), mId(controlId)
{
    if (!parent)
        return;
    HWND control = nullptr;
    if (auto *dialog = dynamic_cast<TDialog *>(parent))
        control = dialog->GetDlgItem(controlId);
    else if (TWindow *child = parent->ChildWithId(controlId))
        control = child->GetHandle();
    // Without a control the rectangle keeps its default value, though parent and id are set.
    if (!control)
        return;
    TRect screen = GetWindowRect(control);
    TPoint topLeft = ScreenToClient(parent->GetHandle(), screen.TopLeft());
    TPoint bottomRight = ScreenToClient(parent->GetHandle(), TPoint(screen.right, screen.bottom));
    mRect = TRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}
