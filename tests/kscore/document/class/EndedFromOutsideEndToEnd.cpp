// The running program ended from outside, on the X server of the test run, with the default backup settings:
// two saved shows open, each changed through the X server (a cue recorded in each, none saved), and the
// program's process sent SIGTERM (a kill, the desktop session's end) or SIGINT (Ctrl+C in the terminal that
// started it). Nobody is asked anything; the program ends with its usual exit, the shows' files stay as they
// were saved, the backup folder holds a copy of each show with its cues as they were at the end, and the
// next start opens again the two shows that were open.
//
// The display going away under the running program (the X server ended: a log-out that ends it before its
// clients, an ssh link dropped) is such an end as well: on an X server of the test's own, with a show
// changed, saved and changed again and a second show open, while the engine sends its frames, the server is
// ended. The program ends by exit, not killed by a signal and with no core file; the changed show's backup
// holds its last change, and the next start, on a new X server, opens both shows. So it is whatever the
// user's logging rules for Qt's messages say (none, every warning off in the environment, the default
// category's warnings off in the user's qtlogging.ini), and stderr shows none of the warnings the rules
// turned off, Qt's own "The X11 connection broke" among them, and that one where they leave it on.
//
// A backup clears from its folder only what the shows' own killed copies left there: the user's files of a
// temporary's shape, in the Backups folder and in a Documents folder set as the backup folder, outlive the
// minute's backups and the end from outside's, while the temporaries of killed copies go, a long show name's
// hashed one too.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "host/documents/OpenDocumentsList.h"
#include "kscore/document/BackupFolder.h"
#include "platform/AtomicFile.h"
#include "tests/common/XvfbServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ended_from_outside {
using namespace std::chrono_literals;
using namespace program_driver;
namespace fs = std::filesystem;

struct Ending
{
    const char *name;
    int signal;
};
void PrintTo(const Ending &ending, std::ostream *out)
{
    *out << ending.name;
}

class EndedFromOutside : public TwoShowsOnScreen
{
protected:
    // The user's backup folder as a new user has it: in the data folder of the program's home.
    std::string backups() const { return runtime.file(".local/share/Kestrane/Backups/"); }
    // The newest numbered copy of the show in the backup folder (history is kept by default); empty when
    // there is none.
    std::string newestBackupOf(const char *name) const
    {
        std::string newest;
        for (int number = 1; fs::exists(backups() + name + "_Backup_" + std::to_string(number) + ".ksshow");
             ++number)
            newest = backups() + name + "_Backup_" + std::to_string(number) + ".ksshow";
        return newest;
    }
    // Files placed in the folder before a backup: what killed copies of the shows left (named as their writes
    // name them), and the user's own, each holding its name.
    void placeLeftovers(const std::string &folder, const std::vector<std::string> &killed,
                        const std::vector<std::string> &users)
    {
        fs::create_directories(folder);
        for (const std::string &name : killed)
        {
            WriteFile(folder + name, "left by a killed copy");
            leftovers.push_back(folder + name);
        }
        for (const std::string &name : users)
        {
            WriteFile(folder + name, "the user's " + name);
            usersFiles.push_back(folder + name);
        }
    }
    void expectLeftoversGoneAndTheUsersFilesKept() const
    {
        for (const std::string &path : leftovers)
            EXPECT_FALSE(fs::exists(path)) << path << " stayed";
        for (const std::string &path : usersFiles)
            EXPECT_EQ(ReadFile(path), "the user's " + fs::path(path).filename().string()) << path;
    }
    std::vector<std::string> leftovers;
    std::vector<std::string> usersFiles;

    // Commands, Record in the tiled show's window (0 the first): one cue more, not saved.
    void recordIn(int index, const std::string &pictureName)
    {
        ASSERT_TRUE(clickShow(index)) << ReadFile(bootLog());
        ASSERT_TRUE(recordCue(pictureName)) << ReadFile(bootLog());
    }
};

