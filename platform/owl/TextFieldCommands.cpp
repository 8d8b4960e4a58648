/*
 * Finds the focused Qt text editor and gives it out as a window handle, then turns such a handle
 * back into its widget to run an edit command on it.
 */
#include "platform/owl/TextFieldCommands.h"

#include "platform/owl/WindowHandles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
bool isTextField(QWidget *widget)
{
    // With no focus the widget is null; qobject_cast then yields null, so the answer is false.
    return qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget) ||
           qobject_cast<QPlainTextEdit *>(widget);
}
} // namespace

HWND GetFocusedTextField()
{
    QWidget *focus = QApplication::focusWidget();
    return isTextField(focus) ? HandleFromWidget(focus) : nullptr;
}

bool RunTextFieldCommand(HWND field, TextFieldCommand command)
{
    // Generic because the three editor classes share these method names but no base class that
    // declares them.
    const auto run = [command](auto *edit) {
        if (command == TextFieldCommand::Cut)
            edit->cut();
        else if (command == TextFieldCommand::Copy)
            edit->copy();
        else
            edit->paste();
        return true;
    };
    QWidget *widget = WidgetFromHandle(field);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return run(line);
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return run(text);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return run(plain);
    return false;
}
