/*
 * Drives the X server from the test process, mostly by running xdotool and waiting for it to end,
 * so a call's result tells whether the events were sent and not whether the program has handled
 * them. Mouse calls turn widget coordinates into screen coordinates first. The helpers that fill a
 * field or close a window send keys, let RunUntil wait for the effect, and try up to three times.
 * Close requests skip xdotool and go over a separate xcb connection. The two popup classes poll
 * with a timer and then use these same functions.
 */
#include "tests/platform/owl/ServerInput.h"

#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// Blocks for at most 20 seconds (20000 ms). A program that cannot be started, runs too long,
// crashes or exits with a code other than 0 gives false, and then *output is left as it was.
bool Xdotool(const QStringList &arguments, QString *output = nullptr)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    const bool ran = xdotool.waitForFinished(20000) && xdotool.exitStatus() == QProcess::NormalExit &&
                     xdotool.exitCode() == 0;
    if (ran && output)
        *output = QString::fromLocal8Bit(xdotool.readAllStandardOutput());
    return ran;
}

// The point is passed on as two separate arguments: (12, 34) in a widget whose corner is at (100,
// 50) becomes "112", "84".
QStringList ScreenPoint(QWidget *widget, QPoint at)
{
    const QPoint screen = widget->mapToGlobal(at);
    return {QString::number(screen.x()), QString::number(screen.y())};
}

// Whether the X server has the pointer at the point ("x:12 y:34 screen:0 window:567" from xdotool).
bool PointerIsAt(const QStringList &point)
{
    QString location;
    if (!Xdotool({"getmouselocation"}, &location))
        return false;
    // Only the first two fields are compared, as whole strings, so "x:12" does not match "x:120".
    // Output with fewer than two fields counts as not there.
    const QStringList fields = location.split(' ', Qt::SkipEmptyParts);
    return fields.size() >= 2 && fields[0] == "x:" + point[0] && fields[1] == "y:" + point[1];
}
} // namespace

bool ClickThroughServer(QWidget *widget, QPoint at, int button, int count)
{
    if (!widget)
        return false;
    // Move and click are chained in one xdotool run, so the pointer is moved before the button
    // goes down. Repeated clicks are 60 ms apart, close enough together for a count of 2 to be a
    // double click.
    return Xdotool(
        QStringList{"mousemove"} + ScreenPoint(widget, at) +
        QStringList{"click", "--repeat", QString::number(count), "--delay", "60", QString::number(button)});
}

bool ClickThroughServer(QWidget *widget)
{
    return widget && ClickThroughServer(widget, widget->rect().center());
}

bool MoveThroughServer(QWidget *widget, QPoint at)
{
    if (!widget)
        return false;
    const QStringList point = ScreenPoint(widget, at);
    // xdotool's wait for the pointer to arrive never ends when it is there already.
    return PointerIsAt(point) || Xdotool(QStringList{"mousemove", "--sync"} + point);
}

bool PressButtonThroughServer(int button)
{
    return Xdotool({"mousedown", QString::number(button)});
}

bool ReleaseButtonThroughServer(int button)
{
    return Xdotool({"mouseup", QString::number(button)});
}

bool PressThroughServer(const std::string &keys)
{
    QStringList arguments{"key", "--clearmodifiers"};
    // Each key becomes an argument of its own: "ctrl+a BackSpace" gives "ctrl+a" and "BackSpace",
    // pressed in that order.
    arguments += QString::fromStdString(keys).split(' ', Qt::SkipEmptyParts);
    return Xdotool(arguments);
}

bool TypeThroughServer(const std::string &text)
{
    if (text.empty())
        return true;
    // A modifier the X server still holds (xdotool puts back one it cleared for its keys when it saw it
    // down, which a loaded machine makes likely) would turn every typed character into a shortcut.
    if (!Xdotool({"keyup", "Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R"}))
        return false;
    // "--" ends xdotool's options: "-3" is text to type.
    return Xdotool({"type", "--delay", "20", "--", QString::fromStdString(text)});
}