class EndedFromOutsideEndToEnd : public EndedFromOutside, public testing::WithParamInterface<Ending>
{
};

TEST_P(EndedFromOutsideEndToEnd, ChangedShowsAreBackedUpAndTheOpenShowsOpenAgainAtTheNextStart)
{
    const Ending ending = GetParam();
    // The user's own files of a temporary's shape in the backup folder, and what killed copies of a and b
    // left there: only the latter go with the end's backups.
    placeLeftovers(backups(), {".a_Backup_2.ksshow.k1l2m3n4~", ".Last backup of b.ksshow.k1l2m3n4~"},
                   {".notes.20261218~", ".diary.abcdefgh~", ".mine.20261218~"});
    startWith({show("a"), show("b")});
    // One cue recorded in a, two in b; b's second last of all, just before the end.
    ASSERT_NO_FATAL_FAILURE(recordIn(0, "ended-from-outside-a-record"));
    ASSERT_NO_FATAL_FAILURE(recordIn(1, "ended-from-outside-b-record"));
    ASSERT_TRUE(recordCue("ended-from-outside-b-record-again")) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    picture(std::string("ended-from-outside-before-") + ending.name);

    program->Signal(ending.signal);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    // No question came: the program ended with the windows it had.
    EXPECT_EQ(logCount("asks whether to save the changes"), 0) << ReadFile(bootLog());
    EXPECT_EQ(namedKestrane().size(), 0u);

    // The shows' own files hold what was saved: no cue.
    EXPECT_EQ(cuesIn(show("a")), 0);
    EXPECT_EQ(cuesIn(show("b")), 0);
    // The newest backup of each holds its cues as they were at the end, read back as a show.
    const std::string backupOfA = newestBackupOf("a");
    const std::string backupOfB = newestBackupOf("b");
    ASSERT_FALSE(backupOfA.empty()) << "no backup of a in " << backups() << "\n" << ReadFile(bootLog());
    ASSERT_FALSE(backupOfB.empty()) << "no backup of b in " << backups() << "\n" << ReadFile(bootLog());
    EXPECT_EQ(cuesIn(backupOfA), 1) << backupOfA;
    EXPECT_EQ(cuesIn(backupOfB), 2) << backupOfB;
    expectLeftoversGoneAndTheUsersFilesKept();

    // The shows that were open are the ones the next start opens, in the same order.
    std::vector<ORX::String> remembered;
    OpenDocumentsList(runtime.file("config/Kestrane/")).ReadOpenDocuments(remembered);
    EXPECT_EQ(remembered, (std::vector<ORX::String>{ORX::String(show("a")), ORX::String(show("b"))}));
    // The program's log is written afresh at each start: what follows is the next start's.
    fs::remove(bootLog());
    start();
    EXPECT_TRUE(within(60s, [&] { return showsRead() >= 2; })) << ReadFile(bootLog());
    EXPECT_EQ(logCount("KestraneDocument::InitNew"), 0) << "a new show was made\n" << ReadFile(bootLog());
    EXPECT_EQ(logCount("Opening "), 0) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    picture(std::string("ended-from-outside-next-start-") + ending.name);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedFromOutsideEndToEnd,
                         testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<Ending> &info) { return info.param.name; });

// An X server of the test's own beside the test run's, for a program whose display is ended under it: the
// program started and the xdotool commands run while it stands reach it (DISPLAY); the test's own windows and
// pictures stay on the run's server.
class OwnDisplay
{
public:
    explicit OwnDisplay(const std::string &log) : mServer(std::make_unique<XvfbServer>(log))
    {
        if (const char *display = std::getenv("DISPLAY"))
            mKept = display;
        if (!mServer->display().empty())
            setenv("DISPLAY", mServer->display().c_str(), 1);
    }
    ~OwnDisplay()
    {
        End();
        if (mKept)
            setenv("DISPLAY", mKept->c_str(), 1);
    }
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    bool Started() const { return mServer && !mServer->display().empty(); }
    // Ends the server (SIGTERM, as a session's end or a restart ends it) and waits until it has gone.
    void End() { mServer.reset(); }

private:
    std::unique_ptr<XvfbServer> mServer;
    std::optional<std::string> mKept;
};

