#include "host/ZAFBootLog.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    EXPECT_EQ(out, nullptr);
    log->Release();
}

TEST(ZAFBootLog, AFileThatCannotBeOpenedLosesTheLinesQuietly)
{
    TempDir dir;
    auto *log = new ZAFBootLog(dir.file("no-such-folder/BootLog.txt"));
    log->AddRef();
    EXPECT_FALSE(log->IsOpen());
    ORX::String line("lost");
    EXPECT_EQ(log->WriteLine(&line), S_OK);
    log->Release();
}

TEST(FindBootLogPath, BesideTheProgramWhenItsFolderIsWritable)
{
    TempDir dir;
    EXPECT_EQ(FindBootLogPath(dir.path() + "/"), dir.file("BootLog.txt"));
}

TEST(FindBootLogPath, ElseInAPrivatePerUserFolder)
{
    TempDir state;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    std::string path = FindBootLogPath("/proc/");
    EXPECT_EQ(path, state.path() + "/kestrane/BootLog.txt");
    struct stat st
    {
    };
    ASSERT_EQ(stat((state.path() + "/kestrane").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FindBootLogPath, NeverFollowsALinkAtTheLogsName)
{
    TempDir dir;
    std::string target = dir.file("elsewhere.txt");
    WriteFile(target, "precious");
    TempDir program;
    ASSERT_EQ(symlink(target.c_str(), program.file("BootLog.txt").c_str()), 0);
    TempDir state;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    EXPECT_EQ(FindBootLogPath(program.path() + "/"), state.path() + "/kestrane/BootLog.txt");
    EXPECT_EQ(ReadFile(target), "precious");
}
// A fifo at the log's name would block the open until someone reads it: the log goes elsewhere.
TEST(FindBootLogPath, NeverWaitsOnAFifoAtTheLogsName)
{
    TempDir program;
    ASSERT_TRUE(MakeFifo(program.file("BootLog.txt")));
    TempDir state;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    EXPECT_EQ(OpenLogFile(program.file("BootLog.txt")), -1);
    EXPECT_EQ(FindBootLogPath(program.path() + "/"), state.path() + "/kestrane/BootLog.txt");
    struct stat st
    {
    };
    ASSERT_EQ(lstat(program.file("BootLog.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
} // namespace
