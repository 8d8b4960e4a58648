// The channel organizer as the operator meets it, over a show with five dimmers on channels 1 to 5: rows
// selected by clicks on their labels, Insert answered in the number prompt, Delete, and rows dragged by
// their labels onto another row; OK hands the new numbering to the show as one undo step.

#include "kscore/dialogs/ChannelOrganizerDialog.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/MimicTestSupport.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kU = ChannelOrganizerRow::kUnused;

// Gives each test a fresh show with five patched channels and keeps their ids in the original
// order, so an expected numbering can be written as 1 to 5 and compared with the dialog's rows or
// the show's map. Channel indexes in the code are zero-based, the numbers in the expectations
// one-based.
class ChannelOrganizerTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        LightingEngine *engine = show->GetLightingEngine();
        for (DWORD channel = 0; channel < 5; ++channel)
        {
            lights.emplace_back(new PatchedCompartment(mimictest::Dimmer(), 40 + channel));
            ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
        }
        engine->Edits().RebuildChannelLayout();
        // Read once, before any edit: these ids stay the reference for the whole test, whatever
        // numbers the channels get later.
        for (DWORD channel = 0; channel < 5; ++channel)
            ids.push_back(show->GetChannelMap()->GetChannel(channel)->GetId());
        // Drops whatever the setup recorded, so the undo checks see only steps made through the
        // dialog.
        History()->Clear();
    }
    void TearDown() override { Shutdown(); }

    COMPtr<IUndoHistory> History() { return QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show)); }
    // The ids of the show's channels by number, kU where a number has none; letters stand for the first
    // five channels' ids in tests' expectations.
    std::vector<DWORD> ShowOrder()
    {
        // Gaps stay in the list at their own position, so a channel that moved to a wrong number
        // can't pass as correct.
        std::vector<DWORD> order;
        IChannelMap *map = show->GetChannelMap();
        for (DWORD channel = 0; channel < map->GetChannelCount(); ++channel)
            order.push_back(map->GetChannel(channel) ? map->GetChannel(channel)->GetId() : kU);
        return order;
    }
    // Channel numbers (1..5, 0 for unused) as ids.
    std::vector<DWORD> Ids(const std::vector<int> &numbers)
    {
        // For example {1, 0, 2} becomes the first id, kU, the second id. A number above 5 would
        // index past the end of ids.
        std::vector<DWORD> out;
        for (int number : numbers)
            out.push_back(number == 0 ? kU : ids[static_cast<std::size_t>(number - 1)]);
        return out;
    }
    // Counts by undoing: each step on top of the history that bears this name is undone, until
    // another name, an empty history or a failure ends the loop. The show is therefore changed by
    // the call, and anything to be checked about the edited state must be read before it.
    static int UndoCount(IUndoHistory *history, const char *name)
    {
        int steps = 0;
        ORX::String undo;
        while (history->CanUndo() == S_OK && history->GetUndoName(&undo) == S_OK && undo.narrow() == name &&
               history->Undo() == S_OK)
            ++steps;
        return steps;
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<DWORD> ids;
};

// The grid's row labels and where a row sits on them.
QWidget *Labels(ChannelOrganizerDialog &dialog)
{
    return dialog.Grid().GetRowPane()->GetWidget();
}
// Gives a point in the labels' widget from the cell pane's row position, relying on both panes
// lining up. The third chooses the height within the row: with rows 18 high, 0 lands 1 pixel below
// the row's top and 1 lands 7 below it.
QPoint RowPoint(ChannelOrganizerDialog &dialog, int row, int third = 1)
{
    const NKGrid::GridPane &pane = *dialog.Grid().GetPane();
    return QPoint(5, pane.RowToClientY(row) + third * pane.GetRowHeight() / 3 + 1);
}
void ClickRow(ChannelOrganizerDialog &dialog, int row, Qt::KeyboardModifiers keys = {})
{
    QTest::mouseClick(Labels(dialog), Qt::LeftButton, keys, RowPoint(dialog, row));
}
// Pressed on the row's label and dropped at the top third of the target row's.
void DragRow(ChannelOrganizerDialog &dialog, int row, int onto)
{
    QWidget *labels = Labels(dialog);
    QTest::mousePress(labels, Qt::LeftButton, {}, RowPoint(dialog, row));
    QTest::mouseMove(labels, RowPoint(dialog, onto, 0));
    QTest::mouseRelease(labels, Qt::LeftButton, {}, RowPoint(dialog, onto, 0));
}

