// The running program with the show document class, on the X server of the test run, driven as a user
// drives it with xdotool: File New makes a show (the Window menu lists it), File Save As writes a show file
// that libgsf's own tool reads, later starts hand shows over by the exact bytes of their names, F1 plays
// the loaded cue of a show opened from the command line (its Art-Net output read on loopback) and shows its
// levels on the tiles of the mimic in the design view, the first tab of the show's main view (each tab is
// pictured) and whose tab menu's "Properties..." opens the design view's sheet with the mimic window's
// page, a macro of File New and a wait is recorded, named, shown
// in its macro view from the Tools menu and played with its progress shown, Window, Palletes opens one
// sheet that asking again brings to the top, a first start opens the frame over most of the screen with the
// show filling it and the next start where the user left it, Edit, Select All on the Patch tab selects every
// row, a later start while a box is up brings the box forward above the main window, and pictures of the
// menus and dialogs are left in build/artifacts/.

#include "host/SingleInstance.h"
#include "platform/RegularFile.h"
#include "tests/kscore/document/class/ProgramDriver.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;
using program_runner::Program;
using program_runner::waitForText;

class ShowProgramOnScreen : public ProgramOnScreen
{
protected:
    // The Patch tab on the main view's tab strip.
    static constexpr int kPatchTabX = 178;
    // The Patch tab's grid, whose rows are as high as the Fixtures view's: the right part of the first row's
    // channel cell.
    static constexpr int kChannelCellX = 100;
    static constexpr int kFirstRowY = 114;
    // The text of the first box of the design view's properties sheet, from the sheet's corner.
    static constexpr QPoint kFirstBox{60, 51};
    static constexpr QPoint kOkButton{124, 173};

    // How many shows the program has made new, as its log tells.
    int newShows() const { return logCount("KestraneDocument::InitNew"); }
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

    // The filled part of a gauge: the style's highlight, clearly blue.
    static bool gaugeBlue(QRgb pixel) { return qBlue(pixel) > 150 && qBlue(pixel) > qRed(pixel) + 60; }
    static bool black(QRgb pixel) { return (pixel & 0xFFFFFF) == 0; }
    static bool white(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

    // A show with one dimmer on DMX 1 and one cue that brings it to full at once, made and saved here as the
    // program makes shows, its output the Art-Net interface of the settings.
    void makeShowWithACue(const std::string &path) { makeShowWithACue(path, {255}); }
    // The same with a dimmer on DMX k + 1 for each level, the cue bringing dimmer k to levels[k].
    void makeShowWithACue(const std::string &path, const std::vector<BYTE> &levels)
    {
        writeShow(path, levels.size(), true, levels);
    }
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
    ASSERT_TRUE(closeMenus());
    ASSERT_TRUE(clickMenu(kCommandsTitle));
    picture("show-program-commands-menu");
    ASSERT_TRUE(closeMenus());

    // File, Save As...: the file dialog takes the show file's name.
    ASSERT_TRUE(clickMenu(kFileTitle));
    picture("show-program-file-menu");
    ASSERT_TRUE(closeMenus());
    const std::string path = shows.file("first.ksshow");
    ASSERT_TRUE(fileDialog(7, path));
    picture("show-program-saved-as");
    ASSERT_TRUE(within(20s, [&] { return fs::exists(path); })) << ReadFile(bootLog());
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
                ASSERT_TRUE(closeMenus());
            }
        }
        if (!asked)
            picture("show-program-close-unasked");
        ASSERT_TRUE(asked) << "the main window and the question\n" << ReadFile(bootLog());
        if (i == 0)
            picture("show-program-close-question");
        ASSERT_TRUE(key("Return"));
        // The show closes and the frame rebuilds its menu bar; the next File menu waits for the question to
        // go and the program to have read the Return.
        ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") < 2; }));
        settle();
    }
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
    picture("show-program-unopened-file");
    EXPECT_TRUE(boxShown) << "the main window and the message box\n" << ReadFile(bootLog());
    ASSERT_TRUE(run("xdotool key Return").ok);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A first start opens the frame over most of the screen with the new show's window filling it, so that the
