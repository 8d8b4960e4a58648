/*
 * Checks a grid data source that shows the adjusters of one site as rows, with the name in column
 * 0 and an editable value in column 1. An edit runs from the cell through an undoable action to
 * the adjuster, whose final change makes the site notify its observers; the source, being one of
 * them, tells the grid to reload. The fixture holds its own reference to the source and attaches a
 * recorder in place of the grid, so the logged calls show how often the grid would reload. Tests
 * that release the source themselves must also null the pointer.
 */
#include "kscore/lib/adjust/grid/AdjusterSiteDataSource.h"

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "latticor/CellData.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A model object with a level, a name and a time that, like the show's objects, tells its site's
// observers when one of its adjusters ends a change.
class Cue final : public RecordingSite
{
public:
    // The order of the AddAdjuster calls decides the rows: Level is row 0, Name row 1 and Time row
    // 2, whatever their ids 1, 2 and 4.
    explicit Cue(const char *title)
    {
        level.SetName("Level");
        level.SetRange(0, 100, 50, "%");
        name.SetName("Name");
        name.SetText(ORX::String(title), true);
        time.SetName("Time");
        time.SetRange(0, 60, 0.1);
        AddAdjuster(&level);
        AddAdjuster(&name);
        AddAdjuster(&time);
    }
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override
    {
        RecordingSite::OnAdjusterChanged(adjuster, final);
        // Only a final change notifies the site's observers, so the steps of an unfinished change
        // do not make the grid reload.
        if (final)
            NotifySiteObservers();
    }
    // The adjusters are members with StaticLifetime, so they live exactly as long as their Cue and
    // no reference to one of them may outlast it.
    ADJ::Int level{Adjuster::StaticLifetime, 1, 10};
    ADJ::StringAdjuster name{Adjuster::StaticLifetime, 2, 20};
    ADJ::Double time{Adjuster::StaticLifetime, 4, 40};
};

class GridRecorder : public NKGrid::GridDataSourceObserver
{
public:
    std::vector<std::string> calls;
    void OnDSInsertItem(int) override { calls.push_back("insert"); }
    void OnDSDeleteItem(int) override { calls.push_back("delete"); }
    void OnDSItemInvalid(int, int) override { calls.push_back("invalid"); }
    void OnDSRevert() override { calls.push_back("revert"); }
};

// Takes a cell as the grid does: a reference around every use.
std::string CellText(NKGrid::GridDataSource &source, int column, int row)
{
    NKGrid::CellData *cell = source.GetCellData(column, row);
    if (!cell)
        return "<none>";
    cell->AddRef();
    const std::string text = cell->GetString().narrow();
    cell->Release();
    return text;
}

void SetCellText(NKGrid::GridDataSource &source, int column, int row, const char *text)
{
    NKGrid::CellData *cell = source.GetCellData(column, row);
    // This assertion leaves only the helper, not the calling test, which goes on with its own
    // checks.
    ASSERT_NE(cell, nullptr);
    cell->AddRef();
    cell->SetString(text);
    cell->Release();
}

class AdjusterSiteDataSourceTest : public RealFrameworkTest
{
protected:
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        history = NewUndoHistory();
        ASSERT_TRUE(history);
        cue = new Cue("Opening");
        cueRef = COMPtr<IAdjusterSite>(cue);
        source = new AdjusterSiteDataSource(history.get(), cueRef.get());
        source->AddRef();
        source->AttachObserver(&grid);
        // Drops whatever attaching the grid has logged, so each test sees only the calls it
        // causes.
        grid.calls.clear();
    }
    void TearDown() override
    {
        // A test may already have released the source and set the pointer to null. Otherwise the
        // recorder is detached before the fixture's reference goes.
        if (source)
        {
            source->DetachObserver(&grid);
            source->Release();
        }
    }
    COMPtr<IUndoHistory> history;
    Cue *cue = nullptr;
    COMPtr<IAdjusterSite> cueRef;
    AdjusterSiteDataSource *source = nullptr;
    GridRecorder grid;
};

