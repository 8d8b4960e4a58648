#pragma once
// Keys typed in a window of its own that belongs to one of two shows open in the running program, driven with
// xdotool as a user drives it. The live show (opened first) is in front in the main window; the keys go to a
// window of the other show (a Tabbed View frame, its Media Output window), which a test opens. Each key acts
// on the show of the window it is typed in: Go and Load First (F1, Shift+Home) leave the live show's output
// alone and play the other show's cue, as its output shows once it is made live; Record and Undo (Ctrl+R,
// Ctrl+Z) change the other show alone and Save (Ctrl+S) writes its file alone, as the files read back tell;
// its macro's shortcut (Ctrl+Shift+L) plays its own macro of that name, never the live show's.

#include "tests/kscore/document/class/ShowMacros.h"
#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include <filesystem>
#include <functional>
#include <string>

namespace program_driver {

class ShowWindowKeysOnScreen : public TwoShowsOnScreen
{
protected:
    // DMX 1 after each cue: the live show's Q1, Q2 and Q3, the other show's Q1, and the other show's macro
    // named Look (the live show's Look blacks it out).
    static constexpr int kLiveFirst = 255;
    static constexpr int kLiveSecond = 50;
    static constexpr int kLiveThird = 120;
    static constexpr int kOtherFirst = 200;
    static constexpr int kOtherLook = 77;

    // Keys to the window whose title matches, given the keyboard first: a dialog that closed handed it to the
    // main window.
    bool keysIn(const std::string &title, const std::string &keys)
    {
        if (!run("xdotool search --onlyvisible --name '" + title + "' windowfocus --sync").ok)
            return false;
        settle();
        return focusedKey(keys);
    }

    // Ctrl+R typed in the window and the Record dialog's OK: false when the dialog never came, or stayed.
    bool recordIn(const std::string &title, const std::string &pictureName)
    {
        bool shown = false;
        for (int attempt = 0; attempt < 2 && !shown; ++attempt)
        {
            if (!keysIn(title, "ctrl+r"))
                return false;
            shown = windowShows("Record", 100);
        }
        if (!shown)
        {
            picture(pictureName + "-no-record-dialog");
            return false;
        }
        return keysUntilGone("Record", "Return");
    }

    // The live show (its three cues played to the second) and the other show open, the other show's window
    // opened by open with the other show in front (open answers the window's title as xdotool matches it,
    // empty when it did not open), the live show in front again. The window's title; empty when a step
    // failed.
    std::string startWithTheOthersWindow(const std::function<std::string()> &open,
                                         const std::string &pictureName)
    {
        writeShowOfCues(
            live(), 1, true, {{kLiveFirst}, {kLiveSecond}, {kLiveThird}},
            [](KestraneDocument &show) { addLookMacro(show.GetRootDocument(), MacroSteps::Blackout); });
        writeShowOfCues(other(), 1, true, {{kOtherFirst}}, [](KestraneDocument &show) {
            addLookMacro(show.GetRootDocument(), MacroSteps::SetTo77);
        });
        startWith({live(), other()});
        if (HasFatalFailure() || !clickShow(0) || !frameKey("shift+Home") || !frameKey("F1") ||
            !frameKey("F1") || awaitDmxLevel(output, kLiveSecond, 10s) != kLiveSecond || !clickShow(1))
            return {};
        const std::string title = open();
        if (title.empty() || !clickShow(0))
            return {};
        picture(pictureName + "-opened");
        return title;
    }
    std::string live() const { return shows.file("live.ksshow"); }
    std::string other() const { return shows.file("other.ksshow"); }

    // Every key typed in the other show's window that startWithTheOthersWindow opened.
    void keysActOnTheShowOfTheirWindow(const std::function<std::string()> &open,
                                       const std::string &pictureName)
    {
        namespace fs = std::filesystem;
        const std::string title = startWithTheOthersWindow(open, pictureName);
        ASSERT_FALSE(title.empty()) << ReadFile(bootLog());

        // Go, Load First and Go: the live show in front plays neither its next cue nor its first.
        ASSERT_TRUE(keysIn(title, "F1") && keysIn(title, "shift+Home") && keysIn(title, "F1"));
        EXPECT_EQ(levelHeld(kLiveSecond, 2s), kLiveSecond) << "the keys played a cue of the live show";

        // A cue recorded in the live show from the main window leaves it unsaved; two recorded in the window
        // and one undone there, then Save typed there: the other show's file is written, the live show's not.
        ASSERT_TRUE(recordCue(pictureName + "-live-record"));
        const auto liveWritten = fs::last_write_time(live());
        const auto otherWritten = fs::last_write_time(other());
        ASSERT_TRUE(recordIn(title, pictureName) && recordIn(title, pictureName));
        ASSERT_TRUE(keysIn(title, "ctrl+z"));
        ASSERT_TRUE(keysIn(title, "ctrl+s"));
        EXPECT_TRUE(within(20s, [&] { return fs::last_write_time(other()) != otherWritten; }))
            << "Save typed in the window did not save its show";
        settle();
        picture(pictureName + "-saved");
        EXPECT_EQ(fs::last_write_time(live()), liveWritten) << "Save typed in the window saved the live show";
        EXPECT_EQ(cuesIn(other()), 2) << "its first cue and one of the two recorded in the window";
        // The live show, saved from the main window, has its three cues and the one recorded there alone.
        EXPECT_EQ(savedCues(live(), pictureName + "-live-saved"), 4);

        // The other show made live shows the cue that Go in its window played.
        ASSERT_TRUE(clickShow(1));
        ASSERT_TRUE(makeLive());
        EXPECT_EQ(awaitDmxLevel(output, kOtherFirst, 10s), kOtherFirst)
            << "Go in the window played no cue of its show";
        // With the first show in front again, the shortcut of the macros named Look typed in the window plays
        // the other show's own (Set To 77), never the first show's (Blackout).
        ASSERT_TRUE(clickShow(0));
        ASSERT_TRUE(keysIn(title, "ctrl+shift+l"));
        EXPECT_EQ(awaitDmxLevel(output, kOtherLook, 10s), kOtherLook)
            << "the shortcut played no macro of its show";
        picture(pictureName + "-macro");
        program->Signal(SIGTERM);
        EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    }
};

} // namespace program_driver
