// Dragging in the grid with the mouse: selected rows dragged over the row labels show where they would
// drop (a line between rows, or the row they would replace, inverted over the cells by the cell pane's
// paint) and reach the source there; a dragged heading shows the column boundary it points at; a drag that
// loses the mouse to a menu ends without effect. The marks are tested as the pane paints them.

#include "latticor/GridColumn.h"
#include "latticor/GridPane.h"
#include "latticor/GridTitleBar.h"
#include "latticor/Latticor.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/latticor/GridTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using namespace NKGrid;
using gridtest::GridFixture;

// What a derived grid reaches of the drag indicator.
class DropGrid : public gridtest::CountingGrid
{
public:
    using CountingGrid::CountingGrid;
    using Latticor::DrawDragInsertLine;
    using Latticor::GetInsertPos;
    using Latticor::RemoveDrawDragInsertLine;
};

class GridDragTest : public GridFixture
{
protected:
    QImage PanePicture()
    {
        return Pane().GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Whether the picture's band of pixel rows [top, bottom) is the other's inverted, across the pane.
    static bool RowsInverted(const QImage &marked, const QImage &plain, int top, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < plain.width(); ++x)
                if ((marked.pixel(x, y) & 0xFFFFFF) != (~plain.pixel(x, y) & 0xFFFFFF))
                    return false;
        return true;
    }
    static bool ColumnsInverted(const QImage &marked, const QImage &plain, int left, int right)
    {
        for (int y = 0; y < plain.height(); ++y)
            for (int x = left; x < right; ++x)
                if ((marked.pixel(x, y) & 0xFFFFFF) != (~plain.pixel(x, y) & 0xFFFFFF))
                    return false;
        return true;
    }
    static bool Same(const QImage &a, const QImage &b, int top, int bottom)
    {
        return a.copy(0, top, a.width(), bottom - top) == b.copy(0, top, b.width(), bottom - top);
    }
    int RowTop(int row) { return Pane().RowToClientY(row); }
};

} // namespace

TEST_F(GridDragTest, DraggedRowsShowWhereTheyDropAndReachTheSourceThere)
{
    enum Mark
    {
        kNoMark,
        kLine,
        kRow,
    };
    struct Case
    {
        const char *name;
        int flags;
        bool highlightRow;
        bool highlightInsert;
        // The row pointed at and the part of its height, in thirds from its top (0, 1 or 2).
        int row;
        int third;
        int drop;
        Mark mark;
        int markAt;
    };
    const Case cases[] = {
        {"top third inserts above", GridInsertLine | GridRowReplace, true, true, 6, 0, 6, kLine, 6},
        {"bottom third inserts below", GridInsertLine | GridRowReplace, true, true, 6, 2, 7, kLine, 7},
        {"middle third replaces the row", GridInsertLine | GridRowReplace, true, true, 6, 1, 6, kRow, 6},
        {"without insert highlighting no line", GridInsertLine | GridRowReplace, true, false, 6, 0, 6,
         kNoMark, 0},
        {"without row highlighting no row", GridInsertLine | GridRowReplace, false, true, 6, 1, 6, kNoMark,
         0},
        {"a grid that only inserts keeps no position", GridInsertLine, true, true, 6, 0, -1, kNoMark, 0},
    };
    for (const Case &c : cases)
    {
        Open(20, 3, 300, 400, 40, c.flags);
        grid->GetRowPane()->SetHighLightRow(c.highlightRow);
        grid->GetRowPane()->SetHighLightInsert(c.highlightInsert);
        QWidget *labels = grid->GetRowPane()->GetWidget();
        const int height = Pane().GetRowHeight();
        // Rows 2 and 3 selected, then pressed on 2 and dragged.
        QTest::mouseClick(labels, Qt::LeftButton, {}, QPoint(5, RowTop(2) + height / 2));
        QTest::mouseClick(labels, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, RowTop(3) + height / 2));
        UpdateWindow(*grid);
        const QImage plain = PanePicture();
        QTest::mousePress(labels, Qt::LeftButton, {}, QPoint(5, RowTop(2) + height / 2));
        const int y = RowTop(c.row) + c.third * height / 3 + 1;
        QTest::mouseMove(labels, QPoint(5, y));
        ASSERT_TRUE(grid->GetRowPane()->IsDragging()) << c.name;
        EXPECT_EQ(grid->GetRowPane()->GetInsertPos(), c.drop) << c.name;
        const QImage marked = PanePicture();
        switch (c.mark)
        {
        case kLine:
            EXPECT_TRUE(RowsInverted(marked, plain, RowTop(c.markAt) - 1, RowTop(c.markAt) + 2)) << c.name;
            EXPECT_TRUE(Same(marked, plain, 0, RowTop(c.markAt) - 1)) << c.name;
            EXPECT_TRUE(Same(marked, plain, RowTop(c.markAt) + 2, plain.height())) << c.name;
            break;
        case kRow:
            EXPECT_TRUE(RowsInverted(marked, plain, RowTop(c.markAt), RowTop(c.markAt + 1))) << c.name;
            EXPECT_TRUE(Same(marked, plain, 0, RowTop(c.markAt))) << c.name;
            EXPECT_TRUE(Same(marked, plain, RowTop(c.markAt + 1), plain.height())) << c.name;
            break;
        case kNoMark:
            EXPECT_EQ(marked, plain) << c.name;
            break;
        }
        QTest::mouseRelease(labels, Qt::LeftButton, {}, QPoint(5, y));
        EXPECT_FALSE(grid->GetRowPane()->IsDragging()) << c.name;
        EXPECT_EQ(Pane().GetInsertLine(), -1) << c.name;
        EXPECT_EQ(Pane().GetReplaceRow(), -1) << c.name;
        EXPECT_EQ(source->reordered, (std::vector<std::uint32_t>{2, 3})) << c.name;
        EXPECT_EQ(source->insertPos, static_cast<std::uint32_t>(c.drop)) << c.name;
        host.reset();
    }
}

