// The "Cue" and "Actions" pages of a cue's property sheet as the user meets them: opened by the cue, read,
// typed into and clicked on the X server; Cancel puts everything back and OK is one undo step.

#include "host/macros/MacroSystemUI.h"
#include "host/macros/MessageEditor.h"
#include "host/macros/windows/EditActionDialog.h"
#include "host/macros/windows/MacroViewClass.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/document/cues/pages/CueActionsPage.h"
#include "kscore/document/cues/pages/CuePropertiesPage.h"
#include "kscore/document/cues/pages/CueSheet.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "tests/kscore/dialogs/MacroWindowClasses.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/BinStruct.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace CueId = CuePageId;

// A macro of the host's own steps: a five-second wait, then a message box.
COMPtr<IMacro> WaitThenMessage()
{
    COMPtr<IStandardMsgEditor> editor = ProcessMessageEditor();
    COMPtr<IMacro> macro;
    TestFramework()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
    // Field 0 of the wait record is a double in seconds; the macro view later shows this 5 as
    // 0:00:05.00.
    BinStruct wait(MacroStepRecord::Wait);
    wait.SetDouble(0, 5);
    BinStruct message(MacroStepRecord::MessageBox);
    message.SetString(0, ORX::String("Lamp check"));
    // The order of the pairs is the order of the steps in the macro, and the tests that read the
    // view's rows rely on it: wait in row 0, message in row 1.
    for (const auto &[id, record] :
         {std::pair{MacroStepId::Wait, &wait}, std::pair{MacroStepId::MessageBox, &message}})
    {
        COMPtr<IMessage> step;
        GetStandardMsgFactory()->CreateMessage(id, 0x2, 0, 0, nullptr, record->Data(), step.put());
        // A step that could not be created is left out here without failing; the row count
        // asserted by the test that uses this macro would then be short.
        if (list && step)
            list->Add(step.get());
    }
    return macro;
}

// Fixture with a show holding one cue, Q1 "Sunrise", and an undo history cleared before each test
// body. Open shows the cue's real property sheet and runs the test's work inside it; afterwards
// the tests read the cue and the history directly to see what OK or Cancel left behind.
class CuePagesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The cue opens its sheet through an installed opener that outlives the fixture, so
        // TearDown replaces it with an empty one.
        InstallCuePropertySheet();
        ASSERT_EQ(show.cueClass->CreateCue(show.show.get(), made.put()), S_OK);
        // A plain pointer to the object that made keeps alive; it must not be used after made is
        // released.
        cue = static_cast<SceneCue *>(made.get());
        // Cue numbers are held in hundredths: 100 is shown as Q1, and Q5.5 is 550.
        cue->Information()->SetNumber(100);
        cue->Information()->SetName(u"Sunrise");
        ASSERT_EQ(show.document->GetUndoHistory(history.put()), S_OK);
        // Creating and naming the cue must not count as undo steps, since the tests take whatever
        // CanUndo reports as the sheet's doing.
        history->Clear();
    }
    void TearDown() override { SetCuePropertySheetOpener({}); }

    // Opens the cue's sheet as the cue list does; the work runs while it is shown.
    void Open(std::function<void(KSPropertySheet &sheet, TDialog &cuePage)> work)
    {
        // Queued before ShowProperties, which does not return until the sheet has ended. That is
        // also why work can be captured by reference.
        script.WorkDialog([&work](TDialog &dialog) {
            // The cast is to a reference, so a dialog of another type throws std::bad_cast instead
            // of yielding null.
            auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet));
            // Checked before the work runs, because the tests index the pages by position: 0 is
            // Cue and 1 is Actions.
            ASSERT_EQ(sheet.GetPages().size(), 4u) << "Cue, Actions, Scene and Effects";
            work(sheet, *sheet.GetPages()[0]);
        });
        EXPECT_EQ(static_cast<ICue *>(cue)->ShowProperties(owner.GetHandle(), show.show.get()), S_OK);
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    }

    // Reads a combo box's current entry or a line edit's text. The id must name one of these two
    // kinds of control.
    static std::string Text(TDialog &page, int id)
    {
        QWidget *item = page.GetDlgItemWidget(id);
        if (auto *combo = qobject_cast<QComboBox *>(item))
            return combo->currentText().toStdString();
        return qobject_cast<QLineEdit *>(item)->text().toStdString();
    }
    static bool Enabled(TDialog &page, int id) { return page.GetDlgItemWidget(id)->isEnabled(); }
    static bool Checked(TDialog &page, int id)
    {
        return qobject_cast<QCheckBox *>(page.GetDlgItemWidget(id))->isChecked();
    }
    // Picks the link-to entry with the keyboard, as the user does.
    static void ChooseLinkTo(TDialog &page, int index)
    {
        ASSERT_TRUE(FocusItem(page, CueId::LinkTo));
        // One key press is enough because the tests use just two entries, Next Cue at 0 and
        // Specified Cue at 1. The press moves from one to the other, and the index is then
        // checked.
        ASSERT_TRUE(Strike({Press(index == 0 ? Qt::Key_Up : Qt::Key_Down)}));
        ASSERT_EQ(qobject_cast<QComboBox *>(page.GetDlgItemWidget(CueId::LinkTo))->currentIndex(), index);
    }
    static void ClickCheckBox(TDialog &page, int id)
    {
        QWidget *box = page.GetDlgItemWidget(id);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    }
    static void ClickTab(KSPropertySheet &sheet, int index)
    {
        auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // Confirms that the click really turned the page, since callers go on to use controls of
        // the page they asked for.
        ASSERT_EQ(sheet.GetCurrentPage(), index);
    }
    // Reads the name from the cue itself, not from the edit, so a test can tell what has reached
    // the cue while the sheet is still open.
    std::string Name()
    {
        ORX::String name;
        cue->Information()->GetName(&name);
        return name.narrow();
    }
    std::string UndoName()
    {
        ORX::String name;
        // An empty string stands for nothing to undo, so comparing with an expected step name
        // fails plainly in that case.
        return history->CanUndo() == S_OK && history->GetUndoName(&name) == S_OK ? name.narrow()
                                                                                 : std::string();
    }

    // Declared first and therefore destroyed last: the history and the cue are released while the
    // show still exists.
    DialogShow show;
    COMPtr<ICue> made;
    SceneCue *cue = nullptr;
    COMPtr<IUndoHistory> history;
};

