// File, Save As of a show through the program's application UI, its save dialog answered by the test: the
// type chosen in the dialog's list is the type written whatever the typed name ends in (the text listing
// and the cue text share ".txt"); a bare name, or one ending in another listed type's extension, takes the
// chosen type's; and writing the text listing or the cue text leaves the show unsaved with its undo
// history, as it was. File, Save over the show's own file writes the streams a Save As writes, nothing the
// user deleted left past their ends, and a file an older save left with such bytes still reads.

#include "host/ui/ApplicationUI.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/model/FixtureClass.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "tests/zafcore/documents/FileStreams.h"
#include "zaf/client/ZAFFileDesriptor.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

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

// The show's own texts (its five information texts and its two backup folders) and its cues' notes, long;
// shorter ones to put in their place; and what a show of them holds.
class ShowSaveOverTest : public ShowSaveAsTest
{
protected:
    static constexpr DWORD kTextIds[] = {
        KestraneDocument::kShowInformation1Id,     KestraneDocument::kShowInformation1Id + 1,
        KestraneDocument::kShowInformation1Id + 2, KestraneDocument::kShowInformation1Id + 3,
        KestraneDocument::kShowInformation1Id + 4, KestraneDocument::kBackupLocation1Id,
        KestraneDocument::kBackupLocation2Id};
    const std::vector<std::string> longTexts = {"The Long Winter Gala of the Lyceum",
                                                "Annabel Whitcombe-Vale",
                                                "The Lyceum Theatre, Wellington Street",
                                                "Barnaby Lindqvist-Hartmann",
                                                "Peregrine Roducer Holdings",
                                                "/srv/backups/the-long-winter-gala",
                                                "/srv/backups/the-long-winter-gala-second"};
    const std::vector<std::string> shortTexts = {"Ga", "Di", "Ve", "Li", "Pr", "/a", "/b"};
    const std::vector<std::string> longNotes = {"Wait for the conductor's nod before the house lights go",
                                                "Follow spot picks up the soloist at the top of the stairs"};
    const std::string longToDo = "Gel the specials before the dress rehearsal";

    void SetTexts(KestraneDocument &target, const std::vector<std::string> &texts)
    {
        for (std::size_t i = 0; i < std::size(kTextIds); ++i)
        {
            COMPtr<IAdjuster> adjuster;
            ASSERT_EQ(target.Settings().GetAdjuster(kTextIds[i], adjuster.put()), S_OK) << texts[i];
            adjuster->SetText(ORX::String(texts[i]), true);
        }
    }
    static std::vector<std::string> Texts(KestraneDocument &target)
    {
        std::vector<std::string> texts;
        for (DWORD id : kTextIds)
        {
            COMPtr<IAdjuster> adjuster;
            ORX::String text;
            if (SUCCEEDED(target.Settings().GetAdjuster(id, adjuster.put())) && adjuster)
                adjuster->GetText(&text);
            texts.push_back(text.narrow());
        }
        return texts;
    }
    // The cues' notes, in the show's order.
    static std::vector<std::string> Notes(KestraneDocument &target)
    {
        std::vector<std::string> notes;
        COMPtr<IContainer> cues;
        target.GetCueManager()->GetCues(cues.put());
        DWORD count = 0;
        if (cues)
            cues->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ICue> cue;
            ORX::String text;
            if (SUCCEEDED(cues->GetItemAs(i, ICue::iid, cue.putVoid())) && cue)
                static_cast<SceneCue *>(cue.get())->Information()->GetNotes(&text);
            notes.push_back(text.narrow());
        }
        return notes;
    }
    // The show of the long texts: its texts, two cues with notes and an item to do.
    void FillLong()
    {
        ASSERT_NO_FATAL_FAILURE(SetTexts(*show, longTexts));
        COMPtr<IContainer> cues;
        show->GetCueManager()->GetCues(cues.put());
        for (std::size_t i = 0; i < longNotes.size(); ++i)
        {
            COMPtr<ICue> cue;
            ASSERT_EQ(RegisterSceneCueClass()->CreateCue(static_cast<IKestraneDocument *>(show), cue.put()),
                      S_OK);
            auto *scene = static_cast<SceneCue *>(cue.get());
            scene->Information()->SetNumber(static_cast<LONG>(100 * (i + 1)));
            scene->Information()->SetNotes(ORX::String(longNotes[i]));
            cues->Append(cue.get());
        }
        ASSERT_EQ(show->AddToDoItem(ORX::String(longToDo)), S_OK);
    }
    // The streams of the two files name the same elements, each of the same bytes.
    static void ExpectSameStreams(const file_streams::Streams &saved, const file_streams::Streams &copy)
    {
        ASSERT_FALSE(copy.empty());
        std::vector<std::string> savedNames, copyNames;
        for (const auto &[name, bytes] : saved)
            savedNames.push_back(name);
        for (const auto &[name, bytes] : copy)
            copyNames.push_back(name);
        EXPECT_EQ(savedNames, copyNames);
        for (const auto &[name, bytes] : copy)
        {
            const auto found = saved.find(name);
            if (found == saved.end())
                continue;
            EXPECT_EQ(found->second.size(), bytes.size()) << name;
            EXPECT_TRUE(found->second == bytes) << name;
        }
    }
};

