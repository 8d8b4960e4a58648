// The plan's small dialogs as the operator meets them: the layer options' check boxes clicked in the grid
// and taken on OK only, the font size typed in millimetres and held to its range, and the grid's two
// spacings typed, a spacing out of range keeping the dialog open. Their pictures go to build/artifacts/.

#include "kscore/plan/FontSizeDialog.h"
#include "kscore/plan/LayerOptionsDialog.h"
#include "kscore/plan/SetupGridDialog.h"
#include "latticor/GridPane.h"
#include "tests/kscore/dialogs/DialogDriving.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using PlanDialogsTest = DialogTest;

// A click of the mouse in the middle of a cell of the layer grid.
void ClickCell(LayerOptionsGrid &grid, int column, int row)
{
    NKGrid::GridPane &pane = *grid.GetPane();
    // The tests name a column by its id, while CellRect wants its index in the pane, so the id is
    // translated first. The rectangle is in the pane's coordinates, which suits a click sent to
    // the pane's widget.
    const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(column), row);
    QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {},
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
}

std::string CellText(LayerOptionsGrid &grid, int column, int row)
{
    NKGrid::CellData *cell = grid.GetCellData(column, row);
    if (!cell)
        return "(none)";
    // The cell is held while its text is read, and the text is copied before Release, since the
    // cell may end there if nobody else holds it.
    cell->AddRef();
    const std::string text = cell->GetString().narrow();
    cell->Release();
    return text;
}

struct LayerFlags
{
    bool visible;
    bool unlocked;
    // Lets EXPECT_EQ compare whole vectors of flags, so a case checks all its layers at once.
    bool operator==(const LayerFlags &) const = default;
};

