/*
 * Drives dialogs for tests in three ways: through Qt's own test events, through the xdotool
 * program, and through the server input helpers whose names end in ThroughServer. The typing
 * helpers first bring the focus to the field, then clear it, then type, and stop with false at the
 * first step that fails. Input that travels through the window system arrives later, so those
 * helpers wait with RunUntil for the focus or the text to change before going on. The fixture's
 * SetUp gives the tests a visible owner window.
 */
#include "tests/kscore/dialogs/DialogDriving.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <iostream>

bool ShowAndActivate(TDialog &dialog)
{
    dialog.Show(SW_SHOW);
    return ActivateWindow(dialog.GetWidget());
}

bool FocusItem(TDialog &dialog, int id)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    if (!item)
        return false;
    item->setFocus(Qt::MouseFocusReason);
    // A composite control may hand the focus to a child, so focus on a descendant counts as well.
    return RunUntil([item] {
        return QApplication::focusWidget() == item || item->isAncestorOf(QApplication::focusWidget());
    });
}

bool TypeInto(TDialog &dialog, int id, const char *text)
{
    // The old text is deleted before anything is typed, so an empty text is complete after this
    // step and just clears the field.
    if (!FocusItem(dialog, id) || !Strike({Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete)}))
        return false;
    return !*text || Strike({Type(text)});
}

bool LeaveField()
{
    // Remembered before Tab, since the move is recognised by the focus widget differing from this
    // one.
    QWidget *before = QApplication::focusWidget();
    return Strike({Press(Qt::Key_Tab)}) &&
           RunUntil([before] { return QApplication::focusWidget() != before; });
}

void ClickButton(TDialog &dialog, int id)
{
    auto *button = qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(id));
    // A failed ASSERT returns from this function alone; the caller goes on.
    ASSERT_NE(button, nullptr) << "button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

bool ClickOnScreen(QWidget *widget, int button)
{
    return ClickOnScreen(widget, widget->rect().center(), button);
}

bool ClickOnScreen(QWidget *widget, QPoint at, int button)
{
    // xdotool moves the pointer in screen coordinates, so the widget's own point is translated
    // first.
    const QPoint global = widget->mapToGlobal(at);
    // Waits for xdotool to end. A program that cannot start or crashes gives a negative result,
    // which counts as false too.
    return QProcess::execute("xdotool", {"mousemove", QString::number(global.x()),
                                         QString::number(global.y()), "click", QString::number(button)}) == 0;
}

bool KeyOnScreen(const char *keys)
{
    // Keys are separated by single spaces: "ctrl+a BackSpace" becomes two arguments after "key".
    return QProcess::execute("xdotool", QStringList{"key"} + QString(keys).split(' ')) == 0;
}

bool SavePicture(TDialog &dialog, const std::string &name)
{
    SyncWithWindowSystem();
    QWidget *widget = dialog.GetWidget();
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    // The name must bring its extension, as none is added here and Qt picks the image format from
    // it.
    return !picture.isNull() &&
           picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name));
}

std::string Said(const ScriptedModalResponder &script)
{
    std::string said;
    for (const MessageBoxRequest &box : script.MessageBoxes())
        said += "[" + box.text.narrow() + "] ";
    return said;
}

namespace {
bool HasFocus(QWidget *item)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == item || item->isAncestorOf(focus));
}

// Ctrl+A, BackSpace and the text into the field that has the focus, until it shows what it should: a key a
// loaded X server lost is typed again, as a user does. False after three attempts, saying what it showed.
bool typeOver(TDialog &dialog, int id, const std::string &text, const std::string &shown)
{
    // An attempt starts by emptying the field, so a retry replaces the faulty text and does not
    // add to it. A mismatch is retried; keys that cannot be sent or a field that does not empty
    // end it at once.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (!PressThroughServer("ctrl+a BackSpace") ||
            !RunUntil([&dialog, id] { return dialog.GetDlgItemText(id).empty(); }) ||
            !TypeThroughServer(text))
            return false;
        if (RunUntil([&dialog, id, &shown] { return dialog.GetDlgItemText(id).narrow() == shown; }))
            return true;
    }
    std::cerr << "typed \"" << text << "\", the field shows \"" << dialog.GetDlgItemText(id).narrow()
              << "\"\n";
    return false;
}
} // namespace

bool ClickItemThroughServer(TDialog &dialog, int id)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    return item && item->isVisible() && ClickThroughServer(item) &&
           RunUntil([item] { return HasFocus(item); });
}

bool TypeIntoThroughServer(TDialog &dialog, int id, const std::string &text)
{
    return TypeIntoThroughServer(dialog, id, text, text);
}

bool TypeIntoThroughServer(TDialog &dialog, int id, const std::string &text, const std::string &shown)
{
    return ClickItemThroughServer(dialog, id) && typeOver(dialog, id, text, shown);
}

bool TabToThroughServer(TDialog &dialog, int id)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    if (!item)
        return false;
    // The number of widgets inside the dialog bounds the presses, so a Tab cycle that never
    // reaches the item still ends.
    const int limit = static_cast<int>(dialog.GetWidget()->findChildren<QWidget *>().size());
    // An item that already has the focus needs no press and gives true.
    for (int presses = 0; !HasFocus(item); ++presses)
    {
        QWidget *before = QApplication::focusWidget();
        if (presses == limit || !PressThroughServer("Tab") ||
            !RunUntil([before] { return QApplication::focusWidget() != before; }))
            return false;
    }
    return true;
}

bool TypeHereThroughServer(TDialog &dialog, int id, const std::string &text)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    // Does not click, so the focus must have been brought here before, for example by
    // TabToThroughServer.
    return item && HasFocus(item) && typeOver(dialog, id, text, text);
}

void DialogTest::SetUp()
{
    owner.Attr.W = 400;
    owner.Attr.H = 300;
    // When this fails, the test body is not run.
    ASSERT_TRUE(owner.Create());
    owner.Show(SW_SHOW);
}