std::string AdjusterText(IAdjuster &adjuster)
{
    ORX::String text;
    adjuster.GetText(&text);
    return text.narrow();
}

TEST_F(AdjusterSiteDataSourceTest, OneRowPerAdjusterWithItsNameAndValueText)
{
    ASSERT_EQ(source->GetNumRows(), 3);
    // The rows beyond the six real cells probe each edge: column 2 and row 3 are one past the end,
    // and -1 is one before the start.
    struct Case
    {
        int column, row;
        std::string text;
    } cases[] = {
        {0, 0, "Level"},  {1, 0, AdjusterText(cue->level)},
        {0, 1, "Name"},   {1, 1, "Opening"},
        {0, 2, "Time"},   {1, 2, AdjusterText(cue->time)},
        {2, 0, "<none>"}, {-1, 1, "<none>"},
        {0, 3, "<none>"}, {1, -1, "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CellText(*source, c.column, c.row), c.text) << "column " << c.column << " row " << c.row;
}

TEST_F(AdjusterSiteDataSourceTest, EditingAValueIsOneUndoStepAndTheGridReloadsOnce)
{
    SetCellText(*source, 1, 1, "Finale");
    EXPECT_EQ(AdjusterText(cue->name), "Finale");
    EXPECT_EQ(CellText(*source, 1, 1), "Finale");
    // One edit gives one reload, because the adjuster reports a single final change.
    EXPECT_EQ(grid.calls, std::vector<std::string>{"revert"});
    ASSERT_EQ(history->CanUndo(), S_OK);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(AdjusterText(cue->name), "Opening");
    // S_FALSE after a single undo shows that the edit had put just one step into the history.
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

TEST_F(AdjusterSiteDataSourceTest, TheSameTextMakesNoUndoStep)
{
    SetCellText(*source, 1, 1, "Opening");
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    EXPECT_TRUE(grid.calls.empty());
    // Column 0 shows the adjuster's name and ignores text set on it, so neither the name nor the
    // history changes.
    SetCellText(*source, 0, 1, "Renamed");
    EXPECT_EQ(CellText(*source, 0, 1), "Name");
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

TEST_F(AdjusterSiteDataSourceTest, RebindingStopsTheFirstSitesChangesReachingTheGrid)
{
    auto *second = new Cue("Interval");
    COMPtr<IAdjusterSite> secondRef(second);
    source->SetSite(secondRef.get());
    EXPECT_EQ(grid.calls, std::vector<std::string>{"revert"});
    EXPECT_EQ(CellText(*source, 1, 1), "Interval");
    grid.calls.clear();

    // The first site changes and notifies while it is still alive; an empty log shows that SetSite
    // took the source off that site's observers.
    cue->name.SetText(ORX::String("Elsewhere"), true);
    cue->NotifySiteObservers();
    EXPECT_TRUE(grid.calls.empty());
    second->NotifySiteObservers();
    EXPECT_EQ(grid.calls, std::vector<std::string>{"revert"});
}

TEST_F(AdjusterSiteDataSourceTest, ASourceGoneNeverHearsItsSiteAgain)
{
    source->DetachObserver(&grid);
    source->Release();
    // Null tells TearDown that the source has been detached and released already.
    source = nullptr;
    cue->NotifySiteObservers();
    EXPECT_TRUE(grid.calls.empty());
}

TEST_F(AdjusterSiteDataSourceTest, WithoutASiteTheGridIsEmpty)
{
    // A null site is allowed: the source then has no rows, and the grid is told to reload so that
    // the old ones vanish.
    source->SetSite(nullptr);
    EXPECT_EQ(source->GetNumRows(), 0);
    EXPECT_EQ(CellText(*source, 0, 0), "<none>");
    EXPECT_EQ(grid.calls, std::vector<std::string>{"revert"});
}

} // namespace
