#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/devices/ArtNetPackets.h"
#include "kscore/devices/ArtNetSettings.h"
#include "kscore/document/DefaultInterface.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/FakeUdpSocket.h"
#include "tests/kscore/document/class/LibraryFiles.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <xcb/xcb.h>

namespace program_driver {
namespace fs = std::filesystem;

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

ConfigHome::ConfigHome(const std::string &folder)
{
    if (const char *old = std::getenv("XDG_CONFIG_HOME"))
        mKept = old;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

ConfigHome::~ConfigHome()
{
    if (mKept)
        setenv("XDG_CONFIG_HOME", mKept->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

std::vector<BYTE> dmxSlotsOf(const Datagram &datagram)
{
    if (!IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), kArtNetOpDmx) ||
        datagram.bytes.size() <= kArtDmxHeaderSize)
        return {};
    return std::vector<BYTE>(datagram.bytes.begin() + kArtDmxHeaderSize, datagram.bytes.end());
}

std::map<std::string, int> geometryOf(const std::string &id)
{
    std::map<std::string, int> values;
    std::istringstream lines(run("xdotool getwindowgeometry --shell " + id).out);
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return values;
}

namespace {

// The first channels of the datagram, as many as wanted; empty for a datagram that is not ArtDmx.
std::vector<BYTE> firstSlots(const Datagram &datagram, std::size_t count)
{
    std::vector<BYTE> channels = dmxSlotsOf(datagram);
    if (channels.size() > count)
        channels.resize(count);
    return channels;
}

// An atom of the X server by name; none when the server did not answer.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Pings the window as a window manager does (_NET_WM_PING) and waits for the answer. The X server queues
// the ping behind every event it sent the window's program before, and the program's GUI thread answers it
// once it has read them all: the input sent so far has reached the program, however busy it keeps itself
// (a shown plan draws a frame every 40 ms). False when no answer came in time: a window gone, a program
// that did not get to its events.
bool answersPing(xcb_window_t window, std::chrono::steady_clock::time_point deadline)
{
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const xcb_atom_t protocols = internAtom(connection.get(), "WM_PROTOCOLS");
    const xcb_atom_t ping = internAtom(connection.get(), "_NET_WM_PING");
    // The answer goes to the root window, to the clients that listen there for its structure's news.
    const uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &listen);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = window;
    // No event mask: the message goes to the program that made the window.
    xcb_generic_error_t *error = xcb_request_check(
        connection.get(), xcb_send_event_checked(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                 reinterpret_cast<const char *>(&message)));
    if (error)
    {
        std::free(error);
        return false;
    }
    pollfd readable{xcb_get_file_descriptor(connection.get()), POLLIN, 0};
    for (;;)
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection.get()))
        {
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event);
            const bool answered = (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                                  answer->window == root && answer->type == protocols &&
                                  answer->data.data32[0] == ping && answer->data.data32[2] == window;
            std::free(event);
            if (answered)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(connection.get()) || left.count() <= 0 ||
            poll(&readable, 1, static_cast<int>(left.count())) < 0)
            return false;
    }
}
} // namespace

void ProgramOnScreen::releaseModifiers()
{
    run("xdotool keyup Shift_L Shift_R Control_L Control_R Alt_L Alt_R Super_L");
    run("xdotool mouseup 1");
}

void ProgramOnScreen::SetUp()
{
    releaseModifiers();
    ASSERT_FALSE(BinDir().empty());
    // The program's files are linked into its folder where the file system allows, else copied: a Debug
    // build's are about 90 MB, written anew for every test, and the program never writes them.
    for (const char *file :
         {"kestrane", "libKsPlatform.so", "libKsOwl.so", "libZafCore.so", "libKSCore.so", "libLatticor.so"})
    {
        std::error_code unlinked;
        fs::create_hard_link(BinDir() + "/" + file, folder.file(file), unlinked);
        if (unlinked)
            fs::copy_file(BinDir() + "/" + file, folder.file(file));
    }
    // The program's Art-Net output goes to a port of the test's own at 127.0.0.1: a free one, as other
    // test runs on the machine listen at the same time.
    ASSERT_TRUE(output.Bind({0x7F000001, 0}));
    seedSettings(output.LocalAddress().port);
}

