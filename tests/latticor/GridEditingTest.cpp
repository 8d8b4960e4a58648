// In-place editing in the grid: the typed cells' editors, committing on Enter and on focus loss,
// cancelling on Escape, and a picture of the typed cells kept with the build.

#include "latticor/GridCellClasses.h"
#include "latticor/GridEditors.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "latticor/RowNumbersPane.h"
#include "latticor/StandardCells.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace NKGrid;

// Drives a grid over an in-memory table with window messages and checks what reaches the table. A
// press on a cell opens that column's editor; a commit passes the value to a cell object, which
// writes the row's field and calls Stored, and the table then notifies the grid, whose override
// counts the call. The tests compare the field, the table's count of stores and the grid's count
// of invalidations. SetUp adds the columns in the order of this enum, so ids and column indexes
// coincide, and the tests pass plain indexes such as 1 for kCount.
enum Column
{
    kName,
    kCount,
    kOn,
    kGo,
};

// A table of rows with a name, a count, a switch and a button caption; every stored value is announced
// to the grid once.
class EditedTable : public GridDataSource
{
public:
    struct Row
    {
        std::string name;
        std::uint32_t count;
        bool on;
    };
    std::vector<Row> rows;
    int stores = 0;

    // Reference counting does nothing here: the table is a member of the fixture and must not be
    // deleted by a release.
    void AddRef() override {}
    void Release() override {}
    int GetNumRows() override { return static_cast<int>(rows.size()); }
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}
    using GridDataSource::NotifyDeleteItem;

    // The cells call this after writing their field, so a grid that reads the value during the
    // notification finds the new one.
    void Stored(int row, int column)
    {
        ++stores;
        NotifyItemInvalid(row, column);
    }

    // Holds the table and a row number, not the row itself, so each call reads the row that has
    // that number now. The number is not range-checked.
    class Name : public RefCounted<CellStringData>
    {
    public:
        Name(EditedTable &table, int row) : mTable(table), mRow(row) {}
        ORX::String GetString() override { return mTable.rows[mRow].name; }
        void SetString(const ORX::String &text) override
        {
            mTable.rows[mRow].name = text.narrow();
            mTable.Stored(mRow, kName);
        }

    private:
        EditedTable &mTable;
        int mRow;
    };
    class Count : public RefCounted<CellUint32Data>
    {
    public:
        Count(EditedTable &table, int row) : mTable(table), mRow(row) {}
        std::uint32_t GetValue() override { return mTable.rows[mRow].count; }
        void SetValue(std::uint32_t value) override
        {
            mTable.rows[mRow].count = value;
            mTable.Stored(mRow, kCount);
        }

    private:
        EditedTable &mTable;
        int mRow;
    };
    class On : public RefCounted<CellBoolData>
    {
    public:
        On(EditedTable &table, int row) : mTable(table), mRow(row) {}
        bool GetValue() override { return mTable.rows[mRow].on; }
        void SetValue(bool value) override
        {
            mTable.rows[mRow].on = value;
            mTable.Stored(mRow, kOn);
        }

    private:
        EditedTable &mTable;
        int mRow;
    };

    // Makes a new cell object on each call and keeps no pointer to it, so its life rests on the
    // reference counts its users take. The button column gets a read-only caption and has no path
    // to Stored.
    CellData *GetCellData(int column, int row) override
    {
        switch (column)
        {
        case kName:
            return new Name(*this, row);
        case kCount:
            return new Count(*this, row);
        case kOn:
            return new On(*this, row);
        default:
            return new ReadOnlyString("Go");
        }
    }
};

class EditingGrid : public Latticor
{
public:
    using Latticor::Latticor;
    int invalidations = 0;
    std::vector<std::pair<int, int>> notifies;
    // Counts first, then forwards to the base class, which still has to react to the changed
    // value.
    void OnDSItemInvalid(int row, int column) override
    {
        ++invalidations;
        Latticor::OnDSItemInvalid(row, column);
    }
    // Records column before row, the reverse of OnDSItemInvalid's order. The code is ignored, so a
    // notification of any kind adds an entry.
    void OnControlNotify(int code, int column, int row) override
    {
        notifies.emplace_back(column, row);
        (void)code;
    }
};

