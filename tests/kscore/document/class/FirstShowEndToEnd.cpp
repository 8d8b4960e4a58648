// A first show lit from nothing in the running program on the X server of the test run, as a new user lights
// it, driven with xdotool. The program runs from a folder it may not write to (as an installed program does)
// with no fixture library anywhere: the show it opens at start is the first show. Setup, Fixture Library...
// New... makes a "Plain Old Light" named "Dimmer 2k" in the category "Dimmers" in the "Edit Light" sheet;
// Setup, Fixture Pallette adds twelve of it from channel 1; Setup, Patch... Default patches them one to one;
// channels 1 to 6 set to 70 % in the mimic are recorded as Q1, 1 to 6 set to 0 and 7 to 12 to 40 % as Q2
// with a 2 s fade; once the mimic has let its channels go (Rel All), Load First and Go put Q1 on the Art-Net
// output (read by the test on 127.0.0.1) and the next Go fades to Q2; the show saved, closed and opened again
// plays the same bytes. A second start of the program finds the type in the user's library. Another test
// starts a user's first run beside a library that the installation brings: it is copied to the user's data
// folder, changed there and found again at the next start, and the one beside the program stays as it was.
// Pictures of the library dialogs, the palette, the patch window, the Record dialog and the design view with
// its cue list are left in build/artifacts/ (the design view is the README's picture).

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/class/KestraneDocumentClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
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

class FirstShowEndToEnd : public ProgramOnScreen
{
protected:
    // The entries of the Setup menu, counted from its top with the Down key; the window each opens.
    static constexpr int kFixturePalletteEntry = 1;
    static constexpr int kFixtureLibraryEntry = 2;
    static constexpr int kPatchEntry = 6;
    // Places in the dialogs, in pixels from their top left corner (the X server puts no frame around them).
    // The "Fixture Library" dialog: the first line of its group list (the lines stand 13 pixels apart) and of
    // its type list, and Close.
    static constexpr QPoint kLibraryGroup{42, 63};
    static constexpr int kLineStep = 13;
    static constexpr QRect kLibraryTypeLine{210, 28, 180, 13};
    static constexpr QPoint kLibraryClose{482, 270};
    // The "Edit Light" sheet: the name field and OK.
    static constexpr QPoint kSheetName{219, 52};
    static constexpr QPoint kSheetOk{304, 323};
    // The "Fixture Pallete": the first line of the group list and of the type list, the number and channel
    // fields, Add and Close.
    static constexpr QPoint kPaletteGroup{58, 62};
    static constexpr QPoint kPaletteType{227, 36};
    static constexpr QPoint kPaletteNumber{327, 254};
    static constexpr QPoint kPaletteChannel{101, 283};
    static constexpr QPoint kPaletteAdd{441, 283};
    static constexpr QPoint kPaletteClose{536, 283};
    // The "Setup Patch" window's Default and OK, from its foot and its sides.
    static constexpr int kPatchButtonsFromFoot = 22;
    static constexpr int kPatchButtonsFromSide = 135;

