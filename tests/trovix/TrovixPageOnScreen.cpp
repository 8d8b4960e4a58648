// The media page of a media cue's sheet as the user meets it on the X server: the file typed in or chosen
// with the browse button, OK as one undo step of the show, Cancel leaving the cue as it was, and the field's
// limit of 255 characters.

#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/document/cues/pages/CueSheet.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "trovix/Trovix.h"
#include "trovix/TrovixClass.h"
#include "trovix/TrovixPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {
namespace PageId = TrovixPageId;

class TrovixPageOnScreen : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        InstallCuePropertySheet();
        COMPtr<ICue> made;
        ASSERT_EQ(mediaClass->CreateCue(show.show.get(), made.put()), S_OK);
        cue = COMPtr<Trovix>(static_cast<Trovix *>(static_cast<CueBase *>(made.get())));
        cue->Information()->SetNumber(500);
        cue->SetFileName(ORX::String("/shows/old.avi"));
        ASSERT_EQ(show.document->GetUndoHistory(history.put()), S_OK);
        // Cleared last, so that nothing recorded while the cue was being set up can be undone by a
        // test.
        history->Clear();
    }
    // The opener is set through a free function and not held by the fixture, so it has to be taken
    // back by hand.
    void TearDown() override { SetCuePropertySheetOpener({}); }

    // Opens the cue's sheet as the cue list does, on the media page; the work runs while it is shown.
    void Open(const std::function<void(KSPropertySheet &sheet, TDialog &page)> &work)
    {
        // Queued before ShowProperties is called below, and run within that call, so the reference
        // to work is still good when it is used.
        script.WorkDialog([&work](TDialog &dialog) {
            // A cast to a reference throws if some other dialog came up, which ends the test
            // instead of driving the wrong window.
            auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_EQ(sheet.GetPages().size(), 3u) << "Cue, Actions and the media page";
            auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->tabText(2).toStdString(), "Trovix");
            // The page is reached by a click on its tab, and the next check makes sure the click
            // arrived before the work relies on the page being in front.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
            ASSERT_EQ(sheet.GetCurrentPage(), 2);
            work(sheet, *sheet.GetPages()[2]);
        });
        EXPECT_EQ(static_cast<ICue *>(cue.get())->ShowProperties(owner.GetHandle(), show.show.get()), S_OK);
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    }
    // Reads the widget and not the cue, so a test can tell what the field shows from what OK has
    // stored.
    static std::string Field(TDialog &page)
    {
        return qobject_cast<QLineEdit *>(page.GetDlgItemWidget(PageId::FileName))->text().toStdString();
    }
    static void ClickBrowse(TDialog &page)
    {
        QWidget *button = page.GetDlgItemWidget(PageId::Browse);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    std::string File() const { return cue->FileName().narrow(); }
    // A file of the name in the test's folder (the browse dialog takes only files that exist); its path.
    std::string MediaFile(const std::string &name) const
    {
        const std::string path = media.file(name);
        // The name may hold folders of its own, as the test of the length limit uses, and they
        // have to be there before the file can be written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, "RIFF");
        return path;
    }

    TempDir media{"trovixpage"};
    DialogShow show;
    COMPtr<TrovixClass> mediaClass{new TrovixClass};
    COMPtr<Trovix> cue;
    COMPtr<IUndoHistory> history;
};

