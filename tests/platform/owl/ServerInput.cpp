#include "tests/platform/owl/ServerInput.h"

#include <QProcess>
#include <QStringList>
#include <QWidget>

namespace {
bool Xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    return xdotool.waitForFinished(20000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}
} // namespace

bool ClickThroughServer(QWidget *widget, QPoint at, int button)
{
    if (!widget)
        return false;
    const QPoint screen = widget->mapToGlobal(at);
    return Xdotool({"mousemove", QString::number(screen.x()), QString::number(screen.y()), "click",
                    QString::number(button)});
}

bool ClickThroughServer(QWidget *widget)
{
    return widget && ClickThroughServer(widget, widget->rect().center());
}

bool MoveThroughServer(QWidget *widget, QPoint at)
{
    if (!widget)
        return false;
    const QPoint screen = widget->mapToGlobal(at);
    return Xdotool({"mousemove", QString::number(screen.x()), QString::number(screen.y())});
}

bool PressThroughServer(const std::string &keys)
{
    QStringList arguments{"key", "--clearmodifiers"};
    arguments += QString::fromStdString(keys).split(' ', Qt::SkipEmptyParts);
    return Xdotool(arguments);
}

bool TypeThroughServer(const std::string &text)
{
    // "--" ends xdotool's options: "-3" is text to type.
    return text.empty() || Xdotool({"type", "--delay", "20", "--", QString::fromStdString(text)});
}
