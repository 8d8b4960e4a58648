// Two shows open in the running program on the X server of the test run, driven with xdotool as a user
// drives it (kestrane a.ksshow b.ksshow, the shows' windows tiled side by side): Edit, Undo and Redo act on
// the show in front whichever way it came in front (a click on its window, the Window menu, Ctrl+Tab, a show
// opened or closed), what each show holds read back from the file that File, Save wrote; after File, Close
// of one show and after File, Open refused a damaged file, the show left in front still runs its commands.
// Pictures of each step's screen are left in build/artifacts/ under two-shows-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace two_shows {
using namespace std::chrono_literals;
using namespace program_driver;

class TwoShowsEndToEnd : public TwoShowsOnScreen
{
};

// The show whose view was made last (b) holds its class's current view until another tab is chosen: an
// Undo with the other show in front reached it instead, and the front show's own edits stayed.
TEST_F(TwoShowsEndToEnd, UndoAndRedoActOnTheShowInFrontWhenAClickTheWindowMenuOrCtrlTabBroughtItThere)
{
    startWith({show("a"), show("b")});
    // b came in front as it opened: two cues, one undone.
    ASSERT_TRUE(recordCue("two-shows-b-record"));
    ASSERT_TRUE(recordCue("two-shows-b-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("b"), "two-shows-opened-undo"), 1) << ReadFile(bootLog());

    // a, clicked: two cues, one undone.
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("a"), "two-shows-click-undo"), 1) << ReadFile(bootLog());

    // b, then a from the Window menu: a's new cue undone, done again and undone again.
    ASSERT_TRUE(chooseFromWindowMenu(2, 2));
    ASSERT_TRUE(within(20s, [&] { return inFront(1); }));
    ASSERT_TRUE(recordCue("two-shows-b-record"));
    ASSERT_TRUE(chooseFromWindowMenu(1, 2));
    ASSERT_TRUE(within(20s, [&] { return inFront(0); }));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    ASSERT_TRUE(frameKey("ctrl+shift+z"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("a"), "two-shows-window-menu-undo"), 1) << ReadFile(bootLog());

    // Ctrl+Tab to b: b's cue of the Window menu's step undone; Ctrl+Tab back to a: a new cue undone.
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    ASSERT_TRUE(within(20s, [&] { return inFront(1); }));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("b"), "two-shows-ctrl-tab-b-undo"), 1) << ReadFile(bootLog());
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    ASSERT_TRUE(within(20s, [&] { return inFront(0); }));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("a"), "two-shows-ctrl-tab-a-undo"), 2) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// File, Close of a show cleared its class's current show after the show left in front had been made current:
// that show's commands all went grey, and its Undo reached the closed show's view.
TEST_F(TwoShowsEndToEnd, AShowOpenedAndClosedLeavesTheShowInFrontWithItsCommandsAndItsUndo)
{
    startWith({show("a"), show("b")});
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(recordCue("two-shows-a-record"));

    // File, Open... of c brings it in front: its own cue undone.
    ASSERT_TRUE(fileDialog(2, show("c")));
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 3; })) << ReadFile(bootLog());
    ASSERT_TRUE(recordCue("two-shows-c-record"));
    ASSERT_TRUE(recordCue("two-shows-c-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("c"), "two-shows-opened-c-undo"), 1) << ReadFile(bootLog());

    // File, Close of c: a, in front before it, is in front again and runs its commands: the Commands menu's
    // Record, Show Properties from the File menu, and Undo.
    ASSERT_TRUE(closeShow()) << ReadFile(bootLog());
    ASSERT_TRUE(clickMenu(kCommandsTitle));
    picture("two-shows-commands-after-close");
    ASSERT_TRUE(closeMenus());
    ASSERT_TRUE(recordCue("two-shows-a-after-close"));
    ASSERT_TRUE(recordCue("two-shows-a-after-close"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("a"), "two-shows-closed-undo"), 2) << ReadFile(bootLog());
    EXPECT_TRUE(showPropertiesOpens()) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A show file that File, Open refused was closed as a show is, and cleared its class's current show: the open
// show's own commands went grey until another tab was chosen.
TEST_F(TwoShowsEndToEnd, AFileOpenRefusedLeavesTheShowInFrontWithItsCommands)
{
    const std::string damaged = shows.file("damaged.ksshow");
    std::ofstream(damaged, std::ios::binary) << std::string(3000, 'x');
    startWith({show("a"), show("b")});
    const std::vector<std::string> main = namedKestrane();
    ASSERT_TRUE(fileDialog(2, damaged));
    // The refusal is told in a box named as the main window is.
    const bool told = within(30s, [] { return visibleNamed("Kestrane") >= 2; });
    picture("two-shows-refused-file");
    ASSERT_TRUE(told) << ReadFile(bootLog());
    ASSERT_TRUE(answer(main, "Return"));

    EXPECT_TRUE(showPropertiesOpens()) << ReadFile(bootLog());
    EXPECT_TRUE(opensWindow(kWindowTitle, kPalletesFromTop, "Palletes", "two-shows-palletes-after-refusal"))
        << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace two_shows
