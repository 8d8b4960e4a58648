// A show's backups, made by its backup timer as the test steps it: the last and previous copies without a
// history, numbered copies with one, copies only after new changes, the show's path and modified flag
// kept, the user's folder made when missing and a failed copy logged. And the close query: the two
// questions through the scripted message boxes, with Yes saving the show and a failed save keeping it
// open.

#include "kscore/document/ShowBackup.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/BackupFolder.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "platform/AtomicFile.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/DocumentOfFile.h"
#include "zaf/client/ZAFFileStorageDocument.h"
#include "zaf/interfaces/IApplicationUI.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Taken from the show's own period, so that one Step of this length fires a show's backup timer
// exactly once even if the period changes.
constexpr DWORD kMinute = KestraneDocument::kBackupPeriodMs;

// While it lives, the thread is held to the files' modes even when it runs as root (which may otherwise
// write into any folder): the effective capabilities that override them are dropped, and put back after.
class HeldToFileModes
{
public:
    // Reads the thread's capabilities and lowers a copy of them. The values read stay untouched in
    // mSaved for the destructor.
    HeldToFileModes()
    {
        // Version 3 of this interface passes the sets as two structures of 32 bits each, which is
        // why both arrays have two elements. A pid of 0 means the calling thread.
        mHeader.version = _LINUX_CAPABILITY_VERSION_3;
        mHeader.pid = 0;
        mReadable = syscall(SYS_capget, &mHeader, mSaved) == 0;
        if (!mReadable)
            return;
        __user_cap_data_struct lowered[2] = {mSaved[0], mSaved[1]};
        // The three capabilities have numbers below 32, so they lie in the first element. Only the
        // effective set is lowered; the permitted set keeps them, and this is what allows the
        // destructor to raise them again.
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &mHeader, lowered);
    }
    ~HeldToFileModes()
    {
        // If the first read failed, mSaved holds only zeros, and writing it back would take every
        // capability from the thread.
        if (mReadable)
            syscall(SYS_capset, &mHeader, mSaved);
    }
    // A copy would put the capabilities back at its own end, while the first object is still meant
    // to hold the thread to the modes.
    HeldToFileModes(const HeldToFileModes &) = delete;
    HeldToFileModes &operator=(const HeldToFileModes &) = delete;

private:
    __user_cap_header_struct mHeader{};
    __user_cap_data_struct mSaved[2]{};
    bool mReadable = false;
};

// The names in the folder, sorted; none when it is missing.
std::vector<std::string> Listing(const std::string &folder)
{
    std::vector<std::string> names;
    // With an error code, a folder that is missing, or a path that is a file, gives an empty
    // iteration instead of an exception. The tests rely on that when they expect no copies at all.
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // A directory is read in no set order, and the expected lists are written sorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
}

// An object of the show whose record cannot be written, so neither can the show.
class UnwritableBackupEntry final : public ComObject<IPersistObject>
{
public:
    HRESULT Load(IBinInStream *) override { return E_FAIL; }
    // This is the member that makes saving fail. GetClassId still answers normally, with a class
    // the fixture registers.
    HRESULT Save(IBinOutStream *) override { return STG_E_WRITEFAULT; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = SceneCueClass::SceneCueClassId();
        return S_OK;
    }
};

// An application UI whose File Save answers as the test says and counts its calls.
class FakeApplicationUI final : public ComObject<IApplicationUI>
{
public:
    HRESULT Reserved3() override { return S_OK; }
    // Saves nothing and only notes the call, so what the close query does next can depend on
    // nothing but the answer.
    HRESULT SaveDocument(IDocument *document) override
    {
        ++saves;
        saved = document;
        return answer;
    }
    HRESULT answer = S_OK;
    int saves = 0;
    // Holds no reference: it is for comparing addresses and must not be used once the document is
    // gone.
    IDocument *saved = nullptr;
};

// Gives each test a temporary folder for its shows and a backup folder inside it. The tests change
// a show, step the timer, and then look at the folder and at how many to-do items a copy holds.
class ShowBackupTest : public ShowTest
{
protected:
    void SetUp() override
    {
        // The copies are read back as shows: the reader makes the show's objects by their classes.
        RegisterSceneCueClass();
        // The path ends in a slash because file names are appended to it directly. The folder is
        // only named here, not made, so a test that does not make it also checks that the backup
        // does.
        backups = shows.path() + "/Backups/";
        ASSERT_TRUE(BackupFolder::Store(ORX::String(backups)));
    }
    void TearDown() override
    {
        ShowTest::TearDown();
        BackupFolder::Store(ORX::String());
        std::error_code error;
        // A test that stopped halfway may leave these folders read-only, and nothing could then be
        // removed from them. The error is ignored because in most tests one of them does not
        // exist.
        fs::permissions(backups, fs::perms::owner_all, error);
        fs::permissions(shows.file("locked"), fs::perms::owner_all, error);
    }