TEST_F(GridDragTest, ADerivedGridShowsTheIndicatorAtAPointOfItsOwn)
{
    source = std::make_unique<gridtest::NumberedSource>(20);
    host = std::make_unique<TWindow>(nullptr, "grid host");
    host->Attr.W = 320;
    host->Attr.H = 420;
    auto *drop = new DropGrid(host.get(), nullptr, GridInsertLine | GridRowReplace);
    grid = drop;
    grid->Attr.W = 300;
    grid->Attr.H = 400;
    grid->AddColumn(0, "C0", 40, 0, new GridStaticText);
    grid->SetDataSource(source.get());
    grid->GetRowPane()->SetHighLightInsert(true);
    ASSERT_TRUE(host->Create());
    host->Show(SW_SHOW);
    UpdateWindow(*grid);
    const QImage plain = PanePicture();
    // The pane's top in the grid's coordinates: the heading bar and the border above it.
    const int paneTop = Pane().GetWidget()->geometry().top();
    drop->DrawDragInsertLine(paneTop + RowTop(4) + 1);
    EXPECT_EQ(drop->GetInsertPos(), 4);
    EXPECT_TRUE(RowsInverted(PanePicture(), plain, RowTop(4) - 1, RowTop(4) + 2));
    drop->RemoveDrawDragInsertLine();
    EXPECT_EQ(PanePicture(), plain);
    EXPECT_EQ(drop->GetInsertPos(), 4);
}

TEST_F(GridDragTest, ADraggedHeadingShowsTheColumnBoundaryItPointsAtAndMovesNothing)
{
    Open(10, 3, 400, 300, 60);
    QWidget *titles = grid->GetTitleBar()->GetWidget();
    UpdateWindow(*grid);
    const QImage plain = PanePicture();
    const int startOf2 = Pane().GetColumn(2)->GetVXStart();
    QTest::mousePress(titles, Qt::LeftButton, {}, QPoint(Pane().GetColumn(0)->GetVXStart() + 30, 5));
    QTest::mouseMove(titles, QPoint(startOf2 + 10, 5));
    EXPECT_EQ(grid->GetTitleBar()->GetDragLine(), startOf2);
    EXPECT_TRUE(ColumnsInverted(PanePicture(), plain, startOf2 - 1, startOf2 + 2));
    // Past the middle of the last column the line stands at its end.
    const int endOf2 = Pane().GetColumn(2)->GetVXEnd();
    QTest::mouseMove(titles, QPoint(endOf2 - 5, 5));
    EXPECT_EQ(grid->GetTitleBar()->GetDragLine(), endOf2);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, QPoint(endOf2 - 5, 5));
    EXPECT_EQ(grid->GetTitleBar()->GetDragLine(), -1);
    EXPECT_EQ(PanePicture(), plain);
    EXPECT_EQ(grid->GetColumnIdFromIndex(0), 0);
    EXPECT_EQ(grid->GetColumnIdFromIndex(2), 2);
    EXPECT_TRUE(source->sorts.empty());
}

namespace {
// A menu of the program's opens over the grid, answered without showing.
void OpenAMenu(TWindow &owner)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.ChooseMenuItem(0);
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, 1, "Entry");
    menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), owner.GetHandle());
}
} // namespace

// A drag of rows, a press on a heading and a drag of a column's edge that lose the mouse to a menu that opens
// end there: the rows stay where they are (no drop mark, no auto-scroll), the heading sorts nothing when the
// button comes up, and the column keeps the width the drag had reached.
TEST_F(GridDragTest, APressThatLosesTheMouseToAMenuEndsWithoutEffect)
{
    Open(20, 3, 300, 400, 40, GridInsertLine | GridRowReplace);
    QWidget *labels = grid->GetRowPane()->GetWidget();
    const int height = Pane().GetRowHeight();
    QTest::mouseClick(labels, Qt::LeftButton, {}, QPoint(5, RowTop(2) + height / 2));
    QTest::mousePress(labels, Qt::LeftButton, {}, QPoint(5, RowTop(2) + height / 2));
    QTest::mouseMove(labels, QPoint(5, RowTop(6) + 1));
    ASSERT_TRUE(grid->GetRowPane()->IsDragging());
    OpenAMenu(*grid);
    EXPECT_FALSE(grid->GetRowPane()->IsDragging());
    EXPECT_EQ(Pane().GetInsertLine(), -1);
    EXPECT_EQ(Pane().GetReplaceRow(), -1);
    EXPECT_EQ(GetCapture(), nullptr);
    QTest::mouseRelease(labels, Qt::LeftButton, {}, QPoint(5, RowTop(6) + 1));
    EXPECT_TRUE(source->reordered.empty());

    GridTitleBar &titles = *grid->GetTitleBar();
    const int middleOf1 = Pane().GetColumn(1)->GetVXStart() + 20;
    titles.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middleOf1, 5));
    OpenAMenu(*grid);
    titles.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(middleOf1, 5));
    EXPECT_TRUE(source->sorts.empty());

    const int edge = Pane().GetColumn(0)->GetVXEnd();
    const int changes = grid->colWidthChanges;
    titles.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, 5));
    titles.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 15, 5));
    OpenAMenu(*grid);
    EXPECT_EQ(grid->colWidthChanges, changes + 1);
    titles.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 30, 5));
    titles.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge + 30, 5));
    EXPECT_EQ(grid->GetColumnWidth(0), 55);
    EXPECT_EQ(grid->colWidthChanges, changes + 1);
    EXPECT_TRUE(source->sorts.empty());
}
