// The sequence view on the X server over a real show's sequence of three steps: rows labelled "Step n",
// the tool bar's Add appending an "Untitled" step as one undo step, moving the selected step with its
// buttons greyed at the ends, the menu's Insert Step (undoable) and Delete Step (at once), Pause and Run
// greying each other, Props opening the one properties window, and the selected step's scene in the blind
// preview, edited there without reaching the stage. Picture: build/artifacts/sequence-view.png.

#include "kscore/engine/ISequence.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/views/SequenceView.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicWindow.h"
#include "kscore/windows/SequencePropertiesDialog.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/kscore/windows/StripTestSupport.h"

#include <array>
#include <functional>
#include <sstream>
#include <string>

namespace sequenceviewtest {
using namespace striptest;
using Steps = SequenceStepsWindow;

// Large enough for the grid to show more than three rows, which SetUp waits for and the clicks on
// the fourth row need.
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 360;

// Sets up a view on a sequence with the steps Red, Green and Blue. The helpers act on the view's
// controls and read the result from the steps themselves.
class SequenceViewOnScreenTest : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        sequence = engine->Containers().NewSequence(ORX::String("Chase"));
        ASSERT_TRUE(sequence);
        const char *const names[] = {"Red", "Green", "Blue"};
        for (DWORD step = 0; step < 3; ++step)
        {
            // Each step gets a scene of its own with a different channel at 255: Red channel index
            // 0, Green 1, Blue 2. Index 3 is left untouched in all of them for the test that edits
            // the preview.
            COMPtr<IScene> look = engine->Edits().NewScene();
            look->SetLevelByIndex(step, 255);
            // Position -1 appends, so the steps keep the order of the names.
            ASSERT_EQ(sequence->AddStep(-1, ORX::String(names[step]), 100, 500, 500,
                                        QueryAs<ILightSource>(look.get()).get()),
                      S_OK);
        }
        ASSERT_EQ(sequence->GetSteps(steps.put()), S_OK);
        // The tests count undo steps from zero, so nothing done in preparing may remain in the
        // history.
        history->Clear();
        COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
        view = new SequenceView(frame.get(), document.get(), nullptr);
        ShowFrame(view, kViewWidth, kViewHeight);
        ASSERT_EQ(view->SetObject(sequence.get()), S_OK);
        grid = view->Steps().GetGrid();
        // Row positions mean nothing until the pane has been laid out. More than three rows must
        // be visible because one test clicks row index 3, the step after Blue.
        ASSERT_TRUE(RunUntil([this] { return grid->GetPane()->GetVisibleRows() > 3; }, 20000));
    }
    void TearDown() override
    {
        // The test of the Props button leaves the properties window open, and it must go before
        // the show does.
        if (SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance())
            delete dialog;
        StripTest::TearDown();
    }
    // Read from the sequence's container and not from the grid, so a change drawn in the grid
    // alone would not satisfy the tests.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        DWORD count = 0;
        steps->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ISequenceStep> step;
            ORX::String name;
            steps->GetItemAs(i, ISequenceStep::iid, step.putVoid());
            step->GetName(&name);
            names.push_back(name.narrow());
        }
        return names;
    }
    void ClickRow(int row)
    {
        // The middle of the row, clicked in the label pane: the label is what selects the row.
        const int y = grid->GetPane()->RowToClientY(row) + grid->GetPane()->GetRowHeight() / 2;
        QTest::mouseClick(grid->GetRowPane()->GetWidget(), Qt::LeftButton, {}, QPoint(5, y));
        QApplication::processEvents();
    }
    void RightClickRow(int row)
    {
        QWidget *widget = grid->GetPane()->GetWidget();
        const int y = grid->GetPane()->RowToClientY(row) + grid->GetPane()->GetRowHeight() / 2;
        // Sent to the top-level window and not to the widget, so that Qt finds the widget under
        // the pointer itself, as for a real click. The point therefore has to be mapped to that
        // window.
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                          widget->mapTo(widget->window(), QPoint(10, y)));
        QApplication::processEvents();
    }
    void ClickTool(int id)
    {
        // The tool bar's gadgets are drawn in one widget, so a button is clicked by sending the
        // click to the bar at the middle of the button's bounds.
        FixedGadgetWindow *tools = view->Steps().GetToolBar();
        const TRect bounds = tools->GadgetWithId(id)->GetBounds();
        QTest::mouseClick(tools->GetWidget(), Qt::LeftButton, {},
                          QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        QApplication::processEvents();
    }
    bool ToolEnabled(int id) { return view->Steps().GetToolBar()->GadgetWithId(id)->GetEnabled(); }
    // Counts by undoing everything and then redoing the same number, so that the steps are back as
    // they were when the caller goes on.
    int UndoSteps()
    {
        int count = 0;
        // Compared with S_OK because S_FALSE is a success code too; a mere check for success would
        // never end the loop.
        while (history->CanUndo() == S_OK)
        {
            history->Undo();
            ++count;
        }
        for (int i = 0; i < count; ++i)
            history->Redo();
        return count;
    }

    COMPtr<ISequence> sequence;
    COMPtr<IContainer> steps;
    SequenceView *view = nullptr;
    SequenceStepsWindow::StepsGrid *grid = nullptr;
};