TEST_F(TrovixPageOnScreen, ATypedFileIsTheCuesOnOkAsOneUndoStep)
{
    Open([](KSPropertySheet &sheet, TDialog &page) {
        EXPECT_EQ(Field(page), "/shows/old.avi");
        ASSERT_TRUE(TypeInto(page, PageId::FileName, "/shows/storm.wav"));
        EXPECT_EQ(Field(page), "/shows/storm.wav");
        EXPECT_TRUE(SavePicture(sheet, "trovix-page.png"));
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(File(), "/shows/storm.wav");
    struct Step
    {
        const char *name;
        // A pointer to the member function lets Undo and Redo be rows of one table.
        HRESULT (IUndoHistory::*act)();
        const char *file;
        bool canUndo;
    };
    // After one Undo nothing may be left to undo. Had OK recorded two steps, CanUndo would still
    // say yes in the first row.
    const Step steps[] = {
        {"Undo", &IUndoHistory::Undo, "/shows/old.avi", false},
        {"Redo", &IUndoHistory::Redo, "/shows/storm.wav", true},
        {"Undo again", &IUndoHistory::Undo, "/shows/old.avi", false},
    };
    ORX::String name;
    // Read before the loop, while the sheet's step is still the one that Undo would take back.
    ASSERT_EQ(history->GetUndoName(&name), S_OK);
    EXPECT_EQ(name.narrow(), "Modify cue properties");
    for (const Step &step : steps)
    {
        (history.get()->*step.act)();
        EXPECT_EQ(File(), step.file) << step.name;
        EXPECT_EQ(history->CanUndo() == S_OK, step.canUndo) << step.name << ": one step in all";
    }
}

TEST_F(TrovixPageOnScreen, BrowseFillsTheFieldFromTheMediaTypesAndCancelLeavesTheCue)
{
    const std::string chosen = MediaFile("chosen.mov");
    std::vector<std::pair<ORX::String, ORX::String>> offered;
    Open([this, &offered, &chosen](KSPropertySheet &sheet, TDialog &page) {
        // The answer is queued before the click that opens the browse dialog. What the dialog
        // offered is copied out, since the checks on it run after both dialogs have closed.
        script.WorkCommonDialog([&offered, &chosen](TCommonDialog &dialog) {
            auto &files = dynamic_cast<TOpenSaveDialog &>(dialog);
            offered = files.GetData().GetFilterPairs();
            // The mask leaves just these two flags in the comparison, so others may be set without
            // failing the test.
            EXPECT_EQ(files.GetData().Flags & (OFN_EXPLORER | OFN_FILEMUSTEXIST),
                      OFN_EXPLORER | OFN_FILEMUSTEXIST);
            files.SetFileNameText(ORX::String(chosen));
            return IDOK;
        });
        ClickBrowse(page);
        EXPECT_EQ(Field(page), chosen);
        // The field already shows the chosen file here, so an unchanged cue afterwards proves that
        // the field's text reaches it through OK alone.
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(File(), "/shows/old.avi") << "Cancel leaves the cue";
    EXPECT_NE(history->CanUndo(), S_OK) << "and no step";
    // Has to hold before the samples below index the list, the highest of them at 20.
    ASSERT_EQ(offered.size(), TrovixPage::MediaTypes().size());
    struct Case
    {
        std::size_t index;
        const char *description;
        const char *pattern;
    };
    const Case cases[] = {{0, "QuickTime video (*.qt )", "*.qt"},
                          {4, "MPEG video (*.mpe* )", "*.mpe*"},
                          {6, "WAV audio (*.wav )", "*.wav"},
                          {20, "Video CD (*.dat )", "*.dat"}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(offered[c.index].first.narrow(), c.description) << c.index;
        EXPECT_EQ(offered[c.index].second.narrow(), c.pattern) << c.index;
    }
}

TEST_F(TrovixPageOnScreen, TheFieldTakesNoMoreThan255CharactersTypedOrBrowsed)
{
    // Longer than the field takes, in folders whose names the file system takes.
    const std::string longName = MediaFile(std::string(120, 'a') + "/" + std::string(120, 'b') + "/cue.wav");
    // The part built here is 120 + 1 + 120 + 8 = 249 characters, so the test's folder has to add
    // at least 7 more. This stops the test if that path is too short to reach the limit.
    ASSERT_GT(longName.size(), 255u);
    Open([this, &longName](KSPropertySheet &sheet, TDialog &page) {
        script.WorkCommonDialog([&longName](TCommonDialog &dialog) {
            dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(longName));
            return IDOK;
        });
        ClickBrowse(page);
        // The cut keeps the front of the path, so the end of the file name is what gets lost.
        EXPECT_EQ(Field(page), longName.substr(0, 255)) << "browsed";
        ASSERT_TRUE(TypeInto(page, PageId::FileName, longName.c_str()));
        EXPECT_EQ(Field(page), longName.substr(0, 255)) << "typed";
        ClickButton(sheet, IDOK);
    });
    // The cue takes the shortened text of the field, not the full path the browse dialog returned.
    EXPECT_EQ(File(), longName.substr(0, 255));
}

TEST_F(TrovixPageOnScreen, OkWithoutAnEditRecordsTheSameNameAndUndoKeepsIt)
{
    Open([](KSPropertySheet &sheet, TDialog &) { ClickButton(sheet, IDOK); });
    EXPECT_EQ(File(), "/shows/old.avi");
    // The name reads the same before and after, so the history is the one place where this OK can
    // be seen.
    EXPECT_EQ(history->CanUndo(), S_OK) << "the change is recorded although the name stayed";
    history->Undo();
    EXPECT_EQ(File(), "/shows/old.avi");
}

} // namespace
