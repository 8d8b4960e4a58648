// The COM-port chooser as its user meets it: the list it shows, keys and clicks into the real controls,
// and what OK and Cancel leave in the caller's port; run modally through a scripted responder.

#include "kscore/dialogs/ChooseCOMPortDlg.h"
#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/devices/Version1RemoteWing.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Fixture whose owner window is the parent of the modal dialog, with a script playing the user.
// Each test queues its work in the script while a ScopedModalResponder is alive and only then
// makes the modal call, because that call returns only once the dialog has ended.
class ChooseCOMPortDlgTest : public OwlTest
{
protected:
    void SetUp() override { ASSERT_TRUE(owner.Create()); }

    static QComboBox *Ports(TDialog &dialog)
    {
        // Null when the control is missing or is no combo box, so the first test asserts it before
        // reading the list.
        return qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(ComPortDialogId::Port));
    }
    static void ClickButton(TDialog &dialog, int id)
    {
        auto *button = qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(id));
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Down-arrow presses into the closed drop-down list, as a user moves through it.
    static void PressDown(TDialog &dialog, int times)
    {
        QComboBox *ports = Ports(dialog);
        ports->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(ports, Qt::Key_Down);
    }

    TWindow owner;
    ScriptedModalResponder script;
};

TEST_F(ChooseCOMPortDlgTest, ListsCom1ToCom32WithTheCallersPortSelected)
{
    struct Case
    {
        int port;
        int selected;
    };
    // The selected index is the port less one, so 7 gives 6 and 32 gives 31. Ports outside 1 to 32
    // have no entry and leave the list at -1, the combo box's index for no selection.
    const Case cases[] = {{1, 0}, {7, 6}, {32, 31}, {0, -1}, {33, -1}, {40, -1}, {-3, -1}};
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &dialog) {
            QComboBox *ports = Ports(dialog);
            ASSERT_NE(ports, nullptr);
            ASSERT_EQ(ports->count(), 32);
            for (int i = 0; i < 32; ++i)
                EXPECT_EQ(ports->itemText(i).toStdString(), "Com " + std::to_string(i + 1));
            EXPECT_EQ(ports->currentIndex(), c.selected) << "port " << c.port;
            EXPECT_EQ(dialog.GetResource().caption, std::string("Choose COM port"));
            ClickButton(dialog, IDCANCEL);
        });
        // The chooser takes the port by reference, so each case works on a copy and can compare it
        // with the case's own value afterwards.
        int port = c.port;
        EXPECT_EQ(ChooseCOMPort(&owner, port), IDCANCEL) << c.port;
        EXPECT_EQ(port, c.port) << "cancel leaves the port";
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ChooseCOMPortDlgTest, OkStoresTheChosenEntrysNumber)
{
    struct Case
    {
        const char *name;
        int port;
        int downPresses;
        int stored;
    };
    // OK stores the selected index plus one. From port 1, six presses go from index 0 to 6 and
    // store 7; from port 30, index 29, two presses reach 31 and the other three change nothing.
    // With no selection, -1 plus one stores 0.
    const Case cases[] = {
        {"port 40 selects none; OK without choosing stores 0", 40, 0, 0},
        {"the seventh entry", 1, 6, 7},
        {"unchanged", 12, 0, 12},
        {"down from none takes the first", 0, 1, 1},
        {"past the last stays on Com 32", 30, 5, 32},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &dialog) {
            PressDown(dialog, c.downPresses);
            ClickButton(dialog, IDOK);
        });
        int port = c.port;
        EXPECT_EQ(ChooseCOMPort(&owner, port), IDOK) << c.name;
        EXPECT_EQ(port, c.stored) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ChooseCOMPortDlgTest, TheWingStoresItsChosenPort)
{
    int opened = 0;
    // The opener only records the number asked for and returns a null port, so the test needs no
    // serial hardware.
    SerialButtonDriver reader(0, [&opened](int port) {
        opened = port;
        return std::unique_ptr<ISerialPort>();
    });
    Version1RemoteWing wing(reader);
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        EXPECT_EQ(Ports(dialog)->currentIndex(), -1) << "no port chosen yet";
        // From no selection the first press takes index 0, so three presses end on index 2, which
        // is Com 3.
        PressDown(dialog, 3);
        // The picture of the dialog as the user left it.
        const QPixmap picture = dialog.GetWidget()->grab();
        const QString folder = QString::fromStdString(BinDir() + "/../artifacts");
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + "/choose-com-port.png"));
        ClickButton(dialog, IDOK);
    });
    DialogComPortChooser chooser(&owner);
    EXPECT_TRUE(wing.Configure(chooser));
    EXPECT_EQ(reader.Port(), 3);
    // Configure both hands the choice to the reader, which calls the opener, and stores it. It
    // returns true although the opener gave no port.
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(SerialButtonDriver::StoredPort(), 3);
}
} // namespace