TEST_F(PlanDialogsTest, LayerOptionsTickedInTheGridReachTheLayersOnOkOnly)
{
    struct Click
    {
        int column;
        int row;
    };
    struct Case
    {
        const char *name;
        std::vector<Click> clicks;
        int button;
        bool result;
        std::vector<LayerFlags> after;
    };
    using Grid = LayerOptionsGrid;
    // Stage is shown and unlocked, Rig locked, Notes hidden.
    const std::vector<LayerFlags> before{{true, true}, {true, false}, {false, true}};
    // A click flips the flag of its box. Clearing Rig's lock turns {true, false} into {true,
    // true}, and two clicks on Stage's lock bring it back to where it began. The Cancel case
    // changes three boxes and still expects the flags it started with.
    const Case cases[] = {
        {"nothing ticked, OK", {}, IDOK, true, before},
        {"Stage hidden, Rig's lock cleared, Notes shown, OK",
         {{Grid::kShowColumn, 0}, {Grid::kLockColumn, 1}, {Grid::kShowColumn, 2}},
         IDOK,
         true,
         {{false, true}, {true, true}, {true, true}}},
        {"Stage locked, then its lock cleared again, OK",
         {{Grid::kLockColumn, 0}, {Grid::kLockColumn, 0}},
         IDOK,
         true,
         before},
        {"Stage hidden and locked, Cancel",
         {{Grid::kShowColumn, 0}, {Grid::kLockColumn, 0}, {Grid::kLockColumn, 1}},
         IDCANCEL,
         false,
         before},
    };
    for (const Case &c : cases)
    {
        // A new drawing for each case, set to the same flags as the list named before, so the
        // clicks of one case cannot reach the next.
        LayeredDrawing plan;
        plan.AddLayer("Stage", 0xFF000000);
        plan.AddLayer("Rig", 0xFF0000FF).unlocked = false;
        plan.AddLayer("Notes", 0xFF00FF00).visible = false;
        // Prepared before the dialog is run, because RunLayerOptionsDialog returns only after the
        // dialog has closed; the clicks have to happen inside it.
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), "Layer Options") << c.name;
            LayerOptionsGrid &grid = static_cast<LayerOptionsDialog &>(dialog).GetGrid();
            // Waits until the grid has room for its three rows: a click is aimed at a cell's
            // rectangle, which is of use only when the row is on view.
            ASSERT_TRUE(RunUntil([&grid] { return grid.GetPane()->GetVisibleRows() >= 3; })) << c.name;
            // The rows in the layer list's order, the boxes showing the layers' flags.
            ASSERT_EQ(grid.GetNumberOfRows(), 3) << c.name;
            const char *names[] = {"Stage", "Rig", "Notes"};
            for (int row = 0; row < 3; ++row)
            {
                EXPECT_EQ(CellText(grid, Grid::kNameColumn, row), names[row]) << c.name;
                EXPECT_EQ(CellText(grid, Grid::kShowColumn, row), "")
                    << c.name << ": a check box has no text";
            }
            for (const Click &click : c.clicks)
                ClickCell(grid, click.column, click.row);
            // Holds for the second case alone, so the picture is taken once, with changed boxes in
            // it.
            if (c.clicks.size() == 3 && c.button == IDOK)
            {
                EXPECT_TRUE(SavePicture(dialog, "plan-layer-options.png"));
            }
            ClickButton(dialog, c.button);
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        // The list holds pointers to the plan's own layers, so what OK changes is read back from
        // the plan itself.
        const LayerPointerList layers = EditableLayerList(plan);
        EXPECT_EQ(RunLayerOptionsDialog(&owner, layers), c.result) << c.name;
        std::vector<LayerFlags> after;
        for (const LayeredDrawing::Layer *layer : plan.LayerList())
            after.push_back({layer->visible, layer->unlocked});
        EXPECT_EQ(after, c.after) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(PlanDialogsTest, LayerOptionsOfADrawingWithoutLayersShowAnEmptyGrid)
{
    LayeredDrawing plan;
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        LayerOptionsGrid &grid = static_cast<LayerOptionsDialog &>(dialog).GetGrid();
        EXPECT_EQ(grid.GetNumberOfRows(), 0);
        // No rows means no cell data for row 0 either, which CellText reports as "(none)".
        EXPECT_EQ(CellText(grid, LayerOptionsGrid::kNameColumn, 0), "(none)");
        ClickButton(dialog, IDOK);
    });
    EXPECT_TRUE(RunLayerOptionsDialog(&owner, EditableLayerList(plan)));
    EXPECT_TRUE(plan.LayerList().empty());
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(PlanDialogsTest, TheFontSizeIsTypedInWholeMillimetresWithinItsRange)
{
    struct Case
    {
        const char *name;
        const char *typed;
        // When set, the Return key closes the dialog and the button field is not used, hence its 0
        // in that case.
        bool pressReturn;
        int button;
        int result;
        int size;
    };
    // A size outside 10 to 1000 is moved to the nearer end without a message: 5000 becomes 1000
    // and 3 becomes 10. The fraction 42.4 comes back as 42.
    const Case cases[] = {
        {"150 and OK", "150", false, IDOK, IDOK, 150},
        {"Return takes the typed size", "250", true, 0, IDOK, 250},
        {"above the range is held to 1000", "5000", false, IDOK, IDOK, 1000},
        {"below the range is held to 10", "3", false, IDOK, IDOK, 10},
        {"a fraction comes back whole", "42.4", false, IDOK, IDOK, 42},
        {"Cancel keeps the size", "300", false, IDCANCEL, IDCANCEL, 100},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), "Font Size") << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(FontSizeId::Size).narrow(), "100") << c.name;
            ASSERT_TRUE(TypeInto(dialog, FontSizeId::Size, c.typed)) << c.name;
            if (c.pressReturn)
            {
                ASSERT_TRUE(Strike({Press(Qt::Key_Return)})) << c.name;
            }
            else
            {
                if (c.button == IDOK && c.size == 150)
                {
                    EXPECT_TRUE(SavePicture(dialog, "plan-font-size.png"));
                }
                ClickButton(dialog, c.button);
            }
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        // The variable goes in as the size first shown, "100", and comes out as the result, so
        // after Cancel it must still be 100.
        int size = 100;
        EXPECT_EQ(ShowFontSizeDialog(&owner, size), c.result) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(PlanDialogsTest, TheGridSetupTakesBothSpacingsAndRefusesOneOutOfRange)
{
    struct Case
    {
        const char *name;
        const char *x;
        const char *y;
        int result;
        double expectedX;
        double expectedY;
        const char *refusal;
    };
    // Both limits are tried from outside, 0 below 0.001 and 250 above 100, one in each field. A
    // refused case ends with Cancel, so it expects IDCANCEL and the starting spacings 0.5 and
    // 0.25.
    const Case cases[] = {
        {"both spacings typed", "1.5", "0.75", IDOK, 1.5, 0.75, ""},
        {"only y typed", "0.5", "2", IDOK, 0.5, 2.0, ""},
        {"Cancel keeps both", "3", "4", IDCANCEL, 0.5, 0.25, ""},
        {"a spacing of 0 is refused", "0", "1", IDCANCEL, 0.5, 0.25, "Value not in range 0.001 to 100."},
        {"a spacing above 100 m is refused", "1", "250", IDCANCEL, 0.5, 0.25,
         "Value not in range 0.001 to 100."},
    };
    for (const Case &c : cases)
    {
        // A responder for each case keeps its messages apart, so Said returns what was said in
        // this case alone.
        ScriptedModalResponder caseScript;
        ScopedModalResponder scope(caseScript);
        caseScript.WorkDialog([&c, &caseScript](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetDlgItemText(SetupGridId::SpacingX).narrow(), "0.5") << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(SetupGridId::SpacingY).narrow(), "0.25") << c.name;
            ASSERT_TRUE(TypeInto(dialog, SetupGridId::SpacingX, c.x)) << c.name;
            ASSERT_TRUE(TypeInto(dialog, SetupGridId::SpacingY, c.y)) << c.name;
            if (*c.refusal)
            {
                // The answer is prepared before OK is clicked, because the message box opens
                // during the click and waits for it.
                caseScript.AnswerMessageBox(IDOK);
                ClickButton(dialog, IDOK);
                EXPECT_FALSE(dialog.IsModalEnded()) << c.name << ": the dialog closed on a refused spacing";
                EXPECT_EQ(Said(caseScript), "[" + std::string(c.refusal) + "] ") << c.name;
                // The refusal leaves the dialog open, and SetupGridDlg returns only when it
                // closes, so Cancel ends it.
                ClickButton(dialog, IDCANCEL);
            }
            else
            {
                if (c.result == IDOK && c.expectedX == 1.5)
                {
                    EXPECT_TRUE(SavePicture(dialog, "plan-grid-setup.png"));
                }
                ClickButton(dialog, c.result);
            }
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        // Two different starting values, so that x and y exchanged on the way into the dialog or
        // out of it would be noticed.
        double x = 0.5;
        double y = 0.25;
        EXPECT_EQ(SetupGridDlg(&owner, x, y), c.result) << c.name;
        EXPECT_DOUBLE_EQ(x, c.expectedX) << c.name;
        EXPECT_DOUBLE_EQ(y, c.expectedY) << c.name;
        EXPECT_TRUE(caseScript.Surprises().empty()) << c.name;
    }
}
} // namespace
