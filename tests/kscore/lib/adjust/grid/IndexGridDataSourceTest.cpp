/*
 * Checks how changes of a container reach a grid through a data source with one row per item. The
 * container tells the source, which first lets the derived class forget cached rows and then
 * notifies the grid; both write to one log, so a wrong order shows as a failed comparison. The
 * last test uses a source whose columns are adjuster ids, with cells that edit through an undo
 * history. Sources are counted objects: a test takes a reference as a grid would, and detaches its
 * observer, if it attached one, before releasing.
 */
#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "kscore/lib/adjust/grid/AdjusterDataSource.h"

#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "latticor/CellData.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"
#include "zafcore/containers/COMMasterIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One log for the source's hook and the grid's notifications, so that their order shows.
using Log = std::vector<std::string>;

class LoggingGrid : public NKGrid::GridDataSourceObserver
{
public:
    explicit LoggingGrid(Log &log) : mLog(log) {}
    void OnDSInsertItem(int row) override { mLog.push_back("insert " + std::to_string(row)); }
    void OnDSDeleteItem(int row) override { mLog.push_back("delete " + std::to_string(row)); }
    void OnDSItemInvalid(int row, int column) override
    {
        mLog.push_back("invalid " + std::to_string(row) + " " + std::to_string(column));
    }
    void OnDSRevert() override { mLog.push_back("revert"); }
    // Where the item of each row went.
    void OnDSRevertMoved(const std::vector<int> &rowOfOld) override
    {
        std::string entry = "revert to";
        for (int row : rowOfOld)
            entry += " " + std::to_string(row);
        mLog.push_back(entry);
    }

private:
    Log &mLog;
};

// A derived source that caches the object of one row, as sources that fetch a row once do, and logs when
// it must forget it.
class CachingSource final : public IndexGridDataSource
{
public:
    CachingSource(IContainer *container, Log &log, bool &destroyed)
        : IndexGridDataSource(container), mLog(log), mDestroyed(destroyed)
    {
    }
    // The tests with this source look only at notifications and row counts, so it offers no cells.
    NKGrid::CellData *GetCellData(int, int) override { return nullptr; }

protected:
    // Row -1 means that all cached rows must go, as after a reset.
    void OnContainerChange(int row) override { mLog.push_back("forget " + std::to_string(row)); }

private:
    // Being private, the destructor is reached only through the last Release; the flag lets a test
    // see that this happened.
    ~CachingSource() override { mDestroyed = true; }
    Log &mLog;
    bool &mDestroyed;
};

class Item final : public RecordingSite
{
public:
    Item(const char *title, LONG value)
    {
        level.SetName("Level");
        level.SetRange(0, 100, value, "%");
        name.SetName("Name");
        name.SetText(ORX::String(title), true);
        AddAdjuster(&level);
        AddAdjuster(&name);
    }
    // The ids are used as column numbers by the adjuster source, so they deliberately differ from
    // the positions 0 and 1.
    ADJ::Int level{Adjuster::StaticLifetime, kLevelId, 10};
    ADJ::StringAdjuster name{Adjuster::StaticLifetime, kNameId, 20};
    static constexpr int kLevelId = 7;
    static constexpr int kNameId = 9;
};

COMPtr<IUnknown> NewItem(const char *title, LONG value = 0)
{
    // The cast settles which base supplies the IUnknown pointer that the container is given.
    return COMPtr<IUnknown>(static_cast<IAdjusterSite *>(new Item(title, value)));
}

// Takes a cell as the grid does: a reference around every use.
std::string ShownIn(NKGrid::GridDataSource &source, int column, int row)
{
    NKGrid::CellData *cell = source.GetCellData(column, row);
    if (!cell)
        return "<none>";
    cell->AddRef();
    const std::string text = cell->GetString().narrow();
    cell->Release();
    return text;
}

