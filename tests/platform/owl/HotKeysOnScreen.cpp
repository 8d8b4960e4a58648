// System-wide hot keys on the X server: a key taken by a hidden window of the program reaches it as
// WM_HOTKEY while a window of another X client has the focus, also with NumLock or CapsLock on, and no
// longer once given back; a key pressed with other modifiers does not fire. The keys are pressed by
// xdotool, as a user's keyboard would press them. The screen with the other client's window focused is
// left in build/artifacts/hot-key-other-client.png.

#include "platform/owl/SystemHotKeys.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Heard
{
    WPARAM id;
    LPARAM keys;
    bool operator==(const Heard &) const = default;
};

// A hidden window that records the hot keys it hears.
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

// A window of another X client, mapped and given the input focus.
class OtherClient
{
public:
    OtherClient()
    {
        mConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(mConnection))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
        mWindow = xcb_generate_id(mConnection);
        const uint32_t values[] = {0x3060A0};
        xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, mWindow, screen->root, 40, 40, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(mConnection, mWindow);
        std::free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
        xcb_set_input_focus(mConnection, XCB_INPUT_FOCUS_POINTER_ROOT, mWindow, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    }
    ~OtherClient()
    {
        if (mConnection)
            xcb_disconnect(mConnection);
    }
    bool HasFocus()
    {
        auto *reply = xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr);
        const bool focused = reply && reply->focus == mWindow;
        std::free(reply);
        return focused;
    }

private:
    xcb_connection_t *mConnection = nullptr;
    xcb_window_t mWindow = 0;
};

bool Xdotool(const std::string &keys)
{
    return std::system(("xdotool key " + keys + " >/dev/null 2>&1").c_str()) == 0;
}

class HotKeysOnScreenTest : public OwlTest
{
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), "xcb"); }
    // Presses the keys and waits for the window to have heard the count of hot keys.
    bool PressAndHear(const std::string &keys, std::size_t count)
    {
        if (!Xdotool(keys))
            return false;
        return RunUntil([&] { return window.heard.size() >= count; }, 3000);
    }

    KeyWindow window;
    OtherClient other;
};

TEST_F(HotKeysOnScreenTest, AKeyTakenFromTheDisplayFiresWhileAnotherClientHasTheFocus)
{
    ASSERT_TRUE(other.HasFocus());
    ASSERT_TRUE(RegisterHotKey(window.GetHandle(), 2, 0, VK_F1 + 2));
    ASSERT_TRUE(RegisterHotKey(window.GetHandle(), 5, MOD_CONTROL | MOD_SHIFT, 'K'));
    EXPECT_TRUE(owl_detail::HotKeysGrabbedFromDisplay());
    EXPECT_FALSE(RegisterHotKey(window.GetHandle(), 2, 0, VK_F1 + 3)) << "an id the window has taken";

    struct Case
    {
        const char *name;
        std::string keys;
        Heard expected;
    };
    const Case cases[] = {
        {"F3", "F3", {2, LPARAM{(VK_F1 + 2) << 16}}},
        {"Ctrl+Shift+K", "ctrl+shift+k", {5, LPARAM{('K' << 16) | MOD_CONTROL | MOD_SHIFT}}},
        {"F3 with NumLock on", "Num_Lock F3 Num_Lock", {2, LPARAM{(VK_F1 + 2) << 16}}},
        {"F3 with CapsLock on", "Caps_Lock F3 Caps_Lock", {2, LPARAM{(VK_F1 + 2) << 16}}},
    };
    for (const Case &c : cases)
    {
        window.heard.clear();
        ASSERT_TRUE(PressAndHear(c.keys, 1)) << c.name;
        EXPECT_EQ(window.heard, std::vector<Heard>{c.expected}) << c.name;
        EXPECT_TRUE(other.HasFocus()) << c.name;
    }

    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString(folder + "/hot-key-other-client.png")));

    // Keys that were not taken, and a key given back, fire nothing; F4 proves the presses arrived.
    ASSERT_TRUE(RegisterHotKey(window.GetHandle(), 7, 0, VK_F1 + 3));
    ASSERT_TRUE(UnregisterHotKey(window.GetHandle(), 2));
    EXPECT_FALSE(UnregisterHotKey(window.GetHandle(), 2));
    window.heard.clear();
    ASSERT_TRUE(PressAndHear("F3 shift+F4 F4", 1));
    SyncWithWindowSystem();
    EXPECT_EQ(window.heard, (std::vector<Heard>{{7, LPARAM{(VK_F1 + 3) << 16}}}));
    UnregisterHotKey(window.GetHandle(), 5);
    UnregisterHotKey(window.GetHandle(), 7);
}

} // namespace
