// Two shows open in the running program, on the X server of the test run, driven as a user drives it with
// xdotool: the show opened first is live and drives the Art-Net output (its DMX levels read from the
// program's ArtDmx datagrams on loopback). Setup, Interfaces... ended with OK in the other show, and
// removing that show's entry there, leave the output with the live show until Edit, Make Live; a hot key
// of the live show plays its macro into the live show while the other is in front; a macro chosen from the
// Show menu, or by its shortcut, is played by the show in front, its own macro of that name, whichever
// show's entry was chosen, and a hot key's step that plays a macro by name plays the live show's, as a
// hot key's Button Down plays the live show's button's action into the live show. And the
// Interfaces dialog's refusal of an Out Universe that is no number comes once, leaves the row its universe
// and the dialog open, and what the dialog was given marks the show changed and is saved with it. Pictures:
// build/artifacts/live-show-*.png.

#include "kscore/devices/ArtNetPackets.h"
#include "kscore/document/HotKeyTable.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/ButtonManager.h"
#include "kscore/engine/LightingEngine.h"
#include "platform/RegularFile.h"
#include "tests/kscore/document/class/ProgramDriver.h"
#include "tests/kscore/document/class/ShowMacros.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;
using program_runner::Program;
using program_runner::waitForText;

class LiveShowProgramOnScreen : public ProgramOnScreen
{
protected:
    // The Setup menu's entries, counted in steps down from its title.
    static constexpr int kInterfacesEntry = 7;
    // The Interfaces dialog's size in dialog units.
    static constexpr int kDialogWidth = 523;
    static constexpr int kDialogHeight = 170;
    // Where an ArtDmx datagram holds its port address: the sub net and universe byte, then the net.
    static constexpr std::size_t kSubUniOffset = 14;
    // The middle of the grid's first row and the height of its rows, in tenths of dialog units.
    static constexpr int kFirstRowTenths = 250;
    static constexpr int kRowTenths = 104;

    // A show written as the program writes it: one dimmer on DMX 1 and, with a level, a cue that brings it
    // there; with a hot key, F5 plays a macro of the one step Commands, Blackout.
    void writeLiveShow(const std::string &path, BYTE level, bool hotKey)
    {
        writeMacroShow(path, level, std::nullopt,
                       hotKey ? std::optional<MacroSteps>(MacroSteps::Blackout) : std::nullopt);
    }

    // A show as writeLiveShow writes it, with a macro named "Look" in the Show menu when given its steps,
    // and F5 bound to a macro when given its steps.
    void writeMacroShow(const std::string &path, BYTE level, std::optional<MacroSteps> look,
                        std::optional<MacroSteps> hotKey = {})
    {
        writeShow(path, 1, true, level ? std::vector<BYTE>{level} : std::vector<BYTE>{},
                  [&](KestraneDocument &show) {
                      if (look)
                          addLookMacro(show.GetRootDocument(), *look);
                      if (hotKey)
                          show.HotKeys().SetEntry(HotKeyTable::kFunctionKey, 5, macroOf(*hotKey).get());
                      if (hotKey == MacroSteps::FirstButtonDown)
                      {
                          // The page "Keys", its first button going down blacks the show out.
                          ButtonManager &buttons = show.GetLightingEngine()->Pages().Buttons();
                          ASSERT_EQ(show.ExecuteAction(
                                        buttons.CreateNewButtonPageAction(ORX::String("Keys")).get()),
                                    S_OK);
                          IKSButton *first = buttons.FindButton(ORX::String("Keys"), 0);
                          ASSERT_TRUE(first);
                          ASSERT_EQ(first->SetDownAction(macroOf(MacroSteps::Blackout).get()), S_OK);
                      }
                  });
    }

    // The live show written with its Look and its F5, the other with its Look; both started, the other in
    // front. F5 blacks the live show out, and the other keeps its level, as its output shows once it is made
    // live.
    void hotKeyActsOnTheLiveShowAlone(std::optional<MacroSteps> liveLook, MacroSteps hotKey,
                                      std::optional<MacroSteps> otherLook, const std::string &pictureName)
    {
        const std::string live = shows.file("live.ksshow");
        const std::string other = shows.file("other.ksshow");
        writeMacroShow(live, 255, liveLook, hotKey);
        writeMacroShow(other, 200, otherLook);
        ASSERT_TRUE(startTwoShows(live, other)) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
        ASSERT_TRUE(focusedKey("F5"));
        EXPECT_EQ(awaitDmxLevel(output, 0, 10s), 0) << "the live show was not blacked out";
        picture(pictureName);
        EXPECT_TRUE(madeLiveHolds(200)) << "the show in front was changed";
    }

