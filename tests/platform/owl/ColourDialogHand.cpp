/*
 * Works Qt's colour dialog from a repeating timer, because the test itself is blocked in the
 * dialog's modal loop. Each tick looks for a visible colour dialog; the first one found stops the
 * timer and is worked once.
 */
#include "tests/platform/owl/ColourDialogHand.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The HTML field: the dialog's one line edit that is not the field of a spin box.
QLineEdit *HtmlField(QColorDialog &dialog)
{
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            return edit;
    return nullptr;
}
} // namespace

ColourDialogHand::ColourDialogHand(QString typed, Finish finish, std::function<void(QColorDialog &)> look)
    : mTyped(std::move(typed)), mFinish(finish), mLook(std::move(look))
{
    mPoll.setInterval(20);
    QObject::connect(&mPoll, &QTimer::timeout, [this] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        mPoll.stop();
        work(*dialog);
    });
    mPoll.start();
}

void ColourDialogHand::work(QColorDialog &dialog)
{
    // Taken before typing changes the current colour.
    mOpened = dialog.currentColor();
    QLineEdit *field = HtmlField(dialog);
    // Leaves mWorked false and the dialog open; closing it is then up to the guard.
    if (!field)
        return;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    // Ctrl+A selects the old text, so the typed text replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, mTyped);
    if (mLook)
        mLook(dialog);
    mWorked = true;
    QPushButton *ok = nullptr;
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        ok = buttons->button(QDialogButtonBox::Ok);
    // Without an OK button this falls through to Escape, so the dialog is still told to close.
    if (mFinish == Finish::Ok && ok)
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
}
