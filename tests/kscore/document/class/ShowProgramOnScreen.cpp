// The running program with the show document class, on the X server of the test run, driven as a user
// drives it with xdotool: File New makes a show (the Window menu lists it), File Save As writes a show file
// that libgsf's own tool reads, later starts hand shows over by the exact bytes of their names, F1 plays
// the loaded cue of a show opened from the command line (its Art-Net output read on loopback) and shows its
// levels on the tiles of the show's mimic window, a macro of File New and a wait is recorded, named, shown
// in its macro view from the Tools menu and played with its progress shown, and pictures of the menus and
// dialogs are left in build/artifacts/.

#include "host/SingleInstance.h"
#include "kscore/devices/ArtNetPackets.h"
#include "kscore/devices/ArtNetSettings.h"
#include "kscore/document/DefaultInterface.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/FakeUdpSocket.h"
#include "platform/RegularFile.h"
#include "platform/UdpSocket.h"
#include "tests/common/TestSupport.h"
#include "tests/host/ProgramRunner.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <QColor>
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
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_runner::Program;
using program_runner::waitForText;
constexpr const char *kArtNetSpec = "ART-NET-OUTPUT, 0, 0, 0";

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

// The program's settings folder for as long as it lives: the test's settings never reach the user's.
class ConfigHome
{
public:
    explicit ConfigHome(const std::string &folder)
    {
        if (const char *old = std::getenv("XDG_CONFIG_HOME"))
            mKept = old;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome()
    {
        if (mKept)
            setenv("XDG_CONFIG_HOME", mKept->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome &) = delete;
    ConfigHome &operator=(const ConfigHome &) = delete;

private:
    std::optional<std::string> mKept;
};

class ShowProgramOnScreen : public OwlTest
{
protected:
    // Where the titles of the menus stand in the menu bar, the macros' Show menu past Help.
    static constexpr int kFileTitle = 20;
    static constexpr int kCommandsTitle = 166;
    static constexpr int kWindowTitle = 237;
    static constexpr int kToolsTitle = 290;
    static constexpr int kShowTitle = 378;

    void SetUp() override
    {
        ASSERT_FALSE(BinDir().empty());
        for (const char *file : {"kestrane", "libKsPlatform.so", "libKsOwl.so", "libZafCore.so",
                                 "libKSCore.so", "libLatticor.so"})
            fs::copy_file(BinDir() + "/" + file, folder.file(file));
        // The program's Art-Net output goes to a port of the test's own at 127.0.0.1: a free one, as other
        // test runs on the machine listen at the same time.
        ASSERT_TRUE(output.Bind({0x7F000001, 0}));
        seedSettings(output.LocalAddress().port);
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
    void seedSettings(std::uint16_t artNetPort)
    {
        const ConfigHome home(runtime.file("config"));
        ArtNetSettings artNet;
        artNet.pollIp = artNet.firstOutputIp = artNet.secondOutputIp = 0x7F000001;
        artNet.listenIp = 0x7F000002;
        artNet.port = artNetPort;
        EXPECT_TRUE(artNet.Store());
        EXPECT_TRUE(DefaultInterface::Store(DMXInterfaceSpec(kArtNetSpec, 0)));
    }

    void start(const std::vector<std::string> &files = {})
    {
        const char *display = std::getenv("DISPLAY");
        ASSERT_TRUE(display);
        program =
            std::make_unique<Program>(folder.path(), runtime.path(), files, runtime.file("err"), display);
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
    // How many shows the program has made new, as its log tells.
    int newShows() const
    {
        const std::string log = ReadFile(bootLog());
        const std::string line = "KestraneDocument::InitNew";
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
            ++count;
        return count;
    }
    // File New (Ctrl+N) and the new show's making, the count of shows made new before it given. A loaded
    // machine may deliver the keys before the main window is the active window, which takes no shortcut:
    // the keys are sent once more then.
    bool fileNew(int before)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!key("ctrl+n"))
                return false;
            if (within(20s, [&] { return newShows() > before; }))
                return newShows() == before + 1;
        }
        return false;
    }

    bool key(const std::string &keys)
    {
        const bool ok = run("xdotool key --window " + window + " --clearmodifiers " + keys).ok;
        std::this_thread::sleep_for(300ms);
        return ok;
    }
    // Keys to the window that has the keyboard: a dialog the program opened.
    static bool focusedKey(const std::string &keys)
    {
        const bool ok = run("xdotool key --clearmodifiers " + keys).ok;
        std::this_thread::sleep_for(300ms);
        return ok;
    }
    bool type(const std::string &text)
    {
        const bool ok = run("xdotool type --delay 20 '" + text + "'").ok;
        std::this_thread::sleep_for(200ms);
        return ok;
    }
    // How many windows the X server shows; an open menu is one more.
    static std::ptrdiff_t visibleWindows()
    {
        const Ran found = run("xdotool search --onlyvisible --name ''");
        return std::count(found.out.begin(), found.out.end(), '\n');
    }
    // How many visible windows carry exactly that name.
    static std::ptrdiff_t visibleNamed(const std::string &name)
    {
        const Ran found = run("xdotool search --onlyvisible --name '^" + name + "$'");
        return std::count(found.out.begin(), found.out.end(), '\n');
    }
    // Waits up to the time for the condition; whether it came.
    template <typename Condition> static bool within(std::chrono::milliseconds limit, Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    // Clicks the menu bar's title that far right of the window's edge and waits for its menu to show. A
    // loaded machine may still be rebuilding the menu bar when the click comes and open nothing: the click
    // is then tried again.
    bool clickMenu(int x)
    {
        const std::string click = "xdotool mousemove " + std::to_string(geometry["X"] + x) + " " +
                                  std::to_string(geometry["Y"] + 10) + " click 1";
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const std::ptrdiff_t before = visibleWindows();
            if (!run(click).ok)
                return false;
            if (within(10s, [&] { return visibleWindows() > before; }))
            {
                std::this_thread::sleep_for(200ms);
                return true;
            }
            run("xdotool key Escape");
            std::this_thread::sleep_for(500ms);
        }
        return false;
    }
    // Tools, Macros, and the entry that many steps down the submenu.
    bool macroCommand(int downSteps)
    {
        if (!clickMenu(kToolsTitle))
            return false;
        std::string keys = "Down Right";
        for (int i = 0; i < downSteps; ++i)
            keys += " Down";
        return key(keys + " Return");
    }
    // Whether a visible window of that title shows within the time.
    static bool windowShows(const std::string &title, int tenths)
    {
        for (int i = 0; i < tenths; ++i)
        {
            if (!run("xdotool search --onlyvisible --name '^" + title + "'").out.empty())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // The screen as it is now.
    static QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    // Where the X server shows the first visible window of that title; empty when none shows.
    static QRect windowRect(const std::string &title)
    {
        std::istringstream ids(run("xdotool search --onlyvisible --name '^" + title + "'").out);
        std::string id;
        ids >> id;
        if (id.empty())
            return {};
        std::map<std::string, int> values;
        std::istringstream lines(run("xdotool getwindowgeometry --shell " + id).out);
        for (std::string line; std::getline(lines, line);)
            if (auto eq = line.find('='); eq != std::string::npos)
                values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    }
    // Pixels of the area that match the test.
    template <class Test> static int countPixels(const QImage &picture, const QRect &area, Test test)
    {
        int count = 0;
        const QRect inside = area & picture.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += test(picture.pixel(x, y)) ? 1 : 0;
        return count;
    }
    // The filled part of a gauge: the style's highlight, clearly blue.
    static bool gaugeBlue(QRgb pixel) { return qBlue(pixel) > 150 && qBlue(pixel) > qRed(pixel) + 60; }
    static bool black(QRgb pixel) { return (pixel & 0xFFFFFF) == 0; }
    static bool white(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }
    // A picture of the whole screen in the artifacts.
    void picture(const std::string &name)
    {
        const std::string artifacts = BinDir() + "/../artifacts";
        fs::create_directories(artifacts);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString(artifacts + "/" + name + ".png")));
    }

    // A show with one dimmer on DMX 1 and one cue that brings it to full at once, made and saved here as the
    // program makes shows, its output the Art-Net interface of the settings.
    void makeShowWithACue(const std::string &path) { makeShowWithACue(path, {255}); }
    // The same with a dimmer on DMX k + 1 for each level, the cue bringing dimmer k to levels[k].
    void makeShowWithACue(const std::string &path, const std::vector<BYTE> &levels)
    {
        const ConfigHome home(runtime.file("config"));
        COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
        tstdoc::Application().applicationFolder = ORX::String(runtime.path() + "/");
        // The core's classes, as the program's entry registers them.
        KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        ASSERT_TRUE(DefaultInterface::Store(DMXInterfaceSpec(kArtNetSpec, 0)));
        DMXDriverRegistry registry;
        DMXDriverPool pool{registry};
        KestraneDocumentClass::Setup setup;
        setup.runEngineThreads = false;
        setup.devices = [&] {
            return std::make_unique<ShowDeviceServices>(registry, pool, ArtNetSettings{},
                                                        std::make_unique<FakeUdpSocket>(), nullptr);
        };
        COMPtr<KestraneDocumentClass> shows(new KestraneDocumentClass(std::move(setup)));
        ASSERT_EQ(manager->RegisterDocumentClass(shows->GetFrameworkDocClass()), S_OK);
        shows->OnClassesRegistered(nullptr);
        shows->ClassNotify();
        {
            COMPtr<IDocument> document;
            ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
            COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
            auto *show = static_cast<KestraneDocument *>(custom.get());
            COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
            const DWORD count = static_cast<DWORD>(levels.size());
            ASSERT_EQ(show->AddFixtures(kNoIndex, false, count, dimmer.get(),
                                        std::vector<std::pair<double, double>>(count, {0.0, 0.0}),
                                        ORX::String("Dimmer"), 0),
                      S_OK);
            std::vector<DWORD> dmx(count);
            for (DWORD k = 0; k < count; ++k)
                dmx[k] = k;
            ASSERT_EQ(show->SoftPatchFixtures(count, dmx.data()), S_OK);
            COMPtr<ICue> made;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            auto *cue = static_cast<SceneCue *>(made.get());
            cue->Information()->SetNumber(100);
            cue->SetManualFade(false);
            cue->SetTimes(0, 0);
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            ASSERT_TRUE(scene);
            for (DWORD k = 0; k < count; ++k)
                scene->SetLevelByIndex(k, levels[k]);
            ASSERT_EQ(show->ExecuteAction(
                          show->CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()),
                      S_OK);
            COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document.get());
            WORD category = 0;
            GetKestraneIdCategory(&category);
            ASSERT_EQ(file->SaveAs(ORX::String(path), 1, 0, static_cast<DWORD>(category) << 16), S_OK);
            document->Close();
        }
        manager->Shutdown();
        tstdoc::Application().manager.reset();
    }

