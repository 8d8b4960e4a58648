/*
 * Switches a window between its framed place and a frameless one covering its screen; the caller
 * keeps the old rectangle in between.
 */
#include "platform/owl/FullScreen.h"

#include "platform/owl/WindowHandles.h"

#include <QScreen>
#include <QWidget>

TRect EnterFullScreen(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return {};
    const QRect inside = widget->geometry();
    const QRect screen = widget->screen()->geometry();
    widget->setWindowFlag(Qt::FramelessWindowHint, true);
    widget->setGeometry(screen);
    // Changing a window flag hides the widget in Qt, so it must be shown again.
    widget->show();
    // Right and bottom are exclusive: left 100 and width 640 give 740, where QRect::right() would
    // give 739.
    return TRect(inside.left(), inside.top(), inside.left() + inside.width(), inside.top() + inside.height());
}

void LeaveFullScreen(HWND window, const TRect &inside)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return;
    widget->setWindowFlag(Qt::FramelessWindowHint, false);
    widget->setGeometry(inside.left, inside.top, inside.Width(), inside.Height());
    widget->show();
}