void ProgramOnScreen::TearDown()
{
    releaseModifiers();
    if (program && program->Started())
    {
        program->Signal(SIGTERM);
        program->Wait();
    }
    if (folderModeTaken)
        chmod(folder.path().c_str(), 0755);
}

bool ProgramOnScreen::readOnlyProgramFolder()
{
    // The mount is made inside the namespace the program runs in, so it goes with the program; whether it
    // holds is tried first with a file the program may not make.
    const std::string remount =
        "/bin/mount --bind \"$0\" \"$0\" && /bin/mount -o remount,bind,ro \"$0\" \"$0\"";
    const std::string probe = "/usr/bin/unshare --user --map-root-user --mount sh -c '" + remount +
                              " && ! touch \"$0/probe\"' '" + folder.path() + "'";
    if (run(probe).ok && !fs::exists(folder.file("probe")))
    {
        launcher = {"/usr/bin/unshare", "--user", "--map-root-user",           "--mount",
                    "/bin/sh",          "-c",     remount + " && exec \"$@\"", folder.path()};
        return true;
    }
    fs::remove(folder.file("probe"));
    if (geteuid() == 0 || chmod(folder.path().c_str(), 0555) != 0)
        return false;
    folderModeTaken = true;
    return true;
}

void ProgramOnScreen::seedSettings(std::uint16_t artNetPort)
{
    const ConfigHome home(runtime.file("config"));
    ArtNetSettings artNet;
    artNet.pollIp = artNet.firstOutputIp = artNet.secondOutputIp = 0x7F000001;
    artNet.listenIp = 0x7F000002;
    artNet.port = artNetPort;
    EXPECT_TRUE(artNet.Store());
    EXPECT_TRUE(DefaultInterface::Store(DMXInterfaceSpec(kArtNetSpec, 0)));
}

void ProgramOnScreen::start(const std::vector<std::string> &files, const std::vector<std::string> &changes)
{
    ASSERT_NO_FATAL_FAILURE(launch(files, changes));
    ASSERT_NO_FATAL_FAILURE(awaitMainWindow());
}

void ProgramOnScreen::launch(const std::vector<std::string> &files, const std::vector<std::string> &changes)
{
    const char *display = std::getenv("DISPLAY");
    ASSERT_TRUE(display);
    program = std::make_unique<program_runner::Program>(folder.path(), runtime.path(), files,
                                                        runtime.file("err"), display, changes, launcher);
    ASSERT_TRUE(program->Started());
}

void ProgramOnScreen::awaitMainWindow()
{
    ASSERT_TRUE(program_runner::waitForText(bootLog(), "Showing main window\r\n"))
        << ReadFile(runtime.file("err"));
    const Ran found = run("xdotool search --sync --onlyvisible --name '^Kestrane'");
    ASSERT_TRUE(found.ok) << found.out;
    std::istringstream ids(found.out);
    ids >> window;
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
    geometry = geometryOf(window);
}

bool ProgramOnScreen::settle(std::chrono::milliseconds limit) const
{
    if (!program || !program->Started() || window.empty())
        return false;
    // Qt reads the X events of one pass first and hands the input among them to its widgets after: the
    // answer to a ping may leave before the keys read with it are handled. A second ping, sent after that
    // answer, is read in a later pass.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto id = static_cast<xcb_window_t>(std::stoul(window));
    return answersPing(id, deadline) && answersPing(id, deadline);
}

bool ProgramOnScreen::key(const std::string &keys)
{
    const bool ok = run("xdotool key --window " + window + " --clearmodifiers " + keys).ok;
    // xdotool goes through the X server only while the window it was given has the focus. A key whose press
    // opened a dialog, which took the focus, has its release sent past the server, straight to the main
    // window: the server still holds the key down and swallows its next press (the first Return typed in
    // the dialog). Each key is released through the server once more; a release of a key not down is
    // dropped there.
    run("xdotool keyup " + keys);
    settle();
    return ok;
}

bool ProgramOnScreen::focusedKey(const std::string &keys)
{
    const bool ok = run("xdotool key --clearmodifiers " + keys).ok;
    settle();
    return ok;
}

bool ProgramOnScreen::type(const std::string &text)
{
    const bool ok = run("xdotool type --delay 20 '" + text + "'").ok;
    settle();
    return ok;
}

