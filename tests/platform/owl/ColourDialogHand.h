#pragma once
// A hand on Qt's colour dialog for tests that run the real one: once the dialog is the active modal window,
// it clicks into the dialog's HTML field, selects its text, types the given text there with key events,
// lets the test look at the dialog, and then clicks OK or presses Escape. A dialog still open after the
// guard's time is closed, so a test never hangs on it.

#include "tests/platform/owl/OwlTestSupport.h"

#include <QColor>
#include <QString>
#include <QTimer>

#include <functional>

class QColorDialog;

class ColourDialogHand
{
public:
    enum class Finish
    {
        Ok,
        Escape,
    };
    ColourDialogHand(QString typed, Finish finish, std::function<void(QColorDialog &)> look = {});
    ColourDialogHand(const ColourDialogHand &) = delete;
    ColourDialogHand &operator=(const ColourDialogHand &) = delete;

    // Whether a colour dialog was found and worked.
    bool Worked() const { return mWorked; }
    // The colour the dialog showed when it opened.
    QColor Opened() const { return mOpened; }

private:
    void work(QColorDialog &dialog);

    QString mTyped;
    Finish mFinish;
    std::function<void(QColorDialog &)> mLook;
    QTimer mPoll;
    HangGuard mGuard{30000};
    bool mWorked = false;
    QColor mOpened;
};
