#pragma once
// Drives the running program on the X server of the test run as a user drives it, with xdotool: a copy of
// the program in a folder of its own, its settings seeded so that its Art-Net output goes to a port of the
// test's own on 127.0.0.1, keys and typed text, menus opened by clicking their titles, waits for windows by
// their names and for conditions (never a fixed pause), pictures of the screen in build/artifacts/, shows
// written beforehand through the show document as the program writes them, and the DMX levels read from the
// program's ArtDmx datagrams.
//
// After each key, text and click the driver waits, within a bound, until the program has read it: the
// program's GUI thread answers a ping (_NET_WM_PING) that the X server queues behind the input. The driver
// never waits for the program to rest, which it never does while a plan is shown (a frame every 40 ms); what
// the step must bring about (a window, pixels, a log line) is waited for besides.

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "platform/UdpSocket.h"
#include "tests/common/TestSupport.h"
#include "tests/host/ProgramRunner.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QImage>
#include <QRect>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class KestraneDocument;
struct IFixtureClass;
class ZafCoreDocManager;

namespace program_driver {
using namespace std::chrono_literals;

// The output of a command, and whether it ended with 0.
struct Ran
{
    bool ok = false;
    std::string out;
};
Ran run(const std::string &command);
// Where the X server shows the window of that id, in the shell's words: X, Y, WIDTH, HEIGHT.
std::map<std::string, int> geometryOf(const std::string &id);

// The program's settings folder for as long as it lives: the test's settings never reach the user's.
class ConfigHome
{
public:
    explicit ConfigHome(const std::string &folder);
    ~ConfigHome();
    ConfigHome(const ConfigHome &) = delete;
    ConfigHome &operator=(const ConfigHome &) = delete;

private:
    std::optional<std::string> mKept;
};

// Waits up to the time for the condition; whether it came.
template <typename Condition> bool within(std::chrono::milliseconds limit, Condition condition)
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

// The DMX slots of an ArtDmx datagram; empty for any other datagram.
std::vector<BYTE> dmxSlotsOf(const Datagram &datagram);

class ProgramOnScreen : public OwlTest
{
protected:
    // Where the titles of the menus stand in the menu bar, the macros' Show menu past Help.
    static constexpr int kFileTitle = 20;
    static constexpr int kEditTitle = 56;
    static constexpr int kSetupTitle = 100;
    static constexpr int kCommandsTitle = 166;
    static constexpr int kWindowTitle = 237;
    static constexpr int kToolsTitle = 290;
    static constexpr int kShowTitle = 378;
    static constexpr const char *kArtNetSpec = "ART-NET-OUTPUT, 0, 0, 0";
    // A show's window filling the frame: the main view's tab strip under its caption and the tabs' places on
    // it; the Fixtures view's row numbers, its first row's top and the rows' height, and its tool bar's
    // "Share".
    static constexpr int kTabStripY = 54;
    static constexpr int kDesignTabX = 46;
    static constexpr int kFixturesTabX = 325;
    static constexpr int kRowNumberX = 20;
    static constexpr int kFirstRowTop = 105;
    static constexpr int kRowHeight = 19;
    static constexpr int kShareX = 26;
    static constexpr int kShareY = 72;

    void SetUp() override;
    void TearDown() override;

    // The program's settings: its default DMX interface an Art-Net output, and every Art-Net address on
    // loopback, so nothing is asked at start and nothing leaves the machine.
    void seedSettings(std::uint16_t artNetPort);
    // Starts the program with the files to open (and its environment changed as Program takes changes) and
    // waits for its main window.
    void start(const std::vector<std::string> &files = {}, const std::vector<std::string> &changes = {});
    // The two halves of start, for a start that tells the user something before its main window shows: the
    // program started, and then its main window waited for.
    void launch(const std::vector<std::string> &files = {}, const std::vector<std::string> &changes = {});
    void awaitMainWindow();
    std::string bootLog() const { return program_runner::bootLogOf(runtime.path()); }

