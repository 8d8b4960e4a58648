// File, Save As of a show through the program's application UI, its save dialog answered by the test: the
// type chosen in the dialog's list is the type written whatever the typed name ends in (the text listing
// and the cue text share ".txt"); a bare name, or one ending in another listed type's extension, takes the
// chosen type's; and writing the text listing or the cue text leaves the show unsaved with its undo
// history, as it was.

#include "host/ui/ApplicationUI.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/FixtureClass.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/ZAFFileDesriptor.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

namespace show_save_as {

// The order of the types in the dialog's list.
enum Listed
{
    kShowFileListed,
    kTextListed,
    kCueTextListed,
};

class ShowSaveAsTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        // The show's classes, as the core's entry registers them, for the reader to make its objects.
        RegisterSceneCueClass();
        show = NewShow();
        ASSERT_TRUE(show);
        // The show's other two types, as the program's show class offers them after its show file.
        for (const auto &[format, name] :
             {std::pair{KestraneDocument::kTextFileType, "Text File"},
              std::pair{KestraneDocument::kTransferFileType, "Vardelle Text File"}})
        {
            COMPtr<IDocFileDescr> type(new ZAFFileDesriptor(format, "txt", name, FileTypeFlag::Save, 0));
            showClass->GetFrameworkDocClass()->AddFileType(type.get());
        }
        ApplicationUIServices services;
        services.fileDialog = [this](const FileDialogRequest &request, FileDialogAnswer &answer) {
            filters.push_back(request.filter.narrow());
            if (answers.empty())
                return false;
            answer = answers.front();
            answers.pop_front();
            return true;
        };
        ui = COMPtr<ApplicationUI>(ApplicationUI::Create(&tstdoc::Application(), services));
        ASSERT_TRUE(ui);
    }
    void TearDown() override
    {
        ui.reset();
        ShowTest::TearDown();
    }

    // Save As with the name typed and the type chosen in the list.
    HRESULT SaveAs(const std::string &name, Listed type)
    {
        FileDialogAnswer answer;
        answer.path = ORX::String(folder.file(name));
        answer.filterIndex = type;
        answers.push_back(answer);
        return ui->SaveDocumentAs(show->GetDocument());
    }
    // A change of the show, one step of its undo history.
    void Change()
    {
        COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
        ASSERT_EQ(
            show->AddFixtures(kNoIndex, false, 1, dimmer.get(), {{1.0, 1.0}}, ORX::String("Spot $(1..9)"), 0),
            S_OK);
    }
    bool CanUndo()
    {
        COMPtr<IUndoHistory> history;
        show->GetUndoHistory(history.put());
        return history && history->CanUndo() == S_OK;
    }
    bool Modified()
    {
        SHORT modified = 0;
        show->GetDocument()->IsModified(&modified);
        return modified != 0;
    }
    static bool IsShowFile(const std::string &path)
    {
        return ReadFile(path).rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0;
    }

    TempDir folder{"saveas"};
    KestraneDocument *show = nullptr;
    COMPtr<ApplicationUI> ui;
    std::deque<FileDialogAnswer> answers;
    std::vector<std::string> filters;
};

TEST_F(ShowSaveAsTest, TheTextsAreWrittenAsChosenAndLeaveTheShowUnsavedWithItsHistory)
{
    ASSERT_NO_FATAL_FAILURE(Change());
    // A cue, for the cue text to hold.
    COMPtr<ICue> cue;
    ASSERT_EQ(RegisterSceneCueClass()->CreateCue(static_cast<IKestraneDocument *>(show), cue.put()), S_OK);
    static_cast<SceneCue *>(cue.get())->Information()->SetNumber(100);
    COMPtr<IContainer> cueList;
    show->GetCueManager()->GetCues(cueList.put());
    cueList->Append(cue.get());
    ASSERT_TRUE(Modified());
    // What the show writes as each text, to hold the files against.
    const std::string listing = folder.file("direct listing");
    const std::string cues = folder.file("direct cues");
    ASSERT_EQ(show->SaveAs(ORX::String(listing), 1, 1, KestraneDocument::kTextFileType), S_OK);
    ASSERT_EQ(show->SaveAs(ORX::String(cues), 1, 1, KestraneDocument::kTransferFileType), S_OK);
    ASSERT_FALSE(ReadFile(cues).empty());
    ASSERT_NE(ReadFile(listing), ReadFile(cues));
    struct Case
    {
        const char *typed;
        Listed type;
        const char *written;
        std::string same;
    };
    const Case cases[] = {
        {"listing.txt", kTextListed, "listing.txt", listing},
        {"cues.txt", kCueTextListed, "cues.txt", cues},
        {"cues", kCueTextListed, "cues.txt", cues},
        {"listing.lst", kTextListed, "listing.lst", listing},
        {"cues.ksshow", kCueTextListed, "cues.ksshow.txt", cues},
    };
    for (const Case &c : cases)
    {
        std::filesystem::remove(folder.file(c.written));
        EXPECT_EQ(SaveAs(c.typed, c.type), S_OK) << c.typed;
        EXPECT_EQ(ReadFile(folder.file(c.written)), ReadFile(c.same)) << c.typed;
        EXPECT_TRUE(CanUndo()) << c.typed << ": the undo history stays";
        EXPECT_TRUE(Modified()) << c.typed << ": the show was not saved";
        EXPECT_TRUE(show->GetPath().empty()) << c.typed;
    }
    EXPECT_EQ(filters.back(), "Kestrane Show File (*.ksshow)|*.ksshow|Text File (*.txt)|*.txt|"
                              "Vardelle Text File (*.txt)|*.txt||");
}

TEST_F(ShowSaveAsTest, TheShowFileChosenIsWrittenWhateverTheNameEndsInAndTheShowIsSaved)
{
    struct Case
    {
        const char *typed;
        const char *written;
    };
    // A name ending in the texts' extension takes the show file's too, so the show opens again as one.
    const Case cases[] = {{"show.txt", "show.txt.ksshow"},
                          {"bare", "bare.ksshow"},
                          {"named.KSSHOW", "named.KSSHOW"},
                          {"other.show", "other.show"}};
    for (const Case &c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(Change());
        EXPECT_EQ(SaveAs(c.typed, kShowFileListed), S_OK) << c.typed;
        EXPECT_TRUE(IsShowFile(folder.file(c.written))) << c.typed;
        EXPECT_EQ(show->GetPath(), ORX::String(folder.file(c.written))) << c.typed;
        EXPECT_FALSE(CanUndo()) << c.typed << ": a save ends the undo history";
        EXPECT_FALSE(Modified()) << c.typed;
    }
    // The show typed as "show.txt" opens again as the show it is.
    const std::string named = folder.file("show.txt.ksshow");
    CloseShow(show);
    show = nullptr;
    KestraneDocument *read = OpenShow(named);
    ASSERT_TRUE(read);
    DWORD fixtures = 0;
    read->GetFixtures()->GetCount(&fixtures);
    EXPECT_EQ(fixtures, 1u);
}

} // namespace show_save_as