bool ProgramOnScreen::typeChecked(const std::string &text)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // xdotool puts back a Ctrl it cleared for a key when it saw it held, and a Ctrl left down turns
        // every typed character into a shortcut: on a loaded machine all three attempts typed nothing.
        releaseModifiers();
        if (!focusedKey("ctrl+a") || !type(text))
            return false;
        if (fieldHolds(text))
            return true;
    }
    return false;
}

bool ProgramOnScreen::fieldHolds(const std::string &text)
{
    if (!focusedKey("ctrl+a ctrl+c"))
        return false;
    // The copy reaches this process's clipboard through the X server, later on a loaded machine.
    return within(3s, [&] { return QGuiApplication::clipboard()->text().toStdString() == text; });
}

bool ProgramOnScreen::click(int x, int y, const std::string &modifiers)
{
    return clickWith(1, x, y, modifiers);
}

bool ProgramOnScreen::rightClick(int x, int y)
{
    return clickWith(3, x, y, {});
}

bool ProgramOnScreen::doubleClickAt(int x, int y)
{
    return run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
               " click --repeat 2 --delay 80 1")
        .ok;
}

bool ProgramOnScreen::clickWith(int button, int x, int y, const std::string &modifiers)
{
    const std::string at =
        "xdotool mousemove " + std::to_string(geometry["X"] + x) + " " + std::to_string(geometry["Y"] + y);
    bool ok = true;
    if (!modifiers.empty())
        ok = run("xdotool keydown " + modifiers).ok;
    ok = run(at + " click " + std::to_string(button)).ok && ok;
    if (!modifiers.empty())
        ok = run("xdotool keyup " + modifiers).ok && ok;
    settle();
    return ok;
}

std::ptrdiff_t ProgramOnScreen::visibleWindows()
{
    const Ran found = run("xdotool search --onlyvisible --name ''");
    return std::count(found.out.begin(), found.out.end(), '\n');
}

std::ptrdiff_t ProgramOnScreen::visibleNamed(const std::string &name)
{
    const Ran found = run("xdotool search --onlyvisible --name '^" + name + "$'");
    return std::count(found.out.begin(), found.out.end(), '\n');
}

bool ProgramOnScreen::clickMenu(int x)
{
    const std::string click = "xdotool mousemove " + std::to_string(geometry["X"] + x) + " " +
                              std::to_string(geometry["Y"] + 10) + " click 1";
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        windowsBeforeMenu = visibleWindows();
        if (!run(click).ok)
            return false;
        if (within(20s, [&] { return visibleWindows() > windowsBeforeMenu; }))
        {
            settle();
            return true;
        }
        closeMenus();
    }
    return false;
}

int ProgramOnScreen::logCount(const std::string &line) const
{
    const std::string log = ReadFile(bootLog());
    int count = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        ++count;
    return count;
}

bool ProgramOnScreen::startRecording()
{
    const int before = recordingsStarted();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (!clickMenu(kToolsTitle) || !key("Down Right Return"))
            return false;
        if (within(20s, [&] { return recordingsStarted() > before; }))
            return true;
        closeMenus();
    }
    return false;
}

bool ProgramOnScreen::closeMenus()
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (visibleWindows() <= windowsBeforeMenu)
            return true;
        run("xdotool key Escape");
        within(5s, [&] { return visibleWindows() <= windowsBeforeMenu; });
    }
    return visibleWindows() <= windowsBeforeMenu;
}

void ProgramOnScreen::focusWindow(const std::string &title)
{
    run("xdotool search --onlyvisible --name '^" + title + "$' windowfocus --sync");
}

bool ProgramOnScreen::sendUntil(const std::function<bool()> &done, const std::function<bool()> &send)
{
    for (int attempt = 0; attempt < 3 && !done(); ++attempt)
    {
        if (!send())
            return false;
        within(10s, done);
    }
    return within(20s, done);
}

bool ProgramOnScreen::keysUntilGone(const std::string &title, const std::string &keys)
{
    return sendUntil([&] { return !windowShows(title, 1); },
                     [&] {
                         focusWindow(title);
                         settle();
                         return focusedKey(keys);
                     });
}

bool ProgramOnScreen::chooseUntilMenusGone(const std::string &keys)
{
    return sendUntil([&] { return visibleWindows() <= windowsBeforeMenu; },
                     [&] {
                         settle();
                         return key(keys);
                     });
}

