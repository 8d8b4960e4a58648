// A user's first start without a fixture library, and one beside a fixture library that an installation
// brings, in the running program on the X server of the test run, driven with xdotool. Without a library
// anywhere, a start that adds nothing to it and ends with File, Exit leaves no library file. Then the program
// runs from a folder it may not write to, beside whose program lies a library of one type; the start copies
// it to the user's data folder, a type made in Setup, Fixture Library... goes to the user's copy, the next
// start finds both types there, and the library beside the program stays as it was. A field of a type edited
// in the Fixture Library view (Window, Tabbed View, its page's Fixture Library link) is in the user's library
// file at once, after the program ends and at the next start. A library file that cannot be read is named
// as not available by New... and File, Import, Fixtures..., and stays as it is. Pictures of the library
// dialog and view are left in build/artifacts/.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/class/KestraneDocumentClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

class FirstStartEndToEnd : public LibraryOnScreen
{
protected:
    // The first row's Manuf. cell on the screen.
    static QRect manufacturerCell() { return QRect(kManufacturerX - 60, kTypeRowY - 8, 120, 16); }

    // The program's message boxes (named as the main window is) answered with Return, each given the keyboard
    // first (without a window manager nothing hands it over), until none is left; how many there were.
    int dismissNotices()
    {
        int dismissed = 0;
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            std::string notice;
            std::istringstream ids(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
            for (std::string id; ids >> id;)
                if (id != window)
                    notice = id;
            if (notice.empty())
                break;
            run("xdotool windowfocus --sync " + notice);
            settle();
            focusedKey("Return");
            if (within(10s, [&] {
                    return run("xdotool search --onlyvisible --name '^Kestrane$'").out.find(notice) ==
                           std::string::npos;
                }))
                ++dismissed;
        }
        return dismissed;
    }
};

// An installation may bring a library beside the program; a user's first start takes a copy of it into the
// user's data folder, whose changes stay the user's (the one beside the program is never written) and are
// there again at the next start. Before it brought one, a start that added nothing to the library, ended with
// File, Exit, left no library file in the data folder (an empty one was made at the start).
TEST_F(FirstStartEndToEnd, AUsersFirstStartCopiesTheLibraryBesideTheProgramAndKeepsTheUsersChanges)
{
    start();
    ASSERT_TRUE(within(20s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());
    // File, Exit, the menu's last entry; the new show asks whether to close it: yes.
    ASSERT_TRUE(clickMenu(kFileTitle));
    ASSERT_TRUE(key("Up Return"));
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; })) << "no question";
    ASSERT_TRUE(focusedKey("Return"));
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    program.reset();
    ASSERT_FALSE(fs::exists(userLibrary())) << "a library nothing was added to was made";
    ASSERT_TRUE(fs::is_directory(fs::path(userLibrary()).parent_path()));
    for (const auto &entry : fs::directory_iterator(fs::path(userLibrary()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(KestraneDocumentClass::kLibraryFileName),
                  std::string::npos)
            << entry.path();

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

// The Fixture Library view edits the user's library, not the show: a manufacturer typed into a type's Manuf.
// cell is written to the library's file as soon as the cell takes it, is there after the program ends (a
// show's saving plays no part), and the next start shows it in the view. Before, only the "Fixture Library"
// dialog and the imports wrote the file: the edit was gone at the next start.
TEST_F(FirstStartEndToEnd, AFieldEditedInTheFixtureLibraryViewIsKeptInTheUsersLibrary)
{
    writeLibrary({"Par 64"});
    start();
    ASSERT_TRUE(within(10s, [&] { return fs::exists(userLibrary()); }));
    ASSERT_EQ(readLibraryManufacturers(userLibrary()), std::vector<std::string>{""});
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openLibraryBeside("Untitled 1", "library-view-edit")) << ReadFile(bootLog());
    ASSERT_TRUE(widenLibrary("Untitled 1"));
    settle();
    ASSERT_LE(DarkPixels(screen(), manufacturerCell()), 5) << "the type has a manufacturer already";

    // A click on the cell opens its editor; the text is typed and Return stores it.
    ASSERT_TRUE(pointer(kManufacturerX, kTypeRowY, "click 1"));
    ASSERT_TRUE(typeChecked("Acme Lighting")) << ReadFile(bootLog());
    ASSERT_TRUE(focusedKey("Return"));
    picture("library-view-edited");
    EXPECT_TRUE(within(20s, [&] {
        return readLibraryManufacturers(userLibrary()) == std::vector<std::string>{"Acme Lighting"};
    })) << "the edit is not in the library's file while the program runs";
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(readLibraryManufacturers(userLibrary()), std::vector<std::string>{"Acme Lighting"});

    // The next start: the view shows the manufacturer, and ending the program keeps it.
    start();
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openLibraryBeside("Untitled 1", "library-view-restarted")) << ReadFile(bootLog());
    ASSERT_TRUE(widenLibrary("Untitled 1"));
    EXPECT_TRUE(within(10s, [] { return DarkPixels(screen(), manufacturerCell()) > 20; }));
    picture("library-view-after-restart");
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(readLibraryManufacturers(userLibrary()), std::vector<std::string>{"Acme Lighting"});
}

// A library file that cannot be read (an empty file, as a full disk or a copy broken on its way leaves it):
// the start says so, and then Setup, Fixture Library..., New... and File, Import, Fixtures... of a text file
// that opens each say that the fixture library is not available, naming its file, before any dialog of a type
// or any reading of the file; nothing is added, and the library's file is never written, through the end.
TEST_F(FirstStartEndToEnd, NewAndImportSayThatALibraryThatCannotBeReadIsNotAvailableAndLeaveItsFile)
{
    fs::create_directories(fs::path(userLibrary()).parent_path());
    WriteFile(userLibrary(), "");
    const std::string text = shows.file("profiles.txt");
    WriteFile(text, "[\r\nName = Profile 1\r\nManuf = Maker 7\r\nCat = Profiles\r\n]\r\n");
    // The start tells of the library before its main window shows.
    launch();
    ASSERT_TRUE(within(60s, [] { return visibleNamed("Kestrane") >= 1; })) << ReadFile(bootLog());
    picture("unreadable-library-start");
    EXPECT_EQ(dismissNotices(), 1);
    ASSERT_NO_FATAL_FAILURE(awaitMainWindow());
    ASSERT_TRUE(within(30s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());
    const std::string told =
        "The fixture library is not available: its file " + userLibrary() + " could not be read";

    // Setup, Fixture Library..., New... (Alt+N once the library has the keyboard).
    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty());
    bool said = false;
    for (int attempt = 0; attempt < 3 && !said; ++attempt)
    {
        focusWindow("Fixture Library");
        ASSERT_TRUE(focusedKey("alt+n"));
        said = within(20s, [&] { return logCount(told) >= 1; });
    }
    ASSERT_TRUE(said) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; }));
    picture("unreadable-library-new");
    EXPECT_FALSE(windowShows("New Fixture Type", 1));
    EXPECT_EQ(dismissNotices(), 1);
    EXPECT_FALSE(windowShows("New Fixture Type", 1));
    ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));

    // File, Import, Fixtures... of the text file.
    ASSERT_TRUE(fileDialog("Down Down Down Right Down", {text})) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return logCount(told) >= 2; })) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; }));
    picture("unreadable-library-import");
    EXPECT_EQ(dismissNotices(), 1);
    EXPECT_EQ(logCount(told), 2) << ReadFile(bootLog());

    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(ReadFile(userLibrary()), "");
    EXPECT_EQ(fs::file_size(userLibrary()), 0u);
}

} // namespace