    // The level of the first DMX channel in an ArtDmx datagram, or -1 for any other datagram.
    static int dmxLevelOf(const Datagram &datagram)
    {
        if (!IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), kArtNetOpDmx) ||
            datagram.bytes.size() <= kArtDmxHeaderSize)
            return -1;
        return datagram.bytes[kArtDmxHeaderSize];
    }

    // The output of now: the program sends twice every 10 ms, so the datagrams queued since the socket
    // was bound tell of the past. They are read away first; then the level of the next ArtDmx datagram,
    // or -1 when none came within the time.
    static int currentDmxLevel(UdpSocket &socket, std::chrono::milliseconds limit)
    {
        Datagram datagram;
        while (socket.Receive(datagram, 0) == ReceiveResult::Received)
        {
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
            if (socket.Receive(datagram, 100'000) == ReceiveResult::Received)
                if (const int level = dmxLevelOf(datagram); level >= 0)
                    return level;
        return -1;
    }

    // Reads ArtDmx datagrams until one carries the wanted level at the first channel or the time is up;
    // the last level read (-1 for none).
    static int awaitDmxLevel(UdpSocket &socket, int wanted, std::chrono::milliseconds limit)
    {
        int level = -1;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (level != wanted && std::chrono::steady_clock::now() < deadline)
        {
            Datagram datagram;
            if (socket.Receive(datagram, 100'000) == ReceiveResult::Received)
                if (const int read = dmxLevelOf(datagram); read >= 0)
                    level = read;
        }
        return level;
    }

    TempDir folder{"showprogram"};
    TempDir runtime{"showruntime"};
    TempDir shows{"shows"};
    UdpSocket output;
    std::unique_ptr<Program> program;
    std::string window;
    std::map<std::string, int> geometry;
};

TEST_F(ShowProgramOnScreen, FileNewMakesAShowAndSaveAsWritesAShowFileThatGsfReads)
{
    start();
    // The program made a show at start; File New (Ctrl+N) makes a second.
    ASSERT_TRUE(within(20s, [&] { return newShows() == 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(fileNew(1)) << ReadFile(bootLog());
    // The Window menu lists the shows' views; the Commands menu holds the show's commands with their keys.
    ASSERT_TRUE(clickMenu(kWindowTitle));
    picture("show-program-window-menu");
    ASSERT_TRUE(key("Escape Escape"));
    ASSERT_TRUE(clickMenu(kCommandsTitle));
    picture("show-program-commands-menu");
    ASSERT_TRUE(key("Escape Escape"));

    // File, Save As...: the file dialog takes the show file's name.
    ASSERT_TRUE(clickMenu(kFileTitle));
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

    // File, Close, twice: no show is left open (the class allows three at a time). Each show is unchanged, so
    // each asks "Are you sure you would like to close" it; Return answers the box's first button, Yes.
    for (int i = 0; i < 2; ++i)
    {
        // The main window and the question are both named so; the question comes once the menu has closed.
        // Keys that reached a menu still being rebuilt choose nothing: the menu is closed and opened again.
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
        {
            ASSERT_TRUE(clickMenu(kFileTitle));
            ASSERT_TRUE(key("Down Down Down Down Down Return"));
            asked = within(20s, [] { return visibleNamed("Kestrane") >= 2; });
            if (!asked)
            {
                ASSERT_TRUE(key("Escape Escape"));
            }
        }
        if (!asked)
            picture("show-program-close-unasked");
        ASSERT_TRUE(asked) << "the main window and the question\n" << ReadFile(bootLog());
        std::this_thread::sleep_for(300ms);
        if (i == 0)
            picture("show-program-close-question");
        ASSERT_TRUE(key("Return"));
        // The show closes and the frame rebuilds its menu bar; the next File menu waits for the question to
        // go.
        ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") < 2; }));
        std::this_thread::sleep_for(500ms);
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
    // The main window is named so at once; the message box once the running program has taken the name.
    const bool boxShown = within(30s, [] { return visibleNamed("Kestrane") >= 2; });
    std::this_thread::sleep_for(500ms);
    picture("show-program-unopened-file");
    EXPECT_TRUE(boxShown) << "the main window and the message box\n" << ReadFile(bootLog());
    ASSERT_TRUE(run("xdotool key Return").ok);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, F1WithARecordedCueLoadedPlaysIt)
{
    const std::string path = shows.file("one cue.ksshow");
    makeShowWithACue(path);
    start({path});
    // The show drives the interface, dark before the cue is loaded and still dark once it is.
    ASSERT_EQ(currentDmxLevel(output, 10s), 0) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    // Load First Cue (Shift+Home); the Commands menu then offers Go for it, and F1 plays it.
    ASSERT_TRUE(key("shift+Home"));
    ASSERT_TRUE(clickMenu(kCommandsTitle));
    picture("show-program-go-enabled");
    ASSERT_TRUE(key("Escape Escape"));
    EXPECT_EQ(currentDmxLevel(output, 5s), 0) << "loading plays nothing";
    ASSERT_TRUE(key("F1"));
    EXPECT_EQ(awaitDmxLevel(output, 255, 10s), 255) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, TheShowOpensOnTheMimicWindowWhoseTilesShowThePlayedLevels)
{
    // 24 dimmers, the cue at mixed levels: dark, full and steps between (the first lit, as the output tells).
    std::vector<BYTE> levels;
    for (int k = 0; k < 24; ++k)
        levels.push_back(static_cast<BYTE>(k % 6 == 1 ? 0 : k % 6 == 5 ? 255 : (k * 37 + 20) % 250));
    const std::string path = shows.file("mimic.ksshow");
    makeShowWithACue(path, levels);
    start({path});
    ASSERT_EQ(currentDmxLevel(output, 10s), 0) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    ASSERT_TRUE(key("shift+Home"));
    ASSERT_TRUE(key("F1"));
    EXPECT_EQ(awaitDmxLevel(output, levels[0], 10s), levels[0]) << ReadFile(bootLog());
    // The show opened on its design view, the mimic window: its tiles carry level bars (RGB(200, 200, 255))
    // once the show's tick has repainted the played levels.
    bool bars = false;
    QImage screen;
    for (int i = 0; i < 50 && !bars; ++i)
    {
        std::this_thread::sleep_for(200ms);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        int count = 0;
        for (int y = 0; y < screen.height() && count < 200; y += 2)
            for (int x = 0; x < screen.width() && count < 200; x += 2)
                count += QColor(screen.pixel(x, y)) == QColor(200, 200, 255);
        bars = count >= 200;
    }
    picture("show-program-mimic-window");
    EXPECT_TRUE(bars) << "no level bars on the screen";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, AMacroOfFileNewAndAWaitIsRecordedNamedAndPlayedFromItsMenu)
{
    start();
    // Record File New (the program made the first show at start) and a wait of four seconds.
    ASSERT_TRUE(clickMenu(kToolsTitle));
    ASSERT_TRUE(key("Down Right"));
    picture("macro-program-menu");
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(within(20s, [&] { return newShows() == 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(fileNew(1)) << ReadFile(bootLog());
    ASSERT_TRUE(macroCommand(5));
    ASSERT_TRUE(windowShows("Wait", 300)) << ReadFile(bootLog());
    // Tab passes the mode, the hours and the minutes to the seconds, whose text it selects.
    ASSERT_TRUE(focusedKey("Tab Tab Tab"));
    ASSERT_TRUE(type("4"));
    picture("macro-program-wait");
    ASSERT_TRUE(focusedKey("Return"));

    // Stop: the new-macro dialog names the macro Show|Go.
    ASSERT_TRUE(macroCommand(0));
    ASSERT_TRUE(windowShows("New Macro", 300)) << ReadFile(bootLog());
    ASSERT_TRUE(key("ctrl+a"));
    ASSERT_TRUE(type("Show"));
    ASSERT_TRUE(key("Tab"));
    ASSERT_TRUE(type("Go"));
    picture("macro-program-new-macro");
    ASSERT_TRUE(key("Return"));

    // Tools, Macros, Macro View... (the last entry, one up from the first) opens the show's macro in a view
    // of its own: once the menu has gone, a white grid where there was none, with its steps' texts.
    const QRect mainWindow(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]);
    const std::ptrdiff_t windowsBefore = visibleWindows();
    const QImage before = screen();
    ASSERT_TRUE(clickMenu(kToolsTitle));
    ASSERT_TRUE(key("Down Right Up"));
    picture("macro-program-view-entry");
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(within(10s, [&] { return visibleWindows() <= windowsBefore; })) << "the menu stays open";
    QImage shown;
    QRect grid;
    int turnedWhite = 0;
    within(10s, [&] {
        shown = screen();
        grid = QRect();
        turnedWhite = 0;
        for (int y = mainWindow.top(); y <= mainWindow.bottom(); ++y)
            for (int x = mainWindow.left(); x <= mainWindow.right(); ++x)
                if (white(shown.pixel(x, y)) && !white(before.pixel(x, y)))
                {
                    grid |= QRect(x, y, 1, 1);
                    ++turnedWhite;
                }
        return turnedWhite > 5000;
    });
    ASSERT_GT(turnedWhite, 5000) << "no macro view";
    int newText = 0;
    for (int y = grid.top(); y <= grid.bottom(); ++y)
        for (int x = grid.left(); x <= grid.right(); ++x)
            newText += qGray(shown.pixel(x, y)) < 128 && qGray(before.pixel(x, y)) >= 128 ? 1 : 0;
    EXPECT_GT(newText, 20) << "the steps' texts";
    picture("macro-program-view");

    // Show, Go plays it: the progress dialog shows the wait, then closes.
    ASSERT_TRUE(clickMenu(kShowTitle));
    picture("macro-program-show-menu");
    ASSERT_TRUE(key("Down Return"));
    ASSERT_TRUE(windowShows("Playing Macro", 300)) << ReadFile(bootLog());
    const auto seen = std::chrono::steady_clock::now();
    // The dialog stands over the main window and shows the wait: its gauge filling and the waiting text
    // (dark) in its status line; a dialog the screen does not show would be black.
    QRect dialog;
    QImage playing;
    auto status = [&] {
        return QRect(dialog.left(), dialog.center().y(), dialog.width() / 2, dialog.height() / 2);
    };
    within(10s, [&] {
        dialog = windowRect("Playing Macro");
        playing = screen();
        return !dialog.isEmpty() && countPixels(playing, dialog, gaugeBlue) > 100 &&
               countPixels(playing, dialog, black) < dialog.width() * dialog.height() / 50 &&
               DarkPixels(playing, status()) > 30;
    });
    picture("macro-program-progress");
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_TRUE(mainWindow.contains(dialog.center())) << "over the main window";
    EXPECT_GT(countPixels(playing, dialog, gaugeBlue), 100) << "the gauge";
    EXPECT_LT(countPixels(playing, dialog, black), dialog.width() * dialog.height() / 50);
    EXPECT_GT(DarkPixels(playing, status()), 30) << "the waiting text";
    // The wait typed was four seconds, not the dialog's one: the dialog still shows well after it came.
    std::this_thread::sleep_until(seen + 1500ms);
    EXPECT_TRUE(windowShows("Playing Macro", 1)) << "the wait ended early";
    // The four seconds run out and the dialog goes.
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i)
    {
        std::this_thread::sleep_for(100ms);
        gone = !windowShows("Playing Macro", 1);
    }
    EXPECT_TRUE(gone);

    // The played File New made the third show, the most the class allows: one more is refused with a box.
    EXPECT_EQ(newShows(), 3) << ReadFile(bootLog());
    ASSERT_TRUE(key("ctrl+n"));
    // The main window and the message box, once the box has come up.
    const bool boxShown = within(30s, [] { return visibleNamed("Kestrane") >= 2; });
    std::this_thread::sleep_for(300ms);
    picture("macro-program-three-shows");
    EXPECT_TRUE(boxShown) << "the main window and the message box";
    ASSERT_TRUE(run("xdotool key Return").ok);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace
