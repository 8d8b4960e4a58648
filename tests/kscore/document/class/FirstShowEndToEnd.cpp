// A first show lit from nothing in the running program on the X server of the test run, as a new user lights
// it, driven with xdotool. The program runs from a folder it may not write to (as an installed program does)
// with no fixture library anywhere and no default DMX interface chosen: the first start asks for one ("Choose
// DMX Interface", then the Art-Net output's net, sub net and universe), and the show it opens at start, the
// first show, drives the chosen interface at once. Setup, Fixture Library...
// New... makes a "Plain Old Light" named "Dimmer 2k" in the category "Dimmers" in the "Edit Light" sheet;
// Setup, Fixture Pallette adds twelve of it from channel 1; Setup, Patch... Default patches them one to one;
// channels 1 to 6 set to 70 % in the mimic are recorded as Q1, 1 to 6 set to 0 and 7 to 12 to 40 % as Q2
// with a 2 s fade; once the mimic has let its channels go (Rel All), Load First and Go put Q1 on the Art-Net
// output (read by the test on 127.0.0.1) and the next Go fades to Q2; the show saved, closed and opened again
// plays the same bytes. A second start of the program finds the type in the user's library. Pictures of the
// library dialogs, the palette, the patch window, the Record dialog and the design view with its cue list are
// left in build/artifacts/ (the design view is the README's picture).

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/DefaultInterface.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/model/ISceneCue.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

constexpr std::size_t kDimmers = 12;
// 70 % and 40 % of 255, rounded.
constexpr BYTE k70 = 179;
constexpr BYTE k40 = 102;

class FirstShowEndToEnd : public LibraryOnScreen
{
protected:
    // Only the show's channels, 1 to 6 or 7 to 12, show as selected.
    bool selectChannels(int first, int last)
    {
        return ProgramOnScreen::selectChannels(first, last, static_cast<int>(kDimmers));
    }
    // No default interface stored, as on a new user's machine (the Art-Net addresses stay on loopback).
    void forgetDefaultInterface()
    {
        const ConfigHome home(runtime.file("config"));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegDeleteValueA(key, "DefInterface"), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_FALSE(DefaultInterface::Read());
    }
    // The first start's question answered as a new user answers it: "ART-NET Output" (the last type) in
    // "Choose DMX Interface", OK; net 0, sub net 0 and universe 0 typed into "Art Net Output Settings", OK.
    bool chooseArtNetOutput()
    {
        if (!windowShows("Choose DMX Interface", 300))
            return false;
        picture("first-show-choose-dmx-interface");
        if (!keysUntilGone("Choose DMX Interface", "End Return") ||
            !windowShows("Art Net Output Settings", 300))
            return false;
        focusWindow("Art Net Output Settings");
        settle();
        // Net, Sub Net, Universe, each followed by Tab to the next.
        for (int field = 0; field < 3; ++field)
            if (!typeChecked("0") || !focusedKey("Tab"))
                return false;
        picture("first-show-art-net-output-settings");
        return keysUntilGone("Art Net Output Settings", "Return");
    }
    // The selected tiles' level as a digit key: 7 is 70 %, 0 is 0.
    bool setLevel(const std::string &digit) { return focusedKey(digit); }

    // The first channels of the output once they are the wanted ones (or what they were at the end).
    std::vector<BYTE> awaitLevels(const std::vector<BYTE> &wanted) { return awaitDmx(output, wanted, 20s); }

    static std::vector<BYTE> levels(BYTE first6, BYTE last6)
    {
        std::vector<BYTE> bytes(kDimmers, last6);
        std::fill(bytes.begin(), bytes.begin() + 6, first6);
        return bytes;
    }