    // Only the show's channels, 1 to 6 or 7 to 12, show as selected.
    bool selectChannels(int first, int last)
    {
        return ProgramOnScreen::selectChannels(first, last, static_cast<int>(kDimmers));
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

    // How often the log holds the line.
    int logCount(const std::string &line) const
    {
        const std::string log = ReadFile(bootLog());
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
            ++count;
        return count;
    }

    // Where the window of that title stands once it has come to rest (a dialog shows, then comes to stand
    // centred over its owner); empty when it does not show within the time.
    static QRect settled(const std::string &title)
    {
        if (!windowShows(title, 200))
            return {};
        QRect last = windowRect(title);
        within(10s, [&] {
            std::this_thread::sleep_for(200ms);
            const QRect now = windowRect(title);
            const bool still = now == last && !now.isEmpty();
            last = now;
            return still;
        });
        return last;
    }
    // A click at a point of a window that stands at the place given.
    bool clickAt(const QRect &window, QPoint at)
    {
        const bool ok = run("xdotool mousemove --sync " + std::to_string(window.left() + at.x()) + " " +
                            std::to_string(window.top() + at.y()) + " click 1")
                            .ok;
        settle();
        return ok;
    }
    // The window of that title given the keyboard, as a window manager would on a click.
    static void focusWindow(const std::string &title)
    {
        run("xdotool search --onlyvisible --name '^" + title + "$' windowfocus --sync");
    }
    static bool gone(const std::string &title)
    {
        return within(20s, [&] { return !windowShows(title, 1); });
    }

    // Setup and the entry that many steps down its menu, until the window of that title shows: keys that
    // reached a menu still being rebuilt choose nothing, and the menu is opened again. Where the window
    // stands once at rest; empty when it never showed.
    QRect setupCommand(int downSteps, const std::string &title)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kSetupTitle))
                break;
            std::string keys;
            for (int k = 0; k < downSteps; ++k)
                keys += "Down ";
            if (!key(keys + "Return"))
                break;
            if (windowShows(title, 100))
                return settled(title);
            closeMenus();
        }
        picture("first-show-" + std::to_string(downSteps) + "-unopened");
        return {};
    }

    // Whether the library dialog at that place lists a type in its group of that line (0 the first) once the
    // group is clicked.
    bool groupListsAType(const QRect &library, int group)
    {
        if (!clickAt(library, kLibraryGroup + QPoint(0, group * kLineStep)))
            return false;
        const QRect typeLine = kLibraryTypeLine.translated(library.topLeft());
        return within(10s, [&] { return DarkPixels(screen(), typeLine) > 20; });
    }

    // Setup, Fixture Library..., New...: a "Plain Old Light" of that name and category made in the "Edit
    // Light" sheet; the library dialog then shows it in the category's group (that line of the group list),
    // and Close ends the dialog.
    bool makePlainLight(const std::string &name, const std::string &category, int group,
                        const std::string &pictureName)
    {
        const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
        if (library.isEmpty())
            return false;
        focusWindow("Fixture Library");
        if (!focusedKey("alt+n") || settled("New Fixture Type").isEmpty())
            return false;
        focusWindow("New Fixture Type");
        picture(pictureName + "-new-type");
        // Plain Old Light (Alt+P), and OK, the default button.
        if (!focusedKey("alt+p") || !focusedKey("Return") || !gone("New Fixture Type"))
            return false;
        const QRect sheet = settled("Edit Light");
        if (sheet.isEmpty())
            return false;
        focusWindow("Edit Light");
        if (!clickAt(sheet, kSheetName) || !focusedKey("ctrl+a") || !type(name) || !focusedKey("Tab") ||
            !type(category))
            return false;
        picture(pictureName + "-edit-light");
        if (!clickAt(sheet, kSheetOk) || !gone("Edit Light"))
            return false;
        const bool listed = groupListsAType(library, group);
        picture(pictureName);
        return listed && clickAt(library, kLibraryClose) && gone("Fixture Library");
    }

    // Setup, Fixture Pallette: the first group's first type chosen, that many added from the channel (Add
    // logs "Executing Add fixtures" when the show has them), and Close.
    bool addFromPalette(int number, int channel, const std::string &pictureName)
    {
        const QRect palette = setupCommand(kFixturePalletteEntry, "Fixture Pallete");
        if (palette.isEmpty())
            return false;
        focusWindow("Fixture Pallete");
        const int added = logCount("Executing Add fixtures");
        if (!clickAt(palette, kPaletteGroup) || !clickAt(palette, kPaletteType) ||
            !clickAt(palette, kPaletteNumber) || !focusedKey("ctrl+a") || !type(std::to_string(number)) ||
            !clickAt(palette, kPaletteChannel) || !focusedKey("ctrl+a") || !type(std::to_string(channel)))
            return false;
        picture(pictureName);
        if (!clickAt(palette, kPaletteAdd) ||
            !within(20s, [&] { return logCount("Executing Add fixtures") > added; }))
            return false;
        return clickAt(palette, kPaletteClose) && gone("Fixture Pallete");
    }

    // Setup, Patch...: Default patches channel k to DMX k; OK keeps it.
    bool patchDefault()
    {
        const QRect patch = setupCommand(kPatchEntry, "Setup Patch");
        if (patch.isEmpty())
            return false;
        const int y = patch.bottom() - kPatchButtonsFromFoot;
        if (!clickAt(patch, QPoint(kPatchButtonsFromSide, y - patch.top())))
            return false;
        picture("first-show-patch-window");
        return clickAt(patch, QPoint(patch.width() - kPatchButtonsFromSide, y - patch.top())) &&
               gone("Setup Patch");
    }

    // What one pass of the two cues put out: Q1's bytes, Q2's, whether levels between the two came on the
    // way, and how long the way took from the first changed datagram to Q2's bytes.
    struct Pass
    {
        std::vector<BYTE> first;
        std::vector<BYTE> second;
        bool faded = false;
        std::chrono::milliseconds fade{0};
    };
    // Load First (Shift+Home) and Go (F1): Q1 on the output; Go again: the fade to Q2.
    Pass playBothCues()
    {
        Pass pass;
        key("shift+Home");
        key("F1");
        pass.first = awaitLevels(levels(k70, 0));
        key("F1");
        std::optional<std::chrono::steady_clock::time_point> changed;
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
            if (!changed && bytes != pass.first)
                changed = std::chrono::steady_clock::now();
            pass.faded = pass.faded || (bytes[6] > 0 && bytes[6] < k40 && bytes[0] > 0 && bytes[0] < k70);
            pass.second = std::move(bytes);
        }
        if (changed)
            pass.fade = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - *changed);
        return pass;
    }

    // The names of the files in the program's folder.
    std::vector<std::string> programFiles() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The program ended as a user ends it, and whether it ended well.
    bool endProgram()
    {
        program->Signal(SIGTERM);
        return program->Wait() == 0;
    }
};