class GridEditingTest : public OwlTest
{
protected:
    void SetUp() override
    {
        // Row i gets the count 10 * i and is switched on when i is even: row 3 is "Cue 3", 30,
        // off.
        for (int i = 0; i < 8; ++i)
            source.rows.push_back(
                {"Cue " + std::to_string(i), static_cast<std::uint32_t>(i * 10), i % 2 == 0});
        host = std::make_unique<TWindow>(nullptr, "editing host");
        host->Attr.W = 420;
        host->Attr.H = 300;
        grid = new EditingGrid(host.get());
        grid->Attr.W = 400;
        grid->Attr.H = 280;
        grid->AddColumn(kName, "Name", 100, 0, new GridText);
        grid->AddColumn(kCount, "Count", 70, 0, new GridIntegerControl);
        grid->AddColumn(kOn, "On", 40, 0, new GridCheckBox);
        grid->AddColumn(kGo, "Go", 60, 0, new GridButton);
        grid->SetDataSource(&source);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        // Focus moves only inside the active window.
        host->GetWidget()->activateWindow();
        // The clicks are aimed at cell rectangles, so rows must be in view before a test starts.
        ASSERT_TRUE(
            RunUntil([this] { return Pane().GetVisibleRows() > 0 && host->GetWidget()->isActiveWindow(); }));
        UpdateWindow(*grid);
    }
    void TearDown() override { host.reset(); }
    GridPane &Pane() { return *grid->GetPane(); }
    // A click in the middle of the cell.
    void ClickCell(int index, int row, UINT keys = 0)
    {
        // Sends only the button press, straight to the pane; no release follows. Extra key flags
        // are combined with the left button's.
        const TRect cell = Pane().CellRect(index, row);
        Pane().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys,
                           MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }
    // Needs an open editor. After a key that moves the edit, the next call reaches the editor of
    // the new cell.
    void Key(UINT key) { Pane().GetEditor()->SendMessage(WM_KEYDOWN, key, 0); }
    // Throws std::bad_cast if the open editor is not a text edit. Fetch it again after each move
    // instead of keeping the reference.
    TEdit &Edit() { return dynamic_cast<TEdit &>(*Pane().GetEditor()); }

    EditedTable source;
    std::unique_ptr<TWindow> host;
    EditingGrid *grid = nullptr;
};

TEST_F(GridEditingTest, EnterCommitsAndMovesDownEscapeCancelsFocusLossCommits)
{
    ClickCell(0, 2);
    ASSERT_TRUE(Pane().IsEditing());
    EXPECT_EQ(Edit().GetText().narrow(), "Cue 2");
    EXPECT_EQ(grid->GetSelectedRows(), std::vector<int>{2});
    EXPECT_TRUE(grid->IsHighlighted());
    Edit().SetText("Blackout");
    Key(VK_RETURN);
    EXPECT_EQ(source.rows[2].name, "Blackout");
    ASSERT_TRUE(Pane().IsEditing());
    EXPECT_EQ(Pane().GetEditRow(), 3);

    Edit().SetText("typed, then abandoned");
    Key(VK_ESCAPE);
    EXPECT_FALSE(Pane().IsEditing());
    EXPECT_EQ(source.rows[3].name, "Cue 3");

    ClickCell(0, 5);
    ASSERT_TRUE(Pane().IsEditing());
    Edit().SetText("Fade");
    grid->GetRowPane()->SetFocus();
    // Polled, because the edit may end only once the event loop has run.
    EXPECT_TRUE(RunUntil([this] { return !Pane().IsEditing(); }));
    EXPECT_EQ(source.rows[5].name, "Fade");
    // Each stored value reached the grid once.
    EXPECT_EQ(source.stores, 2);
    // "Blackout" and "Fade" make the two; the text dropped by Escape adds nothing.
    EXPECT_EQ(grid->invalidations, 2);
}

TEST_F(GridEditingTest, TabMovesAlongTheRowAndOnTheLastColumnEndsTheEdit)
{
    ClickCell(1, 1);
    ASSERT_TRUE(Pane().IsEditing());
    Edit().SetText("12abc");
    Key(VK_TAB);
    EXPECT_EQ(source.rows[1].count, 12u);
    // Tab goes from index 1 to 2, then to 3, the last column, where one more Tab has no cell to go
    // to.
    EXPECT_EQ(Pane().GetEditIndex(), 2);
    Key(VK_TAB);
    EXPECT_EQ(Pane().GetEditIndex(), 3);
    Key(VK_TAB);
    EXPECT_FALSE(Pane().IsEditing());
}

