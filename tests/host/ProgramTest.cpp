// Starts the real program, copied with its libraries into a private folder, so its boot log,
// lock and socket belong to this test alone.

#include "host/SingleInstance.h"
#include "platform/UdpSocket.h"
#include "tests/host/ProgramRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
        for (const char *file : {"kestrane", "libKsPlatform.so", "libKsOwl.so", "libZafCore.so",
                                 "libKSCore.so", "libLatticor.so"})
            fs::copy_file(BinDir() + "/" + file, folder.file(file));
    }
    // The boot log: in the state folder Program gives the run, never beside the program.
    std::string bootLog() const { return program_runner::bootLogOf(runtime.path()); }

    TempDir folder{"program"};
    TempDir runtime{"runtime"};
};

TEST_F(ProgramTest, FirstInstanceWritesTheBootLogAndTakesFilesOfASecondInOrder)
{
    std::string log = bootLog();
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
    // Empty files are no shows: the first instance cannot open them and the second start says so.
    EXPECT_EQ(second.Wait(), SingleInstance::kNotOpened) << ReadFile(runtime.file("second.err"));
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
    // The log is the user's: nothing of it beside the program.
    EXPECT_FALSE(fs::exists(folder.file("BootLog.txt")));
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
    EXPECT_FALSE(fs::exists(bootLog()));
    close(fd);
}

TEST_F(ProgramTest, WithoutTheFrameworkLibraryTheProgramEndsNamingTheFile)
{
    fs::remove(folder.file("libZafCore.so"));
    Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_NE(ReadFile(runtime.file("err")).find("libZafCore.so"), std::string::npos);
    EXPECT_FALSE(fs::exists(bootLog()));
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
        fs::remove(bootLog());
        Program program(folder.path(), runtime.path(), {c.option}, runtime.file("err"));
        EXPECT_EQ(program.Wait(), c.exitCode) << ReadFile(runtime.file("err"));
        const std::string log = ReadFile(bootLog());
        // The extensions were installed, but no main window was ever made.
        EXPECT_NE(log.find("Start Install: "), std::string::npos) << log;
        EXPECT_EQ(log.find("main window"), std::string::npos) << log;
        EXPECT_TRUE(log.ends_with("ZAFFrameWork::Cleanup\r\n")) << log;
    }
}

// A show named on the command line with a '-' in front and no "--" before it, or an option the program does
// not take, is told with the usage, and the program ends before it takes the lock or writes a line.
TEST_F(ProgramTest, AnUnknownOptionIsToldWithTheUsageAndEndsTheProgram)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char *told;
    };
    const Case cases[] = {
        {{"-x.ksshow"}, "kestrane: unknown option -x.ksshow\n"},
        {{"-reg", "--verbose", "--", "-x.ksshow"}, "kestrane: unknown option --verbose\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.told);
        Program program(folder.path(), runtime.path(), c.arguments, runtime.file("err"));
        EXPECT_EQ(program.Wait(), 64);
        const std::string told = ReadFile(runtime.file("err"));
        EXPECT_TRUE(told.starts_with(c.told)) << told;
        EXPECT_NE(told.find("usage: kestrane "), std::string::npos) << told;
        EXPECT_NE(told.find("kestrane -- -show.ksshow"), std::string::npos) << told;
        EXPECT_FALSE(fs::exists(bootLog()));
        EXPECT_FALSE(fs::exists(runtime.file("kestrane-TexorinZorbelAppMutex.lock")));
    }
}