    // Every modifier key and the left button up: a test that ended between a key's press and its release
    // (or xdotool putting back a modifier it had cleared for its keys) must not leave the X server holding
    // it for the next step or test.
    static void releaseModifiers();
    bool key(const std::string &keys);
    // Keys to the window that has the keyboard: a dialog the program opened.
    bool focusedKey(const std::string &keys);
    bool type(const std::string &text);
    // The text typed in place of what the field that has the keyboard holds, and checked as a user reads it
    // back: all of it selected and copied, the copy read from the clipboard. A key a loaded X server or a
    // moving keyboard focus lost is caught so, and the text typed again; false when it never arrived whole.
    bool typeChecked(const std::string &text);
    // Whether the field that has the keyboard holds exactly the text, read as typeChecked reads it.
    bool fieldHolds(const std::string &text);
    // Waits until the program's GUI thread has read the input sent so far and handed it to its windows.
    // What that input brings about on the screen is waited for as pixels. False when the program did not
    // answer within the time (its main window gone, a program held throughout).
    bool settle(std::chrono::milliseconds limit = 20s) const;
    // The menus open closed (Escape until no more windows show than before the menu's title was clicked).
    bool closeMenus();
    // The window of that title given the keyboard, as a window manager would on a click.
    static void focusWindow(const std::string &title);
    // The keys to the window of that title, given the keyboard, until it has gone: keys a loaded X server
    // lost, or that came before the program had taken the keyboard in, leave it up and are sent again
    // (3 attempts). False when it stays.
    bool keysUntilGone(const std::string &title, const std::string &keys);
    // The keys that choose the open menu's entry, until the menus have gone (no more windows show than
    // before the menu's title was clicked): a Return a loaded X server lost leaves the menu up, and it is
    // sent again once the program has read the keys before (3 attempts). False when the menu stays.
    bool chooseUntilMenusGone(const std::string &keys);
    // Sends (send) until done holds, waiting for it after each (3 attempts); false when a send fails or
    // done never holds. The shared loop of the two above.
    bool sendUntil(const std::function<bool()> &done, const std::function<bool()> &send);
    // Tools, Macros, Start Recording, until the program's log says it records: on a loaded machine the
    // Return can come before the submenu has opened and choose nothing, and every later macro step of the
    // test would then be greyed.
    bool startRecording();
    // How many times the program's log says a macro recording started.
    int recordingsStarted() const { return logCount("MacroSystemUI::OnRecord, recording"); }
    // How many times the line stands in the program's log.
    int logCount(const std::string &line) const;
    // A click of the left button at a point of the main window (its client coordinates).
    bool click(int x, int y, const std::string &modifiers = {});
    // The same with the right button.
    bool rightClick(int x, int y);
    // A double click of the left button at a point of the screen, sent once: a second one sent while a loaded
    // program is still answering the first would reach whatever window the first opened.
    static bool doubleClickAt(int x, int y);
    // How many windows the X server shows; an open menu is one more.
    static std::ptrdiff_t visibleWindows();
    // How many visible windows carry exactly that name.
    static std::ptrdiff_t visibleNamed(const std::string &name);
    // Clicks the menu bar's title that far right of the window's edge and waits for its menu to show. A
    // loaded machine may still be rebuilding the menu bar when the click comes and open nothing: the click
    // is then tried again.
    bool clickMenu(int x);
    // The number of visible windows before the last menu was opened.
    std::ptrdiff_t windowsBeforeMenu = 0;
    // Whether a visible window of that title shows within the time.
    static bool windowShows(const std::string &title, int tenths);
    // The screen as it is now.
    static QImage screen();
    // Where the X server shows the first visible window of that title; empty when none shows.
    static QRect windowRect(const std::string &title);
    // The main window's area on the screen.
    QRect frameRect() const;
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
    // A picture of the whole screen in the artifacts, once the program has painted what it shows.
    void picture(const std::string &name) const;

    // File, and the entry that many steps down the menu.
    bool fileCommand(int downSteps);
    // File, the keys that choose an entry (Return follows them), until the window of that title shows, at
    // most three times; the window is given the keyboard.
    bool fileWindow(const std::string &keys, const std::string &title);
    // Tools, Macros, and the entry that many steps down its submenu (0 Stop Recording, 1 Message...).
    bool macroCommand(int downSteps);
    // File, and the entry that many steps down the menu, whose file dialog takes the path: typed into its
    // name field (clicked first, so that the keys reach it; tried again until the field shows text) and
    // Return.
    bool fileDialog(int downSteps, const std::string &path);
    // File, the keys that choose an entry (Return follows them), and the file dialog that opens: each text
    // typed into its name field and Return (a folder's path first opens that folder). The dialog is pictured
    // under fileDialogPicture before the last Return.
    bool fileDialog(const std::string &menuKeys, const std::vector<std::string> &texts);
    // The same for the file dialog that open brings up (a menu's entry, a key), false when open fails.
    bool fileDialogOpenedBy(const std::function<bool()> &open, const std::vector<std::string> &texts);
    std::string fileDialogPicture = "show-program-file-dialog";
    // The ids of the visible windows.
    static std::vector<std::string> visibleIds();

    // File, Close of the active show, answering Yes to the question whether to close it; whether the
    // question came and went. Keys that reached a menu still being rebuilt choose nothing: the menu is closed
    // and opened again.
    bool closeShow();

    // The main window made large and the show's window (the first in the frame) filling it, as a user
    // does with the frame's edge and a double click on the show's caption: the show's main view then has
    // room for its tabs' panes. Whether the show's window came to fill the frame.
    bool enlargeShow();

