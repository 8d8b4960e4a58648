/*
 * Places windows by working in screen coordinates and converting to a parent's or dialog's client
 * coordinates where the move needs them. MoveWindowOverDlgItem takes its target from
 * GetDlgItemClientRect, after checking that the control exists.
 */
#include "kscore/lib/windows/OwlUtil.h"

#include "platform/owl/Screen.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/WindowMessages.h"

namespace OWLUtil {
namespace {
constexpr int kScreenGap = 20;
} // namespace

void MoveWindowToCursor(TWindow &window)
{
    TRect rect = window.GetWindowRect();
    TPoint cursor = GetCursorPos();
    TSize screen = GetScreenSize();
    int width = rect.Width();
    int height = rect.Height();
    int x = cursor.x - width / 2;
    int y = cursor.y;
    // On a screen 1920 wide, a window 400 wide with the cursor at 1900 starts at x = 1700, would
    // end at 2100, and moves to 1500.
    if (x + width > screen.cx)
        x = screen.cx - width - kScreenGap;
    if (y + height > screen.cy)
        y = screen.cy - height - kScreenGap;
    if (x < 0)
        x = kScreenGap;
    TPoint at(x, y);
    // A child window is positioned in its parent's client coordinates; other windows keep the
    // screen position.
    if (TWindow *parent = window.GetParent(); parent && (window.Attr.Style & WS_CHILD))
        at = ScreenToClient(parent->GetHandle(), at);
    window.MoveWindow(at.x, at.y, width, height, false);
}

TRect GetDlgItemClientRect(TDialog &dialog, int controlId)
{
    HWND control = dialog.GetDlgItem(controlId);
    if (!control)
        return TRect();
    TRect screen = GetWindowRect(control);
    TPoint topLeft = ScreenToClient(dialog.GetHandle(), screen.TopLeft());
    return TRect(topLeft, screen.Size());
}

bool MoveWindowOverDlgItem(TDialog &dialog, TWindow &window, int controlId)
{
    if (!dialog.GetDlgItem(controlId))
        return false;
    return window.MoveWindow(GetDlgItemClientRect(dialog, controlId), false);
}

void KeepRectInWorkArea(TRect &rect)
{
    KeepRectInArea(rect, GetWorkArea());
}

} // namespace OWLUtil