    // Show, and the entry that many steps down (1 the first), chosen.
    bool showMenuEntry(int downSteps)
    {
        if (!clickMenu(kShowTitle))
            return false;
        std::string keys;
        for (int i = 0; i < downSteps; ++i)
            keys += "Down ";
        return chooseUntilMenusGone(keys + "Return");
    }

    // Two shows in the running program, the live one opened first with its cue played (DMX 1 at 255), the
    // other in front with its own cue played (at 200).
    bool startTwoShows(const std::string &live, const std::string &other)
    {
        start({live});
        return playFirstCue(255) && openInRunningProgram(other) && key("shift+Home") && key("F1") &&
               levelHeld(255, 2s) == 255;
    }

    // The show of the file opened in the running program by a later start, which hands it over.
    bool openInRunningProgram(const std::string &path)
    {
        Program later(folder.path(), runtime.path(), {path}, runtime.file("later.err"),
                      std::getenv("DISPLAY"));
        if (later.Wait() != 0)
            return false;
        if (!waitForText(bootLog(), "Open file: " + PrintableFileName(path) + "\r\n"))
            return false;
        return settle();
    }

    // Shift+Home loads the first cue and F1 plays it: the live show in front brings DMX 1 to the level.
    bool playFirstCue(int level)
    {
        if (key("shift+Home") && key("F1") && awaitDmxLevel(output, level, 10s) == level)
            return true;
        picture("live-show-cue-unplayed");
        return false;
    }

