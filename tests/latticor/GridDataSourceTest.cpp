/*
 * Checks how a data source passes its changes on to its observer. RecordingObserver writes each
 * call down as text, so one comparison covers the kind, the arguments, the order and the number of
 * calls. ListSource is a minimal source that opens up the notifying methods, and NotifyAll sends
 * one of each kind. The source keeps a plain pointer, so an attached observer has to outlive its
 * use.
 */
#include "latticor/GridDataSource.h"

#include "latticor/StandardCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace NKGrid;

class RecordingObserver : public GridDataSourceObserver
{
public:
    std::vector<std::string> calls;
    void OnDSInsertItem(int row) override { calls.push_back("insert " + std::to_string(row)); }
    void OnDSDeleteItem(int row) override { calls.push_back("delete " + std::to_string(row)); }
    void OnDSItemInvalid(int row, int column) override
    {
        calls.push_back("invalid " + std::to_string(row) + "," + std::to_string(column));
    }
    void OnDSRevert() override { calls.push_back("revert"); }
};

class ListSource : public GridDataSource
{
public:
    int refs = 0;
    // Only counts: the sources here live on the stack, so reaching zero must not delete them.
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    // Makes a new cell at each call, with the row number as its text whatever the column. Whoever
    // takes it has to add a reference and release it.
    CellData *GetCellData(int, int row) override { return new ReadOnlyString(std::to_string(row)); }
    int GetNumRows() override { return 3; }
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

    using GridDataSource::NotifyDeleteItem;
    using GridDataSource::NotifyInsertItem;
    using GridDataSource::NotifyItemInvalid;
    using GridDataSource::NotifyRevert;

    void NotifyAll()
    {
        NotifyInsertItem(4);
        NotifyDeleteItem(2);
        NotifyItemInvalid(1, 7);
        NotifyRevert();
    }
};

TEST(GridDataSource, NotificationsWithoutObserverDoNothing)
{
    ListSource source;
    source.NotifyAll();
    EXPECT_EQ(source.GetObserver(), nullptr);
}

// The "revert" is there before NotifyAll runs, so AttachObserver itself calls the observer, which
// must be ready for calls by then.
TEST(GridDataSource, AttachRevertsBeforeReturningAndNotificationsReachTheObserverOnce)
{
    ListSource source;
    RecordingObserver observer;
    source.AttachObserver(&observer);
    ASSERT_EQ(observer.calls, std::vector<std::string>{"revert"});
    source.NotifyAll();
    EXPECT_EQ(observer.calls,
              (std::vector<std::string>{"revert", "insert 4", "delete 2", "invalid 1,7", "revert"}));
}

// Detaching takes away the current observer even when another one is passed in. The one call on
// record is the revert from attaching.
TEST(GridDataSource, DetachLeavesNoObserverWhoeverAsks)
{
    ListSource source;
    RecordingObserver attached, other;
    source.AttachObserver(&attached);
    source.DetachObserver(&other);
    source.NotifyAll();
    EXPECT_EQ(source.GetObserver(), nullptr);
    EXPECT_EQ(attached.calls.size(), 1u);
    EXPECT_TRUE(other.calls.empty());
}

// The two calls are the revert from attaching and the one sent through the copy; copying itself
// notifies nobody.
TEST(GridDataSource, CopyKeepsTheObserver)
{
    ListSource source;
    RecordingObserver observer;
    source.AttachObserver(&observer);
    ListSource copy(source);
    copy.NotifyRevert();
    EXPECT_EQ(copy.GetObserver(), &observer);
    EXPECT_EQ(observer.calls.size(), 2u);
}

} // namespace
