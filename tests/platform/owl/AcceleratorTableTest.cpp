// Accelerator tables on a frame, pressed as a user presses keys: virtual-key codes and characters with
// their modifiers send the frame WM_COMMAND with notification code 1; keys that no keyboard key gives are
// not installed; installing again replaces only the table's keys; the first of two accelerators with the
// same keys keeps them; a window that shares the frame's keys runs them while it is active.

#include "platform/owl/TAcceleratorTable.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QShortcut>
#include <QTest>

#include <utility>
#include <vector>

namespace acceleratortest {

// A frame that records the commands it is sent: the id and the notification code.
class KeyFrame : public TFrameWindow
{
public:
    explicit KeyFrame(const char *title) : TFrameWindow(nullptr, title) {}

    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        if (!control)
            commands.emplace_back(id, notifyCode);
        return TFrameWindow::EvCommand(id, control, notifyCode);
    }

    std::vector<std::pair<UINT, UINT>> commands;
};

// Shows the window and gives it the keyboard, as a user who clicks it does.
bool Activate(TWindow &window)
{
    QWidget *widget = window.GetWidget();
    widget->show();
    widget->activateWindow();
    return RunUntil([widget] { return QApplication::activeWindow() == widget; });
}

class AcceleratorTableTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.W = 300;
        frame.Attr.H = 200;
        ASSERT_TRUE(frame.Create());
        ASSERT_TRUE(Activate(frame));
    }

    int Installed() const
    {
        return static_cast<int>(frame.GetWidget()
                                    ->findChildren<QShortcut *>(TAcceleratorTable::InstalledObjectName,
                                                                Qt::FindDirectChildrenOnly)
                                    .size());
    }
    // Presses the keys in the window that has the keyboard; answers the commands that reached the frame.
    std::vector<std::pair<UINT, UINT>> Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        frame.commands.clear();
        QTest::keyClick(QApplication::activeWindow(), key, modifiers);
        return frame.commands;
    }

    KeyFrame frame{"Keys"};
};

using Commands = std::vector<std::pair<UINT, UINT>>;

// A child that installs the frame's keys anew whenever it is shown, as the program's frame does when an
// MDI child is activated as the frame comes back from hiding behind a print preview.
class ReinstallingChild : public TWindow
{
public:
    ReinstallingChild(TWindow &frame, const TAcceleratorTable &table)
        : TWindow(&frame), mFrame(frame), mTable(table)
    {
    }
    void EvShowWindow(bool shown, UINT status)
    {
        if (shown)
        {
            mTable.Install(mFrame);
            ++installs;
        }
        TWindow::EvShowWindow(shown, status);
    }
    int installs = 0;

private:
    TWindow &mFrame;
    const TAcceleratorTable &mTable;
    DECLARE_RESPONSE_TABLE(ReinstallingChild);
};
DEFINE_RESPONSE_TABLE1(ReinstallingChild, TWindow)
EV_WM_SHOWWINDOW, END_RESPONSE_TABLE;

TEST_F(AcceleratorTableTest, EachAcceleratorRunsFromItsKeys)
{
    struct Case
    {
        const char *name;
        UINT flags;
        UINT key;
        Qt::Key pressed;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Ctrl and a letter", FCONTROL, 'S', Qt::Key_S, Qt::ControlModifier},
        {"a lower-case letter is its key", FCONTROL, 's', Qt::Key_S, Qt::ControlModifier},
        {"Ctrl, Shift and a letter", FCONTROL | FSHIFT, 'Z', Qt::Key_Z,
         Qt::ControlModifier | Qt::ShiftModifier},
        {"Alt and a letter", FALT, 'X', Qt::Key_X, Qt::AltModifier},
        {"a character's own key", FCONTROL, '-', Qt::Key_Minus, Qt::ControlModifier},
        {"a control code stands for its letter", FCONTROL, 1, Qt::Key_A, Qt::ControlModifier},
        {"F1", FVIRTKEY, VK_F1, Qt::Key_F1, Qt::NoModifier},
        {"Ctrl and F12", FVIRTKEY | FCONTROL, VK_F1 + 11, Qt::Key_F12, Qt::ControlModifier},
        {"Delete", FVIRTKEY, VK_DELETE, Qt::Key_Delete, Qt::NoModifier},
        {"Shift and Left", FVIRTKEY | FSHIFT, VK_LEFT, Qt::Key_Left, Qt::ShiftModifier},
        {"the virtual key of a letter", FVIRTKEY | FCONTROL, 'N', Qt::Key_N, Qt::ControlModifier},
        {"the keypad's plus", FVIRTKEY, VK_ADD, Qt::Key_Plus, Qt::KeypadModifier},
        {"the keypad's 7", FVIRTKEY, VK_NUMPAD0 + 7, Qt::Key_7, Qt::KeypadModifier},
        {"the minus key", FVIRTKEY, VK_OEM_MINUS, Qt::Key_Minus, Qt::NoModifier},
    };
    UINT command = 100;
    for (const Case &c : cases)
    {
        ++command;
        TAcceleratorTable table;
        table.Add({c.flags, c.key, command});
        EXPECT_TRUE(TAcceleratorTable::HasKey(table.GetAccelerators().front())) << c.name;
        table.Install(frame);
        EXPECT_EQ(Press(c.pressed, c.modifiers), (Commands{{command, 1}})) << c.name;
    }
}

