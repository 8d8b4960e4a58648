// Two shows open in the running program on the X server of the test run, driven with xdotool as a user
// drives it (kestrane a.ksshow b.ksshow, the shows' windows tiled side by side): Edit, Undo and Redo act on
// the show in front whichever way it came in front (a click on its window, the Window menu, Ctrl+Tab, a show
// opened or closed), what each show holds read back from the file that File, Save wrote.
// Pictures of each step's screen are left in build/artifacts/ under two-shows-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include <gtest/gtest.h>

#include <string>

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
    ASSERT_TRUE(chooseFromWindowMenu(2));
    ASSERT_TRUE(recordCue("two-shows-b-record"));
    ASSERT_TRUE(chooseFromWindowMenu(1));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    ASSERT_TRUE(frameKey("ctrl+shift+z"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("a"), "two-shows-window-menu-undo"), 1) << ReadFile(bootLog());

    // Ctrl+Tab to b: b's cue of the Window menu's step undone; Ctrl+Tab back to a: a new cue undone.
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("b"), "two-shows-ctrl-tab-b-undo"), 1) << ReadFile(bootLog());
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(recordCue("two-shows-a-record"));
    ASSERT_TRUE(frameKey("ctrl+z"));
    EXPECT_EQ(savedCues(show("a"), "two-shows-ctrl-tab-a-undo"), 2) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace two_shows
