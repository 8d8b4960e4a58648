// The lamp's five-row adjuster dialog on the X server of the test run, edited as a user does, and its
// picture as the screen shows it.

#include "kscore/lib/windows/AdjusterDialog.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

using AdjusterDialogOnScreen = AdjusterWindowTest;

TEST_F(AdjusterDialogOnScreen, TheFiveRowDialogReachesTheScreen)
{
    // The picture is grabbed from a real screen, so the test stops at once on any platform plugin
    // but X11's.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    AdjusterDialog dialog(&frame, "Lamp Properties");
    dialog.SetExecutor(history.get());
    AddLampRows(dialog, *lamp.get());
    QImage picture;
    // Only stored here: the steps run while Execute is in its modal loop. A failed ASSERT inside
    // returns from the lambda alone, which is why the picture is checked again after the dialog.
    script.WorkDialog([&](TDialog &) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QWidget *widget = dialog.GetWidget();
        ASSERT_TRUE(
            RunUntil([&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 20000));
        AdjusterDialogImpl &form = dialog.GetForm();
        ASSERT_TRUE(Focus(form.GetControl(0)->GetControlWindow()));
        // The second Tab goes to the fade time and the third passes on without an edit there. That
        // leaves the name, the level from 50 to 51 and the switch, so three undo steps.
        ASSERT_TRUE(
            Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Front wash"), Press(Qt::Key_Tab),
                    Press(Qt::Key_Right), Press(Qt::Key_Tab), Press(Qt::Key_Tab), Press(Qt::Key_Space)}));
        // The typed name reaches the screen: far more dark pixels in its field than a caret has.
        QWidget *name = form.GetControl(0)->GetControlWindow().GetWidget();
        // Drawn in by two pixels on each side, so that the frame of the field is not counted as
        // text.
        const QRect typed = name->geometry().adjusted(2, 2, -2, -2);
        constexpr int kTypedDarkPixels = 60;
        EXPECT_TRUE(RunUntil(
            [&] {
                // Grabbed anew at each try, as the typed text may be painted late; the last grab
                // is the one saved.
                picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
                return !picture.isNull() && DarkPixels(picture, typed) > kTypedDarkPixels;
            },
            20000))
            << DarkPixels(picture, typed) << " dark pixels of the typed name";
        QTest::mouseClick(dialog.GetOkButton().GetWidget(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(lamp->name.Text().narrow(), "Front wash");
    EXPECT_EQ(lamp->level.Value(), 51);
    EXPECT_EQ(lamp->enabled.Value(), 1);
    EXPECT_EQ(UndoSteps(), 3);
    ASSERT_FALSE(picture.isNull());
    // QImage::save does not create directories.
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/adjuster-dialog.png"));
}