TEST_F(AcceleratorTableTest, KeysThatNoKeyboardKeyGivesAreNotInstalled)
{
    struct Case
    {
        const char *name;
        UINT flags;
        UINT key;
    };
    const Case cases[] = {
        {"no key", 0, 0},
        {"modifiers without a key", FCONTROL, 0},
        {"an unknown virtual-key code", FVIRTKEY, 0xFF},
        {"the keypad's separator", FVIRTKEY, VK_MULTIPLY + 2},
        {"a function key beyond F24", FVIRTKEY, VK_F24 + 1},
        {"a control character without a letter", FCONTROL, 0x1B},
        {"a character beyond the basic plane", 0, 0x1F600},
    };
    for (const Case &c : cases)
    {
        TAcceleratorTable table;
        table.Add({c.flags, c.key, 7});
        EXPECT_FALSE(TAcceleratorTable::HasKey(table.GetAccelerators().front())) << c.name;
        table.Install(frame);
        EXPECT_EQ(Installed(), 0) << c.name;
    }
}

TEST_F(AcceleratorTableTest, TheFirstOfTwoAcceleratorsWithTheSameKeysKeepsThem)
{
    TAcceleratorTable table;
    table.Add({FCONTROL, 'S', 1});
    table.Add({FCONTROL, 's', 2});
    table.Add({FVIRTKEY, VK_F1 + 4, 3});
    table.Install(frame);
    EXPECT_EQ(Installed(), 2);
    EXPECT_EQ(Press(Qt::Key_S, Qt::ControlModifier), (Commands{{1, 1}}));
    EXPECT_EQ(Press(Qt::Key_F5), (Commands{{3, 1}}));
}

TEST_F(AcceleratorTableTest, InstallingAgainReplacesOnlyTheTablesKeys)
{
    auto *own = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), frame.GetWidget());
    TAcceleratorTable first;
    first.Add({FCONTROL, 'S', 1});
    first.Add({FCONTROL, 'O', 2});
    first.Install(frame);
    TAcceleratorTable second;
    second.Add({FCONTROL, 'P', 3});
    second.Install(frame);

    EXPECT_EQ(Installed(), 1);
    EXPECT_TRUE(Press(Qt::Key_S, Qt::ControlModifier).empty());
    EXPECT_EQ(Press(Qt::Key_P, Qt::ControlModifier), (Commands{{3, 1}}));
    EXPECT_EQ(own->parent(), frame.GetWidget());
}

TEST_F(AcceleratorTableTest, TheKeysWorkWhileTheFrameOrAWindowSharingThemIsActive)
{
    TAcceleratorTable table;
    table.Add({FCONTROL, 'N', 9});
    table.Install(frame);
    KeyFrame site("Site");
    KeyFrame stranger("Elsewhere");
    ASSERT_TRUE(site.Create());
    ASSERT_TRUE(stranger.Create());
    TAcceleratorTable::ShareKeys(site, frame);

    struct Case
    {
        const char *name;
        TWindow *active;
        bool runs;
    };
    const Case cases[] = {
        {"the sharing window", &site, true},
        {"a window that does not share them", &stranger, false},
        {"the frame", &frame, true},
        {"the sharing window again", &site, true},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(Activate(*c.active)) << c.name;
        EXPECT_EQ(Press(Qt::Key_N, Qt::ControlModifier), (c.runs ? Commands{{9, 1}} : Commands{})) << c.name;
    }
    EXPECT_TRUE(site.commands.empty());
    EXPECT_TRUE(stranger.commands.empty());
}

// Qt walks a copy of the frame's children as it shows them; keys installed anew inside that walk leave the
// old ones for the event loop to delete, so the walk never meets a deleted one, and only the new keys run.
TEST_F(AcceleratorTableTest, KeysInstalledAnewWhileTheFrameIsShownAgainLeaveTheShowingWhole)
{
    TAcceleratorTable table;
    table.Add({FCONTROL, 'S', 1});
    table.Add({FCONTROL, 'O', 2});
    ReinstallingChild child(frame, table);
    ASSERT_TRUE(child.Create());
    // The keys come after the child among the frame's children.
    table.Install(frame);
    frame.Show(SW_HIDE);
    child.installs = 0;
    frame.Show(SW_SHOW);
    EXPECT_EQ(child.installs, 1);
    EXPECT_EQ(Installed(), 2);
    const auto enabled = [this] {
        int count = 0;
        for (const QShortcut *shortcut : frame.GetWidget()->findChildren<QShortcut *>())
            count += shortcut->isEnabled() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(enabled(), 2) << "the old keys stopped at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.GetWidget()->findChildren<QShortcut *>().size(), 2);
}

} // namespace acceleratortest