TEST_F(GridEditingTest, NumbersTakeTheLeadingInteger)
{
    struct Case
    {
        const char *typed;
        std::uint32_t stored;
    };
    // The order matters: the count starts at 0, so "abc" proves that 0 is stored only because
    // "12abc" has left 12 there before it.
    const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"  7", 7}, {"40", 40}};
    for (const Case &c : cases)
    {
        ClickCell(1, 0);
        ASSERT_TRUE(Pane().IsEditing()) << c.typed;
        EXPECT_EQ(Edit().GetText().narrow(), std::to_string(source.rows[0].count)) << c.typed;
        Edit().SetText(c.typed);
        // Up commits like Enter does. Row 0 has no row above it, so only the stored value is
        // checked, and the next case clicks the cell again.
        Key(VK_UP);
        EXPECT_EQ(source.rows[0].count, c.stored) << c.typed;
    }
}

TEST_F(GridEditingTest, ClickingACheckBoxStoresAtOnceWithoutLeavingTheCell)
{
    ASSERT_FALSE(source.rows[1].on);
    ClickCell(2, 1);
    ASSERT_TRUE(Pane().IsEditing());
    auto &box = dynamic_cast<CheckBoxControl &>(*Pane().GetEditor());
    // The press went to the pane and opened the box; this release on the box completes the click.
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(source.rows[1].on);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_TRUE(Pane().IsEditing());
}

// A press on the tick box that loses the mouse to a menu that opens ticks nothing when the button comes up;
// the next click does.
TEST_F(GridEditingTest, ACheckBoxPressThatLosesTheMouseToAMenuTicksNothing)
{
    ClickCell(2, 1);
    ASSERT_TRUE(Pane().IsEditing());
    auto &box = dynamic_cast<CheckBoxControl &>(*Pane().GetEditor());
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    {
        // The responder stands in for the user while the menu is open and must be scripted before
        // TrackPopupMenu runs. The block ends its scope before the button comes up.
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), box.GetHandle());
    }
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(source.rows[1].on);
    EXPECT_FALSE(box.IsTicked());
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(source.rows[1].on);
}

TEST_F(GridEditingTest, AButtonCellShowsItsTextNeverChangesAndNotifiesItsClick)
{
    ClickCell(3, 4);
    ASSERT_TRUE(Pane().IsEditing());
    auto &button = dynamic_cast<GridButtonControl &>(*Pane().GetEditor());
    EXPECT_EQ(button.GetText().narrow(), "Go");
    button.Click();
    // One entry, column first: the click on the button in row 4.
    EXPECT_EQ(grid->notifies, (std::vector<std::pair<int, int>>{{kGo, 4}}));
    Pane().AcceptChanges();
    EXPECT_EQ(source.stores, 0);
}

TEST_F(GridEditingTest, LockedCellsSelectTheRowButStartNoEdit)
{
    grid->GetColumn(kName)->SetLockState(true);
    ClickCell(0, 3);
    EXPECT_FALSE(Pane().IsEditing());
    EXPECT_EQ(grid->GetSelectedRows(), std::vector<int>{3});
}

TEST_F(GridEditingTest, DeletingTheEditedRowClosesTheEditorWithoutStoring)
{
    ClickCell(0, 6);
    ASSERT_TRUE(Pane().IsEditing());
    Edit().SetText("never stored");
    // The row leaves the table before the grid is told, so the grid counts 7 rows when it asks. A
    // commit at this point would write into the former row 7, which now has number 6; the zero
    // stores below rule that out.
    source.rows.erase(source.rows.begin() + 6);
    source.NotifyDeleteItem(6);
    EXPECT_FALSE(Pane().IsEditing());
    EXPECT_EQ(source.stores, 0);
    EXPECT_EQ(grid->GetNumberOfRows(), 7);
}

TEST_F(GridEditingTest, APictureOfTheTypedCellsIsKeptWithTheBuild)
{
    grid->Refresh();
    UpdateWindow(*grid);
    const QImage image = grid->GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    // Every second pixel in both directions is enough to tell a drawn grid from a blank or nearly
    // flat picture, which would not give more than four colours.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4u);
    const std::string folder = BinDir() + "/../artifacts";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // The platform name in the file name keeps runs on different Qt platforms from overwriting
    // each other's picture.
    EXPECT_TRUE(image.save(QString::fromStdString(folder + "/grid-typed-cells-") +
                           QGuiApplication::platformName() + ".png"));
}

} // namespace
