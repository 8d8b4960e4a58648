/*
 * Checks a grid cell that shows and renames the item at one position of a container. The fixture
 * fills a container with three named items, and its helpers make a new cell for each read or edit,
 * so nothing is carried over between calls except the container and the undo history.
 */
#include "kscore/lib/adjust/grid/GetNameAdp.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"
#include "tests/kscore/lib/naming/NamingTestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace naming_test;

class GetNameAdpTest : public RealFrameworkTest
{
protected:
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        history = NewUndoHistory();
        ASSERT_TRUE(history);
        Fill(groups.get(), {"Stage Left", "Stage Right", "Cyc"}, 4);
    }
    // Takes the cell as the grid does: a reference around every use.
    std::string Text(std::uint32_t index)
    {
        NKGrid::CellData *cell = new GetNameAdp(history.get(), groups.get(), index);
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    void Edit(std::uint32_t index, const char *text)
    {
        NKGrid::CellData *cell = new GetNameAdp(history.get(), groups.get(), index);
        cell->AddRef();
        cell->SetString(text);
        cell->Release();
    }
    COMPtr<IUndoHistory> history;
    COMPtr<IContainer> groups = NewContainer();
};

TEST_F(GetNameAdpTest, ShowsTheNameOfTheItemAtItsPosition)
{
    struct Case
    {
        std::uint32_t index;
        // Positions run from 0 to 2. The next one, 3, and the largest 32-bit value both give an
        // empty text instead of failing.
        std::string text;
    } cases[] = {{0, "Stage Left"}, {2, "Cyc"}, {3, ""}, {0xFFFFFFFFu, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.index), c.text) << "position " << c.index;
}

TEST_F(GetNameAdpTest, ARenameIsOneUndoStepOfThatItemOnly)
{
    Edit(1, "Down Right");
    // All the names are compared, not only the edited one, so a rename that touched a neighbour
    // would fail here.
    EXPECT_EQ(NamesIn(groups.get()), (std::vector<std::string>{"Stage Left", "Down Right", "Cyc"}));
    EXPECT_EQ(Text(1), "Down Right");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(NamesIn(groups.get()), (std::vector<std::string>{"Stage Left", "Stage Right", "Cyc"}));
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(Text(1), "Down Right");
}

TEST_F(GetNameAdpTest, TheSameNameOrAnEmptyPositionMakesNoUndoStep)
{
    Edit(2, "Cyc");
    // Position 7 is past the three items, so the edit has nothing to rename and must leave both
    // the names and the history alone.
    Edit(7, "Nowhere");
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    EXPECT_EQ(NamesIn(groups.get()), (std::vector<std::string>{"Stage Left", "Stage Right", "Cyc"}));
}

} // namespace
