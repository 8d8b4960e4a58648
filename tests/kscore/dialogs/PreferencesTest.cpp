// The show's Preferences sheet as its user meets it: the tabs clicked, the protection level chosen, the
// backup switches clicked and folders typed, the DMX input routing typed; what the show holds after OK and
// after Cancel, and the one step of its undo history that takes the backup settings back; Return in a page's
// field pressed through the X server is the sheet's OK.

#include "kscore/dialogs/BackupOptions.h"
#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/DocumentProtectionPage.h"
#include "kscore/dialogs/PreferencesSheet.h"
#include "kscore/document/BackupFolder.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "zaf/client/PropertyValue.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace Protection = DocumentProtectionPageId;
namespace Backup = BackupOptionsId;

// The sheet's pages in their order.
enum Tab
{
    // The values index both the sheet's page list and its tab bar, so their order must match the
    // order in which the sheet adds its pages.
    kKeysTab,
    kProtectionTab,
    kBackupTab,
    kDMXInTab,
};

// The cast is unchecked, so the dialog passed in must be a property sheet; at() throws if the
// sheet has fewer pages than the tab asks for.
TPropertyPage &Page(TDialog &sheet, Tab tab)
{
    return *static_cast<TPropertySheet &>(sheet).GetPages().at(tab);
}

// A click on the page's tab, which brings the page to the front.
bool ClickTab(TDialog &sheet, Tab tab)
{
    auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
    if (!bar || tab >= bar->count())
        return false;
    // The click alone does not prove that the page came up, so the result is whether the page's
    // widget became visible; callers assert it before they touch the page's controls.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    return RunUntil([&sheet, tab] { return Page(sheet, tab).GetWidget()->isVisible(); });
}

// A click on the box or circle of a check box or radio button.
void Tick(TDialog &page, int id)
{
    auto *button = qobject_cast<QAbstractButton *>(page.GetDlgItemWidget(id));
    // A failed ASSERT leaves only this helper, so the caller's steps go on after it with the test
    // already marked as failed.
    ASSERT_NE(button, nullptr) << "button " << id;
    // Six pixels in from the left edge at half height falls on the indicator, whereas the middle
    // of a wide button can lie beyond its text, where a click does nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Gives each test a new show with an empty undo history, so that CanUndo and GetUndoName speak
// only of what the Preferences sheet did.
class PreferencesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
        ASSERT_EQ(Show().GetUndoHistory(history.put()), S_OK);
        ASSERT_TRUE(history);
        history->Clear();
    }
    void TearDown() override
    {
        // The history belongs to the show's document, so its reference goes first.
        history.reset();
        show.reset();
    }
    KestraneDocument &Show() { return *show->document; }

    // The four backup settings as the show holds them: "automatic history | location 1 | location 2".
    std::string Backups()
    {
        // Fetches one setting by id; a failed read is reported here but still yields an empty
        // value, so the comparison of the whole text goes on.
        auto value = [this](DWORD id) {
            PropertyValue value;
            EXPECT_EQ(Show().Settings().GetAdjusterValue(id, &value), S_OK);
            return value;
        };
        auto flag = [&](DWORD id) {
            std::ostringstream text;
            value(id).Dump(text);
            return text.str();
        };
        // A show with both switches on, a first folder /a and no second one reads "1 1 | /a | ";
        // the separators stay when a folder is empty, so the tests can cut the text by position.
        return flag(KestraneDocument::kAutomaticBackupsId) + " " +
               flag(KestraneDocument::kKeepBackupHistoryId) + " | " +
               value(KestraneDocument::kBackupLocation1Id).AsString().narrow() + " | " +
               value(KestraneDocument::kBackupLocation2Id).AsString().narrow();
    }
    std::string UndoName()
    {
        ORX::String name;
        // No step to undo gives an empty string, which can't be mistaken for the name
        // "Preferences".
        return history->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
    }

    std::unique_ptr<DialogShow> show;
    COMPtr<IUndoHistory> history;
};

