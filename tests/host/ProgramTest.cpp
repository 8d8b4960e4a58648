// Starts the real program, copied with its libraries into a private folder, so its boot log,
// lock and socket belong to this test alone.

#include "tests/host/ProgramRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_runner::Program;
using program_runner::waitForText;

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(BinDir().empty());
        for (const char *file :
             {"kestrane", "libKsPlatform.so", "libKsOwl.so", "libZafCore.so", "libKSCore.so"})
            fs::copy_file(BinDir() + "/" + file, folder.file(file));
    }
    TempDir folder{"program"};
    TempDir runtime{"runtime"};
};

TEST_F(ProgramTest, FirstInstanceWritesTheBootLogAndTakesFilesOfASecondInOrder)
{
    std::string log = folder.file("BootLog.txt");
    Program first(folder.path(), runtime.path(), {}, runtime.file("first.err"));
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(waitForText(log, "ZAF DLL file size : ")) << ReadFile(runtime.file("first.err"));

    std::string content = ReadFile(log);
    std::string library = fs::canonical(folder.file("libZafCore.so")).string();
    std::string expectedStart =
        "ZAF FrameWork Initialized\r\nZAF DLL path: " + library + "\r\nZAF DLL compiled on: ";
    EXPECT_EQ(content.substr(0, expectedStart.size()), expectedStart);
    std::string sizeLine = "ZAF DLL file size : " + std::to_string(fs::file_size(library)) + "\r\n";
    EXPECT_NE(content.find(sizeLine), std::string::npos) << content;

    TempDir shows("shows");
    WriteFile(shows.file("first show.ksshow"), "");
    WriteFile(shows.file("second show.ksshow"), "");
    Program second(folder.path(), runtime.path(),
                   {shows.file("first show.ksshow"), shows.file("second show.ksshow")},
                   runtime.file("second.err"));
    EXPECT_EQ(second.Wait(), 0) << ReadFile(runtime.file("second.err"));
    ASSERT_TRUE(waitForText(log, "second show.ksshow\r\n"));
    content = ReadFile(log);
    std::string folderPath = fs::canonical(shows.path()).string();
    std::size_t one = content.find("Open file: " + folderPath + "/first show.ksshow\r\n");
    std::size_t two = content.find("Open file: " + folderPath + "/second show.ksshow\r\n");
    EXPECT_NE(one, std::string::npos) << content;
    EXPECT_LT(one, two) << content;

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_TRUE(ReadFile(log).ends_with("ZAFFrameWork::Cleanup\r\n")) << ReadFile(log);
}

TEST_F(ProgramTest, ASecondInstanceWhoseFirstDoesNotAnswerSaysSoAndFails)
{
    // A lock held by a process that never listens stands for a hung first instance.
    std::string lock = runtime.file("kestrane-TexorinZorbelAppMutex.lock");
    int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    Program second(folder.path(), runtime.path(), {}, runtime.file("second.err"));
    EXPECT_EQ(second.Wait(30s), 1);
    EXPECT_NE(ReadFile(runtime.file("second.err")).find("does not answer"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.file("BootLog.txt")));
    close(fd);
}

TEST_F(ProgramTest, WithoutTheFrameworkLibraryTheProgramEndsNamingTheFile)
{
    fs::remove(folder.file("libZafCore.so"));
    Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_NE(ReadFile(runtime.file("err")).find("libZafCore.so"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.file("BootLog.txt")));
}

TEST_F(ProgramTest, OptionsThatEndTheProgramDoSoBeforeAnyWindow)
{
    struct Case
    {
        const char *option;
        int exitCode;
    };
    const Case cases[] = {{"-register", 0}, {"-REGister", 0},   {"-reg", 0}, {"-Unregister", 0},
                          {"-un", 0},       {"-automation", 1}, {"-auto", 1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.option);
        fs::remove(folder.file("BootLog.txt"));
        Program program(folder.path(), runtime.path(), {c.option}, runtime.file("err"));
        EXPECT_EQ(program.Wait(), c.exitCode) << ReadFile(runtime.file("err"));
        const std::string log = ReadFile(folder.file("BootLog.txt"));
        // The extensions were installed, but no main window was ever made.
        EXPECT_NE(log.find("Start Install: "), std::string::npos) << log;
        EXPECT_EQ(log.find("main window"), std::string::npos) << log;
        EXPECT_TRUE(log.ends_with("ZAFFrameWork::Cleanup\r\n")) << log;
    }
}

TEST_F(ProgramTest, ABareDashAndUnknownOptionsAreSkipped)
{
    const std::string log = folder.file("BootLog.txt");
    Program program(folder.path(), runtime.path(), {"-", "-verbose"}, runtime.file("err"));
    ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << ReadFile(runtime.file("err"));
    const std::string content = ReadFile(log);
    const std::string core = fs::canonical(folder.file("libKSCore.so")).string();
    EXPECT_NE(content.find("Start Install: " + core), std::string::npos) << content;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}
} // namespace
