/*
 * Answers Win32-style questions about the cursor, the primary screen and windows by asking Qt and
 * converting the result to the program's point, size and rectangle types. No screen state is kept
 * here, so a changed screen shows at the next call. Functions given a window handle resolve it to
 * a widget first and have a fallback result when there is none.
 */
#include "platform/owl/Screen.h"
#include "platform/owl/WindowHandles.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace {
QRect primary(bool available)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return available ? screen->availableGeometry() : screen->geometry();
}

// Right and bottom are exclusive, so they come from the width and height: 1920 pixels from x 0
// give right 1920, where QRect::right() would give 1919.
TRect toRect(const QRect &r)
{
    return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}
} // namespace

TPoint GetCursorPos()
{
    QPoint p = QCursor::pos();
    return TPoint(p.x(), p.y());
}

void SetCursorPos(const TPoint &point)
{
    QCursor::setPos(point.x, point.y);
}

TSize GetScreenSize()
{
    return toRect(primary(false)).Size();
}

int GetScreenDotsPerInch()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

TRect GetWorkArea()
{
    return toRect(primary(true));
}

int GetCaptionHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

TPoint ScreenToClient(HWND window, const TPoint &point)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return point;
    QPoint p = widget->mapFromGlobal(QPoint(point.x, point.y));
    return TPoint(p.x(), p.y());
}

TPoint ClientToScreen(HWND window, const TPoint &point)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return point;
    QPoint p = widget->mapToGlobal(QPoint(point.x, point.y));
    return TPoint(p.x(), p.y());
}

TRect GetWindowRect(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return {};
    QPoint p = widget->mapToGlobal(QPoint(0, 0));
    return TRect(p.x(), p.y(), p.x() + widget->width(), p.y() + widget->height());
}

void KeepRectInArea(TRect &rect, const TRect &area)
{
    auto shift = [&rect](int dx, int dy) {
        rect = TRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    };
    // Each test sees the rectangle as the previous shift left it, so the top and left tests must
    // come last to win. With an area from 0 to 100, a rectangle from 90 to 240 first moves to
    // -50..100, then to 0..150.
    if (rect.bottom > area.bottom)
        shift(0, area.bottom - rect.bottom);
    if (rect.right > area.right)
        shift(area.right - rect.right, 0);
    if (rect.top < area.top)
        shift(0, area.top - rect.top);
    if (rect.left < area.left)
        shift(area.left - rect.left, 0);
}
