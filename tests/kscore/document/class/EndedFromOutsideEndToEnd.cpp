// The running program ended from outside, on the X server of the test run, with the default backup settings:
// two saved shows open, each changed through the X server (a cue recorded in each, none saved), and the
// program's process sent SIGTERM (a kill, the desktop session's end) or SIGINT (Ctrl+C in the terminal that
// started it). Nobody is asked anything; the program ends with its usual exit, the shows' files stay as they
// were saved, the backup folder holds a copy of each show with its cues as they were at the end, and the
// next start opens again the two shows that were open.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "host/documents/OpenDocumentsList.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>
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

class EndedFromOutsideEndToEnd : public TwoShowsOnScreen, public testing::WithParamInterface<Ending>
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
    // Commands, Record in the tiled show's window (0 the first): one cue more, not saved.
    void recordIn(int index, const std::string &pictureName)
    {
        ASSERT_TRUE(clickShow(index)) << ReadFile(bootLog());
        ASSERT_TRUE(recordCue(pictureName)) << ReadFile(bootLog());
    }
};

TEST_P(EndedFromOutsideEndToEnd, ChangedShowsAreBackedUpAndTheOpenShowsOpenAgainAtTheNextStart)
{
    const Ending ending = GetParam();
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

} // namespace ended_from_outside