// Every text shortened and a cue and the item to do deleted, File, Save over the show's file: no stream holds
// any of the old texts, and each is byte for byte the stream a Save As of the same show writes right after.
TEST_F(ShowSaveOverTest, ASaveOverTheFileKeepsNothingDeletedAndWritesTheStreamsOfASaveAs)
{
    ASSERT_NO_FATAL_FAILURE(FillLong());
    ASSERT_EQ(SaveAs("show.ksshow", kShowFileListed), S_OK);
    const std::string path = folder.file("show.ksshow");
    ASSERT_EQ(show->GetPath(), ORX::String(path));

    ASSERT_NO_FATAL_FAILURE(SetTexts(*show, shortTexts));
    COMPtr<IContainer> cues;
    show->GetCueManager()->GetCues(cues.put());
    ASSERT_EQ(cues->Delete(1), S_OK);
    COMPtr<ICue> first;
    ASSERT_EQ(cues->GetItemAs(0, ICue::iid, first.putVoid()), S_OK);
    static_cast<SceneCue *>(first.get())->Information()->SetNotes(ORX::String("N"));
    ASSERT_EQ(show->GetToDoItems()->Delete(0), S_OK);
    show->GetDocument()->SetModified(true);
    // File, Save: the show's own file.
    ASSERT_EQ(ui->SaveDocument(show->GetDocument()), S_OK);
    EXPECT_FALSE(Modified());
    const file_streams::Streams saved = file_streams::StreamsOfFile(path);

    ASSERT_EQ(SaveAs("copy.ksshow", kShowFileListed), S_OK);
    ExpectSameStreams(saved, file_streams::StreamsOfFile(folder.file("copy.ksshow")));
    std::vector<std::string> deleted = longTexts;
    deleted.insert(deleted.end(), longNotes.begin(), longNotes.end());
    deleted.push_back(longToDo);
    for (const auto &[name, bytes] : saved)
        for (const std::string &text : deleted)
            EXPECT_FALSE(file_streams::HoldsText(bytes, text)) << name << " still holds \"" << text << "\"";

    // The file holds the show as it was saved.
    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(Texts(*read), shortTexts);
    EXPECT_EQ(Notes(*read), std::vector<std::string>{"N"});
    DWORD todo = 5;
    read->GetToDoItems()->GetCount(&todo);
    EXPECT_EQ(todo, 0u);
}

// A file that an older save left with bytes past the end of each stream (here, an old director's name) reads
// as the show it holds; saved over, its streams end where the show's do, as a Save As writes them.
TEST_F(ShowSaveOverTest, AFileWithBytesPastItsStreamsEndsReadsAndASaveOverItEndsThem)
{
    ASSERT_NO_FATAL_FAILURE(FillLong());
    const std::string path = folder.file("older.ksshow");
    ASSERT_EQ(SaveAs("older.ksshow", kShowFileListed), S_OK);
    CloseShow(show);
    show = nullptr;
    const std::string left = "Old Director Left Behind";
    std::vector<BYTE> tail;
    const ORX::String wide(left);
    for (char16_t unit : wide.u16())
        tail.insert(tail.end(), {static_cast<BYTE>(unit & 0xFF), static_cast<BYTE>(unit >> 8)});
    tail.insert(tail.end(), 37, 0xA5);
    // Each stream alone longer than its writer wrote, then all of them: the show reads as it was saved. The
    // window positions are left out: their entries are never dropped, so a save over a file never left that
    // stream shorter than before, and data past the positions' table are taken as damage.
    const file_streams::Streams written = file_streams::StreamsOfFile(path);
    std::vector<std::string> extended;
    for (const auto &[name, bytes] : written)
        if (name != "WindS")
            extended.push_back(name);
    extended.push_back("");
    for (const std::string &name : extended)
    {
        const std::string older = folder.file("older " + std::to_string(&name - extended.data()) + ".ksshow");
        std::filesystem::copy_file(path, older, std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(file_streams::ExtendStreams(older, tail, name)) << name;
        const file_streams::Streams longer = file_streams::StreamsOfFile(older);
        ASSERT_TRUE(file_streams::HoldsText(longer.at(name.empty() ? "Main" : name), left)) << name;
        KestraneDocument *read = OpenShow(older);
        EXPECT_TRUE(read) << (name.empty() ? "every stream" : name) << " longer";
        if (!read)
            continue;
        EXPECT_EQ(Texts(*read), longTexts) << name;
        EXPECT_EQ(Notes(*read), longNotes) << name;
        DWORD todo = 0;
        read->GetToDoItems()->GetCount(&todo);
        EXPECT_EQ(todo, 1u) << name;
        if (!name.empty())
            CloseShow(read);
        else
            show = read;
    }
    ASSERT_TRUE(show);
    const std::string olderPath = show->GetPath().narrow();

    show->GetDocument()->SetModified(true);
    ASSERT_EQ(ui->SaveDocument(show->GetDocument()), S_OK);
    const file_streams::Streams saved = file_streams::StreamsOfFile(olderPath);
    for (const auto &[name, bytes] : saved)
        EXPECT_FALSE(file_streams::HoldsText(bytes, left)) << name;
    ASSERT_EQ(SaveAs("copy.ksshow", kShowFileListed), S_OK);
    ExpectSameStreams(saved, file_streams::StreamsOfFile(folder.file("copy.ksshow")));
}

} // namespace show_save_as