// The level is kept in the show file, so a new level is a change of the show: closing it then asks whether
// to save the changes, where an unchanged show only asks whether to close.
TEST_F(PreferencesTest, TheProtectionPageSetsTheShowsLevelOnOkOnly)
{
    struct Case
    {
        const char *name;
        DWORD level;
        // The control id of the radio button to click, or 0 to leave the page's choice as it was.
        int chosen;
        int button;
        DWORD after;
        bool changed;
    };
    const Case cases[] = {
        {"a locked show unlocked", 2, Protection::Unprotected, IDOK, 0, true},
        {"the rig locked", 0, Protection::FixturesLocked, IDOK, 1, true},
        {"the show locked", 1, Protection::ShowLocked, IDOK, 2, true},
        {"a level chosen and cancelled", 1, Protection::ShowLocked, IDCANCEL, 1, false},
        {"OK without a choice", 2, 0, IDOK, 2, false},
        {"the level it had chosen again", 1, Protection::FixturesLocked, IDOK, 1, false},
    };
    // Indexed by protection level: 0 unprotected, 1 fixtures locked, 2 show locked.
    const int buttons[] = {Protection::Unprotected, Protection::FixturesLocked, Protection::ShowLocked};
    std::vector<std::string> questions;
    // Takes the place of the question box: it records the text and answers Cancel, so QueryClose
    // refuses and the same show serves the next row.
    show->world.showClass->windowOpeners.ask = [&questions](HWND, const ORX::String &text, UINT) {
        questions.push_back(text.narrow());
        return IDCANCEL;
    };
    for (const Case &c : cases)
    {
        Show().SetProtectionLevel(c.level);
        // Cleared after the level is set, so that a modified flag seen later can only come from
        // the sheet.
        Show().SetModified(false);
        script.WorkDialog([&c, &buttons](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            EXPECT_EQ(sheet.GetWidget()->windowTitle().toStdString(), "Preferences");
            TPropertyPage &page = Page(sheet, kProtectionTab);
            EXPECT_EQ(page.GetTitle().narrow(), "Protection");
            ASSERT_TRUE(ClickTab(sheet, kProtectionTab));
            for (DWORD level = 0; level < 3; ++level)
                EXPECT_EQ(page.IsDlgButtonChecked(buttons[level]),
                          level == c.level ? BST_CHECKED : BST_UNCHECKED)
                    << c.name << ": button of level " << level;
            if (c.chosen)
                Tick(page, c.chosen);
            if (c.chosen == Protection::FixturesLocked)
            {
                EXPECT_TRUE(SavePicture(sheet, "preferences-protection.png"));
            }
            ClickButton(sheet, c.button);
        });
        EXPECT_EQ(RunPreferences(&owner, Show()), c.button) << c.name;
        // Starts outside the levels 0 to 2, so a call that reports success without writing a level
        // fails the next check.
        DWORD level = 9;
        EXPECT_EQ(show->show->GetProtectionLevel(&level), S_OK);
        EXPECT_EQ(level, c.after) << c.name;
        EXPECT_EQ(Show().IsModified(), c.changed) << c.name;
        questions.clear();
        // Starts as 1 so that the 0 expected below has to be written by QueryClose.
        SHORT mayClose = 1;
        EXPECT_EQ(Show().QueryClose(&mayClose), S_OK);
        EXPECT_EQ(mayClose, 0) << c.name << ": the question was answered Cancel";
        ASSERT_EQ(questions.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the question begins with this text.
        EXPECT_EQ(questions[0].rfind(c.changed ? "Do you want to save the changes to " : "Are you sure", 0),
                  0u)
            << c.name << ": " << questions[0];
    }
    // The hook refers to the local list of questions and must be gone before that list is, since
    // the show lives on until TearDown.
    show->world.showClass->windowOpeners.ask = nullptr;
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(PreferencesTest, AShowUnlockedOnThePageTakesRigAndCueEditsAtOnce)
{
    Show().SetProtectionLevel(2);
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        ASSERT_TRUE(ClickTab(sheet, kProtectionTab));
        Tick(Page(sheet, kProtectionTab), Protection::Unprotected);
        ClickButton(sheet, IDOK);
    });
    COMPtr<ICue> cue;
    ASSERT_EQ(show->cueClass->CreateCue(show->show.get(), cue.put()), S_OK);
    // The steps are queued but the sheet has not run yet, so level 2 still holds and the cue is
    // refused. The same cue is offered again after the sheet's OK.
    EXPECT_EQ(Show().AddCueToPalette(cue.get()), kRefusedByProtection);
    EXPECT_TRUE(Show().Protection().IsFixtureEditLocked());
    EXPECT_EQ(RunPreferences(&owner, Show()), IDOK);
    EXPECT_FALSE(Show().Protection().IsFixtureEditLocked());
    EXPECT_EQ(Show().AddCueToPalette(cue.get()), S_OK);
    DWORD entries = 0;
    Show().GetCuePalette()->GetCount(&entries);
    // Exactly one entry also shows that the refused attempt left nothing in the palette.
    EXPECT_EQ(entries, 1u);
}