bool ProgramOnScreen::windowShows(const std::string &title, int tenths)
{
    for (int i = 0; i < tenths; ++i)
    {
        if (!run("xdotool search --onlyvisible --name '^" + title + "'").out.empty())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

QImage ProgramOnScreen::screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QRect ProgramOnScreen::windowRect(const std::string &title)
{
    std::istringstream ids(run("xdotool search --onlyvisible --name '^" + title + "'").out);
    std::string id;
    ids >> id;
    if (id.empty())
        return {};
    std::map<std::string, int> values = geometryOf(id);
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

QRect ProgramOnScreen::frameRect() const
{
    const auto at = [this](const char *name) {
        const auto found = geometry.find(name);
        return found == geometry.end() ? 0 : found->second;
    };
    return QRect(at("X"), at("Y"), at("WIDTH"), at("HEIGHT"));
}

void ProgramOnScreen::picture(const std::string &name) const
{
    settle();
    const std::string artifacts = BinDir() + "/../artifacts";
    fs::create_directories(artifacts);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString(artifacts + "/" + name + ".png")));
}

bool ProgramOnScreen::fileCommand(int downSteps)
{
    if (!clickMenu(kFileTitle))
        return false;
    std::string keys;
    for (int i = 0; i < downSteps; ++i)
        keys += "Down ";
    return key(keys + "Return");
}

bool ProgramOnScreen::fileWindow(const std::string &keys, const std::string &title)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (!clickMenu(kFileTitle) || !key(keys + " Return"))
            return false;
        if (windowShows(title, 200))
        {
            focusWindow(title);
            return settle();
        }
        closeMenus();
    }
    return false;
}

bool ProgramOnScreen::macroCommand(int downSteps)
{
    if (!clickMenu(kToolsTitle))
        return false;
    std::string keys = "Down Right";
    for (int i = 0; i < downSteps; ++i)
        keys += " Down";
    return key(keys + " Return");
}

std::vector<std::string> ProgramOnScreen::visibleIds()
{
    std::vector<std::string> ids;
    std::istringstream lines(run("xdotool search --onlyvisible --name ''").out);
    for (std::string id; lines >> id;)
        ids.push_back(id);
    return ids;
}

bool ProgramOnScreen::fileDialog(int downSteps, const std::string &path)
{
    std::string keys;
    for (int i = 0; i < downSteps; ++i)
        keys += "Down ";
    return fileDialog(keys, {path});
}

bool ProgramOnScreen::fileDialog(const std::string &menuKeys, const std::vector<std::string> &texts)
{
    return fileDialogOpenedBy([&] { return clickMenu(kFileTitle) && key(menuKeys + " Return"); }, texts);
}

bool ProgramOnScreen::fileDialogOpenedBy(const std::function<bool()> &open,
                                         const std::vector<std::string> &texts)
{
    const std::vector<std::string> before = visibleIds();
    // The dialog: a window that was not there, larger than a menu, standing still. Keys that reached a menu
    // still being rebuilt choose nothing: the menu is closed and the command chosen again.
    QRect dialog;
    std::string dialogId;
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        if (!open())
        {
            picture("show-program-file-menu-unopened");
            return false;
        }
        shown = within(15s, [&] {
            for (const std::string &id : visibleIds())
                if (std::find(before.begin(), before.end(), id) == before.end())
                {
                    std::map<std::string, int> values = geometryOf(id);
                    const QRect rect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
                    if (rect.width() > 400 && rect.height() > 300)
                    {
                        const bool still = rect == dialog;
                        dialog = rect;
                        dialogId = id;
                        std::this_thread::sleep_for(200ms);
                        return still;
                    }
                }
            return false;
        });
        if (!shown)
            closeMenus();
    }
    if (!shown)
    {
        picture("show-program-file-dialog-unshown");
        return false;
    }
    // The name field runs along the dialog's foot, above the file types. A dialog still settling may let
    // keys go: the typing is tried again until the field holds the text.
    const std::string click = "xdotool mousemove " + std::to_string(dialog.left() + 200) + " " +
                              std::to_string(dialog.bottom() - 53) + " click 1";
    for (const std::string &text : texts)
    {
        bool typed = false;
        for (int attempt = 0; attempt < 5 && !typed; ++attempt)
        {
            settle();
            // Without a window manager nothing hands the new window the keyboard: the test does, as a window
            // manager would on the click.
            run("xdotool windowfocus --sync " + dialogId);
            if (!run(click).ok)
                return false;
            settle();
            typed = typeChecked(text);
        }
        if (!typed)
        {
            picture("show-program-file-name-untyped");
            return false;
        }
        if (&text != &texts.back())
        {
            if (!focusedKey("Return"))
                return false;
            continue;
        }
        picture(fileDialogPicture);
        // A Return a loaded X server lost leaves the dialog up with its name typed: it is pressed again while
        // the dialog stays and nothing it opened (a question, a refusal) has come.
        const auto answered = [&] {
            const std::vector<std::string> now = visibleIds();
            if (std::find(now.begin(), now.end(), dialogId) == now.end())
                return true;
            // A box the dialog opened has a title; the name's completer list has none.
            return std::any_of(now.begin(), now.end(), [&](const std::string &id) {
                return id != dialogId && std::find(before.begin(), before.end(), id) == before.end() &&
                       run("xdotool getwindowname " + id).out.find_first_not_of(" \n") != std::string::npos;
            });
        };
        return sendUntil(answered, [&] {
            run("xdotool windowfocus --sync " + dialogId);
            settle();
            return focusedKey("Return");
        });
    }
    return true;
}

