/*
 * Checks the boot log on real files in temporary folders: what a log object writes, where its path
 * is chosen, and how its file is opened. The log tests drive a reference-counted object through
 * its interface and read the file back. The path tests redirect HOME and XDG_STATE_HOME through a
 * scoped guard, because the lookup takes its answer from the process environment. Refusals show as
 * an empty path or a descriptor of -1, and a log without a file still accepts lines.
 */
#include "host/ZAFBootLog.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
TEST(ZAFBootLog, LinesEndInCrLfInCallOrderAndAStartEmptiesTheFile)
{
    TempDir dir;
    std::string path = dir.file("BootLog.txt");
    WriteFile(path, "old run\r\n");
    auto *log = new ZAFBootLog(path);
    log->AddRef();
    ORX::String first("ZAF FrameWork Initialized"), second("Showing main window");
    EXPECT_EQ(log->WriteLine(&first), S_OK);
    EXPECT_EQ(log->WriteLine(&second), S_OK);
    // Each line is on disk as soon as it is written.
    EXPECT_EQ(ReadFile(path), "ZAF FrameWork Initialized\r\nShowing main window\r\n");
    log->Release();
}

TEST(ZAFBootLog, AnswersOnlyItsInterface)
{
    TempDir dir;
    auto *log = new ZAFBootLog(dir.file("BootLog.txt"));
    void *out = nullptr;
    ASSERT_EQ(log->QueryInterface(IZAFBootLog::iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<IZAFBootLog *>(log));
    EXPECT_EQ(log->QueryInterface(MakeGuid("{00000001-0000-0000-C000-000000000046}"), &out), E_NOINTERFACE);
    // The first query left out non-null, so null here proves that the failed query cleared it.
    EXPECT_EQ(out, nullptr);
    // Gives back the reference the successful QueryInterface took, which is why this test has no
    // AddRef of its own.
    log->Release();
}

TEST(ZAFBootLog, AFileThatCannotBeOpenedLosesTheLinesQuietly)
{
    TempDir dir;
    // The parent folder does not exist, so the open fails even for a user who may write anywhere.
    auto *log = new ZAFBootLog(dir.file("no-such-folder/BootLog.txt"));
    log->AddRef();
    EXPECT_FALSE(log->IsOpen());
    ORX::String line("lost");
    EXPECT_EQ(log->WriteLine(&line), S_OK);
    log->Release();
}

// Points an environment variable somewhere for one test (a bare name removes it) and puts it back after.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::string &value, bool remove = false) : mName(name)
    {
        // The old value is copied before the change, since setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (const char *old = std::getenv(name))
            mOld = old;
        if (remove)
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char *mName;
    // Empty means the variable was unset, which the destructor restores differently from one set
    // to an empty string.
    std::optional<std::string> mOld;
};

// The log is the user's, in a private state folder: never beside the program, whose folder may be shared by
// every user or not writable at all.
TEST(FindBootLogPath, IsInAPrivatePerUserStateFolder)
{
    TempDir home;
    TempDir state;
    struct Case
    {
        const char *what;
        std::optional<std::string> stateHome;
        std::string folder;
    };
    const Case cases[] = {
        {"XDG_STATE_HOME", state.path(), state.path() + "/kestrane"},
        {"no XDG_STATE_HOME", std::nullopt, home.path() + "/.local/state/kestrane"},
        {"a relative XDG_STATE_HOME is ignored", std::string("relative/state"),
         home.path() + "/.local/state/kestrane"},
    };
    // Stays in force for every case, so the fallback lands in the temporary home and not the real
    // one.
    const ScopedVariable homeVariable("HOME", home.path());
    for (const Case &c : cases)
    {
        const ScopedVariable stateVariable("XDG_STATE_HOME", c.stateHome.value_or(""), !c.stateHome);
        EXPECT_EQ(FindBootLogPath(), c.folder + "/BootLog.txt") << c.what;
        struct stat st
        {
        };
        ASSERT_EQ(stat(c.folder.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what;
    }
}

TEST(FindBootLogPath, WithoutAUsableStateFolderThereIsNoLog)
{
    TempDir dir;
    WriteFile(dir.file("plain-file"), "x");
    // A regular file stands where a parent folder is needed, so the state folder cannot be
    // created.
    const ScopedVariable state("XDG_STATE_HOME", dir.file("plain-file/state"));
    EXPECT_EQ(FindBootLogPath(), "");
    // Guards nest: this one saves the plain-file path, and destruction in reverse order puts that
    // back before the outer guard restores the original.
    const ScopedVariable noState("XDG_STATE_HOME", "", true);
    const ScopedVariable noHome("HOME", "", true);
    EXPECT_EQ(FindBootLogPath(), "");
}

TEST(FindBootLogPath, AFolderOfAnotherUserOrALinkIsNotUsed)
{
    TempDir dir;
    const std::string elsewhere = dir.file("elsewhere");
    // The target is a private folder of the same user, so only the link itself can cause the
    // refusal.
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("state").c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), dir.file("state/kestrane").c_str()), 0);
    const ScopedVariable state("XDG_STATE_HOME", dir.file("state"));
    EXPECT_EQ(FindBootLogPath(), "");
}

// The log's own name is opened without following a link and without waiting on a fifo.
TEST(OpenLogFile, NeverFollowsALinkNorWaitsOnAFifo)
{
    TempDir dir;
    const std::string target = dir.file("elsewhere.txt");
    WriteFile(target, "precious");
    ASSERT_EQ(symlink(target.c_str(), dir.file("linked.txt").c_str()), 0);
    EXPECT_EQ(OpenLogFile(dir.file("linked.txt")), -1);
    EXPECT_EQ(ReadFile(target), "precious");
    ASSERT_TRUE(MakeFifo(dir.file("fifo.txt")));
    // The fifo has no reader, so a blocking open for writing would hang the test here.
    EXPECT_EQ(OpenLogFile(dir.file("fifo.txt")), -1);
    struct stat st
    {
    };
    // lstat examines the name itself, showing that the fifo was not replaced by a regular file.
    ASSERT_EQ(lstat(dir.file("fifo.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A log whose name is refused loses its lines and nothing fails.
    auto *log = new ZAFBootLog(dir.file("fifo.txt"));
    log->AddRef();
    EXPECT_FALSE(log->IsOpen());
    log->Release();
}
} // namespace