TEST_F(ProgramTest, ABareDashIsSkipped)
{
    const std::string log = bootLog();
    Program program(folder.path(), runtime.path(), {"-"}, runtime.file("err"));
    ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << ReadFile(runtime.file("err"));
    const std::string content = ReadFile(log);
    const std::string core = fs::canonical(folder.file("libKSCore.so")).string();
    EXPECT_NE(content.find("Start Install: " + core), std::string::npos) << content;
    // The core is installed through its entry, which the loader runs inside the install.
    const std::size_t entry = content.find("KSCore module entry: class objects registered\r\n");
    EXPECT_NE(entry, std::string::npos) << content;
    EXPECT_LT(content.find("Start Install: " + core), entry) << content;
    EXPECT_LT(entry, content.find("End Install: " + core + " Success")) << content;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

// The program starts once: the process its launcher started (the id posix_spawn gave) is the one that shows
// the main window and writes it in the boot log, under the program's own name, and what the program starts
// (here the desktop's message bus, which the show class asks as it starts, reached through an address that
// runs a command of the test's) gets the environment the user gave the program: no setting of the C library's
// that the user did not give, and theirs as they gave it.
TEST_F(ProgramTest, TheProgramRunsAsTheProcessItsLauncherStartedAndHandsOnTheUsersEnvironment)
{
    // The bus "command" writes the environment it was started with and ends, so the program finds no bus.
    const std::string seen = runtime.file("bus-environment");
    const std::string bus = runtime.file("bus");
    WriteFile(bus, "#!/bin/sh\ncat /proc/$$/environ > '" + seen + ".part' && mv '" + seen + ".part' '" +
                       seen + "'\n");
    ASSERT_EQ(chmod(bus.c_str(), 0755), 0);
    struct Case
    {
        // What the user gave the program besides the runner's own: NAME=value, or a bare NAME for none.
        std::string given;
        // GLIBC_TUNABLES as the bus must see it; empty: not at all.
        std::string tunables;
    };
    const Case cases[] = {
        {"GLIBC_TUNABLES", ""},
        {"GLIBC_TUNABLES=glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0"},
        {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.given);
        TempDir own("runtime");
        fs::remove(seen);
        const std::vector<std::string> changes = {c.given, "DBUS_SESSION_BUS_ADDRESS=unixexec:path=" + bus};
        Program program(folder.path(), own.path(), {}, own.file("err"), {}, changes);
        ASSERT_TRUE(program.Started());
        const std::string log = program_runner::bootLogOf(own.path());
        ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << ReadFile(own.file("err"));
        const std::string process = "/proc/" + std::to_string(program.Pid());
        // The process the launcher got is the program by its own name and file, and it is the one that holds
        // the boot log open and wrote the main window's line in it.
        EXPECT_EQ(ReadFile(process + "/comm"), "kestrane\n");
        EXPECT_EQ(fs::read_symlink(process + "/exe"), fs::canonical(folder.file("kestrane")));
        bool holdsLog = false;
        for (const fs::directory_entry &open : fs::directory_iterator(process + "/fd"))
        {
            std::error_code error;
            holdsLog = holdsLog || fs::read_symlink(open.path(), error) == fs::canonical(log);
        }
        EXPECT_TRUE(holdsLog);

        // The variables the bus command was started with: each the user gave, as they gave it.
        ASSERT_TRUE(waitForText(seen, "=")) << ReadFile(own.file("err"));
        // NAME -> "=value" of a NUL-separated environment.
        const auto variables = [](const std::string &environment) {
            std::map<std::string, std::string> named;
            for (std::size_t at = 0; at < environment.size();)
            {
                const std::size_t end = std::min(environment.find('\0', at), environment.size());
                const std::string entry = environment.substr(at, end - at);
                named[entry.substr(0, entry.find('='))] =
                    entry.substr(std::min(entry.find('='), entry.size()));
                at = end + 1;
            }
            return named;
        };
        std::map<std::string, std::string> started = variables(ReadFile(seen));
        // What the launcher gave the program, as the kernel keeps it for the process.
        const std::map<std::string, std::string> launched = variables(ReadFile(process + "/environ"));
        EXPECT_EQ(launched.count("GLIBC_TUNABLES"), c.tunables.empty() ? 0u : 1u);
        if (c.tunables.empty())
            EXPECT_EQ(started.count("GLIBC_TUNABLES"), 0u) << started["GLIBC_TUNABLES"];
        else
            EXPECT_EQ(started["GLIBC_TUNABLES"], "=" + c.tunables);
        for (const auto &[name, value] : started)
            if (!launched.contains(name))
                ADD_FAILURE() << "the bus command got " << name << value << ", which the user did not give";
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0) << ReadFile(own.file("err"));
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The program runs under valgrind (a sanitizer's build cannot): started by it, the program is the process
// valgrind runs, which a program that started its own executable once more would leave for valgrind's tool
// ("You cannot run ... directly"). An option that ends the program at once (-register) is enough to see it
// installed its extensions and ended as it does alone.
TEST_F(ProgramTest, TheProgramRunsUnderValgrind)
{
    const std::string valgrind = "/usr/bin/valgrind";
    ASSERT_TRUE(fs::exists(valgrind)) << "valgrind is not installed (scripts/install-deps installs it)";
    Program program(folder.path(), runtime.path(), {"-register"}, runtime.file("err"), {}, {},
                    {valgrind, "-q", "--error-exitcode=0"});
    ASSERT_TRUE(program.Started());
    // valgrind runs the program many times slower than it runs alone.
    EXPECT_EQ(program.Wait(600s), 0) << ReadFile(runtime.file("err"));
    EXPECT_EQ(ReadFile(runtime.file("err")).find("cannot run"), std::string::npos)
        << ReadFile(runtime.file("err"));
    const std::string log = ReadFile(bootLog());
    EXPECT_NE(log.find("Start Install: "), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("ZAFFrameWork::Cleanup\r\n")) << log;
}
#endif

// A picture beside the program (a 2 by 2 Windows bitmap of 24-bit pixels) is shown as the core's splash
// while the core loads; without it there is no splash.
TEST_F(ProgramTest, TheCoresEntryShowsTheSplashWhenItsPictureLiesBesideTheProgram)
{
    const std::string bitmap = std::string("BM") + std::string("\x46\0\0\0\0\0\0\0\x36\0\0\0", 12) +
                               std::string("\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0", 16) +
                               std::string(24, '\0') + std::string(16, '\x7f');
    struct Case
    {
        const char *name;
        bool picture;
    };
    const Case cases[] = {{"without the picture", false}, {"with the picture", true}};
    for (const Case &c : cases)
    {
        const std::string picture = folder.file("SplashScreen.bmp");
        if (c.picture)
            WriteFile(picture, bitmap);
        const std::string log = bootLog();
        fs::remove(log);
        Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
        ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << c.name << ReadFile(runtime.file("err"));
        const std::string content = ReadFile(log);
        const std::size_t entry = content.find("KSCore module entry: class objects registered\r\n");
        const std::size_t splash =
            content.find("KSCore splash: " + fs::canonical(folder.path()).string() + "/SplashScreen.bmp\r\n");
        EXPECT_NE(entry, std::string::npos) << c.name << content;
        if (c.picture)
            EXPECT_LT(entry, splash) << c.name << content;
        else
            EXPECT_EQ(splash, std::string::npos) << c.name << content;
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0) << c.name;
    }
}

// Nothing the program reads at start may hang it: a fifo in each place is refused with a boot-log line
// naming it, and the program starts as it would without the file.
TEST_F(ProgramTest, AFifoWhereTheProgramReadsAtStartIsRefusedAndNamed)
{
    fs::create_directories(folder.file("Extensions"));
    fs::create_directories(runtime.file("config/Kestrane"));
    const std::string programFolder = fs::canonical(folder.path()).string();
    const std::string stateLog = bootLog();
    struct Case
    {
        std::string fifo;
        std::string named;
        std::string log;
    };
    const Case cases[] = {
        {folder.file("Extensions/libFifo.so"), programFolder + "/Extensions/libFifo.so", stateLog},
        {runtime.file("config/Kestrane/ZAF.ini"), runtime.file("config/Kestrane/ZAF.ini"), stateLog},
        {runtime.file("config/Kestrane/Registry.ini"), runtime.file("config/Kestrane/Registry.ini"),
         stateLog},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.fifo);
        // The earlier runs wrote their settings there.
        fs::remove(c.fifo);
        ASSERT_TRUE(MakeFifo(c.fifo));
        Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
        ASSERT_TRUE(waitForText(c.log, "Showing main window\r\n")) << ReadFile(runtime.file("err"));
        EXPECT_TRUE(waitForText(c.log, "Refused file " + c.named + ": not a regular file\r\n"))
            << ReadFile(c.log);
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0) << ReadFile(runtime.file("err"));
        struct stat st
        {
        };
        ASSERT_EQ(lstat(c.fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        fs::remove(c.fifo);
        fs::remove(c.log);
    }
}

// A 2 GiB ZAF.ini (sparse: no disk) is refused unread, the program starts, and the file is not
// rewritten when the program ends.
TEST_F(ProgramTest, AHugeSettingsFileIsRefusedUnreadAndLeftAlone)
{
    fs::create_directories(runtime.file("config/Kestrane"));
    const std::string ini = runtime.file("config/Kestrane/ZAF.ini");
    ASSERT_TRUE(MakeSparseFile(ini, std::uint64_t(2) << 30));
    const std::string log = bootLog();
    Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
    ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << ReadFile(runtime.file("err"));
    const std::string named = ini;
    EXPECT_TRUE(waitForText(log, "Refused file " + named + ": larger than 1048576 bytes\r\n"))
        << ReadFile(log);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
    struct stat st
    {
    };
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t(2) << 30);
    EXPECT_EQ(st.st_blocks, 0);
}

// An unusable runtime folder is named with its cause, never taken for a running instance; the lock
// goes to the next safe folder, and a second start finds it there.
TEST_F(ProgramTest, AnUnusableRuntimeFolderIsNamedAndTheLockFallsBack)
{
    const std::string uid = std::to_string(geteuid());
    const std::string tmpFolder = runtime.file("kestrane-" + uid);
    const std::string stateFolder = runtime.file("state/kestrane");
    struct Case
    {
        const char *label;
        std::vector<std::string> env;
        std::function<bool()> prepare;
        std::string cause;
        std::string lockFolder;
    };
    const Case cases[] = {
        {"read-only runtime folder",
         {"XDG_RUNTIME_DIR=/proc/self/fdinfo"},
         [] { return true; },
         "not using /proc/self/fdinfo: cannot make the lock file: ",
         tmpFolder},
        {"runtime path too long for a socket",
         {"XDG_RUNTIME_DIR=" + runtime.file(std::string(100, 'r'))},
         [&] { return fs::create_directory(runtime.file(std::string(100, 'r'))); },
         "the socket's path would be longer than a local socket address (107 bytes)",
         tmpFolder},
        {"private folder with a mode that lets others in",
         {"XDG_RUNTIME_DIR"},
         [&] { return fs::create_directory(tmpFolder) && chmod(tmpFolder.c_str(), 0777) == 0; },
         "not using " + tmpFolder + ": has mode 0777, which lets other users into it",
         stateFolder},
        {"private folder of another user",
         {"XDG_RUNTIME_DIR"},
         [&] { return fs::create_directory(tmpFolder) && chown(tmpFolder.c_str(), 65534, 65534) == 0; },
         "not using " + tmpFolder + ": belongs to another user (uid 65534)",
         stateFolder},
    };
    TempDir shows("shows");
    WriteFile(shows.file("handed.ksshow"), "");
    const std::string log = bootLog();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove_all(tmpFolder);
        fs::remove_all(runtime.file("state"));
        fs::remove(log);
        if (std::string(c.label) == "private folder of another user" && geteuid() != 0)
            continue; // only root can make a folder of another user
        ASSERT_TRUE(c.prepare());
        Program first(folder.path(), runtime.path(), {}, runtime.file("first.err"), {}, c.env);
        ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << ReadFile(runtime.file("first.err"));
        const std::string errors = ReadFile(runtime.file("first.err"));
        EXPECT_NE(errors.find(c.cause), std::string::npos) << errors;
        EXPECT_NE(errors.find("the single-instance lock is in " + c.lockFolder + "\n"), std::string::npos)
            << errors;
        EXPECT_TRUE(fs::is_socket(c.lockFolder + "/kestrane-TexorinZorbelAppMutex.sock"));

        Program second(folder.path(), runtime.path(), {shows.file("handed.ksshow")},
                       runtime.file("second.err"), {}, c.env);
        EXPECT_EQ(second.Wait(), SingleInstance::kNotOpened) << ReadFile(runtime.file("second.err"));
        EXPECT_TRUE(waitForText(log, "handed.ksshow\r\n"));
        first.Signal(SIGTERM);
        EXPECT_EQ(first.Wait(), 0);
    }
    fs::remove_all(tmpFolder);
}