TEST_F(SequenceViewOnScreenTest, RowsAreLabelledStepNAndAddAppendsAnUntitledStepAsOneUndoStep)
{
    ASSERT_EQ(grid->GetNumberOfRows(), 3);
    // Four labels for three rows: the row past the last step is labelled as well, "Step 4".
    for (int row = 0; row < 4; ++row)
    {
        std::ostringstream label;
        grid->GetRowLabel(row, label);
        EXPECT_EQ(label.str(), "Step " + std::to_string(row + 1));
    }
    ClickTool(Steps::CmAddStep);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Green", "Blue", "Untitled"}));
    EXPECT_EQ(grid->GetNumberOfRows(), 4);
    EXPECT_EQ(UndoName(), "Add Sequence Step");
    // The count ends with a redo, so the added step is still there for the single Undo that
    // follows.
    EXPECT_EQ(UndoSteps(), 1);
    history->Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(grid->GetNumberOfRows(), 3);
}

TEST_F(SequenceViewOnScreenTest, TheMoveButtonsMoveTheSelectedStepAndAreGreyedAtTheEnds)
{
    EXPECT_FALSE(ToolEnabled(Steps::CmMoveUp)) << "no selection";
    EXPECT_FALSE(ToolEnabled(Steps::CmMoveDown)) << "no selection";
    struct Case
    {
        const char *name;
        int select;
        int tool;
        std::vector<std::string> names;
        int selected;
        bool up;
        bool down;
    };
    // A select of -1 keeps the selection the last case left, which shows that it moves with the
    // step. Red goes from row 0 to 1 to 2, where the down button is greyed and a click on it
    // changes nothing. Row 1 then holds Blue, which moves up to row 0.
    const Case cases[] = {
        {"Red down", 0, Steps::CmMoveDown, {"Green", "Red", "Blue"}, 1, true, true},
        {"Red down again", -1, Steps::CmMoveDown, {"Green", "Blue", "Red"}, 2, true, false},
        {"down at the last does nothing", -1, Steps::CmMoveDown, {"Green", "Blue", "Red"}, 2, true, false},
        {"Blue up", 1, Steps::CmMoveUp, {"Blue", "Green", "Red"}, 0, false, true},
    };
    for (const Case &c : cases)
    {
        if (c.select >= 0)
            ClickRow(c.select);
        ClickTool(c.tool);
        EXPECT_EQ(Names(), c.names) << c.name;
        EXPECT_EQ(grid->GetSelectedRow(), c.selected) << c.name;
        EXPECT_EQ(ToolEnabled(Steps::CmMoveUp), c.up) << c.name;
        EXPECT_EQ(ToolEnabled(Steps::CmMoveDown), c.down) << c.name;
    }
    // Four clicks and nothing to undo: the moves do not pass through the history.
    EXPECT_EQ(UndoSteps(), 0) << "moves are made on the steps at once";
}

