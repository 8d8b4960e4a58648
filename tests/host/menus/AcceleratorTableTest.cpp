// The accelerator table: the window-layer keys of accelerator words, entries for commands without keys,
// and the keys installed on a frame, pressed as a user presses them.

#include "host/menus/AcceleratorTable.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/host/menus/MenuTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

using namespace menutest;

namespace {
// Low bits of an accelerator word. The first two are modifiers; the other two say how to read the
// key: as the number of a function key or as a virtual-key code. With neither, the key is a
// character.
constexpr DWORD kShift = 2;
constexpr DWORD kAlt = 4;
constexpr DWORD kFunctionKey = 8;
constexpr DWORD kVirtualKey = 0x10;

// A frame that keeps the ids and notification codes of the commands it is sent.
class KeyedFrame : public TFrameWindow
{
public:
    KeyedFrame() : TFrameWindow(nullptr, "Keys") {}

    // Commands from a child control arrive with its handle, so a null control singles out those
    // from keys or menus. The base class still gets the command afterwards.
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        if (!control)
            commands.emplace_back(id, notifyCode);
        return TFrameWindow::EvCommand(id, control, notifyCode);
    }

    std::vector<std::pair<UINT, UINT>> commands;
};

class AcceleratorTableTest : public ::testing::Test
{
protected:
    // Key shortcuts work only in the active window, and activation arrives through the event loop.
    // The loop therefore pumps events for up to five seconds and fails the setup if the window
    // never becomes active.
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create());
        QWidget *widget = frame.GetWidget();
        widget->show();
        widget->activateWindow();
        QDeadlineTimer deadline(5000);
        while (QApplication::activeWindow() != widget && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(QApplication::activeWindow(), widget);
    }

    // The list is cleared first, so the result holds just the commands of this one key press.
    std::vector<std::pair<UINT, UINT>> Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        frame.commands.clear();
        QTest::keyClick(frame.GetWidget(), key, modifiers);
        return frame.commands;
    }

    // Declared before the frame: members are built in this order and destroyed in reverse, so the
    // application exists for the frame's whole life.
    TApplication application{"hosttests"};
    KeyedFrame frame;
};
} // namespace

TEST(AcceleratorKeysTest, AcceleratorWordsBecomeWindowLayerKeys)
{
    struct Case
    {
        const char *name;
        DWORD modifiers;
        DWORD key;
        UINT flags;
        UINT expectedKey;
        bool hasKey;
    };
    // Function key n becomes VK_F1 + n - 1, so 12 gives VK_F1 + 11. Outside 1 to 24 both flags and
    // key come back as 0, and the same happens to modifiers without a key. Other codes pass
    // through unchanged even if they are of no use: 0xFF stays in the entry, and it is HasKey that
    // rejects it. Under Ctrl the code 1 counts as a key, as the control code of A, but 0x1B lies
    // beyond the 26 letters.
    const Case cases[] = {
        {"Ctrl and a letter", kCtrl, 'S', FCONTROL, 'S', true},
        {"a lower-case letter stays a character", kCtrl, 's', FCONTROL, 's', true},
        {"Ctrl, Shift and a letter", kCtrl | kShift, 'Z', FCONTROL | FSHIFT, 'Z', true},
        {"Alt and a letter", kAlt, 'X', FALT, 'X', true},
        {"a control code", kCtrl, 1, FCONTROL, 1, true},
        {"F1", kFunctionKey, 1, FVIRTKEY, VK_F1, true},
        {"Ctrl and F12", kFunctionKey | kCtrl, 12, FVIRTKEY | FCONTROL, VK_F1 + 11, true},
        {"F24", kFunctionKey, 24, FVIRTKEY, VK_F24, true},
        {"a function key beyond F24", kFunctionKey, 25, 0, 0, false},
        {"function key 0", kFunctionKey, 0, 0, 0, false},
        {"virtual key Delete", kVirtualKey, 0x2E, FVIRTKEY, VK_DELETE, true},
        {"virtual key Left with Shift", kVirtualKey | kShift, 0x25, FVIRTKEY | FSHIFT, VK_LEFT, true},
        {"virtual key of the keypad's plus", kVirtualKey, 0x6B, FVIRTKEY, VK_ADD, true},
        {"an unknown virtual key", kVirtualKey, 0xFF, FVIRTKEY, 0xFF, false},
        {"no key", 0, 0, 0, 0, false},
        {"modifiers without a key", kCtrl, 0, 0, 0, false},
        {"a control character without a letter", kCtrl, 0x1B, FCONTROL, 0x1B, false},
    };
    for (const Case &c : cases)
    {
        const TAccelerator keys = AcceleratorTable::KeysOf(c.modifiers, c.key);
        EXPECT_EQ(keys.flags, c.flags) << c.name;
        EXPECT_EQ(keys.key, c.expectedKey) << c.name;
        EXPECT_EQ(TAcceleratorTable::HasKey(keys), c.hasKey) << c.name;
    }
}

TEST(AcceleratorKeysTest, EveryCommandGetsAnEntryAlsoWithoutKeys)
{
    AcceleratorTable table;
    // The shift binds tighter than the bitwise or, so the key goes into the high word and the
    // modifier bits into the low word.
    table.Add('S' << 16 | kCtrl, 4000);
    table.Add(0, 4004);
    ASSERT_EQ(table.Entries().size(), 2u);
    EXPECT_EQ(table.Entries()[0].command, 4000u);
    EXPECT_EQ(table.Entries()[0].flags, FCONTROL);
    EXPECT_EQ(table.Entries()[0].key, static_cast<UINT>('S'));
    EXPECT_EQ(table.Entries()[1].command, 4004u);
    // The entry stays in the table without keys, so the entries still match the commands one for
    // one.
    EXPECT_FALSE(TAcceleratorTable::HasKey(table.Entries()[1]));
}

TEST_F(AcceleratorTableTest, InstalledKeysRunTheirWindowCommandIdsAndTheFirstCommandKeepsSharedKeys)
{
    AcceleratorTable table;
    table.Add('S' << 16 | kCtrl, 4000);
    table.Add(0, 4004);
    // 's' and 'S' are different characters but the same key press with Ctrl, so 4008 competes with
    // 4000 and loses because it was added later.
    table.Add('s' << 16 | kCtrl, 4008);
    table.Add(5 << 16 | kFunctionKey, 4012);
    table.Install(frame);

    using Commands = std::vector<std::pair<UINT, UINT>>;
    // The 1 is the notification code Windows uses for a command that comes from an accelerator; a
    // menu choice carries 0.
    EXPECT_EQ(Press(Qt::Key_F5, Qt::NoModifier), (Commands{{4012, 1}}));
    EXPECT_EQ(Press(Qt::Key_S, Qt::ControlModifier), (Commands{{4000, 1}}));

    AcceleratorTable next;
    next.Add('P' << 16 | kCtrl, 4016);
    next.Install(frame);
    // Installing a table replaces the earlier one on the frame. Ctrl+S is not in the new table and
    // no longer sends anything.
    EXPECT_TRUE(Press(Qt::Key_S, Qt::ControlModifier).empty());
    EXPECT_EQ(Press(Qt::Key_P, Qt::ControlModifier), (Commands{{4016, 1}}));
}
