/*
 * Moves, sizes and raises the widget behind a handle. SetWindowPos treats the move and the size as
 * separate steps, each skipped by its flag, and moves through MoveWidget.
 */
#include "platform/owl/WindowPos.h"

#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QWidget>

#include <algorithm>

void owl_detail::MoveWidget(QWidget *widget, int x, int y)
{
    const bool unplaced = widget->isWindow() && !widget->isVisible() && !widget->testAttribute(Qt::WA_Moved);
    // QWidget::move would set WA_Moved even for an unchanged position, and Qt would then keep that
    // position when showing the window.
    if (unplaced && widget->pos() == QPoint(x, y))
        return;
    widget->move(x, y);
}

bool SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return false;
    if (!(flags & SWP_NOMOVE))
        owl_detail::MoveWidget(widget, x, y);
    if (!(flags & SWP_NOSIZE))
        widget->resize(std::max(cx, 0), std::max(cy, 0));
    return true;
}

bool BringWindowToTop(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return false;
    widget->raise();
    if (widget->isWindow())
        widget->activateWindow();
    return true;
}
