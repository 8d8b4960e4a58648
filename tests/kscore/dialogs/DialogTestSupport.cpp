/*
 * Gives dialog tests a fixture that shows a dialog, works its controls by id and saves its
 * picture. A test normally calls Present first, because typing and arrow keys go to the widget
 * with the focus and the window has to be active for that. Mouse clicks and keys are Qt test
 * events sent within the process, not input from the window system. Helpers that return bool
 * report a missing control as false, while Click records a fatal failure.
 */
#include "tests/kscore/dialogs/DialogTestSupport.h"

#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

void DialogTest::SetUp()
{
    owner.Attr.W = 300;
    owner.Attr.H = 200;
    // The owner is created but not shown here; a failure keeps the test body from running.
    ASSERT_TRUE(owner.Create());
}

bool DialogTest::Present(TDialog &dialog)
{
    dialog.Show(SW_SHOW);
    // The result is kept over the sync, which also runs when the activation failed.
    const bool shown = ActivateWindow(dialog.GetWidget());
    SyncWithWindowSystem();
    return shown;
}

void DialogTest::Click(TDialog &dialog, int id)
{
    QWidget *control = dialog.GetDlgItemWidget(id);
    ASSERT_NE(control, nullptr) << "control " << id;
    QTest::mouseClick(control, Qt::LeftButton);
}

bool DialogTest::TypeInto(TDialog &dialog, int id, const char *text)
{
    QWidget *edit = dialog.GetDlgItemWidget(id);
    if (!edit)
        return false;
    QTest::mouseClick(edit, Qt::LeftButton);
    // The edit itself must have the focus; keys struck earlier would go to another widget.
    if (!RunUntil([edit] { return QApplication::focusWidget() == edit; }))
        return false;
    // Nothing typed over the selection deletes it.
    return Strike({Press(Qt::Key_A, Qt::ControlModifier), *text ? Type(text) : Press(Qt::Key_Delete)});
}

bool DialogTest::PressDown(TDialog &dialog, int id, int times)
{
    auto *combo = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(id));
    if (!combo)
        return false;
    combo->setFocus();
    if (!RunUntil([combo] { return QApplication::focusWidget() == combo; }))
        return false;
    // Stops at the first press that fails, so the selection may have moved part of the way.
    for (int i = 0; i < times; ++i)
        if (!Strike({Press(Qt::Key_Down)}))
            return false;
    return true;
}

bool DialogTest::IsEnabled(TDialog &dialog, int id)
{
    QWidget *control = dialog.GetDlgItemWidget(id);
    // False for a missing control too, so a false result does not prove that the control exists.
    return control && control->isEnabled();
}

bool DialogTest::SavePicture(TDialog &dialog, const std::string &name)
{
    QWidget *widget = dialog.GetWidget();
    SyncWithWindowSystem();
    QPixmap picture;
    // A grab from the screen is tried on X11 alone; elsewhere, or when it gives nothing, the
    // widget draws itself into the picture.
    if (QGuiApplication::platformName() == "xcb")
        picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId());
    if (picture.isNull())
        picture = widget->grab();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    return picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name) + ".png");
}