    // A new show saved under the name R (its own file from now on, unchanged).
    KestraneDocument *SavedShow(const std::string &name = "R")
    {
        KestraneDocument *show = NewShow();
        if (!show)
            return nullptr;
        const std::string path = shows.file(name + ".ksshow");
        EXPECT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK);
        EXPECT_FALSE(show->IsModified());
        return show;
    }
    // On and off are stored as the whole numbers 1 and 0, through the same settings call that any
    // other property takes.
    void SetSwitch(KestraneDocument &show, DWORD id, bool on)
    {
        ASSERT_EQ(show.Settings().SetAdjusterValue(id, PropertyValue::OfInt32(on ? 1 : 0)), S_OK);
    }
    // Adds one to-do item, so the number of items in a copy tells how many changes had been made
    // when it was written.
    static void Change(KestraneDocument &show, int n)
    {
        ASSERT_EQ(show.AddToDoItem(ORX::String("note " + std::to_string(n))), S_OK);
    }
    // The to-do items of a copy, read back as a show.
    DWORD ToDoItemsIn(const std::string &copy)
    {
        HRESULT opened = S_OK;
        KestraneDocument *read = OpenShow(copy, &opened);
        if (!read)
        {
            ADD_FAILURE() << copy << " does not open: " << std::hex << opened;
            // Far above any count the tests expect, so the comparison at the caller fails too and
            // names its case.
            return 999;
        }
        DWORD count = 0;
        read->GetToDoItems()->GetCount(&count);
        CloseShow(read);
        return count;
    }

    TempDir shows{"backups"};
    std::string backups;
};