bool ProgramOnScreen::closeShow()
{
    // The main window and the question are both named so; the question comes once the menu has closed.
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt)
    {
        if (!clickMenu(kFileTitle) || !key("Down Down Down Down Down Return"))
            return false;
        asked = within(20s, [] { return visibleNamed("Kestrane") >= 2; });
        if (!asked)
            closeMenus();
    }
    if (!asked)
    {
        picture("show-program-close-unasked");
        return false;
    }
    settle();
    return key("Return") && within(20s, [] { return visibleNamed("Kestrane") < 2; });
}

bool ProgramOnScreen::enlargeShow()
{
    constexpr int kWidth = 1280;
    constexpr int kHeight = 900;
    if (!run("xdotool windowsize --sync " + window + " " + std::to_string(kWidth) + " " +
             std::to_string(kHeight))
             .ok)
        return false;
    if (!within(10s, [&] {
            geometry = geometryOf(window);
            return geometry["WIDTH"] == kWidth && geometry["HEIGHT"] == kHeight;
        }))
        return false;
    // The show's caption bar stands just under the menu bar, at the frame's left; once the show's window
    // fills the frame, its caption bar reaches the frame's right edge: the pixels near the right end of that
    // row are then the caption's colour, as they are near its left end.
    constexpr int kCaptionY = 31;
    const auto captionReachesRight = [&] {
        const QImage now = screen();
        const QRgb left = now.pixel(geometry["X"] + 60, geometry["Y"] + kCaptionY - 6);
        const QRgb right = now.pixel(geometry["X"] + kWidth - 160, geometry["Y"] + kCaptionY - 6);
        return left == right && qBlue(left) > qRed(left) + 40;
    };
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (captionReachesRight())
            return true;
        doubleClickAt(geometry["X"] + 60, geometry["Y"] + kCaptionY);
        if (within(10s, captionReachesRight))
            return true;
    }
    picture("show-window-not-filling-the-frame");
    return false;
}

namespace {
// The main view's design view once the show fills a 1280 x 900 frame: the mimic's first tile, the distance
// between tiles and how many stand in a row; the playback panel's Record button and the mimic's Rel All
// button.
constexpr int kFirstTileX = 143;
constexpr int kFirstTileY = 540;
constexpr int kTileStep = 40;
constexpr int kTileRowStep = 45;
constexpr int kTilesPerRow = 21;
constexpr int kRecordButtonX = 52;
constexpr int kRecordButtonY = 251;
constexpr int kReleaseAllX = 61;
constexpr int kReleaseAllY = 652;
} // namespace

std::pair<int, int> ProgramOnScreen::tile(int channel)
{
    const int index = channel - 1;
    return {kFirstTileX + (index % kTilesPerRow) * kTileStep,
            kFirstTileY + (index / kTilesPerRow) * kTileRowStep};
}

