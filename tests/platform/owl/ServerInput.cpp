#include "tests/platform/owl/ServerInput.h"

#include "tests/platform/owl/OwlTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {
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
    const QStringList fields = location.split(' ', Qt::SkipEmptyParts);
    return fields.size() >= 2 && fields[0] == "x:" + point[0] && fields[1] == "y:" + point[1];
}
} // namespace

bool ClickThroughServer(QWidget *widget, QPoint at, int button, int count)
{
    if (!widget)
        return false;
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
        QGuiApplication::clipboard()->setText(wanted);
        if (!RunUntil([&] { return QGuiApplication::clipboard()->text() == wanted; }) ||
            !PressThroughServer("ctrl+a BackSpace ctrl+v"))
            return false;
        if (RunUntil([&] { return field->text() == wanted; }))
            return true;
    }
    return false;
}