TEST_F(PreferencesTest, TheBackupPageChangesTheShowsSettingsAsOneUndoStep)
{
    const std::string fresh = Backups();
    ASSERT_EQ(fresh.substr(0, 6), "1 1 | ") << fresh;
    ASSERT_EQ(fresh.substr(fresh.size() - 3), " | ") << "a new show has no second folder: " << fresh;
    // Cuts the first folder out of the text: 6 characters of "1 1 | " in front and 3 of " | "
    // behind make 9. For "1 1 | /a | ", 11 characters long, that leaves 2, which is "/a".
    const std::string location1 = fresh.substr(6, fresh.size() - 9);
    struct Case
    {
        const char *name;
        // Clicked in order, so an id listed twice is switched and switched back, which must count
        // as no change.
        std::vector<int> ticks;
        std::vector<std::pair<int, const char *>> typed;
        int button;
        std::string after;
        // The user's backup folder after: the first folder chosen here, or the default for none.
        std::string userFolder;
    };
    // The show keeps a folder as it was typed, while BackupFolder::Read gives "/no/such/folder"
    // back with a slash at its end; this is why that row's two expected texts differ.
    const Case cases[] = {
        {"both off and a second folder",
         {Backup::AutomaticBackups, Backup::KeepHistory},
         {{Backup::Location2, "/srv/shows/spare"}},
         IDOK,
         "0 0 | " + location1 + " | /srv/shows/spare",
         location1},
        {"history off, the first folder emptied",
         {Backup::KeepHistory},
         {{Backup::Location1, ""}},
         IDOK,
         "1 0 |  | ",
         BackupFolder::Default().narrow()},
        {"a folder that does not exist",
         {},
         {{Backup::Location1, "/no/such/folder"}},
         IDOK,
         "1 1 | /no/such/folder | ",
         "/no/such/folder/"},
        {"changes cancelled",
         {Backup::AutomaticBackups},
         {{Backup::Location2, "/tmp/b"}},
         IDCANCEL,
         fresh,
         location1},
        {"OK without changes", {}, {}, IDOK, fresh, location1},
        {"switched off and on again", {Backup::KeepHistory, Backup::KeepHistory}, {}, IDOK, fresh, location1},
    };
    // Puts the user's folder at the show's own first location, so that a row which leaves it alone
    // can be told from one that stores another or goes back to the default.
    ASSERT_TRUE(BackupFolder::Store(ORX::String(location1)));
    for (const Case &c : cases)
    {
        // Undo in the row before leaves its step ready for Redo; clearing drops it, so each row
        // begins with an empty history.
        history->Clear();
        script.WorkDialog([&c, &location1](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            TPropertyPage &page = Page(sheet, kBackupTab);
            EXPECT_EQ(page.GetTitle().narrow(), "Backup");
            ASSERT_TRUE(ClickTab(sheet, kBackupTab));
            EXPECT_EQ(page.IsDlgButtonChecked(Backup::AutomaticBackups), BST_CHECKED) << c.name;
            EXPECT_EQ(page.IsDlgButtonChecked(Backup::KeepHistory), BST_CHECKED) << c.name;
            EXPECT_EQ(page.GetDlgItemText(Backup::Location1).narrow(), location1) << c.name;
            EXPECT_EQ(page.GetDlgItemText(Backup::Location2).narrow(), "") << c.name;
            for (int id : c.ticks)
                Tick(page, id);
            for (const auto &[id, text] : c.typed)
                EXPECT_TRUE(TypeInto(page, id, text)) << c.name;
            // Picks the first row alone: the last one also clicks twice but types nothing.
            if (c.ticks.size() == 2 && !c.typed.empty())
            {
                EXPECT_TRUE(SavePicture(sheet, "preferences-backup.png"));
            }
            ClickButton(sheet, c.button);
        });
        EXPECT_EQ(RunPreferences(&owner, Show()), c.button) << c.name;
        EXPECT_EQ(Backups(), c.after) << c.name;
        EXPECT_EQ(BackupFolder::Read().narrow(), c.userFolder) << c.name;
        // A cancelled sheet, an untouched one and a switch flipped twice all end at the starting
        // text, and none of them may leave a step behind. There is nothing to undo or redo then,
        // so the rest of the row is skipped.
        if (c.after == fresh)
        {
            EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name << ": nothing to undo";
            continue;
        }
        EXPECT_EQ(UndoName(), "Preferences") << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(Backups(), fresh) << c.name << ": one Undo puts all four back";
        EXPECT_EQ(BackupFolder::Read().narrow(), location1) << c.name << ": and the user's folder";
        // With the history cleared before the sheet ran, nothing may be left after one Undo; a
        // step for each setting would still leave some here.
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name << ": one step";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(Backups(), c.after) << c.name << ": Redo sets them again";
        EXPECT_EQ(BackupFolder::Read().narrow(), c.userFolder) << c.name << ": Redo chooses it again";
        // Brings the show and the user's folder back to the start, because the next row's steps
        // expect both boxes checked and location1 in the first field.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
    }
    // BackupFolder takes no show, so dropping the show in TearDown would not take back the folder
    // stored for this test.
    BackupFolder::Store(ORX::String());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(PreferencesTest, TheDMXInPageRoutesTheShowsEngine)
{
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        TPropertyPage &page = Page(sheet, kDMXInTab);
        EXPECT_EQ(page.GetTitle().narrow(), "DMX In");
        ASSERT_TRUE(ClickTab(sheet, kDMXInTab));
        EXPECT_EQ(page.GetDlgItemText(DMXInDialogId::SubmastersStart).narrow(), "3");
        Tick(page, DMXInDialogId::ControlsEnabled);
        // The page counts channels from 1 and the engine from 0, so the typed 500 is expected as
        // copyStart 499.
        EXPECT_TRUE(TypeInto(page, DMXInDialogId::ControlsStart, "500"));
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(RunPreferences(&owner, Show()), IDOK);
    // Read from the engine and not from the show's settings, so the test sees that OK passed the
    // routing on.
    const DMXInputRouting routing = show->engine.Pass().GetDMXInSettings();
    EXPECT_TRUE(routing.copyEnabled);
    EXPECT_EQ(routing.copyStart, 499u);
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "the routing is no undo step";
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// Return typed in a page's field through the X server is the sheet's OK, as in a plain dialog: the page's
// field typed just before is applied.
TEST_F(PreferencesTest, ReturnInAPagesFieldIsTheSheetsOk)
{
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        TPropertyPage &page = Page(sheet, kDMXInTab);
        ASSERT_TRUE(ClickTab(sheet, kDMXInTab));
        ASSERT_TRUE(TypeIntoThroughServer(page, DMXInDialogId::ControlsStart, "500"));
        ASSERT_TRUE(PressThroughServer("Return"));
        // Keys sent through the X server arrive as events some time later, so the steps wait for
        // the sheet to end instead of checking at once.
        EXPECT_TRUE(RunUntil([&sheet] { return sheet.IsModalEnded(); })) << "Return left the sheet open";
        // If Return did nothing, Cancel still ends the sheet, so RunPreferences returns and the
        // test fails on its result instead of hanging.
        if (!sheet.IsModalEnded())
            ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunPreferences(&owner, Show()), IDOK);
    // The field was never left by hand before Return, so 499 shows that the OK itself took over
    // the text still being edited.
    EXPECT_EQ(show->engine.Pass().GetDMXInSettings().copyStart, 499u);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}
} // namespace