// The user's rules for Qt's messages: what the program's environment is given, what the user's qtlogging.ini
// holds, and the start of each line of stderr they turn off (its type and category, as the program is told to
// write them); none when Qt's warning of the default category shows.
struct LoggingRules
{
    const char *name;
    const char *environment;
    const char *userIni;
    const char *hidden;
};
void PrintTo(const LoggingRules &rules, std::ostream *out)
{
    *out << rules.name;
}

class DisplayGoneEndToEnd : public EndedFromOutside, public testing::WithParamInterface<LoggingRules>
{
protected:
    // The program runs in its runtime folder, where a crash would leave its core file, with core files
    // enabled as far as the test run allows.
    void SetUp() override
    {
        EndedFromOutside::SetUp();
        launcher = {"/bin/sh", "-c", "cd \"$0\" && ulimit -S -c \"$(ulimit -H -c)\"; exec \"$@\"",
                    runtime.path()};
    }
    // The program started under the row's rules, each line of Qt's writer saying its type and category.
    void startUnderTheRules(const std::vector<std::string> &files = {})
    {
        const LoggingRules rules = GetParam();
        if (rules.userIni)
        {
            fs::create_directories(runtime.file("config/QtProject"));
            WriteFile(runtime.file("config/QtProject/qtlogging.ini"),
                      std::string("[Rules]\n") + rules.userIni);
        }
        std::vector<std::string> changes = {"QT_MESSAGE_PATTERN=%{type} %{category}: %{message}"};
        if (rules.environment)
            changes.push_back(std::string("QT_LOGGING_RULES=") + rules.environment);
        start(files, changes);
    }
    // The lines of the program's stderr that start so.
    std::vector<std::string> errLinesStarting(const std::string &start) const
    {
        std::vector<std::string> found;
        std::istringstream lines(ReadFile(runtime.file("err")));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(start))
                found.push_back(line);
        return found;
    }
    std::vector<std::string> coreFiles() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(runtime.path()))
            if (entry.path().filename().string().starts_with("core"))
                found.push_back(entry.path().string());
        return found;
    }
    // File, Save (Ctrl+S) of the show in front, one of a and b: the name of the one written anew.
    std::string saveEither()
    {
        const auto aBefore = fs::last_write_time(show("a"));
        const auto bBefore = fs::last_write_time(show("b"));
        std::string saved;
        for (int attempt = 0; attempt < 2 && saved.empty(); ++attempt)
        {
            if (!frameKey("ctrl+s"))
                break;
            within(20s, [&] {
                if (fs::last_write_time(show("a")) != aBefore)
                    saved = "a";
                else if (fs::last_write_time(show("b")) != bBefore)
                    saved = "b";
                return !saved.empty();
            });
        }
        return settle() ? saved : std::string();
    }
};