TEST_F(ShowBackupTest, CopiesAreNamedAfterTheShowInTheFolder)
{
    // The save and log functions are left empty, since the case calls only ask for paths.
    ShowBackup backup(ORX::String("/b/"), ShowBackup::ShowNameOf(ORX::String("/shows/Act 1.v2.ksshow")), {},
                      {});
    struct Case
    {
        const char *name;
        std::function<ORX::String()> path;
        const char *expected;
    };
    // Only the last extension is cut, so "Act 1.v2.ksshow" keeps its ".v2", and the dot in the
    // folder "/a.b/" is not taken for one. Numbers are written without leading zeros.
    const Case cases[] = {
        {"temporary", [&] { return backup.TemporaryPath(); }, "/b/TempBackup.ksshow"},
        {"last", [&] { return backup.LastPath(); }, "/b/Last backup of Act 1.v2.ksshow"},
        {"previous", [&] { return backup.PreviousPath(); }, "/b/Previous backup of Act 1.v2.ksshow"},
        {"numbered 7", [&] { return backup.NumberedPath(7); }, "/b/Act 1.v2_Backup_7.ksshow"},
        {"numbered 12", [&] { return backup.NumberedPath(12); }, "/b/Act 1.v2_Backup_12.ksshow"},
        {"name without extension", [] { return ShowBackup::ShowNameOf(ORX::String("/a.b/R")); }, "R"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.path().narrow(), c.expected) << c.name;
}

TEST_F(ShowBackupTest, EachMinuteWithNewChangesLeavesTheCopiesOfItsMode)
{
    struct Case
    {
        const char *name;
        bool history;
        std::vector<std::string> present;
        // The folder after each minute, each after one more change.
        std::vector<std::vector<std::string>> after;
    };
    // With history off, the second minute moves the last copy to the previous name, and the third
    // replaces both. With history on, the first free number is taken: 1, 2 and 4 are there, so 3
    // comes first and then 5. Another show's copy 1 does not use up number 1.
    const Case cases[] = {
        {"history off",
         false,
         {},
         {{"Last backup of R.ksshow"},
          {"Last backup of R.ksshow", "Previous backup of R.ksshow"},
          {"Last backup of R.ksshow", "Previous backup of R.ksshow"}}},
        {"history off, a temporary copy left behind",
         false,
         {"TempBackup.ksshow"},
         {{"Last backup of R.ksshow"}}},
        {"history on with 1, 2 and 4 present",
         true,
         {"R_Backup_1.ksshow", "R_Backup_2.ksshow", "R_Backup_4.ksshow"},
         {{"R_Backup_1.ksshow", "R_Backup_2.ksshow", "R_Backup_3.ksshow", "R_Backup_4.ksshow"},
          {"R_Backup_1.ksshow", "R_Backup_2.ksshow", "R_Backup_3.ksshow", "R_Backup_4.ksshow",
           "R_Backup_5.ksshow"}}},
        {"history on, another show's copies",
         true,
         {"S_Backup_1.ksshow"},
         {{"R_Backup_1.ksshow", "S_Backup_1.ksshow"}}},
    };
    for (const Case &c : cases)
    {
        // Starts without a folder. It is made here only for the cases that need older files in it;
        // in the first case the backup has to make it.
        fs::remove_all(backups);
        if (!c.present.empty())
        {
            fs::create_directories(backups);
            for (const std::string &name : c.present)
                WriteFile(backups + name, "older copy");
        }
        KestraneDocument *show = SavedShow();
        ASSERT_TRUE(show) << c.name;
        SetSwitch(*show, KestraneDocument::kKeepBackupHistoryId, c.history);
        const ORX::String path = show->GetPath();
        int minute = 0;
        for (const std::vector<std::string> &expected : c.after)
        {
            ++minute;
            // One change before each minute, so the count of minutes is also the number of items
            // the newest copy must hold.
            Change(*show, minute);
            EXPECT_EQ(timers.Step(kMinute), 1) << c.name << " minute " << minute;
            EXPECT_EQ(Listing(backups), expected)
                << c.name << " minute " << minute << ": " << Joined(Listing(backups));
            EXPECT_TRUE(show->IsModified()) << c.name << ": the copy leaves the show changed";
            EXPECT_EQ(show->GetPath(), path) << c.name << ": the show keeps its own file";
            ORX::String title;
            show->GetTitle(&title);
            EXPECT_EQ(title, path) << c.name;
        }
        // The names alone do not show that the copies moved on. After three minutes the last copy
        // holds 3 items and the previous one 2.
        if (!c.history)
        {
            // The last copy holds every change; the previous one all but the last.
            EXPECT_EQ(ToDoItemsIn(backups + "Last backup of R.ksshow"), DWORD(minute)) << c.name;
            if (minute > 1)
            {
                EXPECT_EQ(ToDoItemsIn(backups + "Previous backup of R.ksshow"), DWORD(minute - 1)) << c.name;
            }
        }
        else
        {
            // The case with three older files has run two minutes and ends at number 5; the other
            // one has run one minute and ends at number 1.
            EXPECT_EQ(ToDoItemsIn(backups + "R_Backup_" + std::to_string(c.present.size() == 3 ? 5 : 1) +
                                  ".ksshow"),
                      DWORD(minute))
                << c.name;
        }
        // A show left open would keep its timer running, and the next case would see two timers
        // fire instead of one.
        CloseShow(show);
    }
}

TEST_F(ShowBackupTest, ACopyIsWrittenOnlyAfterNewChanges)
{
    struct Case
    {
        const char *name;
        bool saved;
        bool automatic;
        // What happens before each minute: 'c' a change, 'u' an undo, 'r' a redo, 's' a save, '-' nothing.
        std::string minutes;
        std::vector<std::string> after;
        bool modifiedAfter;
    };
    // History is not set in this test, and the cases expect numbered copies: a new show has it on.
    // The number of copies then tells in how many of the minutes one was written.
    const Case cases[] = {
        {"a show never saved", false, true, "c", {}, true},
        {"an unchanged show", true, true, "--", {}, false},
        {"automatic backups off", true, false, "cc", {}, true},
        {"a changed show left alone", true, true, "c--", {"R_Backup_1.ksshow"}, true},
        {"a change each minute", true, true, "cc", {"R_Backup_1.ksshow", "R_Backup_2.ksshow"}, true},
        {"an undo is a change", true, true, "cu", {"R_Backup_1.ksshow", "R_Backup_2.ksshow"}, true},
        {"undo and redo come back to the copy", true, true, "c", {"R_Backup_1.ksshow"}, true},
        {"saved, then changed again", true, true, "csc", {"R_Backup_1.ksshow", "R_Backup_2.ksshow"}, true},
    };
    for (const Case &c : cases)
    {
        fs::remove_all(backups);
        KestraneDocument *show = c.saved ? SavedShow() : NewShow();
        ASSERT_TRUE(show) << c.name;
        SetSwitch(*show, KestraneDocument::kAutomaticBackupsId, c.automatic);
        COMPtr<IUndoHistory> history;
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        int changes = 0;
        for (char step : c.minutes)
        {
            if (step == 'c')
            {
                Change(*show, ++changes);
            }
            else if (step == 'u')
            {
                EXPECT_EQ(history->Undo(), S_OK) << c.name;
            }
            else if (step == 's')
            {
                EXPECT_EQ(show->Save(), S_OK) << c.name;
            }
            // The timer fires every minute even when no copy is due or automatic backups are off.
            // Whether anything is written is decided after it has fired, so the answer is 1 in
            // every case.
            EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        }
        // In the loop each letter ends with a minute of its own. Undo and redo must fall within
        // one minute here, which the string cannot say.
        if (std::string(c.name) == "undo and redo come back to the copy")
        {
            ASSERT_EQ(history->Undo(), S_OK);
            // The redo leads back to the state that copy 1 already holds, so the minute that
            // follows writes no second one. An undo alone would have counted as a change.
            ASSERT_EQ(history->Redo(), S_OK);
            EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        }
        EXPECT_EQ(Listing(backups), c.after) << c.name << ": " << Joined(Listing(backups));
        EXPECT_EQ(show->IsModified(), c.modifiedAfter) << c.name;
        CloseShow(show);
    }
}

TEST_F(ShowBackupTest, ACopyThatCannotBeMadeIsLoggedAndTheShowAndTheOlderCopiesKeptAsTheyWere)
{
    using Step = std::function<void(const std::string &folder, KestraneDocument &show)>;
    struct Case
    {
        const char *name;
        bool history;
        // Stops the copy; the second step lets it through again.
        Step block;
        Step unblock;
        std::vector<std::string> blocked;
    };
    // Plain text that no show would write, so that reading it back later proves the files were
    // neither rewritten nor exchanged.
    auto olderCopies = [](const std::string &folder) {
        fs::create_directories(folder);
        WriteFile(folder + "Last backup of R.ksshow", "the last copy");
        WriteFile(folder + "Previous backup of R.ksshow", "the previous copy");
    };
    // The older copies have to be written first, because the folder takes no new files once its
    // mode is 0555.
    const Step readOnly = [&](const std::string &folder, KestraneDocument &) {
        olderCopies(folder);
        chmod(folder.c_str(), 0555);
    };
    const Step writable = [](const std::string &folder, KestraneDocument &) { chmod(folder.c_str(), 0755); };
    // The trailing slash is cut off to put an ordinary file at the very path where the folder
    // should be made.
    const Step aFile = [](const std::string &folder, KestraneDocument &) {
        WriteFile(folder.substr(0, folder.size() - 1), "not a folder");
    };
    const Step removeFile = [](const std::string &folder, KestraneDocument &) {
        fs::remove(folder.substr(0, folder.size() - 1));
    };
    // One object serves all cases: appended to the show's list to block it, and removed again so
    // that the show can be written.
    COMPtr<UnwritableBackupEntry> entry(new UnwritableBackupEntry);
    const Step unwritableShow = [&](const std::string &folder, KestraneDocument &show) {
        olderCopies(folder);
        show.GetToDoItems()->Append(static_cast<IPersistObject *>(entry.get()));
    };
    const Step writableShow = [&](const std::string &, KestraneDocument &show) {
        show.GetToDoItems()->Remove(static_cast<IPersistObject *>(entry.get()));
    };
    const std::vector<std::string> older = {"Last backup of R.ksshow", "Previous backup of R.ksshow"};
    const Case cases[] = {
        {"read-only folder, history off", false, readOnly, writable, older},
        {"read-only folder, history on", true, readOnly, writable, older},
        {"a file where the folder would be", false, aFile, removeFile, {}},
        {"a show that cannot be written, history off", false, unwritableShow, writableShow, older},
        {"a show that cannot be written, history on", true, unwritableShow, writableShow, older},
    };
    for (const Case &c : cases)
    {
        fs::remove_all(backups);
        KestraneDocument *show = SavedShow();
        ASSERT_TRUE(show) << c.name;
        SetSwitch(*show, KestraneDocument::kKeepBackupHistoryId, c.history);
        const ORX::String path = show->GetPath();
        // The change comes before the block, so it is the one that the failed minute must leave
        // waiting.
        Change(*show, 1);
        c.block(backups, *show);
        // Opened after the block is in place, so the lines searched below come from the failing
        // minute.
        PublishedBootLog log;
        {
            // Covers the timer step alone. Run as root, the backup would otherwise write into the
            // 0555 folder and nothing would fail.
            HeldToFileModes held;
            EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        }
        EXPECT_EQ(Listing(backups), c.blocked) << c.name << ": " << Joined(Listing(backups));
        if (!c.blocked.empty())
        {
            EXPECT_EQ(ReadFile(backups + "Last backup of R.ksshow"), "the last copy") << c.name;
            EXPECT_EQ(ReadFile(backups + "Previous backup of R.ksshow"), "the previous copy") << c.name;
        }
        const bool logged = std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string &line) {
            return line.starts_with("Backup of R failed: ");
        });
        EXPECT_TRUE(logged) << c.name;
        EXPECT_FALSE(show->IsClosed()) << c.name;
        EXPECT_EQ(show->GetPath(), path) << c.name;
        EXPECT_TRUE(show->IsModified()) << c.name;
        // A failed copy must not stop the timer, or the change would never get its next chance.
        EXPECT_TRUE(show->IsBackupTimerRunning()) << c.name;

        // The changes not yet copied are copied once the copy can be made.
        c.unblock(backups, *show);
        // Nothing was changed in between. The copy is made all the same, because the failed minute
        // did not count its changes as copied.
        EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        // The older copies do not bear numbers, so with history on the first free number is still
        // 1.
        const std::string copy = c.history ? "R_Backup_1.ksshow" : "Last backup of R.ksshow";
        const std::vector<std::string> names = Listing(backups);
        EXPECT_TRUE(std::find(names.begin(), names.end(), copy) != names.end())
            << c.name << ": " << Joined(names);
        EXPECT_EQ(ToDoItemsIn(backups + copy), 1u) << c.name;
        CloseShow(show);
    }
}