TEST_F(CuePagesTest, ANewCuesPageShowsNoPageTheNextCueAndQ1WithTheFollowEditsDisabled)
{
    // Added before the sheet opens, so that the page's list can offer it.
    show.AddSubmasterPage("Act 2");
    Open([](KSPropertySheet &sheet, TDialog &page) {
        EXPECT_EQ(sheet.GetCaption(), "Q1 Properties");
        EXPECT_EQ(Text(page, CueId::Name), "Sunrise");
        EXPECT_EQ(Text(page, CueId::SubPage), "<None>");
        auto *pages = qobject_cast<QComboBox *>(page.GetDlgItemWidget(CueId::SubPage));
        EXPECT_EQ(pages->itemText(0).toStdString(), "<None>") << "the list sorts itself";
        // findText returns -1 for a missing entry and index 0 is "<None>", so at least 1 means
        // both present and sorted after it.
        EXPECT_GE(pages->findText("Act 2"), 1) << "every submaster page of the show is offered";
        EXPECT_EQ(Text(page, CueId::LinkTo), "Next Cue");
        EXPECT_EQ(Text(page, CueId::CueNumber), "Q1");
        EXPECT_FALSE(Enabled(page, CueId::CueNumber)) << "the next cue needs no number";
        EXPECT_FALSE(Checked(page, CueId::AutoRun));
        EXPECT_FALSE(Enabled(page, CueId::LinkTime)) << "no time while the next cue is not run by itself";
        EXPECT_TRUE(SavePicture(sheet, "cue-page.png"));

        struct Step
        {
            const char *name;
            std::function<void()> act;
            bool cueNumber, linkTime;
        };
        // The steps build on each other, each starting from the state the last one left. The
        // number edit follows the link choice alone and the time edit follows Auto Run alone:
        // after the third step Next Cue is chosen with Auto Run still ticked, so the number is
        // disabled and the time stays enabled.
        const Step steps[] = {
            {"Specified Cue chosen", [&page] { ChooseLinkTo(page, 1); }, true, false},
            {"Auto Run Next ticked", [&page] { ClickCheckBox(page, CueId::AutoRun); }, true, true},
            {"Next Cue chosen again", [&page] { ChooseLinkTo(page, 0); }, false, true},
            {"Auto Run Next cleared", [&page] { ClickCheckBox(page, CueId::AutoRun); }, false, false},
        };
        for (const Step &step : steps)
        {
            step.act();
            EXPECT_EQ(Enabled(page, CueId::CueNumber), step.cueNumber) << step.name;
            EXPECT_EQ(Enabled(page, CueId::LinkTime), step.linkTime) << step.name;
        }

        ClickTab(sheet, 1);
        auto &actions = dynamic_cast<CueActionsPage &>(*sheet.GetPages()[1]);
        for (int which : {0, 1})
        {
            ASSERT_NE(actions.Site(which), nullptr);
            EXPECT_TRUE(actions.Site(which)->GetWidget()->isVisible()) << "site " << which;
            const int place = which == 0 ? CueActionsPageId::StartActions : CueActionsPageId::EndActions;
            // The page's resource holds a placeholder control for each action, and the site must
            // cover exactly its rectangle.
            EXPECT_EQ(actions.Site(which)->GetWidget()->geometry(),
                      actions.GetDlgItemWidget(place)->geometry())
                << "site " << which << " lies over its place";
        }
        EXPECT_TRUE(SavePicture(sheet, "cue-actions-page.png"));
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_NE(history->CanUndo(), S_OK) << "Cancel leaves no step";
}

// Leaving the edit writes the name to the cue while the sheet is still open, so Cancel has to put
// the old name back, not merely drop the typed text, and must leave no undo step.
TEST_F(CuePagesTest, CancelRestoresTheNameTheEditChangedAtOnce)
{
    Open([this](KSPropertySheet &sheet, TDialog &page) {
        ASSERT_TRUE(TypeInto(page, CueId::Name, "Sunset"));
        ASSERT_TRUE(LeaveField());
        EXPECT_EQ(Name(), "Sunset") << "the edit changes the cue when it is left";
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(Name(), "Sunrise");
    EXPECT_NE(history->CanUndo(), S_OK);
}

TEST_F(CuePagesTest, OkIsOneUndoStepOfEverythingThePageChanged)
{
    show.AddSubmasterPage("Act 2");
    Open([](KSPropertySheet &sheet, TDialog &page) {
        ASSERT_TRUE(TypeInto(page, CueId::Name, "Sunset"));
        ASSERT_TRUE(TypeInto(page, CueId::Prompt, "Wait for the bell"));
        ASSERT_TRUE(FocusItem(page, CueId::SubPage));
        // One press from "<None>" must land on "Act 2", the entry sorted next; the stored subPage
        // checks this below.
        ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
        // The order matters: the number edit is disabled until Specified Cue is chosen, and the
        // link time until Auto Run is ticked, so each choice comes before its typing.
        ChooseLinkTo(page, 1);
        ASSERT_TRUE(TypeInto(page, CueId::CueNumber, "Q5.5"));
        ClickCheckBox(page, CueId::AutoRun);
        ASSERT_TRUE(TypeInto(page, CueId::LinkTime, "2.5"));
        // Edits take effect when they are left, so the last one typed in is left before OK is
        // clicked.
        ASSERT_TRUE(LeaveField());
        ClickButton(sheet, IDOK);
    });
    const CueProperties after = CueProperties::Of(cue);
    EXPECT_EQ(after.name, "Sunset");
    EXPECT_EQ(after.prompt, "Wait for the bell");
    EXPECT_EQ(after.subPage, "Act 2");
    // Link choice 1 is Specified Cue, 550 is the typed Q5.5 in hundredths, and true is Auto Run.
    EXPECT_EQ(after.follow, (CueFollowAction{1, 550, true}));
    // The time is typed in seconds and held in thousandths: 2.5 becomes 2500.
    EXPECT_EQ(after.linkTime, 2500);
    EXPECT_EQ(UndoName(), "Modify cue properties");

    ASSERT_EQ(history->Undo(), S_OK);
    const CueProperties before = CueProperties::Of(cue);
    EXPECT_EQ(before.name, "Sunrise");
    EXPECT_EQ(before.prompt, "");
    EXPECT_EQ(before.subPage, "");
    EXPECT_EQ(before.follow, CueFollowAction());
    EXPECT_EQ(before.linkTime, 0);
    // A single Undo took back the name, prompt, page, link and time together, and nothing is left
    // beneath it.
    EXPECT_NE(history->CanUndo(), S_OK) << "one step";
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(CueProperties::Of(cue), after);
}

// OK records its step without looking for a difference, so the history gains an entry whose Undo
// leaves the cue as it was.
TEST_F(CuePagesTest, OkWithNothingChangedIsAStepThatChangesNothing)
{
    const CueProperties before = CueProperties::Of(cue);
    Open([](KSPropertySheet &sheet, TDialog &) { ClickButton(sheet, IDOK); });
    // "<None>", chosen for a cue without a page, keeps it without one.
    EXPECT_EQ(CueProperties::Of(cue), before);
    EXPECT_EQ(UndoName(), "Modify cue properties");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(CueProperties::Of(cue), before);
}

TEST_F(CuePagesTest, ChoosingNoneTakesTheCuesPageAway)
{
    show.AddSubmasterPage("Act 2");
    // Set on the cue directly, so the sheet opens with a page already chosen.
    cue->SetSubPage(u"Act 2");
    Open([](KSPropertySheet &sheet, TDialog &page) {
        EXPECT_EQ(Text(page, CueId::SubPage), "Act 2");
        ASSERT_TRUE(FocusItem(page, CueId::SubPage));
        // The first Up goes from "Act 2" towards the top; once "<None>" is reached a further Up
        // changes nothing, so the extra press does no harm.
        ASSERT_TRUE(Strike({Press(Qt::Key_Up), Press(Qt::Key_Up)}));
        EXPECT_EQ(Text(page, CueId::SubPage), "<None>");
        ClickButton(sheet, IDOK);
    });
    // "<None>" is only the list's text for no page; the cue holds an empty name.
    EXPECT_EQ(CueProperties::Of(cue).subPage, "");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(CueProperties::Of(cue).subPage, "Act 2");
}

TEST_F(CuePagesTest, TheActionsPageEditsCopiesAndOkStoresThemAsOneStep)
{
    // Taken before the sheet opens, so the macros being edited can be compared with the cue's own.
    const CueMacros present = CueMacros::Of(cue);
    Open([&present](KSPropertySheet &sheet, TDialog &) {
        ClickTab(sheet, 1);
        auto &actions = dynamic_cast<CueActionsPage &>(*sheet.GetPages()[1]);
        for (const auto &[edited, own] : {std::pair{actions.Edited().start.get(), present.start.get()},
                                          std::pair{actions.Edited().end.get(), present.end.get()}})
        {
            EXPECT_NE(edited, nullptr) << "an absent action gets an empty macro to edit";
            EXPECT_NE(edited, own) << "the page edits a copy";
        }
        ClickButton(sheet, IDOK);
    });
    // The copies hold no messages: storing them clears the actions, within the sheet's one step.
    const CueMacros stored = CueMacros::Of(cue);
    EXPECT_EQ(stored.start.get(), nullptr);
    EXPECT_EQ(stored.end.get(), nullptr);
    EXPECT_EQ(UndoName(), "Modify cue properties");
}

TEST_F(CuePagesTest, EachActionIsEditedInAMacroViewOfTheShowOverItsPlace)
{
    // Registered before the sheet opens, because each site is expected to host a window of this
    // class.
    RegisterMacroViewClass();
    COMPtr<IMacro> start = WaitThenMessage();
    // Only the start action is given, so one sheet shows both cases: a macro with steps and an
    // absent one.
    ASSERT_EQ(static_cast<ICue *>(cue)->SetMacros(start.get(), nullptr), S_OK);
    COMPtr<IDocument> document = QueryAs<IDocument>(show.show.get());
    ASSERT_TRUE(document);
    Open([&document](KSPropertySheet &sheet, TDialog &) {
        ClickTab(sheet, 1);
        auto &actions = dynamic_cast<CueActionsPage &>(*sheet.GetPages()[1]);
        // Indexed like the sites, start at 0 and end at 1, so each view can be matched with the
        // copy it must show.
        IMacro *edited[] = {actions.Edited().start.get(), actions.Edited().end.get()};
        for (int which : {0, 1})
        {
            WindowSite *site = actions.Site(which);
            ASSERT_NE(site, nullptr);
            // Null both for a site without a window and for a window of another class, so one
            // assertion covers the two.
            auto *window = dynamic_cast<MacroViewWindow *>(site->HostedWindow());
            ASSERT_NE(window, nullptr) << "site " << which;
            EXPECT_EQ(window->Document(), document.get()) << "site " << which;
            EXPECT_EQ(window->GetMacro(), edited[which]) << "site " << which << " shows its copy";
            EXPECT_EQ(window->GetWidget()->geometry().size(), site->GetWidget()->size())
                << "site " << which << ": the view fills its site";
        }
        auto *startView = dynamic_cast<MacroViewWindow *>(actions.Site(0)->HostedWindow());
        ASSERT_NE(startView, nullptr);
        ASSERT_EQ(startView->Rows().RowCount(), 2);
        EXPECT_EQ(startView->Rows().RowText(0).narrow(), "Wait For 0:00:05.00");
        EXPECT_EQ(startView->Rows().RowText(1).narrow(), "Message: Lamp check");
        EXPECT_EQ(dynamic_cast<MacroViewWindow *>(actions.Site(1)->HostedWindow())->Rows().RowCount(), 0)
            << "no end action: an empty macro";
        EXPECT_TRUE(SavePicture(sheet, "cue-actions-macro-views.png"));
        ClickButton(sheet, IDOK);
    });
    // The views go with the sheet; OK stores the copies: the start action's two steps, no end action.
    const CueMacros stored = CueMacros::Of(cue);
    ASSERT_NE(stored.start.get(), nullptr);
    // The cue now holds the edited copy, not the macro object given to SetMacros before the sheet
    // opened.
    EXPECT_NE(stored.start.get(), start.get());
    // Starts at 0 so that a failed count cannot pass for the two steps expected.
    DWORD steps = 0;
    stored.start->GetMessageCount(&steps);
    EXPECT_EQ(steps, 2u);
    // The end view edited an empty macro, and OK stores an empty macro as no action at all.
    EXPECT_EQ(stored.end.get(), nullptr);
    EXPECT_EQ(UndoName(), "Modify cue properties");
}

} // namespace
