#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

bool RunUntil(const std::function<bool()> &condition, int deadlineMs)
{
    // The answer is the condition as it was seen when the wait ended: evaluated again, it could see a later
    // state (a window half drawn again) than the one that ended the wait.
    bool held = condition();
    if (held)
        return true;
    QEventLoop loop;
    const auto look = [&] {
        if (!held)
            held = condition();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        look();
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        look();
        if (held)
            loop.quit();
    });
    deadline.start(deadlineMs);
    poll.start(1);
    loop.exec();
    return held;
}

bool ActivateWindow(QWidget *window, int deadlineMs)
{
    const auto shownActive = [window] {
        return window->isActiveWindow() && window->windowHandle() && window->windowHandle()->isExposed();
    };
    // Asked again every two seconds, so that one lost request costs two seconds, not the whole wait.
    constexpr int kAskAgainMs = 2000;
    for (int waited = 0; waited < deadlineMs; waited += kAskAgainMs)
    {
        window->activateWindow();
        if (RunUntil(shownActive, std::min(kAskAgainMs, deadlineMs - waited)))
            return true;
    }
    return shownActive();
}

int DarkPixels(const QImage &picture, const QRect &area)
{
    int dark = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    return dark;
}

HangGuard::HangGuard(int ms, Window window) : mTimer(std::make_unique<QTimer>())
{
    mTimer->setSingleShot(true);
    QObject::connect(mTimer.get(), &QTimer::timeout, [window] {
        QWidget *open =
            window == kPopup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (open)
            open->close();
    });
    mTimer->start(ms);
}

HangGuard::~HangGuard() = default;

void SyncWithWindowSystem()
{
    // The server answers a request only after every event it made before it, so once the answer is in,
    // the reports of the earlier requests are on their way to the loop.
    auto *x11 = qGuiApp && QGuiApplication::platformName() == "xcb"
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Qt's reader thread hands those events on; a short bounded turn lets them all be handled.
    RunUntil([] { return false; }, 50);
}

bool XClick(const QPoint &global, int button)
{
    // xdotool's wait for the pointer to arrive waits long when it is there already.
    if (QCursor::pos() != global &&
        QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(global.x()),
                                      QString::number(global.y())}) != 0)
        return false;
    return QProcess::execute("xdotool", {"click", QString::number(button)}) == 0;
}

bool XKeys(const std::string &keys)
{
    QStringList arguments{"key", "--clearmodifiers"};
    arguments += QString::fromStdString(keys).split(' ', Qt::SkipEmptyParts);
    return QProcess::execute("xdotool", arguments) == 0;
}

bool XType(const std::string &text)
{
    return QProcess::execute("xdotool", {"type", "--delay", "20", QString::fromStdString(text)}) == 0;
}
