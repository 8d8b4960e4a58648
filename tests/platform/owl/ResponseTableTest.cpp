/*
 * Checks how a window finds the handler for a message: its own response table is searched first,
 * in entry order, then the table of its base class, and a message found in neither answers 0. The
 * handlers write down that they ran, and the tests pass messages straight to HandleMessage without
 * creating a window, then compare the answer or the record with what the tables promise. Commands
 * take the same path, but notification entries also match on the code and on a control having sent
 * them.
 */
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <string>
#include <vector>

namespace {
constexpr UINT kMsgA = WM_USER + 1;
constexpr UINT kMsgB = WM_USER + 2;
constexpr UINT kMsgUnknown = WM_USER + 99;

class BaseWindow : public TWindow
{
public:
    using TWindow::TWindow;
    // Filled by the handlers of this class and of DerivedWindow alike, so one list shows which
    // class answered and in what order.
    std::vector<std::string> calls;

    LRESULT OnA(WPARAM wParam, LPARAM)
    {
        calls.push_back("base A " + std::to_string(wParam));
        return 10;
    }
    LRESULT OnB(WPARAM, LPARAM)
    {
        calls.push_back("base B");
        return 20;
    }
    void CmShared() { calls.push_back("base shared"); }
    void CmBaseOnly() { calls.push_back("base only"); }

    DECLARE_RESPONSE_TABLE(BaseWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(BaseWindow, TWindow)
    EV_MESSAGE(kMsgA, OnA),
    EV_MESSAGE(kMsgB, OnB),
    EV_COMMAND(100, CmShared),
    EV_COMMAND(101, CmBaseOnly),
END_RESPONSE_TABLE;
// clang-format on

class DerivedWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    // Hides the base OnA instead of overriding it, so the table entry chosen decides which one
    // runs; the answers 10, 30 and 40 tell the three handlers of kMsgA apart.
    LRESULT OnA(WPARAM, LPARAM)
    {
        calls.push_back("derived A");
        return 30;
    }
    // Listed after OnA for the same message, so it must not run: an answer of 40 would mean the
    // later entry had won.
    LRESULT OnAAgain(WPARAM, LPARAM)
    {
        calls.push_back("second derived A");
        return 40;
    }
    void CmShared() { calls.push_back("derived shared"); }
    void ClickedOk() { calls.push_back("clicked"); }
    void EditChanged() { calls.push_back("edit changed"); }

    DECLARE_RESPONSE_TABLE(DerivedWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(DerivedWindow, BaseWindow)
    EV_MESSAGE(kMsgA, OnA),
    EV_MESSAGE(kMsgA, OnAAgain),
    EV_COMMAND(100, CmShared),
    EV_BN_CLICKED(200, ClickedOk),
    EV_EN_CHANGE(201, EditChanged),
END_RESPONSE_TABLE;
// clang-format on

class RegisteredWindow : public TWindow
{
public:
    using TWindow::TWindow;
    WPARAM received = 0;
    LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        received = wParam;
        return 1;
    }
    DECLARE_RESPONSE_TABLE(RegisteredWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(RegisteredWindow, TWindow)
    EV_REGISTERED("KsOwlTestMessage", OnRegistered),
END_RESPONSE_TABLE;
// clang-format on

using ResponseTableTest = OwlTest;
} // namespace

TEST_F(ResponseTableTest, TheMostDerivedTableAnswersFirstAndItsFirstEntryWins)
{
    DerivedWindow window;
    EXPECT_EQ(window.HandleMessage(kMsgA, 1, 0), 30);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"derived A"}));
}

TEST_F(ResponseTableTest, EntriesTheDerivedTableLacksComeFromTheBaseTable)
{
    DerivedWindow window;
    EXPECT_EQ(window.HandleMessage(kMsgB), 20);
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(101, 0), 0);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base B", "base only"}));
}

TEST_F(ResponseTableTest, ABaseObjectUsesOnlyItsOwnTable)
{
    BaseWindow window;
    EXPECT_EQ(window.HandleMessage(kMsgA, 7, 0), 10);
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base A 7", "base shared"}));
}

TEST_F(ResponseTableTest, AMessageNoTableHandlesAnswersZero)
{
    DerivedWindow window;
    EXPECT_EQ(window.HandleMessage(kMsgUnknown, 1, 2), 0);
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(555, 0), 0);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(ResponseTableTest, ControlNotificationsMatchIdAndCode)
{
    DerivedWindow window;
    // A made-up handle; being non-null, it marks the command as sent by a control.
    HWND control = reinterpret_cast<HWND>(0x1234);
    // The id has an entry but this code has none, so nothing is written down.
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(201, EN_KILLFOCUS), reinterpret_cast<LPARAM>(control));
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(201, EN_CHANGE), reinterpret_cast<LPARAM>(control));
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(200, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    // A button click reaches a plain command entry of the button's id.
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    // A menu command does not reach a notification entry.
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(200, 0), 0);
    // BN_CLICKED is 0, so the last message has the same wParam as the click on 200 before it; only
    // its null handle keeps "clicked" from appearing twice.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"edit changed", "clicked", "base only"}));
}

TEST_F(ResponseTableTest, RegisteredMessagesShareOneIdPerNameWhateverTheCase)
{
    // The entry in RegisteredWindow's table gives the same name, so this id must reach
    // OnRegistered below.
    UINT id = RegisterWindowMessage("KsOwlTestMessage");
    EXPECT_GE(id, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage("ksowltestmessage"), id);
    EXPECT_NE(RegisterWindowMessage("KsOwlOtherMessage"), id);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);

    RegisteredWindow window;
    EXPECT_EQ(window.HandleMessage(id, 42, 0), 1);
    EXPECT_EQ(window.received, 42u);
}