class IndexGridDataSourceTest : public RealFrameworkTest
{
protected:
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        container = COMPtr<IContainer>(new COMMasterIndex);
    }
    // The source taken by a grid: the grid's reference, then the grid attached.
    CachingSource *Take(CachingSource *source)
    {
        source->AddRef();
        source->AttachObserver(&grid);
        return source;
    }
    COMPtr<IContainer> container;
    // The log must be declared before the grid, which keeps a reference to it from its
    // construction.
    Log log;
    LoggingGrid grid{log};
    bool destroyed = false;
};

TEST_F(IndexGridDataSourceTest, EveryChangeOfTheContainerReachesTheGridAfterTheCacheIsDropped)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> before; // the container's items before the change
        std::function<void(IContainer &)> change;
        Log expected;
        int rows;
    };
    // In the expected logs, "invalid 1 -1" names row 1 and uses column -1 for the whole row. An
    // append or insert is told with the row the new item gets, a delete with the row the item had.
    const Case cases[] = {
        {"an item appended to an empty container",
         {},
         [](IContainer &c) { c.Append(NewItem("a").get()); },
         {"forget 0", "insert 0"},
         1},
        {"an item inserted in the middle",
         {"a", "b", "c"},
         [](IContainer &c) { c.InsertAt(1, NewItem("x").get()); },
         {"forget 1", "insert 1"},
         4},
        {"an item removed", {"a", "b", "c"}, [](IContainer &c) { c.Delete(2); }, {"forget 2", "delete 2"}, 2},
        {"an item changed repaints only its row",
         {"a", "b", "c"},
         [](IContainer &c) { c.NotifyChanged(1, 5); },
         {"forget 1", "invalid 1 -1"},
         3},
        {"a reset reads everything again, each item where it was",
         {"a", "b"},
         [](IContainer &c) { c.NotifyReset(); },
         {"forget -1", "revert to 0 1"},
         2},
        {"a cleared container",
         {"a", "b"},
         [](IContainer &c) { c.Clear(); },
         {"forget -1", "revert to -1 -1"},
         0},
        {"changes told while notifications were suspended, then one reset",
         {"a", "b", "c", "d"},
         [](IContainer &c) {
             // Starting from a b c d, the delete leaves b c d, the swap gives d c b, and the
             // insert gives d x c b. So old row 0 has gone, b is now at 3, c at 2 and d at 0,
             // which reads "-1 3 2 0". The new item x has no old row and does not appear.
             c.SuspendNotifications(0);
             c.Delete(0);
             c.Swap(0, 2);
             c.InsertAt(1, NewItem("x").get());
             c.SuspendNotifications(1);
         },
         {"forget -1", "revert to -1 3 2 0"},
         4},
    };
    for (const Case &c : cases)
    {
        // The container is shared by all cases, so it is emptied and refilled before the case's
        // source exists; none of this reaches the log.
        container->Clear();
        for (const std::string &title : c.before)
            container->Append(NewItem(title.c_str()).get());
        bool gone = false;
        CachingSource *source = new CachingSource(container.get(), log, gone);
        source->AddRef();
        source->AttachObserver(&grid);
        ASSERT_EQ(source->GetNumRows(), static_cast<int>(c.before.size())) << c.name;
        // Attaching the grid logs a "revert" of its own, which is not part of the change under
        // test.
        log.clear();
        c.change(*container.get());
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(source->GetNumRows(), c.rows) << c.name;
        source->DetachObserver(&grid);
        source->Release();
        // The source must be gone after the test's single Release, so the container may not hold a
        // counted reference to it.
        EXPECT_TRUE(gone) << c.name;
    }
}