TEST_P(DisplayGoneEndToEnd, TheChangedShowIsBackedUpWithoutACrashAndTheOpenShowsOpenAgainAtTheNextStart)
{
    const LoggingRules rules = GetParam();
    auto display = std::make_unique<OwnDisplay>(runtime.file("Xvfb-first.log"));
    ASSERT_TRUE(display->Started()) << ReadFile(runtime.file("Xvfb-first.log"));
    startUnderTheRules({show("a"), show("b")});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 2; })) << ReadFile(bootLog());
    // The show in front gets a cue and is saved with it, then a second cue, not saved.
    ASSERT_TRUE(recordCue("display-gone-record")) << ReadFile(bootLog());
    const std::string changed = saveEither();
    ASSERT_FALSE(changed.empty()) << "File, Save wrote neither show\n" << ReadFile(bootLog());
    const std::string other = changed == "a" ? "b" : "a";
    ASSERT_TRUE(recordCue("display-gone-record-again")) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    // The engine sends its frames while the display goes.
    ASSERT_GE(currentDmxLevel(output, 5s), 0) << "no ArtDmx from the program";

    display->End();
    const int status = program->Wait(60s);
    // Qt's exit on a broken X connection: not a signal (a crash is 128 + 11), not still running (-1).
    EXPECT_EQ(status, 1) << ReadFile(runtime.file("err")) << ReadFile(bootLog());
    EXPECT_EQ(coreFiles(), std::vector<std::string>{});
    EXPECT_EQ(logCount("The display went away"), 1) << ReadFile(bootLog());
    // Qt's warning is on stderr where the rules show it, and nothing the rules turned off is.
    if (rules.hidden)
        EXPECT_EQ(errLinesStarting(rules.hidden), std::vector<std::string>{});
    else
        EXPECT_EQ(errLinesStarting("warning default: The X11 connection broke").size(), 1u)
            << ReadFile(runtime.file("err"));
    display.reset();

    // The saved file holds the first cue, the backup both; the other show was not changed.
    EXPECT_EQ(cuesIn(show(changed.c_str())), 1);
    EXPECT_EQ(cuesIn(show(other.c_str())), 0);
    const std::string backup = newestBackupOf(changed.c_str());
    ASSERT_FALSE(backup.empty()) << "no backup of " << changed << " in " << backups() << "\n"
                                 << ReadFile(bootLog());
    EXPECT_EQ(cuesIn(backup), 2) << backup;
    std::vector<ORX::String> remembered;
    OpenDocumentsList(runtime.file("config/Kestrane/")).ReadOpenDocuments(remembered);
    EXPECT_EQ(remembered, (std::vector<ORX::String>{ORX::String(show("a")), ORX::String(show("b"))}));

    // The next start, on a new X server, opens both shows.
    display = std::make_unique<OwnDisplay>(runtime.file("Xvfb-next.log"));
    ASSERT_TRUE(display->Started()) << ReadFile(runtime.file("Xvfb-next.log"));
    fs::remove(bootLog());
    startUnderTheRules();
    EXPECT_TRUE(within(60s, [&] { return showsRead() >= 2; })) << ReadFile(bootLog());
    EXPECT_EQ(logCount("KestraneDocument::InitNew"), 0) << "a new show was made\n" << ReadFile(bootLog());
    EXPECT_EQ(logCount("Opening "), 0) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

INSTANTIATE_TEST_SUITE_P(Rules, DisplayGoneEndToEnd,
                         testing::Values(LoggingRules{"None", nullptr, nullptr, nullptr},
                                         LoggingRules{"EveryWarningOffInTheEnvironment", "*.warning=false",
                                                      nullptr, "warning "},
                                         LoggingRules{"DefaultWarningsOffInTheUsersIni", nullptr,
                                                      "default.warning=false", "warning default: "}),
                         [](const testing::TestParamInfo<LoggingRules> &info) { return info.param.name; });

