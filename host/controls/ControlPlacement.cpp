#include "host/controls/ControlPlacement.h"

#include "platform/owl/Screen.h"
#include "platform/owl/TDialog.h"

namespace {
void shift(TRect &rect, int dx, int dy)
{
    rect = TRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}
} // namespace

void FitRectToWorkArea(TRect &rect, const TRect &workArea)
{
    if (rect.bottom > workArea.bottom)
        shift(rect, 0, workArea.bottom - rect.bottom);
    if (rect.right > workArea.right)
        shift(rect, workArea.right - rect.right, 0);
    if (rect.top < workArea.top)
        shift(rect, 0, workArea.top - rect.top);
    if (rect.left < workArea.left)
        shift(rect, workArea.left - rect.left, 0);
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
    if (!control)
        return;
    TRect screen = GetWindowRect(control);
    TPoint topLeft = ScreenToClient(parent->GetHandle(), screen.TopLeft());
    TPoint bottomRight = ScreenToClient(parent->GetHandle(), TPoint(screen.right, screen.bottom));
    mRect = TRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}