    // DMX 1 of each Art-Net port address the program sends, read until they are the wanted ones or the time
    // is up; what was read last.
    std::map<int, int> awaitPortLevels(const std::map<int, int> &wanted, std::chrono::milliseconds limit)
    {
        std::map<int, int> read;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (read != wanted && std::chrono::steady_clock::now() < deadline)
        {
            Datagram datagram;
            if (output.Receive(datagram, 100'000) != ReceiveResult::Received)
                continue;
            const std::vector<BYTE> channels = dmxSlotsOf(datagram);
            if (!channels.empty())
                read[datagram.bytes[kSubUniOffset] | datagram.bytes[kSubUniOffset + 1] << 8] = channels[0];
        }
        return read;
    }

    // The point of the dialog at dialog units from its corner, in the screen's pixels.
    static QPoint dialogPixel(const QRect &dialog, int x, int y)
    {
        return {dialog.left() + x * dialog.width() / kDialogWidth,
                dialog.top() + y * dialog.height() / kDialogHeight};
    }
    // The same for xdotool.
    static std::string dialogPoint(const QRect &dialog, int x, int y)
    {
        const QPoint at = dialogPixel(dialog, x, y);
        return std::to_string(at.x()) + " " + std::to_string(at.y());
    }
    // A click at that point of the Interfaces dialog.
    bool clickInterfaces(int x, int y)
    {
        const QRect dialog = windowRect("Interfaces");
        if (dialog.isEmpty())
            return false;
        focusWindow("Interfaces");
        const bool ok = run("xdotool mousemove --sync " + dialogPoint(dialog, x, y) + " click 1").ok;
        settle();
        return ok;
    }

    // Setup, Interfaces... of the show in front: whether its dialog came.
    bool openInterfaces()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kSetupTitle))
                return false;
            std::string keys;
            for (int i = 0; i < kInterfacesEntry; ++i)
                keys += "Down ";
            if (!key(keys + "Return"))
                return false;
            if (windowShows("Interfaces", 100))
            {
                focusWindow("Interfaces");
                return settle();
            }
            closeMenus();
        }
        picture("live-show-interfaces-unshown");
        return false;
    }
    // The dialog's OK: whether it went.
    bool interfacesOk()
    {
        return sendUntil([] { return !windowShows("Interfaces", 1); },
                         [&] { return clickInterfaces(491, 138); });
    }

    // Add in the Interfaces dialog: the choice dialog's last type, ART-NET Output, and the universe typed
    // into its settings (net and sub net 0).
    bool addArtNet(const std::string &universe)
    {
        focusWindow("Interfaces");
        settle();
        if (!focusedKey("alt+a") || !windowShows("Choose DMX Interface", 100))
        {
            picture("live-show-interfaces-unadded");
            return false;
        }
        // Keys sent before a dialog has the keyboard are lost: each is given it once the program has read
        // what came before, and the type's keys are sent again while its dialog stays.
        if (!keysUntilGone("Choose DMX Interface", "End Return") ||
            !windowShows("Art Net Output Settings", 100))
        {
            picture("live-show-interfaces-unchosen");
            return false;
        }
        focusWindow("Art Net Output Settings");
        settle();
        if (!focusedKey("Tab Tab") || !typeChecked(universe))
            return false;
        return keysUntilGone("Art Net Output Settings", "Return");
    }
    // The Out Universe cell of the grid's row (0 the first) clicked, which opens its editor with the cell's
    // text.
    bool editOutUniverse(int row) { return clickInterfaces(407, rowY(row)); }
    static int rowY(int row) { return (kFirstRowTenths + row * kRowTenths) / 10; }
    // The grid's first row, seen there, chosen and Remove pressed (Alt+R), again while the row still shows
    // anything but the empty grid's white: on a loaded X server a key sent before the dialog had the
    // keyboard was lost.
    bool removeFirstRow()
    {
        const auto rowEmpty = [] {
            const QRect dialog = windowRect("Interfaces");
            // Inside the Interface column, clear of the lines between rows.
            const QRect band(dialogPixel(dialog, 40, rowY(0) - 2), dialogPixel(dialog, 280, rowY(0) + 2));
            return !dialog.isEmpty() &&
                   countPixels(screen(), band, [](QRgb pixel) { return qGray(pixel) < 200; }) == 0;
        };
        return clickInterfaces(100, rowY(0)) && !rowEmpty() && sendUntil(rowEmpty, [&] {
                   focusWindow("Interfaces");
                   settle();
                   return focusedKey("alt+r");
               });
    }

    // Edit, Make Live of the show in front, whose output then comes to the level of DMX 1 and stays there.
    bool madeLiveHolds(int level)
    {
        return makeLive() && awaitDmxLevel(output, level, 10s) == level && levelHeld(level, 2s) == level;
    }
};

// With two shows open the first is live; Interfaces ended with OK in the other show leaves the live show's
// output as it was, and so does removing the other show's entry of the same interface; Edit, Make Live then
// hands the output over.
TEST_F(LiveShowProgramOnScreen, InterfacesOkInTheShowThatIsNotLiveLeavesTheOutputWithTheLiveShow)
{
    const std::string live = shows.file("live.ksshow");
    const std::string other = shows.file("other.ksshow");
    writeLiveShow(live, 255, false);
    writeLiveShow(other, 0, false);
    start({live});
    ASSERT_TRUE(playFirstCue(255)) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    ASSERT_TRUE(openInRunningProgram(other)) << ReadFile(bootLog());
    picture("live-show-two-shows");
    EXPECT_EQ(levelHeld(255, 2s), 255) << "the first show stays live";

    // Interfaces, OK, in the other show: its one row, the same Art-Net output, changes nothing.
    ASSERT_TRUE(openInterfaces());
    picture("live-show-other-interfaces");
    ASSERT_TRUE(interfacesOk());
    EXPECT_EQ(levelHeld(255, 3s), 255) << "the other show took the output";

    // Its row removed: the output still comes, from the live show.
    ASSERT_TRUE(openInterfaces());
    ASSERT_TRUE(removeFirstRow());
    picture("live-show-other-interfaces-removed");
    ASSERT_TRUE(interfacesOk());
    EXPECT_EQ(levelHeld(255, 3s), 255) << "removing the other show's entry ended the output";

    // The entry added back is the other show's too; Edit, Make Live then gives it the output (its dimmer
    // dark).
    ASSERT_TRUE(openInterfaces());
    ASSERT_TRUE(addArtNet("0"));
    picture("live-show-other-interfaces-added");
    ASSERT_TRUE(interfacesOk());
    EXPECT_EQ(levelHeld(255, 3s), 255) << "an entry added to the other show took the output";
    ASSERT_TRUE(makeLive());
    EXPECT_EQ(awaitDmxLevel(output, 0, 10s), 0) << "Make Live hands the output to the show in front";
}

