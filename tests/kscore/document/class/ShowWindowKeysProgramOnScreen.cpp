// Keys typed in a show's Tabbed View frame in the running program, with another show in front in the main
// window, on the X server of the test run: each acts on the show whose frame it is typed in, on its Design
// View tab and on its Patch tab alike (see ShowWindowKeysOnScreen.h), and the frame chosen from the Window
// menu comes in front and takes the keys typed next. Pictures are left in build/artifacts/ under
// show-window-keys-*.png.

#include "tests/kscore/document/class/ShowWindowKeysOnScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace show_window_keys {
using namespace std::chrono_literals;
using namespace program_driver;

class ShowWindowKeysProgramOnScreen : public ShowWindowKeysOnScreen
{
protected:
    // The frame of the Tabbed View stands right of the main frame, over the screen's height. The "New tab"
    // page offers the show's views by class, 70 pixels apart from 90 pixels under the page's top, which is
    // the tab strip's height down the frame; Design View is the third, Patch the fourth.
    static constexpr int kDesignViewLink = 2;
    static constexpr int kPatchLink = 3;
    static constexpr int kLinkX = 110;
    // The colour of the page's links.
    static constexpr QRgb kNewTabLinkColour = 0xFF9696FF;

    static int linkY(int link) { return 20 + 90 + link * 70 + 12; }

    // Window, Tabbed View of the show in front, its frame set beside the main frame, and the link of the
    // "New tab" page clicked: a tab of that view shows in the frame (the page's links have gone). The frame's
    // title as xdotool matches it; empty when a step failed.
    std::string openTabbedView(int link, const std::string &pictureName)
    {
        const std::string title = ".*: Tabbed View$";
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        {
            if (!choose(kWindowTitle, kTabbedViewFromTop))
                return {};
            shown = within(20s, [] { return visibleNamed(".*: Tabbed View") == 1; });
        }
        if (!shown)
        {
            picture(pictureName + "-tabbed-view-unshown");
            return {};
        }
        run("xdotool search --onlyvisible --name 'Tabbed View$' windowmove --sync " + std::to_string(kSideX) +
            " 0 windowsize --sync " + std::to_string(kSideWidth) + " " + std::to_string(kSideHeight));
        if (!within(10s, [&] { return windowRect(title) == side(); }))
            return {};
        settle();
        picture(pictureName + "-new-tab");
        // The page's link is gone once the tab of its view shows in its place.
        const QRect linkArea(kSideX + kLinkX - 30, linkY(link) - 8, 60, 16);
        const auto pageShows = [&] {
            return countPixels(screen(), linkArea, [](QRgb pixel) { return pixel == kNewTabLinkColour; }) > 0;
        };
        for (int attempt = 0; attempt < 3 && pageShows(); ++attempt)
        {
            if (!pointer(kSideX + kLinkX, linkY(link), "click 1"))
                return {};
            within(10s, [&] { return !pageShows(); });
        }
        if (pageShows())
        {
            picture(pictureName + "-tab-unopened");
            return {};
        }
        picture(pictureName + "-tab");
        return title;
    }

    // A click in the middle of the frame, which has the keyboard then; false when it did not take it.
    bool clickInFrame(const QRect &frame)
    {
        return pointer(frame.center().x(), frame.center().y(), "click 1") && within(10s, [] {
                   return run("xdotool getwindowfocus getwindowname").out.find(": Tabbed View") !=
                          std::string::npos;
               });
    }
};

TEST_F(ShowWindowKeysProgramOnScreen, KeysTypedInAShowsTabbedViewOnItsDesignViewActOnThatShow)
{
    keysActOnTheShowOfTheirWindow([&] { return openTabbedView(kDesignViewLink, "show-window-keys-design"); },
                                  "show-window-keys-design");
}

TEST_F(ShowWindowKeysProgramOnScreen, KeysTypedInAShowsTabbedViewOnItsPatchActOnThatShow)
{
    keysActOnTheShowOfTheirWindow([&] { return openTabbedView(kPatchLink, "show-window-keys-patch"); },
                                  "show-window-keys-patch");
}

