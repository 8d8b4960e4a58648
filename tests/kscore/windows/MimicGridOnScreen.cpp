// The cell grid as the operator meets it on the X server: cells laid out by the window's width, clicked
// with the mouse (Shift and Ctrl held as the click's keys), a cell border dragged to resize every cell (and a
// drag that loses the mouse to a menu resizing none), the sizing cursors over the borders and each cell's
// tooltip as the grid gives it. A
// grid of the test paints its cells, selected ones pink; its picture is left in
// build/artifacts/mimic-grid.png.

#include "kscore/windows/MimicGrid.h"

#include "platform/owl/GdiObjects.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
const TColor kSelectedColour(BYTE(255), BYTE(200), BYTE(200));
const TColor kCellColour(BYTE(255), BYTE(255), BYTE(255));
const TColor kLineColour(BYTE(0), BYTE(0), BYTE(0));

// A grid that paints each visible cell: a frame, and inside it white or, selected, pink.
class PaintedGrid : public MimicGrid
{
public:
    explicit PaintedGrid(TWindow *parent) : MimicGrid(parent) { EnsureSelectionBits(); }

    // Asks IsSelected for each index below the cell count, so a comparison with the result fails
    // on a cell selected by mistake as well as on one that is missing.
    std::set<int> Selected() const
    {
        std::set<int> cells;
        for (int i = 0; i < GetCellCount(); ++i)
            if (IsSelected(i))
                cells.insert(i);
        return cells;
    }
    int cellDoubleClicks = 0;
    int borderDoubleClicks = 0;

    // Works in client coordinates: row and column count from the top left visible cell, and the
    // scroll position enters only through the index.
    void EvPaint()
    {
        TPaintDC dc(*this);
        // Runs one row past the visible count, because that count holds whole rows only: at a
        // height of 110 with cells of 20 it is 5, and row 5 covers the strip from 100 down.
        // Columns get no such extra turn.
        for (int row = 0; row <= GetVisibleRows(); ++row)
            for (int column = 0; column < GetVisibleColumns(); ++column)
            {
                // Cells are numbered along the rows. With 10 columns and top row 2, the cell drawn
                // at the origin is 20.
                const int index = (GetTopRow() + row) * GetColumns() + GetFirstColumn() + column;
                // More columns can fit the window than the grid has: with 32 columns and room for
                // 35, column 32 of the first row would come out as index 32, which belongs at the
                // start of the second row. The second test ends the painting after the last cell.
                if (GetFirstColumn() + column >= GetColumns() || index >= GetCellCount())
                    continue;
                const int left = column * GetCellWidth();
                const int top = row * GetCellHeight();
                // The whole cell is filled with the line colour first; the next fill is inset by
                // one pixel on each side, and what it leaves uncovered is the frame.
                dc.FillRect(TRect(left, top, left + GetCellWidth(), top + GetCellHeight()),
                            TBrush(kLineColour));
                dc.FillRect(TRect(left + 1, top + 1, left + GetCellWidth() - 1, top + GetCellHeight() - 1),
                            TBrush(IsSelected(index) ? kSelectedColour : kCellColour));
            }
    }

    DECLARE_RESPONSE_TABLE(PaintedGrid);

protected:
    // Even cells have a tooltip naming them.
    bool GetCellTooltip(int column, int row, ORX::String &text) override
    {
        // Column and row are the grid's own, not those of the window: column 2 of row 1 is cell 12
        // when there are 10 columns. Odd cells return false and leave the text alone, which gives
        // the cursor test cells that must show an empty tooltip.
        const int index = row * GetColumns() + column;
        if (index % 2 != 0)
            return false;
        text = ORX::String(("cell " + std::to_string(index)).c_str());
        return true;
    }
    void OnCellDblClick(int, int) override { ++cellDoubleClicks; }
    void OnBorderDblClick() override { ++borderDoubleClicks; }
};

// clang-format off
DEFINE_RESPONSE_TABLE1(PaintedGrid, MimicGrid)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

