// The fixture library's dialogs in the running program on the X server of the test run, driven with xdotool
// as a user drives them: a type copied with the type list's "Create Copy" reaches the user's library file
// (read back after each run) while the dialog is still open, and stays there however the run ends.
// Pictures are left in build/artifacts/ under fixture-copy-*.png.

#include "tests/kscore/document/class/LibraryOnScreen.h"
#include "tests/platform/owl/ServerInput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace library_kept {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

using LibraryKeptEndToEnd = LibraryOnScreen;

// A copy made with Create Copy while Setup, Fixture Library... is open reaches the library's file however the
// run ends: the end asked for (SIGTERM) with the dialog open, the dialog closed by its Close or as another
// client closes it, then File, Exit, the main window closed as another client closes it, or SIGTERM; most
// also after the dialog was moved off the screen and back. A next run ended with the dialog open keeps it
// too.
TEST_F(LibraryKeptEndToEnd, ACopyMadeWithCreateCopyIsInTheLibraryFileHoweverTheRunEnds)
{
    enum class Close
    {
        None,
        Button,
        Server
    };
    enum class End
    {
        Terminate,
        Exit,
        CloseMainWindow
    };
    const struct
    {
        const char *what;
        bool movedAway;
        Close close;
        End end;
        bool nextRun;
    } roads[] = {
        {"SIGTERM with the dialog open", false, Close::None, End::Terminate, true},
        {"SIGTERM with the dialog open, moved off the screen and back", true, Close::None, End::Terminate,
         true},
        {"Close, then File, Exit", false, Close::Button, End::Exit, false},
        {"the dialog moved away and back, closed as another client closes it, then File, Exit", true,
         Close::Server, End::Exit, false},
        {"Close, then the main window closed", false, Close::Button, End::CloseMainWindow, false},
        {"the dialog moved away and back, Close, then the main window closed", true, Close::Button,
         End::CloseMainWindow, false},
        {"Close, then SIGTERM", false, Close::Button, End::Terminate, true},
    };
    writeLibrary({"Alpha"});
    const auto libraryDialog = [&](const std::string &what) {
        const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
        EXPECT_FALSE(library.isEmpty()) << what << "\n" << ReadFile(bootLog());
        return library;
    };
    const auto ended = [&](const std::string &what) {
        const int code = program->Wait();
        program.reset();
        EXPECT_EQ(code, 0) << what << "\n" << ReadFile(runtime.file("err"));
        return code == 0;
    };
    for (const auto &road : roads)
    {
        SCOPED_TRACE(road.what);
        // The user's library made anew from the starting copy beside the program: Alpha alone.
        fs::remove(userLibrary());
        start();
        ASSERT_TRUE(within(20s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
            << ReadFile(bootLog());
        QRect library = libraryDialog(road.what);
        ASSERT_FALSE(library.isEmpty());
        ASSERT_TRUE(groupListsAType(library, 0));
        const QRect first = kLibraryTypeLine.translated(library.topLeft());
        const QRect second = first.translated(0, kLineStep);
        ASSERT_TRUE(clickAt(library, first.center() - library.topLeft()));
        windowsBeforeMenu = visibleWindows();
        ASSERT_TRUE(pointer(first.center().x(), first.center().y(), "click 3"));
        ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; })) << "no menu";
        ASSERT_TRUE(chooseUntilMenusGone("Down Return"));
        ASSERT_TRUE(within(10s, [&] { return DarkPixels(screen(), second) > 20; }))
            << "the copy is not listed";
        if (road.movedAway)
        {
            const QPoint home = library.topLeft();
            ASSERT_EQ(corner(moveWindow("Fixture Library", {3000, 300})), corner(QPoint(3000, 300)));
            ASSERT_TRUE(settle());
            library = moveWindow("Fixture Library", home);
            ASSERT_EQ(corner(library), corner(home));
            ASSERT_TRUE(settle());
        }
        picture("fixture-copy-road-copied");
        if (road.close == Close::Button)
        {
            ASSERT_TRUE(clickAt(library, kLibraryClose));
        }
        else if (road.close == Close::Server)
        {
            const Ran found = run("xdotool search --onlyvisible --name '^Fixture Library'");
            ASSERT_TRUE(found.ok) << found.out;
            ASSERT_TRUE(CloseThroughServer(static_cast<std::uint32_t>(std::stoul(found.out))));
        }
        if (road.close != Close::None)
        {
            ASSERT_TRUE(gone("Fixture Library"));
        }
        switch (road.end)
        {
        case End::Terminate:
            program->Signal(SIGTERM);
            break;
        case End::Exit:
            // File, Exit, the menu's last entry; the new show asks whether to close it: yes.
            ASSERT_TRUE(clickMenu(kFileTitle));
            ASSERT_TRUE(key("Up Return"));
            ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; })) << "no question";
            ASSERT_TRUE(focusedKey("Return"));
            break;
        case End::CloseMainWindow:
            ASSERT_TRUE(CloseThroughServer(static_cast<std::uint32_t>(std::stoul(window))));
            ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") >= 2; })) << "no question";
            ASSERT_TRUE(focusedKey("Return"));
            break;
        }
        ASSERT_TRUE(ended(road.what));
        EXPECT_EQ(readLibrary(userLibrary()), (std::vector<std::string>{"Alpha", "Alpha"}))
            << "the library's file after the run of the copy";

        // The next run, ended with the dialog open, leaves both in the file.
        if (!road.nextRun)
            continue;
        start();
        ASSERT_FALSE(libraryDialog(road.what).isEmpty());
        program->Signal(SIGTERM);
        ASSERT_TRUE(ended(road.what));
        EXPECT_EQ(readLibrary(userLibrary()), (std::vector<std::string>{"Alpha", "Alpha"}))
            << "the library's file after the next run";
    }
}

