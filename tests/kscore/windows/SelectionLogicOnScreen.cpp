// The click rule reading the keyboard as the operator holds it: Shift keys pressed on the X server (by
// xdotool) into a window of the program. The left Shift key extends the range; the right one clicks plainly.

#include "kscore/windows/SelectionLogic.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <set>
#include <string>

namespace {
// A grid of cells selected in a set, reading the keyboard through the window layer.
class KeyboardGrid : public SelectionLogic
{
public:
    std::set<int> selected;

protected:
    bool IsSelected(int index) const override { return selected.count(index) != 0; }
    void ClearSelection() override { selected.clear(); }
    void SetSelected(int first, int end, bool select) override
    {
        for (int i = first; i < end; ++i)
        {
            if (select)
                selected.insert(i);
            else
                selected.erase(i);
        }
    }
};

bool XdotoolKey(const char *action, const char *key)
{
    return std::system((std::string("xdotool ") + action + " " + key + " >/dev/null 2>&1").c_str()) == 0;
}

class SelectionLogicOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(window.Create());
        window.Show(SW_SHOW);
        window.GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return window.GetWidget()->isActiveWindow(); }, 20000));
    }

    TWindow window{nullptr, "Cells"};
};

TEST_F(SelectionLogicOnScreenTest, OnlyTheLeftShiftKeyExtendsTheRange)
{
    constexpr int kLimit = 512;
    // The Shift keys by their key codes on the test's X server (Shift_L, Shift_R): asked for by symbol,
    // xdotool holds Shift_L down with Shift_R as though it were needed to type it.
    struct Case
    {
        const char *shiftKey;
        std::set<int> selected;
    };
    const Case cases[] = {
        {"50", {5, 6, 7, 8, 9}},
        {"62", {9}},
    };
    for (const Case &c : cases)
    {
        KeyboardGrid grid;
        grid.BeginClick(5);
        grid.ClickSelect(5, kLimit);
        ASSERT_TRUE(XdotoolKey("keydown", c.shiftKey)) << c.shiftKey;
        EXPECT_TRUE(RunUntil([] { return GetKeyState(VK_SHIFT) < 0; })) << c.shiftKey;
        grid.BeginClick(9);
        grid.ClickSelect(9, kLimit);
        ASSERT_TRUE(XdotoolKey("keyup", c.shiftKey)) << c.shiftKey;
        EXPECT_TRUE(RunUntil([] { return GetKeyState(VK_SHIFT) >= 0; })) << c.shiftKey;
        EXPECT_EQ(grid.selected, c.selected) << c.shiftKey;
    }
}
} // namespace