TEST_F(ProgramTest, WithNoUsableFolderForTheLockTheProgramSaysWhyAndEnds)
{
    const std::string tmpFolder = runtime.file("kestrane-" + std::to_string(geteuid()));
    ASSERT_TRUE(fs::create_directory(tmpFolder));
    ASSERT_EQ(chmod(tmpFolder.c_str(), 0777), 0);
    Program program(folder.path(), runtime.path(), {}, runtime.file("err"), {},
                    {"XDG_RUNTIME_DIR=/proc/self/fdinfo", "XDG_STATE_HOME=/proc/self/fdinfo"});
    EXPECT_EQ(program.Wait(), 1);
    const std::string errors = ReadFile(runtime.file("err"));
    EXPECT_NE(errors.find("cannot lock the single-instance lock: no usable folder for it\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(tmpFolder + ": has mode 0777"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("does not answer"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(bootLog()));
}

// With something that is not a socket at the socket's path no later start could hand its files over:
// the first instance says so and ends instead of running deaf.
TEST_F(ProgramTest, AFirstInstanceThatCannotListenSaysSoAndEnds)
{
    const std::string socket = runtime.file("kestrane-TexorinZorbelAppMutex.sock");
    struct Case
    {
        const char *label;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"folder", [&] { fs::create_directory(socket); }},
        {"regular file", [&] { WriteFile(socket, "keep"); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        c.make();
        Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
        EXPECT_EQ(program.Wait(), 1);
        const std::string errors = ReadFile(runtime.file("err"));
        EXPECT_NE(errors.find("cannot take files from later starts: " + socket +
                              ": something that is not a socket is in the way"),
                  std::string::npos)
            << errors;
        EXPECT_NE(ReadFile(bootLog()).find("Cannot take files from later starts: " + socket),
                  std::string::npos);
        EXPECT_TRUE(fs::exists(socket));
        fs::remove_all(socket);
    }
}

// Names are handed over as bytes: one that is not UTF-8 arrives as itself, and a line break in a
// name is written as an escape, so it cannot split the boot log's line.
TEST_F(ProgramTest, HandedNamesArriveByteForByteAndAreLoggedOnOneLine)
{
    const std::string log = bootLog();
    Program first(folder.path(), runtime.path(), {}, runtime.file("first.err"));
    ASSERT_TRUE(waitForText(log, "Showing main window\r\n")) << ReadFile(runtime.file("first.err"));
    TempDir shows("shows");
    const std::string latin1 = "show \xe9t\xe9.ksshow";
    const std::string twoLines = "two\nlines.ksshow";
    WriteFile(shows.file(latin1), "");
    WriteFile(shows.file(twoLines), "");
    Program second(folder.path(), runtime.path(), {shows.file(latin1), shows.file(twoLines)},
                   runtime.file("second.err"));
    // Empty files are no shows: the first instance cannot open them and the second start says so.
    EXPECT_EQ(second.Wait(), SingleInstance::kNotOpened) << ReadFile(runtime.file("second.err"));
    const std::string folderPath = fs::canonical(shows.path()).string();
    EXPECT_TRUE(waitForText(log, "Open file: " + folderPath + "/two\\nlines.ksshow\r\n")) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("Open file: " + folderPath + "/" + latin1 + "\r\n"), std::string::npos)
        << ReadFile(log);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}
} // namespace

namespace {
// The lines the README gives for pointing the Art-Net output at a node: its block that begins with the
// settings file's section.
std::vector<std::string> readmeArtNetLines()
{
    const std::string readme = ReadFile(KESTRANE_README);
    const std::size_t begin = readme.find("```ini\n[hkey_current_user]\n");
    if (begin == std::string::npos)
        return {};
    const std::size_t first = readme.find('\n', begin) + 1;
    const std::size_t end = readme.find("```", first);
    std::vector<std::string> lines;
    std::istringstream block(readme.substr(first, end - first));
    for (std::string line; std::getline(block, line);)
        lines.push_back(line);
    return lines;
}

// Whether the datagram is an ArtDmx packet: the Art-Net id and the OpDmx opcode (0x5000, low byte first).
bool isArtDmx(const Datagram &datagram)
{
    static const std::string id("Art-Net\0", 8);
    return datagram.bytes.size() > 10 &&
           std::string(datagram.bytes.begin(), datagram.bytes.begin() + 8) == id &&
           datagram.bytes[8] == 0x00 && datagram.bytes[9] == 0x50;
}
} // namespace

// The settings file written by hand as the README shows it, with a node's address and port of the test's
// own (a receiver on another loopback address), points the program's Art-Net output there: the show of the
// start sends ArtDmx to it.
TEST_F(ProgramTest, TheReadmesArtNetLinesPointTheOutputAtANode)
{
    const std::vector<std::string> lines = readmeArtNetLines();
    ASSERT_FALSE(lines.empty()) << "no settings block in " << KESTRANE_README;
    UdpSocket node;
    ASSERT_TRUE(node.Bind({0x7F000003, 0}));
    const std::string port = std::to_string(node.LocalAddress().port);
    // The README's address of the node, 10.0.0.5, is the test's 127.0.0.3; the program listens on another
    // loopback address, so that it does not take the node's port.
    const std::pair<std::string, std::string> values[] = {
        {"sz:10.0.0.5", "sz:127.0.0.3"}, {"sz:0.0.0.0", "sz:127.0.0.2"}, {"dword:6454", "dword:" + port}};
    std::string file;
    int replaced = 0;
    for (std::string line : lines)
    {
        for (const auto &[from, to] : values)
            if (line.ends_with("=" + from))
            {
                line.replace(line.size() - from.size(), from.size(), to);
                ++replaced;
            }
        file += line + "\n";
    }
    EXPECT_EQ(replaced, 5) << file;
    // The default interface, so that the start asks nothing.
    file += "software\\kestrane\\vdefinterface=\"sz:ART-NET-OUTPUT, 0, 0, 0\"\n";
    fs::create_directories(runtime.file("config/Kestrane"));
    WriteFile(runtime.file("config/Kestrane/Registry.ini"), file);

    Program program(folder.path(), runtime.path(), {}, runtime.file("err"));
    ASSERT_TRUE(waitForText(bootLog(), "Showing main window\r\n")) << ReadFile(runtime.file("err"));
    bool artDmx = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!artDmx && std::chrono::steady_clock::now() < deadline)
    {
        Datagram datagram;
        artDmx = node.Receive(datagram, 100'000) == ReceiveResult::Received && isArtDmx(datagram);
    }
    EXPECT_TRUE(artDmx) << "no ArtDmx at 127.0.0.3:" << port << "\n" << file;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}
