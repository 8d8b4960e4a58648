// The click rule of the mimic grids, with the keyboard given by the test: each case is a run of clicks with
// the keys held for each, and the cells, anchor and end the grid is left with.

#include "kscore/windows/SelectionLogic.h"

#include "platform/owl/VirtualKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// A grid of cells selected in a set, with the keys the test holds down.
class SetGrid : public SelectionLogic
{
public:
    // The lambda looks in held when a key is asked for, so a test can change the keys between two
    // clicks on the same grid. held is constructed after the base class, so the base constructor
    // must not ask for a key.
    SetGrid() : SelectionLogic([this](UINT key) { return held.count(key) != 0; }) {}

    std::set<UINT> held;
    std::set<int> selected;
    // Every range the rule handed on, to show it never hands on a cell outside the grid.
    std::vector<std::pair<int, int>> ranges;

protected:
    bool IsSelected(int index) const override { return selected.count(index) != 0; }
    void ClearSelection() override { selected.clear(); }
    // The range is half open: SetSelected(5, 10, true) selects 5 to 9. The range is recorded
    // before the loop, so an empty or reversed one, which selects nothing, still shows up in
    // ranges.
    void SetSelected(int first, int end, bool select) override
    {
        ranges.emplace_back(first, end);
        for (int i = first; i < end; ++i)
        {
            if (select)
                selected.insert(i);
            else
                selected.erase(i);
        }
    }
};

// One click and the keys down while it is made. The index may lie outside the grid, such as -1 or
// the limit itself.
struct Click
{
    int index;
    std::set<UINT> keys;
};

// Both ends are included, unlike the half-open ranges of SetSelected: Cells(5, 9) is five cells. A
// last below first gives the empty set.
std::set<int> Cells(int first, int last)
{
    std::set<int> cells;
    for (int i = first; i <= last; ++i)
        cells.insert(i);
    return cells;
}

// A set is walked in ascending order, so equal sets give equal text whatever the order of the
// clicks: {9, 5} reads "5 9 ".
std::string Describe(const std::set<int> &cells)
{
    std::ostringstream text;
    for (int cell : cells)
        text << cell << ' ';
    return text.str();
}

TEST(SelectionLogicTest, ClicksWithCtrlAndTheLeftShiftKeySelectAsTheRuleSays)
{
    constexpr int kLimit = 20;
    const std::set<UINT> none;
    // Windows reports a Shift key both as itself and as plain VK_SHIFT, so each set holds both
    // codes. As VK_SHIFT is in the left and the right set alike, the right Shift cases fail if the
    // rule looks at VK_SHIFT instead of VK_LSHIFT.
    const std::set<UINT> leftShift{VK_LSHIFT, VK_SHIFT};
    const std::set<UINT> rightShift{VK_RSHIFT, VK_SHIFT};
    const std::set<UINT> ctrl{VK_CONTROL, VK_LCONTROL};
    const std::set<UINT> rightCtrl{VK_CONTROL, VK_RCONTROL};
    const std::set<UINT> ctrlLeftShift{VK_CONTROL, VK_LCONTROL, VK_LSHIFT, VK_SHIFT};
    struct Case
    {
        const char *name;
        std::vector<Click> clicks;
        std::set<int> selected;
        // -1 stands for no anchor, as after the click at the limit.
        int anchor;
        int end;
    };
    // Anchor and end are the low and high cell of a range, not its first and last click: 5 then
    // left Shift 2 gives 2 and 5. After 5 and left Shift 9, left Shift 2 widens the range to 2..9,
    // left Shift 7 cuts it to 5..7, and left Shift on 5 itself leaves 5..9.
    const Case cases[] = {
        {"click", {{5, none}}, {5}, 5, 5},
        {"click, click elsewhere", {{5, none}, {8, none}}, {8}, 8, 8},
        {"click the selected cell again", {{5, none}, {5, none}}, {5}, 5, 5},
        {"click, left Shift after the anchor", {{5, none}, {9, leftShift}}, Cells(5, 9), 5, 9},
        {"click, left Shift before the anchor", {{5, none}, {2, leftShift}}, Cells(2, 5), 2, 5},
        {"5, left Shift 9, left Shift 2", {{5, none}, {9, leftShift}, {2, leftShift}}, Cells(2, 9), 2, 9},
        {"5, left Shift 9, left Shift 7", {{5, none}, {9, leftShift}, {7, leftShift}}, Cells(5, 7), 5, 7},
        {"left Shift on the anchor", {{5, none}, {9, leftShift}, {5, leftShift}}, Cells(5, 9), 5, 9},
        {"left Shift without an anchor", {{6, leftShift}}, {6}, 6, 6},
        {"right Shift is a plain click", {{5, none}, {9, rightShift}}, {9}, 9, 9},
        {"right Shift before the anchor", {{5, none}, {2, rightShift}}, {2}, 2, 2},
        {"Ctrl adds a cell", {{5, none}, {9, ctrl}}, {5, 9}, 9, 9},
        {"the right Ctrl adds a cell too", {{5, none}, {9, rightCtrl}}, {5, 9}, 9, 9},
        {"Ctrl on a selected cell unselects it alone",
         {{5, none}, {9, leftShift}, {7, ctrl}},
         {5, 6, 8, 9},
         7,
         7},
        {"Ctrl + left Shift adds a range",
         {{2, none}, {10, ctrl}, {12, ctrlLeftShift}},
         {2, 10, 11, 12},
         10,
         12},
        {"Ctrl + left Shift from a selected cell unselects the range",
         {{3, none}, {9, leftShift}, {5, ctrl}, {7, ctrlLeftShift}},
         {3, 4, 8, 9},
         5,
         7},
        {"Ctrl + left Shift from an unselected cell selects the range",
         {{3, none}, {9, leftShift}, {12, ctrl}, {12, ctrl}, {14, ctrlLeftShift}},
         {3, 4, 5, 6, 7, 8, 9, 12, 13, 14},
         12,
         14},
        {"left Shift past the limit is cut", {{15, none}, {25, leftShift}}, Cells(15, 19), 15, 19},
        {"a click at the limit changes nothing", {{5, none}, {kLimit, ctrl}}, {5}, -1, 5},
        {"a click outside every cell clears", {{5, none}, {-1, none}}, {}, 5, 5},
        {"a Ctrl click outside every cell keeps", {{5, none}, {-1, ctrl}}, {5}, 5, 5},
    };
    for (const Case &c : cases)
    {
        // A new grid for each case, since selection, anchor and recorded ranges carry over from
        // click to click.
        SetGrid grid;
        for (const Click &click : c.clicks)
        {
            grid.held = click.keys;
            // The keys are set before BeginClick, so both calls of a click see the same ones.
            grid.BeginClick(click.index);
            grid.ClickSelect(click.index, kLimit);
        }
        EXPECT_EQ(Describe(grid.selected), Describe(c.selected)) << c.name;
        EXPECT_EQ(grid.Anchor(), c.anchor) << c.name;
        EXPECT_EQ(grid.End(), c.end) << c.name;
        // Checked for unselected ranges too. With the limit 20, the click on 25 may hand on an end
        // of 20 at most, and the click on -1 may hand on nothing that starts at -1.
        for (const auto &[first, end] : grid.ranges)
            EXPECT_TRUE(first >= 0 && first < end && end <= kLimit) << c.name << ": " << first << ".." << end;
    }
}
} // namespace
