// The running program with the show document class, on the X server of the test run, driven as a user
// drives it with xdotool: File New makes a show (the Window menu lists it), File Save As writes a show file
// that libgsf's own tool reads, later starts hand shows over by the exact bytes of their names, and
// pictures of the menus are left in build/artifacts/.

#include "host/SingleInstance.h"
#include "kscore/devices/ArtNetSettings.h"
#include "kscore/document/DefaultInterface.h"
#include "platform/RegularFile.h"
#include "tests/common/TestSupport.h"
#include "tests/host/ProgramRunner.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_runner::Program;
using program_runner::waitForText;

// The output of a command, and whether it ended with 0.
struct Ran
{
    bool ok = false;
    std::string out;
};

Ran run(const std::string &command)
{
    Ran ran;
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return ran;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        ran.out.append(buffer, n);
    ran.ok = pclose(pipe) == 0;
    return ran;
}

class ShowProgramOnScreen : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(BinDir().empty());
        for (const char *file : {"kestrane", "libKsPlatform.so", "libKsOwl.so", "libZafCore.so",
                                 "libKSCore.so", "libLatticor.so"})
            fs::copy_file(BinDir() + "/" + file, folder.file(file));
        seedSettings();
    }
    void TearDown() override
    {
        if (program && program->Started())
        {
            program->Signal(SIGTERM);
            program->Wait();
        }
    }

    // The program's settings: its default DMX interface an Art-Net output, and every Art-Net address on
    // loopback, so nothing is asked at start and nothing leaves the machine.
    void seedSettings()
    {
        const std::string config = runtime.file("config");
        const char *old = std::getenv("XDG_CONFIG_HOME");
        const std::string kept = old ? old : "";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ArtNetSettings artNet;
        artNet.pollIp = artNet.firstOutputIp = artNet.secondOutputIp = 0x7F000001;
        artNet.listenIp = 0x7F000002;
        artNet.port = 36454;
        EXPECT_TRUE(artNet.Store());
        EXPECT_TRUE(DefaultInterface::Store(DMXInterfaceSpec("ART-NET-OUTPUT, 0, 0, 0", 0)));
        if (old)
            setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    void start()
    {
        const char *display = std::getenv("DISPLAY");
        ASSERT_TRUE(display);
        program = std::make_unique<Program>(folder.path(), runtime.path(), std::vector<std::string>{},
                                            runtime.file("err"), display);
        ASSERT_TRUE(program->Started());
        ASSERT_TRUE(waitForText(bootLog(), "Showing main window\r\n")) << ReadFile(runtime.file("err"));
        const Ran found = run("xdotool search --sync --onlyvisible --name '^Kestrane'");
        ASSERT_TRUE(found.ok) << found.out;
        std::istringstream ids(found.out);
        ids >> window;
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
        const Ran geometry = run("xdotool getwindowgeometry --shell " + window);
        std::istringstream lines(geometry.out);
        for (std::string line; std::getline(lines, line);)
            if (auto eq = line.find('='); eq != std::string::npos)
                this->geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }

    std::string bootLog() const { return folder.file("BootLog.txt"); }

    bool key(const std::string &keys)
    {
        const bool ok = run("xdotool key --window " + window + " --clearmodifiers " + keys).ok;
        std::this_thread::sleep_for(300ms);
        return ok;
    }
    bool type(const std::string &text)
    {
        const bool ok = run("xdotool type --delay 20 '" + text + "'").ok;
        std::this_thread::sleep_for(200ms);
        return ok;
    }
    // Clicks the menu bar's first menu (File) and walks right to the menu of that position.
    bool openMenu(int rightSteps)
    {
        const int x = geometry["X"] + 18;
        const int y = geometry["Y"] + 10;
        if (!run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").ok)
            return false;
        std::this_thread::sleep_for(400ms);
        for (int i = 0; i < rightSteps; ++i)
            if (!run("xdotool key Right").ok)
                return false;
        std::this_thread::sleep_for(400ms);
        return true;
    }
    // A picture of the whole screen in the artifacts.
    void picture(const std::string &name)
    {
        const std::string artifacts = BinDir() + "/../artifacts";
        fs::create_directories(artifacts);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString(artifacts + "/" + name + ".png")));
    }

    TempDir folder{"showprogram"};
    TempDir runtime{"showruntime"};
    TempDir shows{"shows"};
    std::unique_ptr<Program> program;
    std::string window;
    std::map<std::string, int> geometry;
};