// The program killed (SIGKILL: a second Ctrl+C, the session's end, the power gone) inside the write of a new
// file: a backup's, as the end from outside makes it, with part of the copy written; a Save As's to a new
// name, with all of it written but not yet renamed. The program is held at those points by its test seam
// (KESTRANE_TEST_HOLD_WRITE), which says so on stderr. Neither name holds a file then, not even an empty one;
// the next start saves under the same name and backs up into the same number, whole, and no temporary of a
// killed write is left beside them.
class KilledWhileWritingEndToEnd : public EndedFromOutside
{
protected:
    // The shows a and b of the remembered list (or of the command line), read, and their windows tiled.
    void startHolding(const std::vector<std::string> &files, const std::string &hold)
    {
        start(files,
              {hold.empty() ? std::string("KESTRANE_TEST_HOLD_WRITE") : "KESTRANE_TEST_HOLD_WRITE=" + hold});
        ASSERT_TRUE(within(60s, [&] { return showsRead() >= 2; })) << ReadFile(bootLog());
        ASSERT_TRUE(tile());
    }
    // Waits for the program to be held in the write of the file of that name, then kills it.
    void killWhenHeld(const std::string &name, const std::string &pictureName)
    {
        const std::string held = "the write of ";
        const bool came = within(60s, [&] {
            const std::string err = ReadFile(runtime.file("err"));
            return err.find(held) != std::string::npos && err.find(name + " is held") != std::string::npos;
        });
        if (came)
            picture(pictureName);
        program->Signal(SIGKILL);
        EXPECT_EQ(program->Wait(), 128 + SIGKILL);
        ASSERT_TRUE(came) << ReadFile(runtime.file("err")) << ReadFile(bootLog());
    }
    // The names in the folder that start with a dot: what killed writes left.
    static std::vector<std::string> hiddenIn(const std::string &folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto &entry : fs::directory_iterator(folder, error))
            if (entry.path().filename().string().starts_with("."))
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(KilledWhileWritingEndToEnd, ANewFileKilledOnItsWayLeavesNoFileUnderItsName)
{
    const std::string copy = backups() + "a_Backup_1.ksshow";
    const std::string saved = shows.file("saved.ksshow");

    // a changed, and the program ended from outside: its backup is held with part of it written.
    ASSERT_NO_FATAL_FAILURE(startHolding({show("a"), show("b")}, "part:a_Backup_1.ksshow"));
    ASSERT_NO_FATAL_FAILURE(recordIn(0, "killed-while-writing-a-record"));
    ASSERT_TRUE(settle());
    program->Signal(SIGTERM);
    ASSERT_NO_FATAL_FAILURE(killWhenHeld("a_Backup_1.ksshow", "killed-while-writing-backup-held"));
    EXPECT_FALSE(fs::exists(copy));
    const std::vector<std::string> leftInBackups = hiddenIn(backups());
    ASSERT_EQ(leftInBackups.size(), 1u);
    EXPECT_TRUE(leftInBackups[0].starts_with(".a_Backup_1.ksshow.")) << leftInBackups[0];

    // The next start: b changed and saved as a new name, held with all of it written before the rename.
    fs::remove(bootLog());
    ASSERT_NO_FATAL_FAILURE(startHolding({}, "whole:saved.ksshow"));
    ASSERT_NO_FATAL_FAILURE(recordIn(1, "killed-while-writing-b-record"));
    ASSERT_TRUE(fileDialog(7, saved)) << ReadFile(bootLog());
    ASSERT_NO_FATAL_FAILURE(killWhenHeld("saved.ksshow", "killed-while-writing-save-as-held"));
    EXPECT_FALSE(fs::exists(saved));
    const std::vector<std::string> leftInShows = hiddenIn(shows.path());
    ASSERT_EQ(leftInShows.size(), 1u);
    EXPECT_TRUE(leftInShows[0].starts_with(".saved.ksshow.")) << leftInShows[0];
    EXPECT_EQ(cuesIn(show("b")), 0);

    // The start after: the same Save As and the same backup get through, whole, under the same names, and
    // what the killed writes left is gone.
    fs::remove(bootLog());
    ASSERT_NO_FATAL_FAILURE(startHolding({}, ""));
    ASSERT_NO_FATAL_FAILURE(recordIn(1, "killed-while-writing-b-record-again"));
    ASSERT_TRUE(fileDialog(7, saved)) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return fs::exists(saved); })) << ReadFile(bootLog());
    EXPECT_TRUE(hiddenIn(shows.path()).empty());
    ASSERT_NO_FATAL_FAILURE(recordIn(0, "killed-while-writing-a-record-again"));
    ASSERT_TRUE(settle());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    EXPECT_EQ(cuesIn(saved), 1);
    EXPECT_EQ(cuesIn(show("b")), 0);
    EXPECT_EQ(cuesIn(copy), 1) << ReadFile(bootLog());
    EXPECT_FALSE(fs::exists(backups() + "a_Backup_2.ksshow"));
    EXPECT_TRUE(hiddenIn(backups()).empty());
}