// A copy killed on its way (the program killed, the power gone) left only a hidden temporary in the folder:
// the next backup clears it, whatever name it was for, and the copy's number is free again. A copy whose name
// another program took meanwhile keeps that file as it is: the write fails, says so, and removes nothing;
// the next copy takes the next free number.
TEST_F(ShowBackupTest, AKilledCopyLeavesItsNumberFreeAndACopyNeverTakesAnotherFile)
{
    KestraneDocument *show = SavedShow();
    ASSERT_TRUE(show);
    Change(*show, 1);
    fs::create_directories(backups);
    // Hidden names with eight characters and a tilde behind the copy's own name: two for numbers
    // and one for the temporary copy.
    for (const char *left :
         {".R_Backup_1.ksshow.abcd1234~", ".TempBackup.ksshow.wxyz9876~", ".R_Backup_7.ksshow.k1l2m3n4~"})
        WriteFile(backups + left, std::string(1536, 'x'));
    bool intrude = true;
    std::vector<std::string> lines;
    // Built by hand instead of by the show's timer, so that the save function can step in between
    // the choice of a name and the write.
    ShowBackup backup(
        ORX::String(backups), ORX::String("R"),
        [&](const ORX::String &copy) {
            // By now the number has been chosen as free. The file put there makes the save fail,
            // because kSaveAsNewFile does not write over a file that exists.
            if (intrude)
                WriteFile(copy.narrow(), "another program's");
            return show->SaveAs(copy, KestraneDocument::kShowFileType, ZAFFileStorageDocument::kSaveAsNewFile,
                                0);
        },
        [&](const std::string &line) { lines.push_back(line); });
    // The hidden leftovers for 1 and 7 do not count as copies, so the search still gives 1.
    EXPECT_EQ(backup.FindFreeNumber(), 1u);
    EXPECT_FALSE(backup.WriteNumbered());
    // The three leftovers are gone although the copy itself failed; only the other program's file
    // is there.
    EXPECT_EQ(Listing(backups), std::vector<std::string>{"R_Backup_1.ksshow"}) << Joined(Listing(backups));
    EXPECT_EQ(ReadFile(backups + "R_Backup_1.ksshow"), "another program's");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Backup of R failed: cannot write " + backups + "R_Backup_1.ksshow"))
        << lines[0];

    // Without the intruder the same object succeeds. Number 1 is now taken, so the copy goes to 2,
    // and the earlier failure leaves no trace in it.
    intrude = false;
    EXPECT_TRUE(backup.WriteNumbered());
    EXPECT_EQ(Listing(backups), (std::vector<std::string>{"R_Backup_1.ksshow", "R_Backup_2.ksshow"}))
        << Joined(Listing(backups));
    EXPECT_EQ(ToDoItemsIn(backups + "R_Backup_2.ksshow"), 1u);
    EXPECT_TRUE(show->IsModified());
    CloseShow(show);
}