TEST_F(SequenceViewOnScreenTest, TheMenuInsertsBeforeTheRowUndoablyAndDeletesAtOnce)
{
    struct Case
    {
        const char *name;
        int row;
        UINT command;
        std::vector<std::string> names;
        int undoSteps;
    };
    // The row index counts from 0, the names from 1. Insert Step on index 1 puts "Untitled" before
    // Green, so index 2 is Green for the next case. The undo count stays at 1 after the delete, as
    // only the insertion is in the history. Command 0 dismisses the menu.
    const Case cases[] = {
        {"Insert Step on row 2", 1, Steps::kInsertStep, {"Red", "Untitled", "Green", "Blue"}, 1},
        {"Delete Step on row 3", 2, Steps::kDeleteStep, {"Red", "Untitled", "Blue"}, 1},
        {"dismissed", 0, 0, {"Red", "Untitled", "Blue"}, 1},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // The choice is set before the click, because the menu opens and takes its answer
            // while the click is being handled.
            script.ChooseMenuItem(c.command);
            RightClickRow(c.row);
        }
        // The dismissed menu is counted too, so the last case proves that a menu came up and that
        // closing it changed nothing.
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        const auto &items = script.PopupMenus()[0].GetItems();
        ASSERT_EQ(items.size(), 2u) << c.name;
        EXPECT_EQ(items[0].text.narrow(), "&Insert Step") << c.name;
        EXPECT_EQ(items[1].text.narrow(), "&Delete Step") << c.name;
        EXPECT_EQ(Names(), c.names) << c.name;
        // Undoing and redoing the insertion here must also leave the names as they were, since the
        // next case goes on from them.
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
    }
}

TEST_F(SequenceViewOnScreenTest, PauseAndRunGreyEachOtherAndPropsOpensTheOneWindow)
{
    struct Case
    {
        const char *name;
        int tool;
        bool paused;
    };
    // Run comes after Pause, as its button is enabled only while the sequence is paused. The step
    // buttons follow Run: enabled when paused, greyed when running.
    const Case cases[] = {
        {"Pause", Steps::CmPause, true},
        {"Run", Steps::CmRun, false},
    };
    for (const Case &c : cases)
    {
        ClickTool(c.tool);
        WORD paused = 0;
        sequence->IsPaused(&paused);
        EXPECT_EQ(paused != 0, c.paused) << c.name;
        EXPECT_EQ(ToolEnabled(Steps::CmPause), !c.paused) << c.name;
        for (int tool : {Steps::CmRun, Steps::CmStepForward, Steps::CmStepBackward})
            EXPECT_EQ(ToolEnabled(tool), c.paused) << c.name << ", tool " << tool;
    }
    ClickTool(Steps::CmProperties);
    ASSERT_NE(SequencePropertiesDialog::Instance(), nullptr);
    // The window must be on the view's own sequence, compared by address.
    EXPECT_EQ(SequencePropertiesDialog::Instance()->GetSequence(), sequence.get());
}

TEST_F(SequenceViewOnScreenTest, TheSelectedStepIsPreviewedAndEditedBlind)
{
    // The scene behind a step is looked up anew at each call, so the result follows the steps as
    // they are now.
    auto sceneOf = [this](DWORD row) {
        COMPtr<ISequenceStep> step;
        steps->GetItemAs(row, ISequenceStep::iid, step.putVoid());
        return QueryAs<IScene>(step->GetLightSource());
    };
    // Out of order, so that a preview merely moving on to the next step would fail. It ends on row
    // 1, Green, whose scene is edited below.
    for (int row : {2, 0, 1})
    {
        ClickRow(row);
        EXPECT_EQ(view->Preview().GetScene(), sceneOf(static_cast<DWORD>(row)).get()) << "row " << row;
    }
    // Channel 4 brought to full in the preview: the step's scene takes it, the stage does not.
    MimicPane &pane = *view->Preview().Window().GetTilePane();
    // The fourth column must be laid out before its position can be worked out.
    ASSERT_TRUE(RunUntil([&pane] { return pane.GetColumns() > 3 && pane.GetVisibleRows() > 0; }));
    // The middle of the fourth cell in the first row: three and a half cell widths across and half
    // a cell height down, which is channel index 3.
    const QPoint cell(3 * pane.GetCellWidth() + pane.GetCellWidth() / 2, pane.GetCellHeight() / 2);
    QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {}, cell);
    QTest::keyClick(pane.GetWidget(), 'F');
    BYTE level = 0;
    // No look of SetUp sets index 3, so the 255 can only come from the key pressed in the preview.
    sceneOf(1)->GetLevelByIndex(3, &level);
    EXPECT_EQ(level, 255);
    // The engine is run before the stage is read, so that an edit that did reach it would have
    // been published by then.
    RunPasses();
    EXPECT_EQ(PublishedPercent(3), 0) << "the stage is untouched";
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "sequence-view"));
}