// F5 of the live show, bound to a macro of Commands, Blackout, pressed while the other show is in front:
// the live show is blacked out, as its output shows, and the show in front keeps its levels, as its output
// shows once Edit, Make Live has made it live.
TEST_F(LiveShowProgramOnScreen, AHotKeyOfTheLiveShowPlaysItsMacroIntoTheLiveShowWithTheOtherInFront)
{
    const std::string live = shows.file("live.ksshow");
    const std::string other = shows.file("other.ksshow");
    writeLiveShow(live, 255, true);
    writeLiveShow(other, 200, false);
    start({live});
    ASSERT_TRUE(playFirstCue(255)) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    ASSERT_TRUE(openInRunningProgram(other)) << ReadFile(bootLog());
    // The other show's cue played in it: the output stays the live show's.
    ASSERT_TRUE(key("shift+Home") && key("F1"));
    EXPECT_EQ(levelHeld(255, 2s), 255);
    ASSERT_TRUE(focusedKey("F5"));
    EXPECT_EQ(awaitDmxLevel(output, 0, 10s), 0) << "the live show was not blacked out";
    picture("live-show-hot-key");
    ASSERT_TRUE(makeLive());
    EXPECT_EQ(awaitDmxLevel(output, 200, 10s), 200) << "the show in front was blacked out";
}

// Show, Look with the other show in front, a macro named Look held only by the live show behind it: the
// name goes to the show in front, which has no such macro, and nothing plays. Neither show is blacked out:
// the live show keeps its level, and so does the other once Edit, Make Live has made it live.
TEST_F(LiveShowProgramOnScreen, AMacroEntryOfTheShowBehindPlaysNothingInTheShowInFrontThatHasNone)
{
    const std::string live = shows.file("live.ksshow");
    const std::string other = shows.file("other.ksshow");
    writeMacroShow(live, 255, MacroSteps::Blackout);
    writeMacroShow(other, 200, std::nullopt);
    ASSERT_TRUE(startTwoShows(live, other)) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    ASSERT_TRUE(showMenuEntry(1));
    picture("live-show-macro-behind");
    EXPECT_EQ(levelHeld(255, 2s), 255) << "the live show behind played its macro";
    EXPECT_TRUE(madeLiveHolds(200)) << "the show in front played the other show's macro";
}

// Both shows hold a macro named Look in the Show menu (with the same shortcut): the live show's blacks out,
// the other's sets DMX 1 to 77. With the other show made live and in front, each Look entry of the menu, and
// the shortcut, play the show in front's own Look: 77, never a blackout.
TEST_F(LiveShowProgramOnScreen, EveryMacroEntryOfTheNameAndItsShortcutPlayTheMacroOfTheShowInFront)
{
    const std::string first = shows.file("first.ksshow");
    const std::string second = shows.file("second.ksshow");
    writeMacroShow(first, 255, MacroSteps::Blackout);
    writeMacroShow(second, 200, MacroSteps::SetTo77);
    ASSERT_TRUE(startTwoShows(first, second)) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    ASSERT_TRUE(makeLive());
    ASSERT_EQ(awaitDmxLevel(output, 200, 10s), 200);
    ASSERT_TRUE(showMenuEntry(1));
    picture("live-show-macro-first-entry");
    EXPECT_EQ(awaitDmxLevel(output, 77, 10s), 77) << "the first Look entry";
    EXPECT_EQ(levelHeld(77, 2s), 77) << "the first Look entry";
    ASSERT_TRUE(showMenuEntry(2));
    picture("live-show-macro-second-entry");
    EXPECT_EQ(levelHeld(77, 3s), 77) << "the second Look entry";
    ASSERT_TRUE(key("ctrl+shift+l"));
    EXPECT_EQ(levelHeld(77, 3s), 77) << "the shortcut";
}