// The minute's backup clears the temporaries that the show's own killed copies left, under every name its
// copies take (short and, for a long show name, hashed), and nothing else the folder holds: the user's own
// files shaped like temporaries, another show's, the show's own save's, names only close to a copy's.
TEST_F(ShowBackupTest, ABackupRemovesOnlyTheTemporariesOfItsOwnCopies)
{
    struct Case
    {
        const char *label;
        std::string show;
        bool history;
    };
    // Long enough for the temporary name to be hashed instead of holding the show's name in full.
    const std::string longName(70, 'L');
    const Case cases[] = {
        {"short name, history on", "R", true},
        {"short name, history off", "R", false},
        {"long name, history on", longName, true},
        {"long name, history off", longName, false},
    };
    for (const Case &c : cases)
    {
        fs::remove_all(backups);
        fs::create_directories(backups);
        // Copies 1 and 3 are there: 2 is the first free number, 4 follows a copy.
        for (const char *number : {"1", "3"})
            WriteFile(backups + c.show + "_Backup_" + number + ".ksshow", "older copy");
        // Asks the program for the stem, so the leftovers have the names that a real write would
        // use, hashed or not, with eight characters and a tilde added.
        const auto ours = [&](const std::string &name) {
            return TemporaryNameStem(backups + name) + "k1l2m3n4~";
        };
        std::vector<std::string> swept = {ours("TempBackup.ksshow"),
                                          ours("Last backup of " + c.show + ".ksshow"),
                                          ours("Previous backup of " + c.show + ".ksshow")};
        // Takes in the existing copies 1 and 3, the free number 2, and 4, which comes right after
        // a copy.
        for (const char *number : {"1", "2", "3", "4"})
            swept.push_back(ours(c.show + "_Backup_" + number + ".ksshow"));
        // A short name's temporary names its number: one far past the copies is the show's all the same.
        if (c.show.size() < 40)
            swept.push_back(ours(c.show + "_Backup_17.ksshow"));
        // Each name misses in one way: a user's file, show Q's copies, the show's own save, a
        // leading zero, capital letters, seven characters instead of eight, no tilde, or a longer
        // extension. A looser match would delete one of them.
        const std::vector<std::string> kept = {
            ".notes.20261218~",
            ".diary.abcdefgh~",
            ".Q_Backup_1.ksshow.abcd1234~",
            ".Last backup of Q.ksshow.abcd1234~",
            ours("Q_Backup_2.ksshow"),
            ours(c.show + ".ksshow"),
            "." + c.show + "_Backup_01.ksshow.abcd1234~",
            "." + c.show + "_Backup_4.ksshow.ABCD1234~",
            "." + c.show + "_Backup_4.ksshow.abcd123~",
            "." + c.show + "_Backup_4.ksshow.abcd1234",
            "." + c.show + "_Backup_4.ksshowx.abcd1234~",
        };
        for (const std::string &name : swept)
            WriteFile(backups + name, "left by a killed copy");
        // The text holds the file's own name, so a file that was exchanged for another is noticed
        // as well as one that was removed.
        for (const std::string &name : kept)
            WriteFile(backups + name, "the user's " + name);

        KestraneDocument *show = SavedShow(c.show);
        ASSERT_TRUE(show) << c.label;
        SetSwitch(*show, KestraneDocument::kKeepBackupHistoryId, c.history);
        Change(*show, 1);
        EXPECT_EQ(timers.Step(kMinute), 1) << c.label;
        // The minute must really have made its copy, at 2 as the first free number or as the last
        // copy. Otherwise the clearing could have come from a backup that then failed.
        EXPECT_TRUE(fs::exists(
            backups + (c.history ? c.show + "_Backup_2.ksshow" : "Last backup of " + c.show + ".ksshow")))
            << c.label << ": " << Joined(Listing(backups));
        for (const std::string &name : swept)
            EXPECT_FALSE(fs::exists(backups + name)) << c.label << ": " << name << " stayed";
        for (const std::string &name : kept)
            EXPECT_EQ(ReadFile(backups + name), "the user's " + name) << c.label << ": " << name;
        CloseShow(show);
    }
}