    // What one pass of the two cues put out: Q1's bytes, Q2's and whether levels between the two came on the
    // way. How long the way took is not timed here: the test reads the datagrams when a loaded machine lets
    // it, seconds after they came, so the time it sees is no bound on the fade's; the fade the cue holds is
    // read from the show file.
    struct Pass
    {
        std::vector<BYTE> first;
        std::vector<BYTE> second;
        bool faded = false;
    };
    // Load First (Shift+Home) and Go (F1): Q1 on the output; Go again: the fade to Q2.
    Pass playBothCues()
    {
        Pass pass;
        key("shift+Home");
        key("F1");
        pass.first = awaitLevels(levels(k70, 0));
        key("F1");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (pass.second != levels(0, k40) && std::chrono::steady_clock::now() < deadline)
        {
            Datagram datagram;
            if (output.Receive(datagram, 100'000) != ReceiveResult::Received)
                continue;
            std::vector<BYTE> bytes = dmxSlotsOf(datagram);
            if (bytes.size() < kDimmers)
                continue;
            bytes.resize(kDimmers);
            pass.faded = pass.faded || (bytes[6] > 0 && bytes[6] < k40 && bytes[0] > 0 && bytes[0] < k70);
            pass.second = std::move(bytes);
        }
        return pass;
    }
};

TEST_F(FirstShowEndToEnd, AFirstShowFromAnEmptyLibraryIsPatchedLitRecordedPlayedSavedAndOpenedAgain)
{
    ASSERT_TRUE(readOnlyProgramFolder()) << "no way to make the program's folder read-only here";
    const std::vector<std::string> installed = programFiles();
    // Nothing to start from: no library beside the program, none of the user's.
    ASSERT_EQ(std::count(installed.begin(), installed.end(), KestraneDocumentClass::kLibraryFileName), 0);
    ASSERT_FALSE(fs::exists(userLibrary()));
    ASSERT_NO_FATAL_FAILURE(forgetDefaultInterface());
    start();
    ASSERT_TRUE(chooseArtNetOutput()) << ReadFile(bootLog());
    // The show of the start drives the chosen interface at once; the choice is kept for the next start.
    EXPECT_FALSE(currentDmx(output, 5s).empty()) << "no ArtDmx from the show of the first start";
    {
        const ConfigHome home(runtime.file("config"));
        EXPECT_EQ(DefaultInterface::Read().value_or(ORX::String()).narrow(), kArtNetSpec);
    }
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";

    // Setup, Fixture Library..., New...: the type; Setup, Fixture Pallette: twelve of it from channel 1.
    ASSERT_TRUE(makePlainLight("Dimmer 2k", "Dimmers", 0, "first-show-fixture-library"))
        << ReadFile(bootLog());
    ASSERT_TRUE(addFromPalette(static_cast<int>(kDimmers), 1, "first-show-fixture-pallete"))
        << ReadFile(bootLog());
    // Unpatched, the lights send nothing yet: every slot of the output is dark.
    EXPECT_EQ(awaitLevels(levels(0, 0)), levels(0, 0));

    ASSERT_TRUE(patchDefault()) << ReadFile(bootLog());

    // 1 to 6 at 70 %: the live output follows the mimic.
    ASSERT_TRUE(selectChannels(1, 6));
    ASSERT_TRUE(setLevel("7"));
    EXPECT_EQ(awaitLevels(levels(k70, 0)), levels(k70, 0)) << ReadFile(bootLog());
    ASSERT_TRUE(record("", "first-show-record-q1"));

    // 1 to 6 at 0, 7 to 12 at 40 %, recorded with a 2 s fade.
    ASSERT_TRUE(selectChannels(1, 6));
    ASSERT_TRUE(setLevel("0"));
    ASSERT_TRUE(selectChannels(7, 12));
    ASSERT_TRUE(setLevel("4"));
    EXPECT_EQ(awaitLevels(levels(0, k40)), levels(0, k40));
    ASSERT_TRUE(record("2", "first-show-record-q2"));
    picture("first-show-design-view");
    // The mimic holds the channels it set above what the cues play until it lets them go: Rel All, and
    // the stage is dark until a cue plays.
    ASSERT_TRUE(releaseAll());
    EXPECT_EQ(awaitLevels(levels(0, 0)), levels(0, 0));

    const Pass played = playBothCues();
    EXPECT_EQ(played.first, levels(k70, 0));
    EXPECT_EQ(played.second, levels(0, k40));
    EXPECT_TRUE(played.faded) << "no level between the cues' on the way";
    picture("first-show-cue-list");

    // File, Save As...; File, Close; File, Open... it again.
    const std::string saved = shows.file("first show.ksshow");
    ASSERT_TRUE(fileDialog(7, saved));
    ASSERT_TRUE(within(20s, [&] { return fs::exists(saved); })) << ReadFile(bootLog());
    // Q2's fade is the 2 s typed, not the dialog's 5 s.
    LONG up = -1;
    LONG down = -1;
    readShow(saved, [&](KestraneDocument &show) {
        COMPtr<IContainer> cues;
        COMPtr<ISceneCue> second;
        show.GetCueManager()->GetCues(cues.put());
        if (cues && SUCCEEDED(cues->GetItemAs(1, ISceneCue::iid, second.putVoid())) && second)
            second->GetTimes(&up, &down);
    });
    EXPECT_EQ(up, 2000);
    EXPECT_EQ(down, 2000);
    ASSERT_TRUE(closeShow()) << ReadFile(bootLog());
    ASSERT_TRUE(fileDialog(2, saved));
    ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());

    const Pass again = playBothCues();
    EXPECT_EQ(again.first, played.first);
    EXPECT_EQ(again.second, played.second);
    EXPECT_TRUE(again.faded);
    picture("first-show-reopened");
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));

    // The type is the user's: in the data folder, found again by the next start; nothing beside the program.
    EXPECT_EQ(readLibrary(userLibrary()), std::vector<std::string>{"Dimmer 2k"});
    EXPECT_EQ(programFiles(), installed);
    start();
    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty());
    EXPECT_TRUE(groupListsAType(library, 0));
    picture("first-show-library-after-restart");
    ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

} // namespace