bool ProgramOnScreen::selectedTile(const QImage &shot, int channel) const
{
    const auto [x, y] = tile(channel);
    const QRgb pixel = shot.pixel(geometry.at("X") + x - 14, geometry.at("Y") + y - 12);
    return QColor(pixel) == QColor(255, 200, 200);
}

bool ProgramOnScreen::selectChannels(int first, int last, int channels)
{
    const auto [x1, y1] = tile(first);
    const auto [x2, y2] = tile(last);
    const auto onlyTheRange = [&] {
        const QImage shot = screen();
        for (int channel = 1; channel <= channels; ++channel)
            if (selectedTile(shot, channel) != (channel >= first && channel <= last))
                return false;
        return true;
    };
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // No modifier held for the plain click (xdotool may have put back a Ctrl it cleared for keys).
        releaseModifiers();
        if (!click(x1, y1) || !click(x2, y2, "Shift_L"))
            return false;
        if (within(5s, onlyTheRange))
            return true;
    }
    picture("selection-" + std::to_string(first) + "-" + std::to_string(last) + "-unshown");
    return false;
}

std::vector<BYTE> ProgramOnScreen::channelOneAtSeventy(const std::vector<BYTE> &wanted)
{
    if (!click(kDesignTabX, kTabStripY) || !run("xdotool windowfocus --sync " + window).ok)
        return {};
    if (!selectChannels(1, 1, 1) || !focusedKey("7"))
        return {};
    return awaitDmx(output, wanted, 20s);
}

bool ProgramOnScreen::record(const std::string &fade, const std::string &pictureName)
{
    if (!key("ctrl+r") || !windowShows("Record", 100))
    {
        if (!click(kRecordButtonX, kRecordButtonY) || !windowShows("Record", 200))
        {
            picture(pictureName + "-unshown");
            return false;
        }
    }
    // The dialog shows, then comes to stand centred over the frame.
    QRect dialog = windowRect("Record");
    within(10s, [&] {
        std::this_thread::sleep_for(300ms);
        const QRect now = windowRect("Record");
        const bool still = now == dialog && !now.isEmpty();
        dialog = now;
        return still;
    });
    // The dialog's items stand in dialog units of its 325 x 118 frame.
    const auto at = [&](int x, int y) {
        return std::to_string(dialog.left() + x * dialog.width() / 325) + " " +
               std::to_string(dialog.top() + y * dialog.height() / 118);
    };
    run("xdotool search --onlyvisible --name '^Record' windowfocus --sync");
    for (const auto &[x, y] : {std::pair{270, 31}, std::pair{270, 49}})
    {
        if (fade.empty())
            break;
        if (!run("xdotool mousemove " + at(x, y) + " click 1").ok)
            return false;
        settle();
        // A lost key would leave the dialog's own time, read back before Tab makes a time of the text.
        if (!typeChecked(fade) || !focusedKey("Tab"))
        {
            picture(pictureName + "-untyped");
            return false;
        }
    }
    picture(pictureName);
    if (!run("xdotool mousemove " + at(239, 104) + " click 1").ok)
        return false;
    if (within(20s, [] { return !windowShows("Record", 1); }))
        return true;
    picture(pictureName + "-unclosed");
    return false;
}

bool ProgramOnScreen::releaseAll()
{
    return click(kReleaseAllX, kReleaseAllY);
}

void ProgramOnScreen::withShowClass(const std::function<void(ZafCoreDocManager &)> &work)
{
    const ConfigHome home(runtime.file("config"));
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    tstdoc::Application().applicationFolder = ORX::String(runtime.path() + "/");
    // The core's classes, as the program's entry registers them.
    KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    ASSERT_TRUE(DefaultInterface::Store(DMXInterfaceSpec(kArtNetSpec, 0)));
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
    KestraneDocumentClass::Setup setup;
    setup.runEngineThreads = false;
    setup.devices = [&] {
        return std::make_unique<ShowDeviceServices>(registry, pool, ArtNetSettings{},
                                                    std::make_unique<FakeUdpSocket>(), nullptr);
    };
    COMPtr<KestraneDocumentClass> showClass(new KestraneDocumentClass(std::move(setup)));
    ASSERT_EQ(manager->RegisterDocumentClass(showClass->GetFrameworkDocClass()), S_OK);
    showClass->OnClassesRegistered(nullptr);
    showClass->ClassNotify();
    work(*manager.get());
    manager->Shutdown();
    tstdoc::Application().manager.reset();
}

