// The organise dialog over the show's effects (five sequences A to E), worked as the operator does: rows
// selected by clicks on their labels and dragged by them; OK hands the new order to the effects as one
// undoable "Organize" step of the show, Cancel leaves them.

#include "kscore/dialogs/OrganizerDialog.h"

#include "kscore/engine/ISequence.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/module/ShowClassWindows.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "zaf/interfaces/IAction.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays lists of mouse steps on the dialog's row labels and follows the order through three views:
// the dialog's own Order, the names the grid shows, and the names in the effects container. The
// fixture fills the container with one-letter names, so an order reads as a string such as
// "ACEBD". Undo is part of the check: UndoSteps counts the steps by undoing them, which also
// brings the container back to "ABCDE" for the next case. One test skips the mouse and calls Move
// on the data directly.
class OrganizerDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        for (const char *name : {"A", "B", "C", "D", "E"})
        {
            COMPtr<ISequence> sequence = show.engine.Containers().NewSequence(ORX::String(name));
            ASSERT_TRUE(sequence);
            show.engine.Containers().Append(EngineContainers::kEffects, sequence.get());
        }
        // The history is an interface of the show object, the same object that is later handed to
        // the dialog.
        history = QueryAs<IUndoHistory>(show.show.get());
        ASSERT_TRUE(history);
        // Drops whatever filling the container has recorded, so that later counts see the dialog's
        // steps alone.
        history->Clear();
    }

    std::string Names()
    {
        std::string names;
        DWORD count = 0;
        show.Effects()->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<INameableObject> item;
            show.Effects()->GetItemAs(i, INameableObject::iid, item.putVoid());
            names += item ? item->GetName()->narrow() : "?";
        }
        return names;
    }
    // Counts by undoing, so the container is changed back as a side effect. It stops at the first
    // step with another name and leaves that one in place, because the name is read before Undo is
    // called.
    int UndoSteps(const char *name)
    {
        int steps = 0;
        ORX::String undo;
        while (history->CanUndo() == S_OK && history->GetUndoName(&undo) == S_OK && undo.narrow() == name &&
               history->Undo() == S_OK)
            ++steps;
        return steps;
    }

    // Declared before history, so that the reference to the history is released before the show is
    // destroyed.
    DialogShow show;
    COMPtr<IUndoHistory> history;
};

QWidget *Labels(OrganizerDialog &dialog)
{
    return dialog.Grid().GetRowPane()->GetWidget();
}
// A point on the row's label: in its top third (0), middle (1) or bottom third (2).
QPoint RowPoint(OrganizerDialog &dialog, int row, int third)
{
    // The height and the y come from the grid pane, while the clicks go to the label pane, so this
    // relies on the rows of both lying level. With a row height of 18, the three points are 1, 9
    // and 16 pixels below the top of the row.
    const NKGrid::GridPane &pane = *dialog.Grid().GetPane();
    const int height = pane.GetRowHeight();
    const int y = third == 0 ? 1 : third == 1 ? height / 2 : height - 2;
    return QPoint(5, pane.RowToClientY(row) + y);
}
std::string Shown(OrganizerDialog &dialog)
{
    std::string names;
    for (int row = 0; row < dialog.Data().GetNumRows(); ++row)
    {
        // Handed out without a reference: the use is bracketed, as the grid brackets it.
        NKGrid::CellData *cell = dialog.Data().GetCellData(OrganizerId::NameColumn, row);
        if (cell)
            cell->AddRef();
        // The cast gives null both for a null cell and for one that holds no string, and either
        // shows as "?".
        auto *text = dynamic_cast<NKGrid::CellStringData *>(cell);
        names += text ? text->GetString().narrow() : "?";
        if (cell)
            cell->Release();
    }
    return names;
}

enum Act
{
    kClick,
    kCtrlClick,
    kDrag,
};
// Rows count from 0 and mean the position at the time of the step, after any earlier drags.
struct Step
{
    Act act;
    int row;
    // For a drag: the target row and the third of its label the drop lands on.
    int onto = 0;
    int third = 0;
};