// F5 of the live show plays a macro whose step plays the macro named Look, which both shows hold (the live
// show's blacks out, the other's sets DMX 1 to 77), while the other show is in front: the step is played
// into the live show, which plays its own Look into itself.
TEST_F(LiveShowProgramOnScreen, AHotKeysStepThatPlaysAMacroByNamePlaysTheLiveShowsOwnIntoIt)
{
    hotKeyActsOnTheLiveShowAlone(MacroSteps::Blackout, MacroSteps::PlayLook, MacroSteps::SetTo77,
                                 "live-show-hot-key-look");
}

// F5 of the live show presses the first button of its page Keys down (Button Down), whose action blacks the
// show out, while the other show is in front: the action plays into the live show, not into the show in
// front.
TEST_F(LiveShowProgramOnScreen, AButtonOfTheLiveShowPressedByItsHotKeyPlaysItsActionIntoTheLiveShow)
{
    hotKeyActsOnTheLiveShowAlone(std::nullopt, MacroSteps::FirstButtonDown, std::nullopt,
                                 "live-show-hot-key-button");
}

// Setup, Interfaces...: two Art-Net outputs added; "-3" typed after the "1" that the first row's Out
// Universe editor starts with, and Return: "1-3" is no number, refused once with the range, the row keeps
// its universe and the dialog stays (a second refusal came with the focus the first box took, and answering
// it ended the program); the editor is still on that row, and the "1" typed next is its correction. Another
// row's universe typed then, OK, and File, Close asks to save the changed
// show: Yes saves it, and the show opened again sends each output's universe.
TEST_F(LiveShowProgramOnScreen, AnOutUniverseThatIsNoNumberIsRefusedOnceAndTheDialogGoesOn)
{
    const std::string path = shows.file("interfaces.ksshow");
    writeLiveShow(path, 255, false);
    start({path});
    ASSERT_TRUE(openInterfaces());
    ASSERT_TRUE(addArtNet("1"));
    ASSERT_TRUE(addArtNet("2"));
    picture("live-show-interfaces-added");

    ASSERT_TRUE(editOutUniverse(0));
    ASSERT_TRUE(focusedKey("End"));
    ASSERT_TRUE(focusedKey("minus 3"));
    picture("live-show-interfaces-typed");
    ASSERT_TRUE(focusedKey("Return"));
    // The box beside the main window, both named "Kestrane".
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; })) << "no refusal";
    picture("live-show-interfaces-refused");
    EXPECT_EQ(visibleNamed("Kestrane"), 2) << "refused twice at once";
    run("xdotool search --onlyvisible --name '^Kestrane$' | tail -1 | xargs -I{} xdotool windowfocus --sync "
        "{}");
    ASSERT_TRUE(focusedKey("Return"));
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") < 2; }));
    // No second box comes, the program runs on and the dialog stays.
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "a second refusal";
    ASSERT_TRUE(settle());
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "a second refusal";
    ASSERT_TRUE(windowShows("Interfaces", 50)) << ReadFile(runtime.file("err"));
    // The editor stays on the refused cell with the refused text, so the correction typed next is the first
    // row's: it keeps its universe.
    focusWindow("Interfaces");
    EXPECT_TRUE(fieldHolds("1-3")) << "the editor left the refused cell";
    ASSERT_TRUE(typeChecked("1"));
    ASSERT_TRUE(focusedKey("Return"));
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "the correction was refused";

    ASSERT_TRUE(editOutUniverse(1));
    ASSERT_TRUE(typeChecked("4"));
    ASSERT_TRUE(focusedKey("Return"));
    picture("live-show-interfaces-edited");
    ASSERT_TRUE(interfacesOk());
    // The list is kept in the show, so the show is changed: File, Close asks whether to save it, and Yes,
    // the question's default, writes the file (an unchanged show is only asked about closing, and Yes then
    // drops the list).
    const auto before = fs::last_write_time(path);
    ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
    ASSERT_TRUE(closeShow());
    ASSERT_TRUE(within(20s, [&] { return fs::last_write_time(path) != before; })) << "closing did not save";

    // The saved show opened by a new start: its cue played, each output sends the universe it was given,
    // the first and third the cue's (DMX 1 at full), the second the fourth universe (dark).
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    start({path});
    ASSERT_TRUE(key("shift+Home") && key("F1"));
    const std::map<int, int> wanted{{0, 255}, {1, 0}, {2, 255}};
    EXPECT_EQ(awaitPortLevels(wanted, 10s), wanted);
}

} // namespace