// playback panel's buttons down to Record are in view; the user then places the frame, and the next start
// opens it where it was left.
TEST_F(ShowProgramOnScreen, AFirstStartOpensTheFrameOverMostOfTheScreenAndTheNextWhereTheUserLeftIt)
{
    start();
    ASSERT_TRUE(within(20s, [&] { return newShows() == 1; })) << ReadFile(bootLog());
    const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
    EXPECT_GE(geometry["WIDTH"], screenArea.width() * 8 / 10);
    EXPECT_GE(geometry["HEIGHT"], screenArea.height() * 8 / 10);
    EXPECT_LE(geometry["X"] + geometry["WIDTH"], screenArea.right() + 1);
    EXPECT_LE(geometry["Y"] + geometry["HEIGHT"], screenArea.bottom() + 1);
    // The show's caption bar, under the menu bar, reaches the frame's right edge: the pixels near its right
    // end are the caption's colour, as they are near its left end.
    constexpr int kCaptionY = 25;
    const auto showFillsFrame = [&] {
        const QImage now = screen();
        const QRgb left = now.pixel(geometry["X"] + 60, geometry["Y"] + kCaptionY);
        const QRgb right = now.pixel(geometry["X"] + geometry["WIDTH"] - 160, geometry["Y"] + kCaptionY);
        return left == right && qBlue(left) > qRed(left) + 40;
    };
    EXPECT_TRUE(within(10s, showFillsFrame)) << "the show's window does not fill the frame";
    picture("first-start-frame");
    // The panel's Record button is in view: a click on it brings the Record dialog, which Escape closes.
    ASSERT_TRUE(click(52, 251));
    EXPECT_TRUE(windowShows("Record", 200)) << "no Record dialog";
    ASSERT_TRUE(focusedKey("Escape"));
    EXPECT_TRUE(within(10s, [] { return !windowShows("Record", 1); }));

    // The user makes the frame smaller and moves it; File, Exit (the menu's last entry) ends the program.
    ASSERT_TRUE(run("xdotool windowsize --sync " + window + " 1100 760").ok);
    ASSERT_TRUE(run("xdotool windowmove --sync " + window + " 130 70").ok);
    std::map<std::string, int> left;
    ASSERT_TRUE(within(10s, [&] {
        left = {};
        std::istringstream lines(run("xdotool getwindowgeometry --shell " + window).out);
        for (std::string line; std::getline(lines, line);)
            if (auto eq = line.find('='); eq != std::string::npos)
                left[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return left["WIDTH"] == 1100 && left["HEIGHT"] == 760 && left["X"] == 130 && left["Y"] == 70;
    }));
    geometry = left;
    ASSERT_TRUE(clickMenu(kFileTitle));
    ASSERT_TRUE(key("Up Return"));
    // The show asks whether to close (the question is named as the main window is): yes.
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; })) << "no question";
    ASSERT_TRUE(focusedKey("Return"));
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    // The next start: the frame where the user left it.
    fs::remove(bootLog());
    start();
    EXPECT_EQ(geometry["WIDTH"], 1100);
    EXPECT_EQ(geometry["HEIGHT"], 760);
    EXPECT_EQ(geometry["X"], 130);
    EXPECT_EQ(geometry["Y"], 70);
    picture("second-start-frame");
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
    ASSERT_TRUE(closeMenus());
    EXPECT_EQ(currentDmxLevel(output, 5s), 0) << "loading plays nothing";
    ASSERT_TRUE(key("F1"));
    EXPECT_EQ(awaitDmxLevel(output, 255, 10s), 255) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, TheShowOpensOnItsMainViewWhoseDesignViewTilesShowThePlayedLevels)
{
    // 24 dimmers, the cue at mixed levels: dark, full and steps between (the first lit, as the output tells).
    std::vector<BYTE> levels;
    for (int k = 0; k < 24; ++k)
        levels.push_back(static_cast<BYTE>(k % 6 == 1 ? 0 : k % 6 == 5 ? 255 : (k * 37 + 20) % 250));
    const std::string path = shows.file("mimic.ksshow");
    makeShowWithACue(path, levels);
    start({path});
    ASSERT_EQ(currentDmxLevel(output, 10s), 0) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    // The frame made large and the show's window filling it give the mimic's tiles their room.
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    ASSERT_TRUE(key("shift+Home"));
    ASSERT_TRUE(key("F1"));
    EXPECT_EQ(awaitDmxLevel(output, levels[0], 10s), levels[0]) << ReadFile(bootLog());
    // The show opened on its main view, whose first tab is the design view with the mimic: its tiles carry
    // level bars (RGB(200, 200, 255)) once the show's tick has repainted the played levels.
    const bool bars = within(20s, [] {
        const QImage shot = screen();
        int count = 0;
        for (int y = 0; y < shot.height() && count < 200; y += 2)
            for (int x = 0; x < shot.width() && count < 200; x += 2)
                count += QColor(shot.pixel(x, y)) == QColor(200, 200, 255);
        return count >= 200;
    });
    picture("show-program-mimic-window");
    EXPECT_TRUE(bars) << "no level bars on the screen";

    // Every tab of the main view shows its own view when clicked: the screen under the strip changes.
    struct Tab
    {
        const char *name;
        int x;
    };
    // Each tab follows one that shows another view, so the screen under the strip changes at each click.
    const Tab tabs[] = {{"preview", 121},       {"patch", 178},    {"design-view", 46},
                        {"lighting-plan", 249}, {"explorer", 390}, {"fixtures", 325}};
    const QRect panes = QRect(geometry["X"], geometry["Y"] + 70, geometry["WIDTH"], geometry["HEIGHT"] - 90);
    for (const Tab &tab : tabs)
    {
        const QImage before = screen();
        ASSERT_TRUE(click(tab.x, kTabStripY)) << tab.name;
        const bool changed = within(20s, [&] { return screen().copy(panes) != before.copy(panes); });
        picture(std::string("show-program-main-view-") + tab.name);
        EXPECT_TRUE(changed) << tab.name;
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, TheDesignViewTabsPropertiesOpenTheMimicPageWhichHidesTheSubmasters)
{
    start();
    ASSERT_TRUE(within(20s, [&] { return newShows() == 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    // A right click on the first tab, the design view, gives the tab menu; its last entry is
    // "Properties...". Keys that reached the menu before it had the keyboard choose nothing: the menu is
    // closed and opened again.
    const QRect panes = QRect(geometry["X"], geometry["Y"] + 70, geometry["WIDTH"], geometry["HEIGHT"] - 90);
    const QImage withSubmasters = screen();
    windowsBeforeMenu = visibleWindows();
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(rightClick(46, kTabStripY));
        ASSERT_TRUE(within(20s, [&] { return visibleWindows() > windowsBeforeMenu; })) << "no tab menu";
        settle();
        if (attempt == 0)
            picture("show-program-design-tab-menu");
        ASSERT_TRUE(focusedKey("Down Down Down Return"));
        shown = windowShows("Properties", 100);
        if (!shown)
        {
            ASSERT_TRUE(closeMenus());
        }
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    picture("show-program-design-properties");
    // A click on the page's first box, "Show Submasters" (its text, left under the "Mimic" tab), unticks it;
    // then OK.
    const QRect sheet = windowRect("Properties");
    ASSERT_FALSE(sheet.isEmpty());
    const auto clickSheet = [&](QPoint at) {
        const bool ok = run("xdotool mousemove " + std::to_string(sheet.left() + at.x()) + " " +
                            std::to_string(sheet.top() + at.y()) + " click 1")
                            .ok;
        settle();
        return ok;
    };
    ASSERT_TRUE(clickSheet(kFirstBox));
    picture("show-program-design-properties-unticked");
    ASSERT_TRUE(clickSheet(kOkButton));
    ASSERT_TRUE(within(10s, [] { return !windowShows("Properties", 1); })) << "the sheet stays";
    // Once the sheet has gone, the mimic's panes have moved up into the place of the submaster strip.
    const bool moved = within(20s, [&] { return screen().copy(panes) != withSubmasters.copy(panes); });
    picture("show-program-design-without-submasters");
    EXPECT_TRUE(moved);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, TheWindowMenusPalletesOpensTheSheetActive)
{
    start();
    ASSERT_TRUE(within(20s, [&] { return newShows() == 1; })) << ReadFile(bootLog());
    // Window, Palletes: the third entry the keys reach (after Run Show and Command Window). Keys that reached
    // a menu still being rebuilt choose nothing: the menu is opened again. That asking again raises the one
    // sheet is tested on the sheet's own tests: raising it in the running program left this X server
    // dropping some of the next program's keys (a Return in a menu, Ctrl+N), for reasons not found.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kWindowTitle));
        if (attempt == 0)
            picture("show-program-window-menu-palletes");
        ASSERT_TRUE(key("Down Down Down Return"));
        shown = windowShows("Palletes", 100);
        if (!shown)
            closeMenus();
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    // The X server's keyboard focus: the window the program last made active (the test's X server has no
    // window manager to ask).
    EXPECT_TRUE(within(20s, [] { return run("xdotool getwindowfocus getwindowname").out == "Palletes\n"; }));
    picture("show-program-palletes");
    EXPECT_EQ(visibleNamed("Palletes"), 1);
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
    ASSERT_TRUE(within(20s, [&] { return recordingsStarted() == 1; }) || startRecording())
        << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return newShows() == 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(fileNew(1)) << ReadFile(bootLog());
    ASSERT_TRUE(macroCommand(5));
    ASSERT_TRUE(windowShows("Wait", 300)) << ReadFile(bootLog());
    // Tab passes the mode, the hours and the minutes to the seconds, whose text it selects.
    ASSERT_TRUE(focusedKey("Tab Tab Tab"));
    ASSERT_TRUE(type("4"));
    picture("macro-program-wait");
    // The menu is known open when one window more shows: a dialog still closing would hide it.
    ASSERT_TRUE(keysUntilGone("Wait", "Return"));

    // Stop: the new-macro dialog names the macro Show|Go.
    ASSERT_TRUE(macroCommand(0));
    ASSERT_TRUE(windowShows("New Macro", 300)) << ReadFile(bootLog());
    ASSERT_TRUE(typeChecked("Show"));
    ASSERT_TRUE(key("Tab"));
    ASSERT_TRUE(typeChecked("Go"));
    picture("macro-program-new-macro");
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(within(20s, [] { return !windowShows("New Macro", 1); }));

    // Tools, Macros, Macro View... (the last entry, one up from the first) opens the show's macro in a view
    // of its own: once the menu has gone, a white grid where there was none, with its steps' texts.
    const QRect mainWindow(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]);
    const QImage before = screen();
    ASSERT_TRUE(clickMenu(kToolsTitle));
    ASSERT_TRUE(key("Down Right Up"));
    picture("macro-program-view-entry");
    ASSERT_TRUE(chooseUntilMenusGone("Return")) << "the menu stays open";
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

    // Show, Go plays it: the progress dialog shows the wait, then closes. The wait is timed from before the
    // key that plays the macro, a moment no later than the wait's start: a screen read that notices the
    // dialog late (seconds late on a loaded machine) can only lengthen what is measured, never shorten it.
    ASSERT_TRUE(clickMenu(kShowTitle));
    picture("macro-program-show-menu");
    const auto played = std::chrono::steady_clock::now();
    ASSERT_TRUE(key("Down Return"));
    ASSERT_TRUE(windowShows("Playing Macro", 300)) << ReadFile(bootLog());
    // The dialog stands over the main window and shows the wait: its gauge filling and the waiting text
    // (dark) in its status line; a dialog the screen does not show would be black.
    QRect dialog;
    QImage playing;
    auto status = [&] {
        return QRect(dialog.left(), dialog.center().y(), dialog.width() / 2, dialog.height() / 2);
    };
    // When the dialog was last seen showing: reading the screen can take seconds on a loaded machine.
    auto lastShown = played;
    within(10s, [&] {
        dialog = windowRect("Playing Macro");
        if (!dialog.isEmpty())
            lastShown = std::chrono::steady_clock::now();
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
    // The wait typed was four seconds, not the dialog's one: the dialog still shows well after the key.
    if (lastShown < played + 1500ms)
    {
        std::this_thread::sleep_until(played + 1500ms);
        if (windowShows("Playing Macro", 1))
            lastShown = std::chrono::steady_clock::now();
    }
    EXPECT_GE(lastShown - played, 1500ms)
        << "the wait ended early: the dialog last seen "
        << std::chrono::duration_cast<std::chrono::milliseconds>(lastShown - played).count()
        << " ms after the key that played the macro";
    // The four seconds run out and the dialog goes.
    EXPECT_TRUE(within(20s, [] { return !windowShows("Playing Macro", 1); }));

    // The played File New made the third show, the most the class allows: one more is refused with a box.
    EXPECT_EQ(newShows(), 3) << ReadFile(bootLog());
    ASSERT_TRUE(key("ctrl+n"));
    // The main window and the message box, once the box has come up.
    const bool boxShown = within(30s, [] { return visibleNamed("Kestrane") >= 2; });
    picture("macro-program-three-shows");
    EXPECT_TRUE(boxShown) << "the main window and the message box";
    ASSERT_TRUE(run("xdotool key Return").ok);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A later start hands over a file that is no show: the program says in a box that it could not be opened.
// While the box is up a start without files brings the program forward: the box, which the main window
// waits on, stays above it and has the keyboard (the X server's stacking order and focus), so the user's
// Return answers it; raising every window in turn left the main window above the box, taking no input.
TEST_F(ShowProgramOnScreen, ALaterStartWhileABoxIsUpBringsTheBoxForwardAboveTheMainWindow)
{
    const std::string path = shows.file("show.ksshow");
    writeShow(path, 1, true, {});
    start({path});
    const std::vector<std::string> before = visibleIds();
    const std::string broken = shows.file("broken.ksshow");
    WriteFile(broken, "");
    Program refused(folder.path(), runtime.path(), {broken}, runtime.file("refused.err"),
                    std::getenv("DISPLAY"));
    EXPECT_EQ(refused.Wait(), SingleInstance::kNotOpened) << ReadFile(runtime.file("refused.err"));
    std::string box;
    ASSERT_TRUE(within(30s, [&] {
        for (const std::string &id : visibleIds())
            if (std::find(before.begin(), before.end(), id) == before.end())
                box = id;
        return !box.empty();
    })) << "no box";
    ASSERT_TRUE(settle());

    Program later(folder.path(), runtime.path(), {}, runtime.file("later.err"), std::getenv("DISPLAY"));
    EXPECT_EQ(later.Wait(), 0) << ReadFile(runtime.file("later.err"));
    ASSERT_TRUE(settle());
    picture("show-program-later-start-box");
    // The root window's children, top-most first, as decimal ids.
    std::vector<std::string> stacking;
    std::istringstream tree(run("xwininfo -root -children").out);
    for (std::string line; std::getline(tree, line);)
        if (const std::size_t at = line.find("0x");
            at != std::string::npos && line.find("children") == std::string::npos)
            stacking.push_back(std::to_string(std::stoul(line.substr(at), nullptr, 16)));
    const auto boxAt = std::find(stacking.begin(), stacking.end(), box);
    const auto frameAt = std::find(stacking.begin(), stacking.end(), window);
    ASSERT_NE(boxAt, stacking.end());
    ASSERT_NE(frameAt, stacking.end());
    EXPECT_LT(boxAt, frameAt) << "the main window stands above the box";
    EXPECT_EQ(run("xdotool getwindowfocus").out, box + "\n") << "the box has not the keyboard";
    ASSERT_TRUE(run("xdotool key Return").ok);
    EXPECT_TRUE(within(20s, [&] {
        const std::vector<std::string> ids = visibleIds();
        return std::find(ids.begin(), ids.end(), box) == ids.end();
    })) << "the box took no key";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowProgramOnScreen, EditSelectAllOnThePatchTabSelectsEveryRow)
{
    const std::string path = shows.file("four.ksshow");
    writeShow(path, 4, true, {});
    start({path});
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    const QRect panes = QRect(geometry["X"], geometry["Y"] + 70, geometry["WIDTH"], geometry["HEIGHT"] - 90);
    const QImage before = screen();
    ASSERT_TRUE(click(kPatchTabX, kTabStripY));
    ASSERT_TRUE(within(20s, [&] { return screen().copy(panes) != before.copy(panes); })) << "no Patch tab";
    settle();
    // A point of each row's channel cell right of its number: the grid's ground until the row is selected.
    const auto rowPoint = [&](int row) {
        return QPoint(geometry["X"] + kChannelCellX, geometry["Y"] + kFirstRowY + (row - 1) * kRowHeight);
    };
    const auto selectedRows = [&](const QImage &shot) {
        std::vector<int> rows;
        for (int row = 1; row <= 6; ++row)
            if (!white(shot.pixel(rowPoint(row))))
                rows.push_back(row);
        return rows;
    };
    EXPECT_EQ(selectedRows(screen()), std::vector<int>{}) << "no row selected at first";
    // Edit, Select All (its key S): every row of the show's four lights, and none past them.
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kEditTitle));
        if (attempt == 0)
            picture("show-program-patch-edit-menu");
        ASSERT_TRUE(chooseUntilMenusGone("s"));
        chosen = within(20s, [&] { return selectedRows(screen()) == std::vector<int>{1, 2, 3, 4}; });
    }
    picture("show-program-patch-all-selected");
    EXPECT_EQ(selectedRows(screen()), (std::vector<int>{1, 2, 3, 4}));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}
} // namespace