// Create Copy in either dialog changed the library's file only when the library dialog closed or the program
// ended: a run ended without its shut-down (killed, the machine gone) with the dialog still open lost the
// copy. The copy is in the file while the dialog stays open, and a kill then keeps it.
TEST_F(LibraryKeptEndToEnd, ACopyMadeWithCreateCopyReachesTheLibraryFileWhileItsDialogIsOpen)
{
    const struct
    {
        const char *title;
        int entry;
        QPoint group;
        QPoint type;
    } dialogs[] = {
        {"Fixture Library", kFixtureLibraryEntry, kLibraryGroup, kLibraryTypeLine.center()},
        {"Fixture Pallete", kFixturePalletteEntry, kPaletteGroup, kPaletteType},
    };
    writeLibrary({"Alpha"});
    for (const auto &dialog : dialogs)
    {
        SCOPED_TRACE(dialog.title);
        fs::remove(userLibrary());
        start();
        ASSERT_TRUE(within(20s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
            << ReadFile(bootLog());
        ASSERT_EQ(readLibrary(userLibrary()), std::vector<std::string>{"Alpha"});
        const QRect window = setupCommand(dialog.entry, dialog.title);
        ASSERT_FALSE(window.isEmpty()) << ReadFile(bootLog());
        focusWindow(dialog.title);
        ASSERT_TRUE(clickAt(window, dialog.group));
        ASSERT_TRUE(clickAt(window, dialog.type));
        const QPoint type = window.topLeft() + dialog.type;
        windowsBeforeMenu = visibleWindows();
        ASSERT_TRUE(pointer(type.x(), type.y(), "click 3"));
        ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; })) << "no menu";
        ASSERT_TRUE(chooseUntilMenusGone("Down Return"));
        EXPECT_TRUE(within(20s, [&] {
            return readLibrary(userLibrary()) == std::vector<std::string>{"Alpha", "Alpha"};
        })) << "the copy is not in the library's file while the dialog is open";
        picture("fixture-copy-kept-at-once");
        ASSERT_TRUE(windowShows(dialog.title, 1));
        program->Signal(SIGKILL);
        program->Wait();
        program.reset();
        EXPECT_EQ(readLibrary(userLibrary()), (std::vector<std::string>{"Alpha", "Alpha"}))
            << "the library's file after the run was killed";
    }
}

} // namespace library_kept