class MimicGridOnScreenTest : public OwlTest
{
protected:
    // The pixel positions written out in the tests rest on this size: 20, 40 and 60 are cell
    // borders only while cells are 20 wide and high.
    static constexpr int kCellSize = 20;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        frame = std::make_unique<TWindow>(nullptr, "Cells");
        // Made with the frame as its parent before the frame is created; it gets no Create call of
        // its own.
        grid = new PaintedGrid(frame.get());
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 260, 160, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        // Count and cell size are set before Resize, whose Relayout then arrives at the 10 columns
        // and 20 rows the tests start from.
        grid->SetCellCount(200);
        grid->SetCellSize(kCellSize, kCellSize);
        Resize(200, 100);
    }
    void TearDown() override { frame.reset(); }

    // Waits until the client width has arrived before laying out, so that the counts come from the
    // new size. Only the width is waited for; a change of height alone passes the wait at once.
    void Resize(int width, int height)
    {
        grid->MoveWindow(0, 0, width, height, true);
        ASSERT_TRUE(RunUntil([&] { return grid->GetClientRect().Width() == width; }));
        grid->Relayout();
    }
    // The reverse of the index sum in EvPaint: cell 33 of 10 columns, unscrolled, is column 3 of
    // row 3 and gives (70, 70). The cell has to be scrolled into view, or the point falls outside
    // the window.
    QPoint CentreOf(int index) const
    {
        const int column = index % grid->GetColumns() - grid->GetFirstColumn();
        const int row = index / grid->GetColumns() - grid->GetTopRow();
        return {column * grid->GetCellWidth() + grid->GetCellWidth() / 2,
                row * grid->GetCellHeight() + grid->GetCellHeight() / 2};
    }

    std::unique_ptr<TWindow> frame;
    PaintedGrid *grid = nullptr;
};
} // namespace

TEST_F(MimicGridOnScreenTest, CellsAreLaidOutByTheWindowAndTheColumns)
{
    struct Case
    {
        const char *name;
        int width;
        int height;
        int fixedColumns; // 0: the columns follow the width
        int firstColumn;
        int columns;
        int rows;
        int visibleColumns;
        int visibleRows;
        // The first column once the window has its final width, which can be lower than the one
        // asked for.
        int firstColumnAfter;
    };
    // Rows are the 200 cells divided by the columns and rounded down, so 32 columns give 6. A
    // width of 15 shows no whole cell, yet the grid keeps one column. The first column stops where
    // the last one reaches the right edge: 32 less 12 shown is 20, and with room for 35 it is 0.
    const Case cases[] = {
        {"200 x 100", 200, 100, 0, 0, 10, 20, 10, 5, 0},
        {"a part cell is not a column", 215, 110, 0, 0, 10, 20, 10, 5, 0},
        {"narrower than one cell", 15, 100, 0, 0, 1, 200, 0, 5, 0},
        {"32 fixed columns, 12 shown from 25", 240, 100, 32, 25, 32, 6, 12, 5, 20},
        {"32 fixed columns, all shown", 700, 100, 32, 5, 32, 6, 35, 5, 0},
    };
    for (const Case &c : cases)
    {
        grid->SetColumnsFollowWidth(c.fixedColumns == 0);
        if (c.fixedColumns != 0)
        {
            // The columns are laid out at 10 shown first, then scrolled and the window widened.
            Resize(10 * kCellSize, c.height);
            grid->SetColumnCount(c.fixedColumns);
            grid->SetCellSize(kCellSize, kCellSize);
            grid->SetFirstColumn(c.firstColumn);
            // With 10 of 32 columns shown the furthest first column is 22, so a request for 25
            // ends at 22 and one for 5 stands.
            EXPECT_EQ(grid->GetFirstColumn(), std::min(c.firstColumn, c.fixedColumns - 10)) << c.name;
        }
        // For fixed columns this widening pulls the first column back, from 22 to 20 when 12
        // columns fit.
        Resize(c.width, c.height);
        EXPECT_EQ(grid->GetColumns(), c.columns) << c.name;
        EXPECT_EQ(grid->GetRows(), c.rows) << c.name;
        EXPECT_EQ(grid->GetVisibleColumns(), c.visibleColumns) << c.name;
        EXPECT_EQ(grid->GetVisibleRows(), c.visibleRows) << c.name;
        EXPECT_EQ(grid->GetFirstColumn(), c.firstColumnAfter) << c.name;
    }
}