bool TypeOverThroughServer(QLineEdit *field, const std::string &text, std::string *shown)
{
    if (!field)
        return false;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Every attempt clears the field first, so leftovers of a failed one do not add up. When
        // xdotool fails the function gives up at once and *shown is not written.
        if (!PressThroughServer("ctrl+a BackSpace") || !TypeThroughServer(text))
            return false;
        if (RunUntil([&] { return field->text().toStdString() == text; }))
            return true;
    }
    if (shown)
        *shown = field->text().toStdString();
    return false;
}

bool ReturnUntilGone(QWidget *window)
{
    // The window may be deleted by the Return it receives; the QPointer then turns null instead of
    // dangling. A null or already hidden window counts as gone, and no key is pressed for it.
    const QPointer<QWidget> open(window);
    const auto gone = [&open] { return !open || !open->isVisible(); };
    for (int attempt = 0; attempt < 3 && !gone(); ++attempt)
    {
        if (!PressThroughServer("Return"))
            return false;
        SyncWithWindowSystem();
        RunUntil(gone, 3000);
    }
    return gone();
}

bool PasteOverThroughServer(QLineEdit *field, const std::string &text)
{
    if (!field)
        return false;
    const QString wanted = QString::fromStdString(text);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // The clipboard is set anew for each attempt and must read back as the wanted text before
        // Ctrl+V is pressed, or older contents could be pasted.
        QGuiApplication::clipboard()->setText(wanted);
        if (!RunUntil([&] { return QGuiApplication::clipboard()->text() == wanted; }) ||
            !PressThroughServer("ctrl+a BackSpace ctrl+v"))
            return false;
        if (RunUntil([&] { return field->text() == wanted; }))
            return true;
    }
    return false;
}

bool CloseThroughServer(QWidget *window)
{
    // The message has to go to the top-level window, so a child widget is first traced to the
    // window it lies in.
    return window && CloseThroughServer(static_cast<std::uint32_t>(window->window()->winId()));
}

bool CloseThroughServer(std::uint32_t windowId)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that object has to be disconnected too.
    if (xcb_connection_has_error(connection))
    {
        xcb_disconnect(connection);
        return false;
    }
    // The 0 makes the server create the atom if it does not exist yet. The reply is allocated by
    // xcb and freed here; without one the result is XCB_ATOM_NONE.
    const auto atom = [&](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(windowId);
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    // A round trip: the message is with the server before the connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // This covers the connection only; whether the window then closes is up to its program.
    const bool sent = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return sent;
}

struct CloseWhenPopupShows::Watch
{
    QPointer<QWidget> window;
    QTimer timer;
};

CloseWhenPopupShows::CloseWhenPopupShows(QWidget *window) : mWatch(std::make_unique<Watch>())
{
    mWatch->window = window;
    // The timer belongs to mWatch, so it cannot fire after this object is gone. It runs in
    // whichever event loop is active, a menu's own included. Until a popup is visible and the
    // window still exists, each tick does nothing.
    QObject::connect(&mWatch->timer, &QTimer::timeout, [this] {
        QWidget *popup = QApplication::activePopupWidget();
        if (mSent || !popup || !popup->isVisible() || !mWatch->window)
            return;
        mSent = CloseThroughServer(mWatch->window);
        // Stopped whatever the result: a failed close is not repeated and Sent() stays false.
        mWatch->timer.stop();
    });
    mWatch->timer.start(20);
}

// Defined here, where Watch is a complete type, because the unique_ptr needs that to delete it.
CloseWhenPopupShows::~CloseWhenPopupShows() = default;

struct PressWhenPopupShows::Watch
{
    std::string keys;
    QTimer timer;
};

PressWhenPopupShows::PressWhenPopupShows(std::string keys) : mWatch(std::make_unique<Watch>())
{
    mWatch->keys = std::move(keys);
    QObject::connect(&mWatch->timer, &QTimer::timeout, [this] {
        QWidget *popup = QApplication::activePopupWidget();
        if (mSent || !popup || !popup->isVisible())
            return;
        // Stopped before the keys go out, so they are pressed for one popup only, even if xdotool
        // fails.
        mWatch->timer.stop();
        mSent = PressThroughServer(mWatch->keys);
    });
    mWatch->timer.start(20);
}

PressWhenPopupShows::~PressWhenPopupShows() = default;