TEST_F(IndexGridDataSourceTest, ASourceDroppedByItsGridLeavesTheContainersObserversAndIsNeverCalledAgain)
{
    CachingSource *source = Take(new CachingSource(container.get(), log, destroyed));
    // Attaching an observer makes the source send one revert at once.
    ASSERT_EQ(log, Log{"revert"}) << "a grid attached reads the rows";
    log.clear();
    container->Append(NewItem("a").get());
    ASSERT_EQ(log, (Log{"forget 0", "insert 0"}));
    source->DetachObserver(&grid);
    source->Release();
    ASSERT_TRUE(destroyed);
    log.clear();
    // Each kind of notification is sent once more, since a source still registered with the
    // container would be called after its destruction.
    container->Append(NewItem("b").get());
    container->NotifyChanged(0, 0);
    container->NotifyReset();
    container->Delete(0);
    EXPECT_EQ(log, Log{}) << "a change reached a source that has gone";
}

TEST_F(IndexGridDataSourceTest, AdjusterCellsShowAndSetTheAdjusterOfTheColumnsIdAsOneUndoStep)
{
    COMPtr<IUndoHistory> history = NewUndoHistory();
    ASSERT_TRUE(history);
    container->Append(NewItem("Front wash", 40).get());
    container->Append(NewItem("Back light", 75).get());
    // An object that has no adjusters at all.
    COMPtr<IUnknown> plain(static_cast<IUnknown *>(static_cast<IContainer *>(new COMMasterIndex)));
    // This row counts like the others, but its cells are null because the object offers no
    // adjusters.
    container->Append(plain.get());
    AdjusterDataSource *source = new AdjusterDataSource(container.get(), history.get());
    source->AddRef();
    ASSERT_EQ(source->GetNumRows(), 3);

    struct Shown
    {
        int column, row;
        const char *text;
    };
    // The column is looked up as an adjuster id: 3 belongs to neither adjuster and gives no cell,
    // though rows 0 and 1 have two adjusters each. Rows 3 and -1 lie outside the three items.
    const Shown shown[] = {
        {Item::kLevelId, 0, "40 %"},
        {Item::kNameId, 0, "Front wash"},
        {Item::kLevelId, 1, "75 %"},
        {Item::kNameId, 1, "Back light"},
        {3, 0, "<none>"},
        {Item::kLevelId, 2, "<none>"},
        {Item::kLevelId, 3, "<none>"},
        {Item::kLevelId, -1, "<none>"},
    };
    for (const Shown &s : shown)
        EXPECT_EQ(ShownIn(*source, s.column, s.row), s.text) << "column " << s.column << ", row " << s.row;

    struct Edit
    {
        int column, row;
        const char *typed;
        const char *after;
        bool undoable;
    };
    // The typed text may lack the unit: "30" sets the level to 30, which then shows as "30 %".
    const Edit edits[] = {
        {Item::kLevelId, 1, "30", "30 %", true},
        {Item::kNameId, 0, "Side", "Side", true},
        {Item::kLevelId, 0, "40", "40 %", false}, // the same value makes no step
    };
    for (const Edit &e : edits)
    {
        // An empty history before each edit makes the later CanUndo checks speak of this edit
        // alone.
        history->Clear();
        // Kept to show that a single undo brings back the exact text from before the edit.
        const std::string before = ShownIn(*source, e.column, e.row);
        NKGrid::CellData *cell = source->GetCellData(e.column, e.row);
        ASSERT_NE(cell, nullptr) << e.typed;
        cell->AddRef();
        cell->SetString(e.typed);
        cell->Release();
        EXPECT_EQ(ShownIn(*source, e.column, e.row), e.after) << e.typed;
        EXPECT_EQ(history->CanUndo() == S_OK, e.undoable) << e.typed;
        if (!e.undoable)
            continue;
        ASSERT_EQ(history->Undo(), S_OK) << e.typed;
        EXPECT_EQ(ShownIn(*source, e.column, e.row), before) << e.typed << ": one undo takes the edit back";
        EXPECT_NE(history->CanUndo(), S_OK) << e.typed << ": the edit was one step";
    }
    source->Release();
}

} // namespace