// A drag starts on the middle of its row and moves the whole selection, so the rows have to be
// selected by earlier clicks. The move event comes between press and release, as in a drag by
// hand.
void Work(OrganizerDialog &dialog, const Step &step)
{
    QWidget *labels = Labels(dialog);
    switch (step.act)
    {
    case kClick:
        QTest::mouseClick(labels, Qt::LeftButton, {}, RowPoint(dialog, step.row, 1));
        break;
    case kCtrlClick:
        QTest::mouseClick(labels, Qt::LeftButton, Qt::ControlModifier, RowPoint(dialog, step.row, 1));
        break;
    case kDrag:
        QTest::mousePress(labels, Qt::LeftButton, {}, RowPoint(dialog, step.row, 1));
        QTest::mouseMove(labels, RowPoint(dialog, step.onto, step.third));
        QTest::mouseRelease(labels, Qt::LeftButton, {}, RowPoint(dialog, step.onto, step.third));
        break;
    }
}

TEST_F(OrganizerDialogTest, OkReordersTheContainerAsOneUndoStepAndCancelLeavesIt)
{
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        bool ok;
        // Entry i is the original index of the row now in place i: {0, 2, 4, 1, 3} reads A, C, E,
        // B, D. For Cancel it is the order in the dialog just before it closes, not the
        // container's.
        std::vector<std::uint32_t> order;
        const char *names;
        const char *picture;
    };
    // The case names count rows from 1, the steps from 0. A drop on the top or middle third goes
    // before the target row, one on the bottom third after it. In the Cancel case the first drag
    // gives E A B C D; row 2 is then B, and dropping it below row 4 gives E A C D B.
    const Case cases[] = {
        {"rows 2 and 4 dropped after the last",
         {{kClick, 1}, {kCtrlClick, 3}, {kDrag, 1, 4, 2}},
         true,
         {0, 2, 4, 1, 3},
         "ACEBD",
         "organize.png"},
        {"row 5 dropped above the first",
         {{kClick, 4}, {kDrag, 4, 0, 0}},
         true,
         {4, 0, 1, 2, 3},
         "EABCD",
         nullptr},
        {"rows 1 and 2 dropped onto row 2",
         {{kClick, 0}, {kCtrlClick, 1}, {kDrag, 0, 1, 0}},
         true,
         {0, 1, 2, 3, 4},
         "ABCDE",
         nullptr},
        {"row 1 dropped in the middle of row 3",
         {{kClick, 0}, {kDrag, 0, 2, 1}},
         true,
         {1, 0, 2, 3, 4},
         "BACDE",
         nullptr},
        {"OK without moving", {}, true, {0, 1, 2, 3, 4}, "ABCDE", nullptr},
        {"Cancel after two drags",
         {{kClick, 4}, {kDrag, 4, 0, 0}, {kClick, 2}, {kDrag, 2, 4, 2}},
         false,
         {4, 0, 2, 3, 1},
         "ABCDE",
         nullptr},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&](TDialog &base) {
            // Not checked at run time; it holds because RunOrganizerDialog below opens this type
            // of dialog.
            auto &dialog = static_cast<OrganizerDialog &>(base);
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            EXPECT_EQ(dialog.GetCaption(), "Organize Effects") << c.name;
            EXPECT_EQ(Shown(dialog), "ABCDE") << c.name;
            for (const Step &step : c.steps)
                Work(dialog, step);
            EXPECT_EQ(dialog.Data().Order(), c.order) << c.name;
            EXPECT_EQ(Names(), "ABCDE") << c.name << ": nothing changes before OK";
            if (c.picture)
            {
                // Paints the grid now, so that the picture shows the rows after the last drag.
                UpdateWindow(dialog.Grid());
                EXPECT_TRUE(SavePicture(dialog, c.picture));
            }
            ClickButton(dialog, c.ok ? IDOK : IDCANCEL);
        });
        RunOrganizerDialog(&owner, ORX::String("Organize Effects"), show.Effects(), show.show.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(Names(), c.names) << c.name;
        // OK records a step even when the order has not changed, as in the case without any moves.
        // The call also undoes it, which the checks below build on.
        EXPECT_EQ(UndoSteps("Organize"), c.ok ? 1 : 0) << c.name;
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        EXPECT_EQ(Names(), "ABCDE") << c.name << ": undone";
        if (c.ok)
        {
            ASSERT_EQ(history->Redo(), S_OK) << c.name;
            EXPECT_EQ(Names(), c.names) << c.name << ": redone";
            // Brings back "ABCDE" for the next case; the Clear below then removes the step that
            // could still be redone.
            history->Undo();
        }
        history->Clear();
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// The program's opener, as the explorer's Organize items reach it, runs the dialog over the show.
TEST_F(OrganizerDialogTest, TheProgramsOpenerRunsTheDialogOverTheShow)
{
    const OperatorWindowOpeners openers = ShowWindowOpeners();
    ASSERT_TRUE(openers.organize);
    script.WorkDialog([&](TDialog &base) {
        auto &dialog = static_cast<OrganizerDialog &>(base);
        ASSERT_TRUE(ShowAndActivate(dialog));
        EXPECT_EQ(dialog.GetCaption(), "Organize");
        Work(dialog, {kClick, 0});
        // Puts A below the last row, which gives "BCDEA".
        Work(dialog, {kDrag, 0, 4, 2});
        ClickButton(dialog, IDOK);
    });
    EXPECT_EQ(openers.organize(owner.GetHandle(), show.show.get(), ORX::String("Organize"), show.Effects()),
              S_OK);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Names(), "BCDEA");
    EXPECT_EQ(UndoSteps("Organize"), 1);
    EXPECT_EQ(Names(), "ABCDE");
    // No step is queued for this call, since it has to fail before a dialog opens.
    EXPECT_EQ(openers.organize(owner.GetHandle(), nullptr, ORX::String("Organize"), show.Effects()),
              E_INVALIDARG)
        << "no show";
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(OrganizerDialogTest, TheOrderMovesTheListedRowsBeforeThePosition)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> rows;
        // Counts in the rows as they stood before the move. For rows 1 and 3 at position 5, the
        // others keep their order as 0, 2, 4 and the moved ones follow. The position may be that
        // of a moved row itself: 0 and 1 at position 1 change nothing.
        long position;
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        {"rows 1 and 3 after the last", {1, 3}, 5, {0, 2, 4, 1, 3}},
        {"a negative position is the top", {2, 4}, -1, {2, 4, 0, 1, 3}},
        {"rows 0 and 1 onto 1", {0, 1}, 1, {0, 1, 2, 3, 4}},
        {"no rows", {}, 2, {0, 1, 2, 3, 4}},
        {"row 4 before row 1", {4}, 1, {0, 4, 1, 2, 3}},
        {"a position past the end is the end", {0}, 9, {1, 2, 3, 4, 0}},
    };
    for (const Case &c : cases)
    {
        // New data for each case, so each Move starts from the order 0 to 4.
        OrganizerData data(show.Effects());
        data.Move(c.rows, c.position);
        EXPECT_EQ(data.Order(), c.order) << c.name;
    }
}