    // The design view (the main view's first tab) once the show's window fills a 1280 x 900 frame: where a
    // channel's tile of the mimic stands (1 the first), and whether it shows as selected: its fill pink
    // beside the channel's number (the level line below carries the level bar).
    static std::pair<int, int> tile(int channel);
    bool selectedTile(const QImage &shot, int channel) const;
    // A click on the first channel's tile, then one with the left Shift key on the last's: the range, and
    // only it of the show's channels, shows as selected (a click that only made the frame active again is
    // followed by another).
    bool selectChannels(int first, int last, int channels);
    // Channel 1 of the design view selected and set to 70 %; the output's first slots once they are the
    // wanted ones (as many as wanted names), or what they were at the end.
    std::vector<BYTE> channelOneAtSeventy(const std::vector<BYTE> &wanted);
    // Commands, Record (its key Ctrl+R; the playback panel's Record button when the key found no taker):
    // the Record dialog, its up and down times typed when given, OK. The picture is of the filled dialog.
    bool record(const std::string &fade, const std::string &pictureName);
    // The mimic's Rel All button: the channels it holds above the cues are let go.
    bool releaseAll();

    // A show written through the show document as the program writes it: that many dimmers, patched to
    // DMX 1 onwards or not; with levels, one cue (Q1, no fade) that brings dimmer k to levels[k].
    void writeShow(const std::string &path, std::size_t dimmers, bool patched,
                   const std::vector<BYTE> &levels);
    // The same show, with what the fill adds to it before it is written.
    void writeShow(const std::string &path, std::size_t dimmers, bool patched,
                   const std::vector<BYTE> &levels, const std::function<void(KestraneDocument &)> &more);
    // The same with several cues, Q1, Q2 and on, each bringing dimmer k to its levels[k].
    void writeShowOfCues(const std::string &path, std::size_t dimmers, bool patched,
                         const std::vector<std::vector<BYTE>> &cues,
                         const std::function<void(KestraneDocument &)> &more);
    // A new show written the same way once the fill has added to it what a test needs.
    void writeShow(const std::string &path, const std::function<void(KestraneDocument &)> &fill);
    // The show of the file, read through the show document as the program reads it, handed to the look.
    void readShow(const std::string &path, const std::function<void(KestraneDocument &)> &look);

    // The show class registered with a document manager of its own, as the program's entry registers it,
    // for the work; the manager is shut down after it.
    void withShowClass(const std::function<void(ZafCoreDocManager &)> &work);
    // The fixture library lying beside the program's copy (the starting copy an installation brings, which
    // the program copies to the user's data folder on the first start), written before it starts as the
    // program keeps it: one dimmer type (one plain compartment) of each name, made by the manufacturer of the
    // same place when one is given.
    void writeLibrary(const std::vector<std::string> &dimmerNames,
                      const std::vector<std::string> &manufacturers = {});
    // The names of the types of a library file in order; empty when it does not read.
    static std::vector<std::string> readLibrary(const std::string &path);
    // The same types' manufacturers.
    static std::vector<std::string> readLibraryManufacturers(const std::string &path);
    // The user's library, in the data folder of the program's runs ($HOME/.local/share/Kestrane).
    std::string userLibrary() const;

    // Makes the folder of the program's copy read-only for the program, as an installation is: through a
    // read-only bind mount of its own (a user and mount namespace the program starts in; this holds for root
    // as well), else, for a user other than root, by its mode. False when neither can be had. The folder
    // stays writable for the test.
    bool readOnlyProgramFolder();

    // The output of now: the program sends twice every 10 ms, so the datagrams queued since the socket
    // was bound tell of the past. They are read away first; then the slots of the next ArtDmx datagram,
    // or none when none came within the time.
    static std::vector<BYTE> currentDmx(UdpSocket &socket, std::chrono::milliseconds limit);
    // The level of the first DMX channel now, -1 when none came.
    static int currentDmxLevel(UdpSocket &socket, std::chrono::milliseconds limit);
    // Reads ArtDmx datagrams until one's first slots are the wanted ones or the time is up; the first slots
    // of the last read (empty for none).
    static std::vector<BYTE> awaitDmx(UdpSocket &socket, const std::vector<BYTE> &wanted,
                                      std::chrono::milliseconds limit);
    // The same for the first channel alone; the last level read (-1 for none).
    static int awaitDmxLevel(UdpSocket &socket, int wanted, std::chrono::milliseconds limit);
    // The level of DMX 1 in the program's output throughout the time from now, or the first other level read
    // in it (-1 when no ArtDmx came). The datagrams queued before are read away first.
    int levelHeld(int level, std::chrono::milliseconds limit);
    // Edit, Make Live of the show in front: it drives the output from now on.
    bool makeLive();

    TempDir folder{"showprogram"};
    TempDir runtime{"showruntime"};
    TempDir shows{"shows"};
    UdpSocket output;
    std::unique_ptr<program_runner::Program> program;
    // What the program is started through (see program_runner::Program); nothing by default.
    std::vector<std::string> launcher;
    // Whether the program folder's mode was taken away, to be given back for its removal.
    bool folderModeTaken = false;
    std::string window;
    std::map<std::string, int> geometry;

private:
    // The text of each type of a library file, in order, as the type's getter hands it out.
    static std::vector<std::string> readLibraryTexts(const std::string &path,
                                                     HRESULT (IFixtureClass::*text)(ORX::String *));
    // A click of that X button (1 left, 3 right) with the modifier keys held.
    bool clickWith(int button, int x, int y, const std::string &modifiers);
};

} // namespace program_driver