TEST_F(ShowBackupTest, AFolderTheShowNamesIsNotWrittenInto)
{
    // As a show file from elsewhere would set it.
    const std::string named = shows.path() + "/named by the show/";
    KestraneDocument *show = SavedShow();
    ASSERT_TRUE(show);
    ASSERT_EQ(show->Settings().SetAdjusterValue(KestraneDocument::kBackupLocation1Id,
                                                PropertyValue::OfString(ORX::String(named))),
              S_OK);
    struct Case
    {
        const char *name;
        bool history;
        std::vector<std::string> after;
    };
    // Both cases use the same show and folder, so the last copy of the first is still there beside
    // the numbered copy of the second.
    const Case cases[] = {
        {"history off", false, {"Last backup of R.ksshow"}},
        {"history on", true, {"Last backup of R.ksshow", "R_Backup_1.ksshow"}},
    };
    int changes = 0;
    for (const Case &c : cases)
    {
        SetSwitch(*show, KestraneDocument::kKeepBackupHistoryId, c.history);
        Change(*show, ++changes);
        EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        EXPECT_EQ(Listing(backups), c.after) << c.name << ": " << Joined(Listing(backups));
        // The folder named in the show must not even be made; the copies go to the stored backup
        // folder instead.
        EXPECT_FALSE(fs::exists(named)) << c.name;
    }
}

TEST_F(ShowBackupTest, TheTimerStopsAtClose)
{
    KestraneDocument *show = SavedShow();
    ASSERT_TRUE(show);
    EXPECT_EQ(timers.Running(), 1u);
    // One millisecond short of the period fires nothing.
    EXPECT_EQ(timers.Step(kMinute - 1), 0) << "a minute has not passed";
    Change(*show, 1);
    // The reference keeps the show alive past its close, so the timer has to be stopped by closing
    // and not by the object's end.
    COMPtr<IKestraneDocument> held(show);
    CloseShow(show);
    EXPECT_EQ(timers.Running(), 0u);
    EXPECT_EQ(timers.Step(kMinute), 0);
    // The change was still waiting when the show closed. Neither the close nor the minute after it
    // writes a copy.
    EXPECT_TRUE(Listing(backups).empty()) << Joined(Listing(backups));
}