TEST_F(MimicGridOnScreenTest, PointsFindTheirCells)
{
    grid->SetTopRow(2);
    struct Case
    {
        int x;
        int y;
        int index;
    };
    // With top row 2 the origin is cell 20, and a cell's pixels run from 0 to 19, so 20 is already
    // the next one. A point at y 100, just under the five whole rows, still finds the part row's
    // cell 70; y 125 is a row further and finds none.
    const Case cases[] = {
        {0, 0, 20},   {19, 19, 20},  {20, 0, 21},   {199, 0, 29}, {10, 30, 30},
        {10, 99, 60}, {10, 100, 70}, {10, 125, -1}, {200, 0, -1}, {-1, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid->IndexFromPoint(TPoint(c.x, c.y)), c.index) << c.x << ", " << c.y;
    // Row 19 is the last one and may stand at the top with nothing below it. The point at y 30
    // would be index 200, one past the last cell.
    grid->SetTopRow(19);
    EXPECT_EQ(grid->IndexFromPoint(TPoint(10, 10)), 190);
    EXPECT_EQ(grid->IndexFromPoint(TPoint(10, 30)), -1) << "past the last cell";
}

TEST_F(MimicGridOnScreenTest, ClicksSelectAndABorderPressDragsTheCellSize)
{
    QWidget *widget = grid->GetWidget();
    struct Case
    {
        const char *name;
        int cell;
        Qt::KeyboardModifiers keys;
        std::set<int> selected;
    };
    // Each click works on the selection left by the one before, so the order matters. Shift-click
    // 2 keeps 6 to 9 selected, and a Ctrl-click turns over its own cell alone: 7 goes off, 33
    // comes on.
    const Case cases[] = {
        {"click 5", 5, Qt::NoModifier, {5}},
        {"Shift-click 9", 9, Qt::ShiftModifier, {5, 6, 7, 8, 9}},
        {"Shift-click 2", 2, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"Ctrl-click 7", 7, Qt::ControlModifier, {2, 3, 4, 5, 6, 8, 9}},
        {"Ctrl-click 33", 33, Qt::ControlModifier, {2, 3, 4, 5, 6, 8, 9, 33}},
    };
    for (const Case &c : cases)
    {
        QTest::mouseClick(widget, Qt::LeftButton, c.keys, CentreOf(c.cell));
        EXPECT_EQ(grid->Selected(), c.selected) << c.name;
    }
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    const QImage picture = widget->grab().toImage();
    // Relies on the last two clicks of the table: 33 was left selected and 7 was taken out.
    EXPECT_EQ(picture.pixelColor(CentreOf(33)), QColor(255, 200, 200));
    EXPECT_EQ(picture.pixelColor(CentreOf(7)), QColor(255, 255, 255));
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/mimic-grid.png"));

    // A press on the border right of the third column drags it; the release divides its place by three.
    struct Drag
    {
        const char *name;
        QPoint press;
        QPoint release;
        int width;
        int height;
    };
    // The dragged border's place is divided by the columns or rows before it: 90 / 3 is 30, and
    // 100 / 2 is 50 for the border under the second row. 45 / 3 would be 15, which is raised to
    // the minimum of 16. The other dimension keeps its size.
    const Drag drags[] = {
        {"widen", {60, 10}, {90, 10}, 30, kCellSize},
        {"past the minimum", {60, 10}, {45, 10}, 16, kCellSize},
        {"a row border", {10, 40}, {10, 100}, kCellSize, 50},
    };
    // A press on a border must not count as a click on a cell, so the selection has to come
    // through every drag unchanged.
    const std::set<int> before = grid->Selected();
    for (const Drag &d : drags)
    {
        // Puts the borders back where the presses expect them. At the width of 30 left by the
        // first drag, x 60 would be the border of the second column instead of the third.
        grid->SetCellSize(kCellSize, kCellSize);
        QTest::mousePress(widget, Qt::LeftButton, {}, d.press);
        QTest::mouseMove(widget, d.release);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, d.release);
        EXPECT_EQ(grid->GetCellWidth(), d.width) << d.name;
        EXPECT_EQ(grid->GetCellHeight(), d.height) << d.name;
        EXPECT_EQ(grid->Selected(), before) << d.name;
    }
    grid->SetCellSize(kCellSize, kCellSize);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, CentreOf(12));
    // x 40 is the border between columns 1 and 2, and y 30 is the middle of a row. With each
    // counter ending at 1, neither double-click was taken for the other kind.
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(grid->cellDoubleClicks, 1);
    EXPECT_EQ(grid->borderDoubleClicks, 1);
}