// Each case edits the dialog's own rows, checks them before OK, then checks the show after OK and
// once more after undo. All cases share one show, so each must leave it in the original numbering.
TEST_F(ChannelOrganizerTest, OkHandsTheEditedNumberingToTheShowAsOneUndoStep)
{
    enum Act
    {
        kClick,
        kShiftClick,
        kInsert,
        kDelete,
        kDrag,
    };
    // Rows are zero-based. The value is the number typed into the prompt for an insert and the
    // target row for a drag; the other acts ignore it. An insert also ignores the row, as it works
    // on the selection made by an earlier click.
    struct Step
    {
        Act act;
        int row;
        int value;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        // Channel numbers before the edit (0 unused), by new number.
        std::vector<int> rows;
        const char *picture;
    };
    // Inserted rows go in before the selected one: 2 at row index 2 gives 1, 2, 0, 0, 3, 4, 5. A
    // drag also lands before its target but leaves unused rows where the channels were: 5 dropped
    // on row index 1 gives 1, 5, 2, 3, 4, 0, and 1 and 2 dropped on row index 4 give 0, 0, 3, 4,
    // 1, 2, 5.
    const Case cases[] = {
        {"inserting 2 at 3",
         {{kClick, 2, 0}, {kInsert, 0, 2}},
         {1, 2, 0, 0, 3, 4, 5},
         "ChannelOrganizer.png"},
        {"dragging 5 onto 2", {{kClick, 4, 0}, {kDrag, 4, 1}}, {1, 5, 2, 3, 4, 0}, nullptr},
        {"dragging 1 and 2 below 4",
         {{kClick, 0, 0}, {kShiftClick, 1, 0}, {kDrag, 0, 4}},
         {0, 0, 3, 4, 1, 2, 5},
         nullptr},
        {"inserted rows deleted again",
         {{kClick, 1, 0}, {kInsert, 0, 3}, {kClick, 1, 0}, {kShiftClick, 3, 0}, {kDelete, 0, 0}},
         {1, 2, 3, 4, 5},
         nullptr},
        {"one of two inserted rows deleted",
         {{kClick, 0, 0}, {kInsert, 0, 2}, {kClick, 0, 0}, {kDelete, 0, 0}},
         {0, 1, 2, 3, 4, 5},
         nullptr},
        {"nothing changed", {}, {1, 2, 3, 4, 5}, nullptr},
    };
    for (const Case &c : cases)
    {
        // Registered before the dialog is run below, since the steps have to happen while it is
        // open.
        script.WorkDialog([&](TDialog &base) {
            auto &dialog = static_cast<ChannelOrganizerDialog &>(base);
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            ASSERT_EQ(dialog.Data().GetNumRows(), 5) << c.name;
            for (const Step &step : c.steps)
                switch (step.act)
                {
                case kClick:
                    ClickRow(dialog, step.row);
                    break;
                case kShiftClick:
                    ClickRow(dialog, step.row, Qt::ShiftModifier);
                    break;
                case kInsert:
                    // The prompt's handler has to be in place before the click on Insert, which
                    // brings the prompt up.
                    script.WorkDialog([&step](TDialog &prompt) {
                        ASSERT_TRUE(ShowAndActivate(prompt));
                        ASSERT_TRUE(
                            TypeInto(prompt, TextStringDialogId::Answer, std::to_string(step.value).c_str()));
                        ClickButton(prompt, IDOK);
                    });
                    ClickButton(dialog, ChannelOrganizerId::Insert);
                    break;
                case kDelete:
                    ClickButton(dialog, ChannelOrganizerId::Delete);
                    break;
                case kDrag:
                    DragRow(dialog, step.row, step.value);
                    break;
                }
            // The dialog's rows still include unused ones at the end, so this compares the full
            // list, before the trimming below.
            EXPECT_EQ(dialog.Data().Order(), Ids(c.rows)) << c.name;
            if (c.picture)
            {
                UpdateWindow(dialog.Grid());
                EXPECT_TRUE(SavePicture(dialog, c.picture));
            }
            ClickButton(dialog, IDOK);
        });
        RunChannelOrganizerDialog(&owner, show);
        std::vector<DWORD> expected = Ids(c.rows);
        // The show keeps no number past its last channel.
        while (!expected.empty() && expected.back() == kU)
            expected.pop_back();
        // Trimmed like the expectation, so unused numbers at the end count on neither side: 1, 5,
        // 2, 3, 4, 0 is compared as 1, 5, 2, 3, 4.
        std::vector<DWORD> numbered = ShowOrder();
        while (!numbered.empty() && numbered.back() == kU)
            numbered.pop_back();
        EXPECT_EQ(numbered, expected) << c.name;
        // OK that leaves the numbering as it was makes no step.
        EXPECT_EQ(UndoCount(History().get(), "Organize channels"), expected == Ids({1, 2, 3, 4, 5}) ? 0 : 1)
            << c.name;
        EXPECT_EQ(ShowOrder(), Ids({1, 2, 3, 4, 5})) << c.name << ": undone";
        // Starts the next case with an empty history on the same show.
        History()->Clear();
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// Covers three refusals, each answered with a message box, and then Cancel after a real change to
// the rows. Neither the show's numbering nor its undo history may be touched by any of it.
TEST_F(ChannelOrganizerTest, RefusedEditsTellWhyAndCancelLeavesTheShow)
{
    struct Case
    {
        const char *name;
        // Zero-based rows, each clicked without a modifier key; {1} is the row of channel 2.
        std::vector<int> selected;
        int button;
        const char *message;
    };
    const Case cases[] = {
        {"insert without a selected row",
         {},
         ChannelOrganizerId::Insert,
         "Please select a point to insert channels"},
        {"delete of a used channel",
         {1},
         ChannelOrganizerId::Delete,
         "The channel organizer can only remove unused channels, please delete the fixtures on the channel "
         "first"},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&](TDialog &base) {
            auto &dialog = static_cast<ChannelOrganizerDialog &>(base);
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            for (int row : c.selected)
                ClickRow(dialog, row);
            // The answer is set up ahead of the click that raises the message.
            script.AnswerMessageBox(IDOK);
            ClickButton(dialog, c.button);
            EXPECT_EQ(dialog.Data().Order(), Ids({1, 2, 3, 4, 5})) << c.name;
            ClickButton(dialog, IDCANCEL);
        });
        RunChannelOrganizerDialog(&owner, show);
        ASSERT_FALSE(script.MessageBoxes().empty()) << c.name;
        // The script keeps the boxes of earlier cases, so the latest one belongs to this case.
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message) << c.name;
        EXPECT_EQ(script.MessageBoxes().back().caption.narrow(), "Kestrane") << c.name;
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.name;
    }
    // A mixed selection removes nothing either; changes then Cancel reach nothing.
    script.WorkDialog([&](TDialog &base) {
        auto &dialog = static_cast<ChannelOrganizerDialog &>(base);
        ASSERT_TRUE(ShowAndActivate(dialog));
        // One row inserted at the top gives 0, 1, 2, 3, 4, 5. Selecting the first two rows then
        // takes in an unused row and channel 1, and the refusal must keep even the unused one.
        ClickRow(dialog, 0);
        script.WorkDialog([](TDialog &prompt) {
            ASSERT_TRUE(ShowAndActivate(prompt));
            ASSERT_TRUE(TypeInto(prompt, TextStringDialogId::Answer, "1"));
            ClickButton(prompt, IDOK);
        });
        ClickButton(dialog, ChannelOrganizerId::Insert);
        ClickRow(dialog, 0);
        ClickRow(dialog, 1, Qt::ShiftModifier);
        script.AnswerMessageBox(IDOK);
        ClickButton(dialog, ChannelOrganizerId::Delete);
        EXPECT_EQ(dialog.Data().Order(), Ids({0, 1, 2, 3, 4, 5}));
        // Unused rows are painted light grey, used ones not, selected or not.
        UpdateWindow(dialog.Grid());
        const QImage cells = dialog.Grid().GetPane()->GetWidget()->grab().toImage();
        const NKGrid::GridPane &pane = *dialog.Grid().GetPane();
        // Samples a point 20 pixels into the third column, halfway down the row. Rows 0 and 1 are
        // both still selected here, so the two colours differ by use alone.
        const int x = dialog.Grid().GetColumnWidth(0) + dialog.Grid().GetColumnWidth(1) + 20;
        const int half = pane.GetRowHeight() / 2;
        EXPECT_EQ(QColor(cells.pixel(x, pane.RowToClientY(0) + half)), QColor(230, 230, 230));
        EXPECT_NE(QColor(cells.pixel(x, pane.RowToClientY(1) + half)), QColor(230, 230, 230));
        ClickButton(dialog, IDCANCEL);
    });
    RunChannelOrganizerDialog(&owner, show);
    // Two from the cases above and one from the mixed selection.
    EXPECT_EQ(script.MessageBoxes().size(), 3u);
    EXPECT_EQ(ShowOrder(), Ids({1, 2, 3, 4, 5}));
    EXPECT_EQ(History()->CanUndo(), S_FALSE);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// Goes through the document's command handler instead of calling the dialog's function, which
// checks that the installed openers connect the command to this dialog.
TEST_F(ChannelOrganizerTest, TheShowsOrganizeChannelsCommandOpensIt)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    // Stays empty if the command opens nothing, so the comparison at the end fails in that case
    // too.
    std::string caption;
    script.WorkDialog([&caption](TDialog &dialog) {
        caption = dialog.GetResource().caption;
        ClickButton(dialog, IDOK);
    });
    QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
        ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::OrganizeChannels));
    EXPECT_EQ(caption, "Channel Organizer");
    EXPECT_EQ(UndoCount(History().get(), "Organize channels"), 0) << "OK without a move makes no step";
}

} // namespace