// The Backup page's folder set to the user's Documents folder, which holds the user's own files of a
// temporary's shape and another show's: the minute's backup and then the end from outside's each clear what
// the open shows' killed copies left (a long show name's hashed temporary too) and nothing of the rest.
class BackupFolderOfTheUsersEndToEnd : public EndedFromOutside
{
protected:
    void SetUp() override
    {
        EndedFromOutside::SetUp();
        const ConfigHome home(runtime.file("config"));
        ASSERT_TRUE(BackupFolder::Store(ORX::String(documents)));
        writeShow(longShow, 1, true, {});
    }
    // A killed copy's temporary of the named file in the Documents folder, as its write names it.
    std::string killedCopyOf(const std::string &name) const
    {
        return fs::path(TemporaryNameStem(documents + name)).filename().string() + "k1l2m3n4~";
    }
    // The copies in the Documents folder whose names start so.
    int copiesStartingWith(const std::string &start) const
    {
        int count = 0;
        for (const auto &entry : fs::directory_iterator(documents))
            count += entry.path().filename().string().starts_with(start) ? 1 : 0;
        return count;
    }

    const std::string documents = runtime.file("Documents/");
    // A show name whose copies' names are longer than a temporary name takes whole.
    const std::string longName = "The second act with the orchestra, the chorus and the band";
    const std::string longShow = shows.file(longName + ".ksshow");
};

TEST_F(BackupFolderOfTheUsersEndToEnd, TheMinutesBackupAndTheEndsTakeOnlyWhatTheShowsKilledCopiesLeft)
{
    placeLeftovers(documents,
                   {".a_Backup_3.ksshow.k1l2m3n4~", killedCopyOf("Last backup of " + longName + ".ksshow")},
                   {".todo.20261218~", ".notes.20261218~", ".other.ksshow.abcd1234~", "other.ksshow"});
    startWith({show("a"), longShow});
    ASSERT_NO_FATAL_FAILURE(recordIn(0, "backup-folder-a-record"));
    ASSERT_NO_FATAL_FAILURE(recordIn(1, "backup-folder-long-record"));
    // The minute's backup of both changed shows (a minute after they were opened).
    ASSERT_TRUE(within(120s, [&] {
        return fs::exists(documents + "a_Backup_1.ksshow") &&
               fs::exists(documents + longName + "_Backup_1.ksshow");
    })) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    expectLeftoversGoneAndTheUsersFilesKept();

    // More of the same before the end from outside, whose backups clear them too.
    leftovers.clear();
    placeLeftovers(
        documents,
        {".a_Backup_7.ksshow.q1w2e3r4~", killedCopyOf("Previous backup of " + longName + ".ksshow")},
        {".mine.20261218~", ".diary.abcdefgh~"});
    ASSERT_NO_FATAL_FAILURE(recordIn(0, "backup-folder-a-record-again"));
    ASSERT_NO_FATAL_FAILURE(recordIn(1, "backup-folder-long-record-again"));
    ASSERT_TRUE(settle());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    EXPECT_EQ(cuesIn(documents + "a_Backup_2.ksshow"), 2);
    EXPECT_EQ(cuesIn(documents + longName + "_Backup_2.ksshow"), 2);
    EXPECT_EQ(copiesStartingWith("a_Backup_"), 2);
    expectLeftoversGoneAndTheUsersFilesKept();
}

} // namespace ended_from_outside
