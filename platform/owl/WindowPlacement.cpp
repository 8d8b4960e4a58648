/*
 * Reads and applies a window's show state and normal rectangle, translating between Qt widgets and
 * Win32 records. A handle leads to both a widget and, where there is one, its TWindow; an MDI
 * child supplies its own normal rectangle, other windows take theirs from Qt's geometry.
 * SetWindowPlacement sets the rectangle before it passes the show command to ShowWindow.
 */
#include "platform/owl/WindowPlacement.h"

#include "platform/owl/TMDIChild.h"
#include "platform/owl/WindowHandles.h"

#include <QWidget>

namespace {
RECT rectOf(const QRect &rect)
{
    // The far edges are exclusive, as in Win32, while QRect::right is inclusive: left 10 and width
    // 100 give right 110, where QRect::right answers 109.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The normal rectangle of a top-level window, its corner at the frame's position like QWidget::pos.
RECT topLevelNormalRect(const QWidget &widget)
{
    QRect normal = widget.geometry();
    if (widget.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
    {
        if (widget.normalGeometry().isValid())
            normal = widget.normalGeometry();
    }
    // geometry() excludes the frame and pos() includes it: a client corner at (108, 131) with pos
    // (100, 100) gives an offset of (8, 31), which is taken off the corner while the client size
    // stays.
    QPoint frameOffset = widget.geometry().topLeft() - widget.pos();
    return rectOf(normal.translated(-frameOffset));
}

UINT showStateOf(const QWidget &widget)
{
    // Minimised is tested first because Qt can hold both flags at once. Full screen falls through
    // to normal.
    if (widget.windowState() & Qt::WindowMinimized)
        return SW_SHOWMINIMIZED;
    if (widget.windowState() & Qt::WindowMaximized)
        return SW_SHOWMAXIMIZED;
    return SW_SHOWNORMAL;
}

int showCommandFor(UINT showCmd)
{
    switch (showCmd)
    {
    case SW_HIDE:
        return SW_HIDE;
    case SW_SHOWMAXIMIZED:
        return SW_SHOWMAXIMIZED;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return SW_MINIMIZE;
    default:
        return SW_SHOWNORMAL;
    }
}
} // namespace

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT *placement)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget || !placement)
        return FALSE;
    *placement = WINDOWPLACEMENT{};
    placement->showCmd = showStateOf(*widget);
    // The cast also gives null for a widget without a TWindow, which then goes by its geometry.
    if (auto *child = dynamic_cast<TMDIChild *>(GetWindowPtr(window)))
        placement->rcNormalPosition = child->GetNormalRect();
    else if (widget->isWindow())
        placement->rcNormalPosition = topLevelNormalRect(*widget);
    else
        placement->rcNormalPosition = rectOf(widget->geometry());
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT *placement)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget || !placement)
        return FALSE;
    const RECT &r = placement->rcNormalPosition;
    TWindow *owner = GetWindowPtr(window);
    if (auto *child = dynamic_cast<TMDIChild *>(owner))
        child->SetNormalRect(TRect(r.left, r.top, r.right, r.bottom));
    else
    {
        // The normal rectangle is set in the normal state, where Qt remembers it for a later restore.
        Qt::WindowStates state = widget->windowState();
        if (state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            widget->setWindowState(Qt::WindowNoState);
        widget->move(r.left, r.top);
        // A reversed rectangle gives an empty size: left 50 and right 20 make -30, raised to 0.
        widget->resize(std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
    }
    // The result is dropped because it tells whether the window was visible before, not whether
    // the call succeeded.
    ShowWindow(window, showCommandFor(placement->showCmd));
    return TRUE;
}

BOOL ShowWindow(HWND window, int cmdShow)
{
    TWindow *owner = GetWindowPtr(window);
    if (owner)
        return owner->Show(cmdShow);
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return FALSE;
    bool wasVisible = widget->isVisible();
    // Without a TWindow only visibility changes: SW_SHOWMAXIMIZED shows the widget but does not
    // maximise it.
    widget->setVisible(cmdShow != SW_HIDE);
    return wasVisible;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    if (TWindow *owner = GetWindowPtr(window))
        return owner->MoveWindow(x, y, width, height, repaint != FALSE);
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return FALSE;
    widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    return TRUE;
}

BOOL IsZoomed(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    return widget && (widget->windowState() & Qt::WindowMaximized);
}

BOOL IsIconic(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    return widget && (widget->windowState() & Qt::WindowMinimized);
}