// The step the preview shows leaves the sequence: its adding undone, Delete Step from the menu, another
// sequence handed to the view. The preview shows what the grid selects then: the step after the one gone,
// nothing after the last, nothing in another sequence's steps.
TEST_F(SequenceViewOnScreenTest, WhenTheShownStepLeavesThePreviewShowsWhatTheGridSelects)
{
    auto sceneOf = [this](DWORD row) {
        COMPtr<ISequenceStep> step;
        steps->GetItemAs(row, ISequenceStep::iid, step.putVoid());
        return QueryAs<IScene>(step->GetLightSource());
    };
    // Clicks the row's label through the X server and waits until that row alone is selected, so
    // the preview is not checked before the click has arrived.
    auto choose = [this](int row) {
        QWidget *labels = grid->GetRowPane()->GetWidget();
        const int y = grid->GetPane()->RowToClientY(row) + grid->GetPane()->GetRowHeight() / 2;
        return XClick(labels->mapToGlobal(QPoint(5, y))) &&
               RunUntil([this, row] { return grid->GetSelectedRows() == std::vector<int>{row}; });
    };
    // An "Untitled" step added and shown, its adding undone: nothing is selected or shown.
    ClickTool(Steps::CmAddStep);
    ASSERT_EQ(Names().size(), 4u);
    ASSERT_TRUE(choose(3));
    ASSERT_EQ(view->Preview().GetScene(), sceneOf(3).get());
    // The undo removes row index 3, the last one, so no step follows that could take over the
    // selection.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_TRUE(grid->GetSelectedRows().empty());
    EXPECT_EQ(view->Preview().GetScene(), nullptr) << "the preview keeps the step whose adding was undone";

    // Green shown, deleted from the menu: Blue takes its row and the preview.
    ASSERT_TRUE(choose(1));
    ASSERT_EQ(view->Preview().GetScene(), sceneOf(1).get());
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(Steps::kDeleteStep);
        RightClickRow(1);
    }
    ASSERT_EQ(Names(), (std::vector<std::string>{"Red", "Blue"}));
    // The selected row number stays 1, but the step in it is now Blue, so the preview has to
    // change although the selection looks the same.
    EXPECT_EQ(grid->GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(view->Preview().GetScene(), sceneOf(1).get()) << "the preview keeps the deleted step";

    // Another sequence: none of its steps is selected, the preview shows nothing.
    COMPtr<ISequence> other = engine->Containers().NewSequence(ORX::String("Wave"));
    // One scene serves all three steps. The view is given as many steps as the first sequence had
    // at the start, so row 1 exists here too, and a selection carried over by row number would be
    // noticed.
    COMPtr<IScene> look = engine->Edits().NewScene();
    for (int step = 0; step < 3; ++step)
        ASSERT_EQ(
            other->AddStep(-1, ORX::String("Look"), 100, 500, 500, QueryAs<ILightSource>(look.get()).get()),
            S_OK);
    ASSERT_EQ(view->SetObject(other.get()), S_OK);
    EXPECT_TRUE(grid->GetSelectedRows().empty());
    EXPECT_EQ(view->Preview().GetScene(), nullptr);
}

} // namespace sequenceviewtest
