#include "platform/owl/WindowPos.h"

#include "platform/owl/WindowHandles.h"

#include <QWidget>

#include <algorithm>

bool SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return false;
    if (!(flags & SWP_NOMOVE))
        widget->move(x, y);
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