// The Window menu lists the frame under its show; chosen there, it comes in front, and the keys typed next
// act on its show: Load First and Go play the other show's cue, not the live show's in front in the main
// window.
TEST_F(ShowWindowKeysProgramOnScreen, AShowsTabbedViewChosenFromTheWindowMenuComesInFrontWithItsShowsKeys)
{
    const std::string title = startWithTheOthersWindow(
        [&] { return openTabbedView(kDesignViewLink, "show-window-keys-menu"); }, "show-window-keys-menu");
    ASSERT_FALSE(title.empty()) << ReadFile(bootLog());
    // The three windows at the menu's foot in the order they were opened: the frame is the third.
    ASSERT_TRUE(chooseFromWindowMenu(3, 3));
    ASSERT_TRUE(within(10s, [&] {
        return run("xdotool getwindowfocus getwindowname").out.find(": Tabbed View") != std::string::npos;
    })) << "the frame did not come in front";
    ASSERT_TRUE(focusedKey("shift+Home") && focusedKey("F1"));
    EXPECT_EQ(levelHeld(kLiveSecond, 2s), kLiveSecond) << "the keys played a cue of the live show";
    ASSERT_TRUE(clickShow(1));
    ASSERT_TRUE(makeLive());
    EXPECT_EQ(awaitDmxLevel(output, kOtherFirst, 10s), kOtherFirst)
        << "the keys played no cue of the frame's show";
    picture("show-window-keys-menu-chosen");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// The main window's menu opened and closed again, by a second click on its title and by Escape, right after
// a click in the frame had given the frame the keyboard: the main window comes in front meanwhile and its
// menu bar is rebuilt for the show in front there. Round after round the program runs on, and then ends as
// asked.
TEST_F(ShowWindowKeysProgramOnScreen,
       TheMainWindowsMenuOpenedRightAfterAShowsFrameHadTheKeyboardLeavesTheProgramRunning)
{
    constexpr int kRounds = 6;
    const std::string title =
        startWithTheOthersWindow([&] { return openTabbedView(kDesignViewLink, "show-window-keys-rounds"); },
                                 "show-window-keys-rounds");
    ASSERT_FALSE(title.empty()) << ReadFile(bootLog());
    const QRect frame = windowRect(title);
    const std::string editTitle = "xdotool mousemove " + std::to_string(geometry["X"] + kEditTitle) + " " +
                                  std::to_string(geometry["Y"] + 10) + " click 1";
    for (int round = 0; round < kRounds; ++round)
    {
        ASSERT_TRUE(clickInFrame(frame)) << "round " << round << ": the frame did not take the keyboard";
        ASSERT_TRUE(run(editTitle).ok && run(editTitle).ok && focusedKey("Escape"));
        ASSERT_EQ(program->Wait(10ms), -1) << "round " << round << "\n" << ReadFile(runtime.file("err"));
    }
    picture("show-window-keys-rounds-done");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A step recorded in each show, the other show's in its frame last, and the frame clicked last: Edit, Undo
// chosen from the main window's menu undoes the step of the show in front there, and the frame's show keeps
// its step, as their files read back tell.
TEST_F(ShowWindowKeysProgramOnScreen, UndoChosenFromTheMainWindowsMenuActsOnTheShowInFrontThere)
{
    // Undo is the Edit menu's first entry.
    constexpr int kUndoFromTop = 11;
    const std::string title = startWithTheOthersWindow(
        [&] { return openTabbedView(kDesignViewLink, "show-window-keys-undo"); }, "show-window-keys-undo");
    ASSERT_FALSE(title.empty()) << ReadFile(bootLog());
    ASSERT_TRUE(recordCue("show-window-keys-undo-live-record"));
    ASSERT_TRUE(recordIn(title, "show-window-keys-undo"));
    ASSERT_TRUE(clickInFrame(windowRect(title))) << "the frame did not take the keyboard";

    const OpenMenu edit = openMenu(kEditTitle);
    ASSERT_FALSE(edit.id.empty());
    picture("show-window-keys-undo-edit-menu");
    ASSERT_TRUE(chooseAt(edit, kUndoFromTop));

    // The live show, in front in the main window, is back to its three cues; the frame's show keeps its first
    // and the one recorded in the frame.
    EXPECT_EQ(savedCues(live(), "show-window-keys-undo-live-saved"), 3);
    ASSERT_TRUE(keysIn(title, "ctrl+s"));
    EXPECT_TRUE(within(20s, [&] { return cuesIn(other()) == 2; }))
        << "the frame's show holds " << cuesIn(other());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace show_window_keys