void ProgramOnScreen::writeShow(const std::string &path, std::size_t dimmers, bool patched,
                                const std::vector<BYTE> &levels)
{
    writeShow(path, dimmers, patched, levels, [](KestraneDocument &) {});
}

void ProgramOnScreen::writeShow(const std::string &path, std::size_t dimmers, bool patched,
                                const std::vector<BYTE> &levels,
                                const std::function<void(KestraneDocument &)> &more)
{
    writeShowOfCues(
        path, dimmers, patched,
        levels.empty() ? std::vector<std::vector<BYTE>>{} : std::vector<std::vector<BYTE>>{levels}, more);
}

void ProgramOnScreen::writeShowOfCues(const std::string &path, std::size_t dimmers, bool patched,
                                      const std::vector<std::vector<BYTE>> &cues,
                                      const std::function<void(KestraneDocument &)> &more)
{
    // A cue keeps its class without a reference, as the program's classes live as long as the program:
    // the class must outlive the save that asks each cue for its class id.
    COMPtr<SceneCueClass> cueClass(new SceneCueClass);
    writeShow(path, [&](KestraneDocument &made) {
        KestraneDocument *show = &made;
        COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
        const DWORD count = static_cast<DWORD>(dimmers);
        ASSERT_EQ(show->AddFixtures(kNoIndex, false, count, dimmer.get(),
                                    std::vector<std::pair<double, double>>(count, {0.0, 0.0}),
                                    ORX::String("Dimmer"), 0),
                  S_OK);
        if (patched)
        {
            std::vector<DWORD> dmx(count);
            for (DWORD k = 0; k < count; ++k)
                dmx[k] = k;
            ASSERT_EQ(show->SoftPatchFixtures(count, dmx.data()), S_OK);
        }
        for (std::size_t number = 1; number <= cues.size(); ++number)
        {
            const std::vector<BYTE> &levels = cues[number - 1];
            COMPtr<ICue> cueMade;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), cueMade.put()), S_OK);
            auto *cue = static_cast<SceneCue *>(cueMade.get());
            // Cue numbers are kept in hundredths: Q1 is 100.
            cue->Information()->SetNumber(static_cast<LONG>(number * 100));
            cue->SetManualFade(false);
            cue->SetTimes(0, 0);
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            ASSERT_TRUE(scene);
            for (DWORD k = 0; k < levels.size(); ++k)
                scene->SetLevelByIndex(k, levels[k]);
            ASSERT_EQ(show->ExecuteAction(
                          show->CueManagerReference().MakeInsertCueByNumberAction(cueMade.get()).get()),
                      S_OK);
        }
        more(made);
    });
}

void ProgramOnScreen::writeShow(const std::string &path, const std::function<void(KestraneDocument &)> &fill)
{
    withShowClass([&](ZafCoreDocManager &manager) {
        COMPtr<IDocument> document;
        ASSERT_EQ(manager.NewDocument(nullptr, document.put()), S_OK);
        COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
        fill(*static_cast<KestraneDocument *>(custom.get()));
        COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document.get());
        WORD category = 0;
        GetKestraneIdCategory(&category);
        EXPECT_EQ(file->SaveAs(ORX::String(path), 1, 0, static_cast<DWORD>(category) << 16), S_OK);
        document->Close();
    });
}

void ProgramOnScreen::readShow(const std::string &path, const std::function<void(KestraneDocument &)> &look)
{
    withShowClass([&](ZafCoreDocManager &manager) {
        COMPtr<IDocument> document;
        ASSERT_EQ(manager.OpenDocument(ORX::String(path), 0, 0, document.put()), S_OK) << path;
        COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
        ASSERT_TRUE(custom) << path;
        look(*static_cast<KestraneDocument *>(custom.get()));
        document->Close();
    });
}

