#include "platform/owl/WindowUpdate.h"

#include "platform/owl/TDC.h"
#include "platform/owl/TWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

bool UpdateWindow(TWindow &window)
{
    QWidget *widget = window.GetWidget();
    if (!widget)
        return false;
    // Qt gathers the invalid areas of a top-level window and paints them on one update request.
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
    return true;
}

int ScrollWindowEx(TWindow &window, int dx, int dy, UINT flags)
{
    QWidget *widget = window.GetWidget();
    if (!widget)
        return 0;
    if (window.GetBackingImage())
    {
        window.Invalidate();
        return SIMPLEREGION;
    }
    // Qt moves the pixels only of a widget that paints every pixel of itself.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    if (flags & SW_SCROLLCHILDREN)
        widget->scroll(dx, dy);
    else
        widget->scroll(dx, dy, widget->rect());
    return SIMPLEREGION;
}

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    default:
        return 0;
    }
}

int GetScreenLogPixelsY()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}
