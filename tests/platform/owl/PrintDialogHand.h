#pragma once
// What the printing tests see of Qt's print dialogs on the X server and do in them as a user does, and what
// they read of a printout written as a PDF file.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QPrintDialog;
class QPushButton;

// What a user does in the dialogs, one step after the other: each step acts once the screen shows what it
// needs (its window up, the widget it works on shown), polled while the dialogs run.
class UserSteps
{
public:
    struct Step
    {
        const char *what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit UserSteps(std::vector<Step> steps) : mSteps(std::move(steps))
    {
        QObject::connect(&mPoll, &QTimer::timeout, [this] {
            if (mDone < mSteps.size() && mSteps[mDone].ready())
                mSteps[mDone++].act();
        });
        mPoll.start(20);
    }
    // The first step that never came to act, or empty when every one did.
    std::string Missed() const { return mDone < mSteps.size() ? mSteps[mDone].what : ""; }

private:
    std::vector<Step> mSteps;
    std::size_t mDone = 0;
    QTimer mPoll;
};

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
// A PDF file's page count and the size of its first page in points, as pdfinfo reads them.
struct PdfShape
{
    int pages = 0;
    double width = 0;
    double height = 0;
};
PdfShape ShapeOf(const std::string &file);

// The accept button of a dialog's button box; null where it has none.
QPushButton *AcceptButton(QWidget *dialog);
// The item of the combo box chosen as a user does: the box clicked open, the item reached with the arrow keys
// from the one shown and taken with Return.
void ChooseThroughServer(QComboBox *box, int index);