void ProgramOnScreen::writeLibrary(const std::vector<std::string> &dimmerNames,
                                   const std::vector<std::string> &manufacturers)
{
    // The library's container and the types' streams come from the framework, as in the program.
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    {
        FixtureLibrary library;
        for (std::size_t k = 0; k < dimmerNames.size(); ++k)
        {
            COMPtr<FixtureClass> type(new FixtureClass(0, 1));
            type->Name().SetText(ORX::String(dimmerNames[k]), DWORD{0});
            if (k < manufacturers.size())
                type->Manufacturer().SetText(ORX::String(manufacturers[k]), DWORD{0});
            ASSERT_EQ(library.AddFixtureClass(type.get()), S_OK) << dimmerNames[k];
        }
        ASSERT_NO_FATAL_FAILURE(
            program_driver::WriteLibraryFile(folder.file(KestraneDocumentClass::kLibraryFileName), library));
    }
    manager->Shutdown();
    tstdoc::Application().manager.reset();
}

std::vector<std::string> ProgramOnScreen::readLibrary(const std::string &path)
{
    return readLibraryTexts(path, &IFixtureClass::GetName);
}

std::vector<std::string> ProgramOnScreen::readLibraryManufacturers(const std::string &path)
{
    return readLibraryTexts(path, &IFixtureClass::GetManufacturer);
}

std::vector<std::string> ProgramOnScreen::readLibraryTexts(const std::string &path,
                                                           HRESULT (IFixtureClass::*text)(ORX::String *))
{
    std::vector<std::string> names;
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    {
        FixtureLibrary library;
        COMPtr<IStorage> file;
        if (StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                           file.put()) == S_OK &&
            library.Read(file.get()))
        {
            IContainer *types = library.GetFixtureClasses();
            DWORD count = 0;
            if (types && SUCCEEDED(types->GetCount(&count)))
                for (DWORD i = 0; i < count; ++i)
                {
                    COMPtr<IFixtureClass> type;
                    ORX::String name;
                    if (SUCCEEDED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
                        (type.get()->*text)(&name);
                    names.push_back(name.narrow());
                }
        }
    }
    manager->Shutdown();
    tstdoc::Application().manager.reset();
    return names;
}

std::string ProgramOnScreen::userLibrary() const
{
    return runtime.file(std::string(".local/share/Kestrane/") + KestraneDocumentClass::kLibraryFileName);
}

std::vector<BYTE> ProgramOnScreen::currentDmx(UdpSocket &socket, std::chrono::milliseconds limit)
{
    Datagram datagram;
    while (socket.Receive(datagram, 0) == ReceiveResult::Received)
    {
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
        if (socket.Receive(datagram, 100'000) == ReceiveResult::Received)
            if (std::vector<BYTE> channels = dmxSlotsOf(datagram); !channels.empty())
                return channels;
    return {};
}

int ProgramOnScreen::currentDmxLevel(UdpSocket &socket, std::chrono::milliseconds limit)
{
    const std::vector<BYTE> channels = currentDmx(socket, limit);
    return channels.empty() ? -1 : channels[0];
}

std::vector<BYTE> ProgramOnScreen::awaitDmx(UdpSocket &socket, const std::vector<BYTE> &wanted,
                                            std::chrono::milliseconds limit)
{
    std::vector<BYTE> last;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (last != wanted && std::chrono::steady_clock::now() < deadline)
    {
        Datagram datagram;
        if (socket.Receive(datagram, 100'000) == ReceiveResult::Received)
            if (std::vector<BYTE> channels = firstSlots(datagram, wanted.size()); !channels.empty())
                last = std::move(channels);
    }
    return last;
}

int ProgramOnScreen::awaitDmxLevel(UdpSocket &socket, int wanted, std::chrono::milliseconds limit)
{
    const std::vector<BYTE> last = awaitDmx(socket, {static_cast<BYTE>(wanted)}, limit);
    return last.empty() ? -1 : last[0];
}

int ProgramOnScreen::levelHeld(int level, std::chrono::milliseconds limit)
{
    for (Datagram queued; output.Receive(queued, 0) == ReceiveResult::Received;)
    {
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool any = false;
    while (std::chrono::steady_clock::now() < deadline)
    {
        Datagram datagram;
        if (output.Receive(datagram, 100'000) != ReceiveResult::Received)
            continue;
        const std::vector<BYTE> channels = dmxSlotsOf(datagram);
        if (channels.empty())
            continue;
        any = true;
        if (channels[0] != level)
            return channels[0];
    }
    return any ? level : -1;
}

bool ProgramOnScreen::makeLive()
{
    // Make Live is the Edit menu's last entry.
    return clickMenu(kEditTitle) && chooseUntilMenusGone("Up Return");
}

} // namespace program_driver
