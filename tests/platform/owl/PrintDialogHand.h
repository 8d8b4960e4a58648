#pragma once
// What the printing tests see of Qt's print dialogs on the X server and do in them as a user does, and what
// they read of a printout written as a PDF file.

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

class QAbstractButton;
class QPrintDialog;

// The modal window of that type once it stands on the screen, active; null until then.
template <class Window> Window *ShownModal()
{
    auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed() ||
        QApplication::activeWindow() != window)
        return nullptr;
    return window;
}

// A button's text as it reads, without the mark of its mnemonic.
std::string ShownText(const QAbstractButton &button);
// The dialog's options unfolded: its "Options >>" button clicked through the X server while they are folded
// away.
void UnfoldOptions(QPrintDialog *dialog);
// The choices shown on the pages of the dialog's options that take a click, in alphabetical order.
std::vector<std::string> OfferedChoices(QPrintDialog *dialog);
// What a reader of a PDF file finds on each of its pages: the page's text, trimmed; empty when the file does
// not read.
std::vector<std::string> PdfPageTexts(const std::string &file);
