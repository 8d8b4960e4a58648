// The renumbering and submaster-page dialogs as their user meets them: a direction clicked, numbers
// typed, a page picked from the list; what each answers on OK and that Cancel answers nothing.

#include "kscore/dialogs/LoadSubPageDlg.h"
#include "kscore/dialogs/RenumberFixturesDlg.h"
#include "kscore/engine/LightingEngine.h"
#include "tests/common/RealFramework.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {
using RenumberAndLoadPageOnScreen = DialogTest;

// Each case loads its work into the script first. RunRenumberFixturesDlg then opens the modal
// dialog, the work runs inside it, and the settings are compared once the call has returned.
TEST_F(RenumberAndLoadPageOnScreen, RenumberAnswersTheDirectionFirstNumberAndStepOnOkOnly)
{
    struct Case
    {
        const char *name;
        // Zero means no radio button is clicked, so the direction the dialog opens with, left to
        // right, is the one answered.
        int direction;
        // Null leaves the field at the "1" it opens with; the same goes for step.
        const char *start;
        const char *step;
        int button;
        // In the order direction, first number, step. The direction answered is a number from 1 to
        // 4 (left to right 1, right to left 2, top to bottom 3, bottom to top 4).
        RenumberSettings expected;
    };
    // The third case starts at 9999, the highest number accepted, with a step of 2. OK still takes
    // it, so the limit applies to the typed number and not to the numbers that would follow from
    // it.
    const Case cases[] = {
        {"defaults", 0, nullptr, nullptr, IDOK, {1, 1, 1}},
        {"bottom to top from 101 by 10", RenumberDialogId::BottomToTop, "101", "10", IDOK, {4, 101, 10}},
        {"right to left", RenumberDialogId::RightToLeft, "9999", "2", IDOK, {2, 9999, 2}},
        {"top to bottom", RenumberDialogId::TopToBottom, nullptr, "5", IDOK, {3, 1, 5}},
        {"cancel", RenumberDialogId::BottomToTop, "50", "3", IDCANCEL, {7, 7, 7}},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        // This only hands the work over; it runs during the RunRenumberFixturesDlg call below, so
        // it has to be set before that call. Capturing c by reference holds because the dialog has
        // closed before the loop moves on.
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            EXPECT_EQ(dialog.GetResource().caption, std::string("Re-number Fixtures"));
            EXPECT_EQ(dialog.IsDlgButtonChecked(RenumberDialogId::LeftToRight), BST_CHECKED);
            // The fields open at 1 although the settings passed in hold 7, so the caller's values
            // are not used as starting values.
            EXPECT_EQ(dialog.GetDlgItemText(RenumberDialogId::Start).narrow(), "1");
            EXPECT_EQ(dialog.GetDlgItemText(RenumberDialogId::Step).narrow(), "1");
            if (c.direction)
                Click(dialog, c.direction);
            if (c.start)
            {
                EXPECT_TRUE(TypeInto(dialog, RenumberDialogId::Start, c.start));
            }
            if (c.step)
            {
                EXPECT_TRUE(TypeInto(dialog, RenumberDialogId::Step, c.step));
            }
            // The cancel case picks bottom to top as well, so the button is tested too and the
            // picture is taken in one case alone.
            if (c.direction == RenumberDialogId::BottomToTop && c.button == IDOK)
            {
                EXPECT_TRUE(SavePicture(dialog, "renumber-fixtures"));
            }
            Click(dialog, c.button);
        });
        // Seven is no direction and no default, so a 7 left in a field afterwards shows that the
        // dialog wrote nothing there, as Cancel requires.
        RenumberSettings settings{7, 7, 7};
        EXPECT_EQ(RunRenumberFixturesDlg(&owner, &settings), c.button == IDOK) << c.name;
        EXPECT_EQ(settings.direction, c.expected.direction) << c.name;
        EXPECT_EQ(settings.firstNumber, c.expected.firstNumber) << c.name;
        EXPECT_EQ(settings.step, c.expected.step) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// A refused number must bring the message and leave the dialog open. The work therefore presses