// A border dragged when a menu opens (the mouse goes to the menu) leaves every cell its size, and the
// release that comes later changes nothing; the drag's line is taken off the cells.
TEST_F(MimicGridOnScreenTest, ABorderDragThatLosesTheMouseToAMenuLeavesTheCellSize)
{
    QWidget *widget = grid->GetWidget();
    grid->SetCellSize(kCellSize, kCellSize);
    // Taken before the press, so that it shows the cells without a drag line.
    const QImage before = widget->grab().toImage();
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseMove(widget, QPoint(90, 10));
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        // The choice is set up before the menu opens, since TrackPopupMenu returns only when the
        // menu is done.
        script.ChooseMenuItem(0);
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), grid->GetHandle());
    }
    // The menu has closed by now, and the capture must not have gone back to the grid.
    EXPECT_EQ(GetCapture(), nullptr);
    // Were the drag still alive, this move and release would set the width to 100 / 3, which is
    // 33.
    QTest::mouseMove(widget, QPoint(100, 10));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(grid->GetCellWidth(), kCellSize);
    EXPECT_EQ(grid->GetCellHeight(), kCellSize);
    // Compares the whole picture, so a single leftover pixel of the drag line fails it.
    EXPECT_EQ(widget->grab().toImage(), before);
}

TEST_F(MimicGridOnScreenTest, TheCursorShowsTheBordersAndTheTooltipFollowsTheCell)
{
    QWidget *widget = grid->GetWidget();
    ASSERT_EQ(grid->GetColumns(), 10);
    struct Case
    {
        const char *name;
        QPoint at;
        Qt::CursorShape cursor;
        const char *tooltip;
    };
    // A border answers to the pixel before it as well as its own, and where two cross the column
    // border wins. The tooltip goes by the cell under the point, border or not: (40, 40) is in
    // cell 22, while (20, 10) is in cell 1, which is odd and has none. That empty text also shows
    // that the tooltip of cell 0 was dropped.
    const Case cases[] = {
        {"inside cell 0", {10, 10}, Qt::ArrowCursor, "cell 0"},
        {"on the border before cell 1", {20, 10}, Qt::SizeHorCursor, ""},
        {"a pixel before that border", {19, 10}, Qt::SizeHorCursor, "cell 0"},
        {"inside cell 1", {30, 10}, Qt::ArrowCursor, ""},
        {"on the border under cell 12", {50, 39}, Qt::SizeVerCursor, "cell 12"},
        {"inside cell 12", {50, 30}, Qt::ArrowCursor, "cell 12"},
        {"where two borders cross", {40, 40}, Qt::SizeHorCursor, "cell 22"},
        {"inside cell 33", {70, 70}, Qt::ArrowCursor, ""},
    };
    for (const Case &c : cases)
    {
        QTest::mouseMove(widget, c.at);
        // The move arrives in its own time.
        EXPECT_TRUE(RunUntil([&] {
            return widget->cursor().shape() == c.cursor && grid->GetToolTip().narrow() == c.tooltip;
        })) << c.name;
        // The wait above reports only that the pair never matched; these two checks show which
        // value was wrong.
        EXPECT_EQ(widget->cursor().shape(), c.cursor) << c.name;
        EXPECT_EQ(grid->GetToolTip().narrow(), c.tooltip) << c.name;
    }
}