TEST_F(ShowProgramOnScreen, FileNewMakesAShowAndSaveAsWritesAShowFileThatGsfReads)
{
    start();
    // The program made a show at start; File New (Ctrl+N) makes a second.
    ASSERT_TRUE(key("ctrl+n"));
    // The Window menu lists the shows' views; the Commands menu holds the show's commands with their keys.
    // (The first step to the right only moves the keyboard into the menu bar.)
    ASSERT_TRUE(openMenu(5));
    picture("show-program-window-menu");
    ASSERT_TRUE(key("Escape Escape"));
    ASSERT_TRUE(openMenu(4));
    picture("show-program-commands-menu");
    ASSERT_TRUE(key("Escape Escape"));

    // File, Save As...: the file dialog takes the show file's name.
    ASSERT_TRUE(openMenu(0));
    picture("show-program-file-menu");
    const std::string path = shows.file("first.ksshow");
    ASSERT_TRUE(key("Down Down Down Down Down Down Down Return"));
    std::this_thread::sleep_for(800ms);
    picture("show-program-save-as");
    ASSERT_TRUE(type(path));
    ASSERT_TRUE(key("Return"));
    for (int i = 0; i < 100 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(path)) << ReadFile(bootLog());
    const Ran listed = run("gsf list '" + path + "'");
    EXPECT_TRUE(listed.ok) << listed.out;
    EXPECT_NE(listed.out.find("Main"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("LightLibrary"), std::string::npos) << listed.out;

    // File, Close, twice: no show is left open (the class allows three at a time).
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(openMenu(0));
        ASSERT_TRUE(key("Down Down Down Down Down Return"));
    }
    std::this_thread::sleep_for(500ms);
    picture("show-program-closed");

    // Later starts hand their shows over by the exact bytes of their names: a leading blank, a quote, a
    // backslash, a path longer than 259 bytes and a star are all parts of names, and each opens.
    const std::string deep = shows.file(std::string(120, 'd') + "/" + std::string(120, 'e'));
    fs::create_directories(deep);
    const std::vector<std::string> names = {shows.file(" say \"hi\" back\\slash.ksshow"),
                                            deep + "/long show.ksshow", shows.file("a*.ksshow")};
    for (const std::string &name : names)
        fs::copy_file(path, name);
    ASSERT_GT(names[1].size(), 259u);
    Program second(folder.path(), runtime.path(), names, runtime.file("second.err"), std::getenv("DISPLAY"));
    EXPECT_EQ(second.Wait(), 0) << ReadFile(runtime.file("second.err")) << ReadFile(bootLog());
    for (const std::string &name : names)
        EXPECT_TRUE(waitForText(bootLog(), "Open file: " + PrintableFileName(name) + "\r\n")) << name;

    // A name that names no show is told to the user by the running program and to the later start's caller
    // by its exit code.
    const std::string missing = shows.file("no such show.ksshow");
    Program third(folder.path(), runtime.path(), {missing}, runtime.file("third.err"),
                  std::getenv("DISPLAY"));
    EXPECT_EQ(third.Wait(), SingleInstance::kNotOpened) << ReadFile(runtime.file("third.err"));
    EXPECT_NE(ReadFile(runtime.file("third.err")).find("could not open " + missing), std::string::npos)
        << ReadFile(runtime.file("third.err"));
    const Ran box = run("xdotool search --sync --onlyvisible --name '^Kestrane$'");
    std::this_thread::sleep_for(500ms);
    picture("show-program-unopened-file");
    EXPECT_GE(std::count(box.out.begin(), box.out.end(), '\n'), 2) << "the main window and the message box";
    ASSERT_TRUE(run("xdotool key Return").ok);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace
