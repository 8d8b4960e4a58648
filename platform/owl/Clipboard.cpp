/*
 * Copies plain text to and from Qt's clipboard as UTF-16, after checking that a GUI application is
 * running.
 */
#include "platform/owl/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool SetClipboardText(const ORX::String &text)
{
    // Qt's clipboard belongs to the GUI application, so a console program stops here.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdU16String(text.u16()));
    return true;
}

ORX::String GetClipboardText()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? ORX::String(clipboard->text().toStdU16String()) : ORX::String();
}