// A copy the user opened as a show (the last copy, the previous one, or the temporary copy) is neither
// replaced, moved nor removed by the next backup of the show it copies, under whatever name it was opened;
// the backup ends, logged, and the show's changes wait for the next minute. Closed, the copy takes the
// backup again.
TEST_F(ShowBackupTest, ACopyOpenAsAShowIsNeitherReplacedNorMovedNorRemoved)
{
    // The question answers whether a path belongs to an open document of this manager. It captures
    // the fixture, so it is taken out again at the end of the test.
    SetOpenDocumentFileQuestion([this](const std::string &path) {
        return static_cast<bool>(FindDocumentOfFile(manager.get(), ORX::String::FromBytes(path)));
    });
    struct Case
    {
        const char *name;
        // The copy opened, and the name it is opened under (a link to it when they differ).
        std::string copy;
        std::string opened;
    };
    const Case cases[] = {
        {"the last copy", "Last backup of R.ksshow", "Last backup of R.ksshow"},
        {"the previous copy", "Previous backup of R.ksshow", "Previous backup of R.ksshow"},
        {"the temporary copy through a link", "TempBackup.ksshow", "../temporary-link.ksshow"},
        {"the last copy through a hard link", "Last backup of R.ksshow", "../last-hard.ksshow"},
    };
    for (const Case &c : cases)
    {
        fs::remove_all(backups);
        // The links lie outside the backup folder, so clearing that folder leaves them, and
        // creating them again would fail.
        fs::remove(shows.file("temporary-link.ksshow"));
        fs::remove(shows.file("last-hard.ksshow"));
        KestraneDocument *show = SavedShow();
        ASSERT_TRUE(show) << c.name;
        SetSwitch(*show, KestraneDocument::kKeepBackupHistoryId, false);
        // Two minutes of changes leave the last and the previous copy; the copy opened is a show.
        for (int n = 1; n <= 2; ++n)
        {
            Change(*show, n);
            EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        }
        const std::string copy = backups + c.copy;
        // A finished backup leaves no temporary copy, so for that case one is made from the last
        // copy, which is a readable show.
        if (!fs::exists(copy))
            fs::copy_file(backups + "Last backup of R.ksshow", copy);
        const std::string opened = backups + c.opened;
        // The name chooses the kind of link: "temporary-link" holds "link" and becomes a symbolic
        // one, "last-hard" does not and becomes a hard one. A hard link has no target to follow,
        // so comparing resolved paths alone would not recognise the file.
        if (c.opened.find("link") != std::string::npos)
            fs::create_symlink(copy, opened);
        else if (c.opened != c.copy)
            fs::create_hard_link(copy, opened);
        const std::string before = ReadFile(copy);
        // The whole listing is compared, since a backup that ended halfway could leave the opened
        // copy alone but still move another or leave a temporary.
        const auto placesBefore = Listing(backups);
        KestraneDocument *open = OpenShow(opened);
        ASSERT_TRUE(open) << c.name;

        Change(*show, 3);
        PublishedBootLog log;
        EXPECT_EQ(timers.Step(kMinute), 2) << c.name << ": the copy open is a show with a timer of its own";
        EXPECT_EQ(ReadFile(copy), before) << c.name;
        EXPECT_EQ(Listing(backups), placesBefore) << c.name << ": " << Joined(Listing(backups));
        const bool logged = std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string &line) {
            return line.starts_with("Backup of R failed: cannot replace ") &&
                   line.ends_with(": the file is open as a document");
        });
        EXPECT_TRUE(logged) << c.name;
        EXPECT_TRUE(show->IsModified()) << c.name;

        // The copy closed, the changes are copied at the next minute.
        CloseShow(open);
        EXPECT_EQ(timers.Step(kMinute), 1) << c.name;
        // Three items: the third change was refused a minute ago and is copied now, without a
        // further change.
        EXPECT_EQ(ToDoItemsIn(backups + "Last backup of R.ksshow"), 3u) << c.name;
        CloseShow(show);
    }
    SetOpenDocumentFileQuestion({});
}

// Runs the close query with the real question windows, whose message boxes are answered by a
// script. A test queues its answers, closes all shows, and then reads the boxes that were put up.
class ShowCloseTest : public ShowBackupTest
{
protected:
    void SetUp() override
    {
        ShowBackupTest::SetUp();
        // Makes and closes a show only to bring the show class into being; the windows are
        // installed into that class and serve the shows made later.
        KestraneDocument *first = NewShow();
        ASSERT_TRUE(first) << "the class is made with the first show";
        CloseShow(first);
        InstallShowCommandWindows(showClass->windowOpeners);
    }
    void TearDown() override
    {
        mResponder.reset();
        ShowBackupTest::TearDown();
    }
    // Closes every show as the Window menu's Close All does; true when they all closed.
    bool CloseAll() { return manager->CloseAllDocuments() == S_OK; }
    // A show the question kept open goes without asking.
    void Discard(KestraneDocument *show)
    {
        if (!show->IsClosed())
            CloseShow(show);
    }

    // Declared before the responder, which is made with a reference to it and so must also be gone
    // before it.
    ScriptedModalResponder script;

private:
    std::unique_ptr<ScopedModalResponder> mResponder = std::make_unique<ScopedModalResponder>(script);
};