TEST_F(FirstShowEndToEnd, AFirstShowFromAnEmptyLibraryIsPatchedLitRecordedPlayedSavedAndOpenedAgain)
{
    ASSERT_TRUE(readOnlyProgramFolder()) << "no way to make the program's folder read-only here";
    const std::vector<std::string> installed = programFiles();
    // Nothing to start from: no library beside the program, none of the user's.
    ASSERT_EQ(std::count(installed.begin(), installed.end(), KestraneDocumentClass::kLibraryFileName), 0);
    ASSERT_FALSE(fs::exists(userLibrary()));
    start();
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
    // Q2's fade is the 2 s typed, not the dialog's 5 s.
    EXPECT_LT(played.fade, 4500ms);
    picture("first-show-cue-list");

    // File, Save As...; File, Close; File, Open... it again.
    const std::string saved = shows.file("first show.ksshow");
    ASSERT_TRUE(fileDialog(7, saved));
    ASSERT_TRUE(within(20s, [&] { return fs::exists(saved); })) << ReadFile(bootLog());
    ASSERT_TRUE(closeShow()) << ReadFile(bootLog());
    ASSERT_TRUE(fileDialog(2, saved));
    ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());

    const Pass again = playBothCues();
    EXPECT_EQ(again.first, played.first);
    EXPECT_EQ(again.second, played.second);
    EXPECT_TRUE(again.faded);
    EXPECT_LT(again.fade, 4500ms);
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

// An installation may bring a library beside the program; a user's first start takes a copy of it into the
// user's data folder, whose changes stay the user's (the one beside the program is never written) and are
// there again at the next start.
TEST_F(FirstShowEndToEnd, AUsersFirstStartCopiesTheLibraryBesideTheProgramAndKeepsTheUsersChanges)
{
    writeLibrary({"Par 64"});
    const std::string startingCopy = folder.file(KestraneDocumentClass::kLibraryFileName);
    const std::string installedBytes = ReadFile(startingCopy);
    ASSERT_TRUE(readOnlyProgramFolder()) << "no way to make the program's folder read-only here";
    start();
    ASSERT_TRUE(within(10s, [&] { return fs::exists(userLibrary()); }));
    EXPECT_EQ(ReadFile(userLibrary()), installedBytes);
    EXPECT_NE(ReadFile(bootLog()).find("The fixture library's starting copy " +
                                       fs::canonical(startingCopy).string() + " was copied to " +
                                       userLibrary()),
              std::string::npos)
        << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow());

    // A type of the user's own, in a category of its own: the second group, after the copy's "<No Category>".
    ASSERT_TRUE(makePlainLight("Fresnel 1k", "Fresnels", 1, "first-start-fixture-library"))
        << ReadFile(bootLog());
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(readLibrary(userLibrary()), (std::vector<std::string>{"Par 64", "Fresnel 1k"}));
    EXPECT_EQ(ReadFile(startingCopy), installedBytes);

    // The next start works on the user's library, not on a new copy of the installation's.
    start();
    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty());
    EXPECT_TRUE(groupListsAType(library, 0)) << "the installation's type";
    EXPECT_TRUE(groupListsAType(library, 1)) << "the user's own type";
    picture("first-start-library-after-restart");
    ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(readLibrary(userLibrary()), (std::vector<std::string>{"Par 64", "Fresnel 1k"}));
    EXPECT_EQ(ReadFile(startingCopy), installedBytes);
    EXPECT_EQ(logCount("The fixture library's starting copy"), 0) << "copied again at the second start";
}

} // namespace