// OK, checks that the dialog is still running, and leaves with Cancel, which makes the call answer
// false.
TEST_F(RenumberAndLoadPageOnScreen, RenumberRefusesNumbersOutsideOneTo9999)
{
    struct Case
    {
        int id;
        const char *typed;
    };
    // 0 and 10000 lie just outside the two ends of the range. An empty field is refused with the
    // same message as a number out of range.
    const Case cases[] = {{RenumberDialogId::Start, "0"},
                          {RenumberDialogId::Start, "10000"},
                          {RenumberDialogId::Step, "0"},
                          {RenumberDialogId::Step, ""}};
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            EXPECT_TRUE(TypeInto(dialog, c.id, c.typed));
            Click(dialog, IDOK);
            EXPECT_FALSE(dialog.IsModalEnded()) << c.typed;
            Click(dialog, IDCANCEL);
        });
        // The message box comes up while OK is being handled inside the dialog, so its answer has
        // to be in place before the dialog is run.
        script.AnswerMessageBox(IDOK);
        RenumberSettings settings;
        EXPECT_FALSE(RunRenumberFixturesDlg(&owner, &settings)) << c.typed;
        // Stops the test here when no box was shown, since back() on an empty list is undefined.
        ASSERT_FALSE(script.MessageBoxes().empty());
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(), "Value not in range 1 to 9999.") << c.typed;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(RenumberAndLoadPageOnScreen, LoadSubpageOffersNoneAndThePagesSortedAndAnswersTheChosenName)
{
    // The engine's containers come from the framework.
    ASSERT_TRUE(EnsureRealFramework());
    LightingEngine engine;
    IContainer *pages = engine.Pages().GetSubmasterPageContainer();
    ASSERT_NE(pages, nullptr);
    // The names are added out of alphabetical order, so the sorted list expected below cannot come
    // from the order of creation.
    COMPtr<IAction> add = engine.Pages().CreateSubmasterPagesAction({"Warm", "Blues", "Ambers"});
    SHORT flags = 0;
    ASSERT_EQ(add->Execute(&flags), S_OK);
    struct Case
    {
        const char *name;
        // The list opens with nothing selected (index -1), so n presses of Down reach entry n - 1:
        // one press gives "<None>", two give "Ambers", four give "Warm".
        int downs;
        const char *typed;
        int button;
        const char *answer;
    };
    // Choosing "<None>" answers that very text, while OK with nothing chosen answers an empty
    // string; callers can tell the two apart. Typed text that was not picked from the list also
    // answers empty.
    const Case cases[] = {
        {"the first page", 2, nullptr, IDOK, "Ambers"},  {"the second page", 3, nullptr, IDOK, "Blues"},
        {"<None>", 1, nullptr, IDOK, "<None>"},          {"nothing chosen", 0, nullptr, IDOK, ""},
        {"typed and not chosen", 0, "Greens", IDOK, ""}, {"cancel", 4, nullptr, IDCANCEL, "unchanged"},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            auto *list = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(LoadSubPageDialogId::Pages));
            ASSERT_NE(list, nullptr);
            std::vector<std::string> shown;
            for (int i = 0; i < list->count(); ++i)
                shown.push_back(list->itemText(i).toStdString());
            EXPECT_EQ(shown, (std::vector<std::string>{"<None>", "Ambers", "Blues", "Warm"})) << c.name;
            EXPECT_EQ(list->currentIndex(), -1) << c.name;
            if (c.downs)
            {
                EXPECT_TRUE(PressDown(dialog, LoadSubPageDialogId::Pages, c.downs));
            }
            if (c.typed)
            {
                EXPECT_TRUE(TypeInto(dialog, LoadSubPageDialogId::Pages, c.typed));
            }
            if (c.downs == 2)
            {
                EXPECT_TRUE(SavePicture(dialog, "load-subpage"));
            }
            Click(dialog, c.button);
        });
        // A starting text that is neither empty nor a page name separates Cancel, which leaves it
        // alone, from OK with nothing chosen, which empties it.
        ORX::String name("unchanged");
        EXPECT_EQ(RunLoadSubPageDlg(&owner, pages, &name), c.button == IDOK) << c.name;
        EXPECT_EQ(name.narrow(), c.answer) << c.name;
    }
    // The dialogs read the pages through a plain pointer obtained from the engine, so the engine
    // is shut down after the last of them has closed.
    engine.Shutdown();
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