TEST_F(ShowCloseTest, TheTwoQuestionsDecideWhetherTheShowCloses)
{
    struct Case
    {
        const char *name;
        bool changed;
        bool lockedFile;
        int answer;
        UINT flags;
        bool closes;
        // The to-do items the show's file holds after.
        DWORD onDisk;
        const char *notice;
    };
    const char *keptOpen = "The show could not be saved to %, so it stays open.";
    // An unchanged show is asked about too, with Yes and No, and there No keeps it open. For a
    // changed show No closes it without saving, and Cancel is the answer that keeps it open. Only
    // a Yes whose save succeeds puts the item on disk.
    const Case cases[] = {
        {"unchanged, Yes", false, false, IDYES, MB_YESNO, true, 0, nullptr},
        {"unchanged, No", false, false, IDNO, MB_YESNO, false, 0, nullptr},
        {"changed, Yes saves", true, false, IDYES, MB_YESNOCANCEL | MB_ICONEXCLAMATION, true, 1, nullptr},
        {"changed, No drops the changes", true, false, IDNO, MB_YESNOCANCEL | MB_ICONEXCLAMATION, true, 0,
         nullptr},
        {"changed, Cancel", true, false, IDCANCEL, MB_YESNOCANCEL | MB_ICONEXCLAMATION, false, 0, nullptr},
        {"changed, Yes but the save fails", true, true, IDYES, MB_YESNOCANCEL | MB_ICONEXCLAMATION, false, 0,
         keptOpen},
    };
    for (const Case &c : cases)
    {
        const std::string folder = c.lockedFile ? shows.file("locked") + "/" : shows.path() + "/";
        fs::create_directories(folder);
        KestraneDocument *show = NewShow();
        ASSERT_TRUE(show) << c.name;
        const std::string path = folder + "Q.ksshow";
        ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK)
            << c.name;
        if (c.changed)
            Change(*show, 1);
        if (c.lockedFile)
        {
            // Done after the first save. A file of mode 0444 refuses writing in place, and a
            // folder of mode 0555 refuses a new file that would replace it, so both ways of saving
            // fail.
            chmod(path.c_str(), 0444);
            chmod(folder.c_str(), 0555);
        }
        // The script keeps the boxes of all cases, so this case's question is found by its offset.
        const std::size_t asked = script.MessageBoxes().size();
        script.AnswerMessageBox(c.answer);
        // The failed save puts up a second box with the notice, and that needs an answer of its
        // own queued before the close begins.
        if (c.notice)
            script.AnswerMessageBox(IDOK);
        // Keeps the show alive after a close that succeeds, as it is still asked for its state
        // below.
        COMPtr<IKestraneDocument> held(show);
        bool closed = false;
        {
            HeldToFileModes modes;
            closed = CloseAll();
        }
        EXPECT_EQ(closed, c.closes) << c.name;
        EXPECT_EQ(show->IsClosed(), c.closes) << c.name;
        ASSERT_EQ(script.MessageBoxes().size(), asked + (c.notice ? 2 : 1)) << c.name;
        const MessageBoxRequest &question = script.MessageBoxes()[asked];
        EXPECT_EQ(question.text.narrow(), (c.changed ? "Do you want to save the changes to " + path + "?"
                                                     : "Are you sure you would like to close " + path))
            << c.name;
        EXPECT_EQ(question.caption.narrow(), "Kestrane") << c.name;
        EXPECT_EQ(question.flags, c.flags) << c.name;
        if (c.notice)
        {
            std::string expected = c.notice;
            expected.replace(expected.find('%'), 1, path);
            EXPECT_EQ(script.MessageBoxes()[asked + 1].text.narrow(), expected) << c.name;
            EXPECT_EQ(script.MessageBoxes()[asked + 1].flags, MB_OK) << c.name;
            EXPECT_TRUE(show->IsModified()) << c.name << ": the changes are still the show's";
        }
        // The modes are given back before the show is let go and its file is read. Reading comes
        // last, with the show closed, so the count is what is really on disk.
        chmod(folder.c_str(), 0755);
        chmod(path.c_str(), 0644);
        Discard(show);
        held.reset();
        EXPECT_EQ(ToDoItemsIn(path), c.onDisk) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
    // Together with the line above: no box came up without an answer, and no answer was left over.
    EXPECT_TRUE(script.Finished());
}

TEST_F(ShowCloseTest, YesSavesThroughTheProgramsFileSave)
{
    struct Case
    {
        const char *name;
        HRESULT save;
        bool closes;
    };
    // S_FALSE is a success code, so testing the answer with SUCCEEDED would close the show after a
    // cancelled file name. Only S_OK may close it.
    const Case cases[] = {
        {"saved", S_OK, true},
        {"the user cancelled the file name", S_FALSE, false},
        {"the save failed", E_FAIL, false},
    };
    COMPtr<FakeApplicationUI> ui(new FakeApplicationUI);
    // With an application UI present, Yes goes to its File Save. The show was never saved and has
    // no path, and still closes when the fake answers S_OK.
    tstdoc::Application().applicationUI = COMPtr<IUnknown>(static_cast<IApplicationUI *>(ui.get()));
    for (const Case &c : cases)
    {
        KestraneDocument *show = NewShow();
        ASSERT_TRUE(show) << c.name;
        Change(*show, 1);
        ui->answer = c.save;
        ui->saves = 0;
        script.AnswerMessageBox(IDYES);
        EXPECT_EQ(CloseAll(), c.closes) << c.name;
        EXPECT_EQ(ui->saves, 1) << c.name;
        EXPECT_EQ(ui->saved, show->GetDocument()) << c.name;
        EXPECT_EQ(show->IsClosed(), c.closes) << c.name;
        Discard(show);
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ShowCloseTest, WithoutAWindowToAskAChangedShowStaysOpen)
{
    // Empty openers leave the query with no window to ask in. It then decides by the modified flag
    // alone: an unchanged show closes, while a changed one stays rather than lose its changes
    // unasked.
    showClass->windowOpeners = OperatorWindowOpeners();
    struct Case
    {
        const char *name;
        bool changed;
        bool closes;
    };
    const Case cases[] = {
        {"unchanged", false, true},
        {"changed", true, false},
    };
    for (const Case &c : cases)
    {
        KestraneDocument *show = NewShow();
        ASSERT_TRUE(show) << c.name;
        if (c.changed)
            Change(*show, 1);
        EXPECT_EQ(CloseAll(), c.closes) << c.name;
        EXPECT_EQ(show->IsClosed(), c.closes) << c.name;
        Discard(show);
    }
    EXPECT_TRUE(script.MessageBoxes().empty());
}

} // namespace