TEST_F(OrganizerDialogTest, OneNameColumnThirtyTwoCharactersWideWithUnnumberedRowLabels)
{
    script.WorkDialog([&](TDialog &base) {
        auto &dialog = static_cast<OrganizerDialog &>(base);
        ASSERT_TRUE(ShowAndActivate(dialog));
        OrganizerGrid &grid = dialog.Grid();
        EXPECT_TRUE(grid.IsRowPaneShown());
        EXPECT_FALSE(grid.GetDrawRowNumbers());
        EXPECT_EQ(grid.GetPane()->GetNumColumns(), 1);
        const NKGrid::GridColumn *column = grid.GetColumn(OrganizerId::NameColumn);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetTitle().narrow(), "Name");
        // The bitmap only gives the memory DC something to select; nothing is drawn. The DC
        // measures an "x" in the grid's own font, so if that is 7 pixels wide, the column has to
        // be 224.
        TBitmap bitmap(1, 1);
        TMemoryDC dc(bitmap);
        dc.SelectObject(grid.GetGridFont());
        EXPECT_EQ(column->GetWidth(), 32 * dc.GetTextExtent(ORX::String("x")).cx);
        ClickButton(dialog, IDCANCEL);
    });
    RunOrganizerDialog(&owner, ORX::String("Organize"), show.Effects(), show.show.get());
    EXPECT_TRUE(script.Finished());
}

} // namespace
