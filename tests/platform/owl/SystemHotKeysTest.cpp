// Hot keys without X11 (the offscreen platform): a key taken by a hidden window stands in as a shortcut of
// the program's windows. Pressed in a window of the program, it reaches the hidden window as WM_HOTKEY
// (the key's id; its virtual key and modifiers in lParam) before the focused window sees it; other
// modifiers or another key do not fire it, nor does it fire once given back. The frame that had the focus
// is left in build/artifacts/hot-key-shortcut.png.

#include "platform/owl/SystemHotKeys.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace systemhotkeystest {

constexpr UINT VK_F3 = VK_F1 + 2;
constexpr UINT VK_F4 = VK_F1 + 3;
constexpr UINT VK_F5 = VK_F1 + 4;
constexpr UINT VK_F6 = VK_F1 + 5;

struct Heard
{
    WPARAM id;
    LPARAM keys;
    bool operator==(const Heard &) const = default;
};

// The hidden window that takes the keys and records the presses it hears.
class KeyWindow final : public TWindow
{
public:
    KeyWindow()
    {
        Attr.Style = WS_POPUP;
        Create();
    }
    std::vector<Heard> heard;

private:
    LRESULT EvHotKey(WPARAM id, LPARAM keys)
    {
        heard.push_back({id, keys});
        return 0;
    }
    DECLARE_RESPONSE_TABLE(KeyWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(KeyWindow, TWindow)
    EV_MESSAGE(WM_HOTKEY, EvHotKey),
END_RESPONSE_TABLE;
// clang-format on

// The program's window with the keyboard; it records the keys that reach it, the modifier keys pressed with
// them left out.
class FocusFrame final : public TFrameWindow
{
public:
    FocusFrame() : TFrameWindow(nullptr, "Hot keys") {}
    std::vector<UINT> keys;

private:
    void EvKeyDown(UINT key, UINT, UINT)
    {
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU)
            keys.push_back(key);
    }
    DECLARE_RESPONSE_TABLE(FocusFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(FocusFrame, TFrameWindow)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;
// clang-format on

class SystemHotKeysTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(QGuiApplication::platformName(), "xcb");
        frame.Attr.W = 320;
        frame.Attr.H = 200;
        ASSERT_TRUE(frame.Create());
        QWidget *widget = frame.GetWidget();
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(RunUntil([widget] { return QApplication::activeWindow() == widget; }));
    }
    void TearDown() override
    {
        for (int id = 0; id < 4; ++id)
            UnregisterHotKey(window.GetHandle(), id);
    }

    // Presses the key in the program's active window and lets the posted messages arrive.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::activeWindow(), key, modifiers);
        QCoreApplication::sendPostedEvents();
    }

    KeyWindow window;
    FocusFrame frame;
};

TEST_F(SystemHotKeysTest, AKeyStandsInAsAShortcutOfTheProgramsWindows)
{
    EXPECT_FALSE(owl_detail::HotKeysGrabbedFromDisplay());
    ASSERT_TRUE(RegisterHotKey(window.GetHandle(), 1, 0, VK_F3));
    ASSERT_TRUE(RegisterHotKey(window.GetHandle(), 2, MOD_CONTROL | MOD_SHIFT, 'K'));
    ASSERT_TRUE(RegisterHotKey(window.GetHandle(), 3, MOD_ALT, VK_NUMPAD0 + 7));

    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<Heard> heard;
        // The focused window's keys: what the hot key left to it.
        std::vector<UINT> frameKeys;
    };
    const Case cases[] = {
        {"F3", Qt::Key_F3, Qt::NoModifier, {{1, LPARAM(VK_F3) << 16}}, {}},
        {"Ctrl+Shift+K",
         Qt::Key_K,
         Qt::ControlModifier | Qt::ShiftModifier,
         {{2, LPARAM('K') << 16 | 6}},
         {}},
        {"Alt+keypad 7",
         Qt::Key_7,
         Qt::AltModifier | Qt::KeypadModifier,
         {{3, LPARAM(VK_NUMPAD0 + 7) << 16 | MOD_ALT}},
         {}},
        {"Shift+F3: other modifiers", Qt::Key_F3, Qt::ShiftModifier, {}, {VK_F3}},
        {"F4: another key", Qt::Key_F4, Qt::NoModifier, {}, {VK_F4}},
        {"Ctrl+K: a modifier short", Qt::Key_K, Qt::ControlModifier, {}, {'K'}},
    };
    for (const Case &c : cases)
    {
        window.heard.clear();
        frame.keys.clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(window.heard, c.heard) << c.name;
        EXPECT_EQ(frame.keys, c.frameKeys) << c.name;
    }

    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame.GetWidget()->grab().save(QString::fromStdString(folder + "/hot-key-shortcut.png")));

    // Given back, the key is the focused window's again.
    ASSERT_TRUE(UnregisterHotKey(window.GetHandle(), 1));
    window.heard.clear();
    frame.keys.clear();
    Press(Qt::Key_F3);
    EXPECT_TRUE(window.heard.empty());
    EXPECT_EQ(frame.keys, std::vector<UINT>{VK_F3});
}

TEST_F(SystemHotKeysTest, AKeyIsRefusedWithoutAWindowTwiceForOneIdOrWithoutAKey)
{
    struct Case
    {
        const char *name;
        HWND window;
        int id;
        UINT virtualKey;
        BOOL taken;
    };
    const Case cases[] = {
        {"first key", window.GetHandle(), 0, VK_F5, TRUE},
        {"the same id again", window.GetHandle(), 0, VK_F6, FALSE},
        {"no window", nullptr, 1, VK_F5, FALSE},
        {"no key", window.GetHandle(), 2, 0, FALSE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegisterHotKey(c.window, c.id, 0, c.virtualKey), c.taken) << c.name;
    EXPECT_FALSE(UnregisterHotKey(window.GetHandle(), 3));

    // The id refused a second time kept its first key.
    Press(Qt::Key_F6);
    EXPECT_TRUE(window.heard.empty());
    Press(Qt::Key_F5);
    EXPECT_EQ(window.heard, (std::vector<Heard>{{0, LPARAM(VK_F5) << 16}}));
}

} // namespace systemhotkeystest
