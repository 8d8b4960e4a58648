// Print preview closed in the running program while a Macro View is open, driven with xdotool on the X server
// of the test run as a user drives it. A macro is recorded (a wait of a second, named Show|Hold) and shown in
// its Macro View from Tools, Macros; the show's own window is brought forward from the Window menu, its
// Fixtures tab chosen and File, Print Preview opened; the preview's Close button is clicked. Showing the main
// window again once ended the program there (the frame's keys installed anew while its children were being
// shown). The same with a show saved with File, Save As while its Macro View was open and opened again by a
// new start, which brings the Macro View back. Each time the program gets its main window back, opens its
// menus and ends cleanly when asked. The Macro View a saved show brings back shows its macro's steps.
// Pictures of the Macro View, the preview and the main window after it are left in build/artifacts/.

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/KestraneDocument.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IRootDocument.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace macro_view_preview {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

class MacroViewPreviewEndToEnd : public ProgramOnScreen
{
protected:
    // The Fixtures tab's view offers File, Print Preview.
    // The Macro View's class, under which the show remembers where its window stood and whether it was open.
    static constexpr DWORD kMacroViewClass = 0x8000001F;
    // Where the first row of a Macro View's grid starts its text under the caption bar, how much of it a
    // recorded Wait step's text covers, and more dark pixels than an empty row has (none).
    static constexpr int kStepTextWidth = 160;
    static constexpr int kStepTextHeight = 16;
    static constexpr int kStepTextInk = 40;
    // The width of the icon at the left end of a window's caption bar.
    static constexpr int kCaptionIconWidth = 30;
    // No printing system answers the program: its printer is a PDF file, and the preview lays out its pages.
    std::vector<std::string> noPrintingSystem() const
    {
        return {"CUPS_SERVER=" + runtime.file("no-printing-system")};
    }

    // How many shows the program's runs have read whole, as the boot log tells.
    int showsRead() const { return logCount("KestraneDocument::Read, CueManager read"); }
    // Whether the program has ended (a process gone, or one that died and is not yet reaped).
    bool ended() const
    {
        const std::string stat = ReadFile("/proc/" + std::to_string(program->Pid()) + "/stat");
        const std::size_t close = stat.rfind(')');
        return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
    }
    // What a program that ended left: its exit status and what it wrote to its standard error.
    std::string endOfProgram()
    {
        return "exit status " + std::to_string(program->Wait(5s)) + "\n" + ReadFile(runtime.file("err"));
    }

    // Tools, Macros, and the keys that choose an entry of the submenu (Return follows them); whether the
    // window of that title showed. A menu bar still being rebuilt when the click came may have opened
    // nothing: the menu is closed and the entry chosen again.
    bool macroCommand(const std::string &keys, const std::string &title)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kToolsTitle) || !key("Down Right " + keys + " Return"))
                return false;
            if (windowShows(title, 100))
                return true;
            closeMenus();
        }
        return false;
    }
    // The keys to the dialog of that title, given the keyboard first (without a window manager nothing hands
    // a new window the keyboard: the test does, as a window manager would); false when no such dialog shows.
    bool dialogKeys(const std::string &title, const std::string &keys)
    {
        return run("xdotool search --onlyvisible --name '^" + title + "$' windowfocus --sync").ok &&
               focusedKey(keys);
    }
    // The dialog of that title answered with the keys until it has gone: keys a loaded machine delivered
    // before the dialog had the keyboard are sent again.
    bool answerDialog(const std::string &title, const std::string &keys)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!windowShows(title, 1))
                return true;
            dialogKeys(title, keys);
            if (within(10s, [&] { return !windowShows(title, 1); }))
                return true;
        }
        return false;
    }
    // The caption bar of the active window inside the frame: the first band of the caption's blue, from its
    // left end to the frame's right edge; empty when none shows.
    QRect activeChildCaption(const QImage &shot) const
    {
        const QRect frame = frameRect();
        const auto blue = [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 40 && qBlue(pixel) > 150; };
        for (int y = frame.top(); y < frame.top() + 120; ++y)
        {
            int left = -1;
            int count = 0;
            for (int x = frame.left(); x <= frame.right(); ++x)
                if (blue(shot.pixel(x, y)))
                {
                    left = left < 0 ? x : left;
                    ++count;
                }
            if (count < 100)
                continue;
            // Down the caption past its icon, at its left end.
            const int x = left + kCaptionIconWidth;
            int bottom = y;
            while (bottom + 1 < shot.height() && blue(shot.pixel(x, bottom + 1)))
                ++bottom;
            return QRect(QPoint(left, y), QPoint(frame.right(), bottom));
        }
        return {};
    }
    // A macro recorded as a user records one: Start Recording, a Wait of a second (the dialog's own), Stop,
    // and the new macro named Show|Hold in the New Macro dialog, pictured under the name given.
    void recordMacro(const std::string &pictureName)
    {
        ASSERT_TRUE(startRecording()) << ReadFile(bootLog());
        ASSERT_TRUE(macroCommand("Down Down Down Down Down", "Wait")) << ReadFile(bootLog());
        ASSERT_TRUE(answerDialog("Wait", "Return"));
        ASSERT_TRUE(macroCommand("", "New Macro")) << ReadFile(bootLog());
        ASSERT_TRUE(dialogKeys("New Macro", "ctrl+a"));
        ASSERT_TRUE(type("Show"));
        ASSERT_TRUE(focusedKey("Tab"));
        ASSERT_TRUE(type("Hold"));
        picture(pictureName);
        ASSERT_TRUE(answerDialog("New Macro", "Return"));
    }
    // Tools, Macros, Macro View... (the last entry, one up from the first): the show's one macro in a view of
    // its own, filling the frame as the show's window did: a white grid where there was none.
    void openMacroView(const std::string &pictureName)
    {
        const QRect frame = frameRect();
        const QImage before = screen();
        ASSERT_TRUE(clickMenu(kToolsTitle));
        ASSERT_TRUE(key("Down Right Up Return"));
        const auto turnedWhite = [&] {
            const QImage now = screen();
            int count = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                for (int x = frame.left(); x <= frame.right(); ++x)
                    count += (now.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF &&
                                     (before.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF
                                 ? 1
                                 : 0;
            return count;
        };
        ASSERT_TRUE(within(20s, [&] { return turnedWhite() > 50000; })) << "no Macro View";
        picture(pictureName);
    }
    // The show's own window (the Window menu's first window entry, two up from its foot) brought forward,
    // its Fixtures tab chosen, File, Print Preview (five up from the menu's foot) and the preview's Close
    // button clicked: the program shows its main window again and still answers.
    void previewAndClose(const std::string &pictureName)
    {
        bool previewed = false;
        for (int attempt = 0; attempt < 3 && !previewed; ++attempt)
        {
            ASSERT_TRUE(clickMenu(kWindowTitle));
            if (attempt == 0)
                picture(pictureName + "-window-menu");
            ASSERT_TRUE(key("Up Up Return"));
            ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
            ASSERT_TRUE(clickMenu(kFileTitle));
            ASSERT_TRUE(key("Up Up Up Up Up Return"));
            previewed = windowShows("Print Preview", 100);
            if (!previewed)
                closeMenus();
        }
        ASSERT_TRUE(previewed) << ReadFile(bootLog());
        picture(pictureName + "-preview");
        // The main window hides behind the preview.
        ASSERT_TRUE(within(20s, [&] {
            const std::vector<std::string> shown = visibleIds();
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        }));
        const QRect preview = windowRect("Print Preview");
        ASSERT_TRUE(run("xdotool mousemove " + std::to_string(preview.left() + 379) + " " +
                        std::to_string(preview.top() + 15) + " click 1")
                        .ok);
        const auto mainWindowBack = [&] {
            const std::vector<std::string> shown = visibleIds();
            return !windowShows("Print Preview", 1) &&
                   std::find(shown.begin(), shown.end(), window) != shown.end();
        };
        ASSERT_TRUE(within(30s, [&] { return ended() || mainWindowBack(); }));
        ASSERT_FALSE(ended()) << "the program ended as the preview closed: " << endOfProgram();
        settle();
        picture(pictureName + "-after-preview");
        ASSERT_FALSE(ended()) << "the program ended after the preview closed: " << endOfProgram();
        // It answers: its Window menu opens and closes.
        ASSERT_TRUE(clickMenu(kWindowTitle));
        ASSERT_TRUE(closeMenus());
    }
};

TEST_F(MacroViewPreviewEndToEnd, APreviewClosedWithAMacroViewOpenGivesTheMainWindowBack)
{
    const std::string path = shows.file("lights.ksshow");
    writeShow(path, 4, true, {});
    start({path}, noPrintingSystem());
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    ASSERT_NO_FATAL_FAILURE(recordMacro("macro-view-preview-new-macro"));
    ASSERT_NO_FATAL_FAILURE(openMacroView("macro-view-preview-macro-view"));
    ASSERT_NO_FATAL_FAILURE(previewAndClose("macro-view-preview"));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(MacroViewPreviewEndToEnd, APreviewClosedInAShowSavedWithItsMacroViewOpenGivesTheMainWindowBack)
{
    const std::string path = shows.file("lights.ksshow");
    const std::string saved = shows.file("with macro view.ksshow");
    writeShow(path, 4, true, {});
    start({path}, noPrintingSystem());
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    ASSERT_NO_FATAL_FAILURE(recordMacro("macro-view-saved-new-macro"));
    ASSERT_NO_FATAL_FAILURE(openMacroView("macro-view-saved-macro-view"));
    // File, Save As... (five up from the menu's foot) while the Macro View is the active window.
    fileDialogPicture = "macro-view-saved-save-as";
    ASSERT_TRUE(fileDialog("Up Up Up Up Up", {saved})) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return fs::exists(saved) && fs::file_size(saved) > 0; }))
        << ReadFile(bootLog());
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    // The file holds the macro and remembers its Macro View as open.
    readShow(saved, [](KestraneDocument &show) {
        COMPtr<IContainer> macros;
        if (COMPtr<IRootDocument> root = QueryAs<IRootDocument>(show.GetRootDocument()))
            root->GetMacros(macros.put());
        DWORD count = 0;
        ASSERT_TRUE(macros);
        macros->GetCount(&count);
        EXPECT_EQ(count, 1u);
        COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(show.GetRootDocument());
        ASSERT_TRUE(positions);
        // Its entry is keyed by the view's number among the show's views, whichever the program gave it.
        bool open = false;
        for (DWORD number = 0; number < 64; ++number)
        {
            WindowPositionEntry entry;
            if (positions->GetPosition(kMacroViewClass, number, &entry) == S_OK)
                open = open || (entry.flags & WindowPositionEntry::kOpen) != 0;
        }
        EXPECT_TRUE(open) << "the Macro View is not remembered as open";
    });

    // A new start opens the saved show with its Macro View again, once the show is read whole (the first
    // start's log goes first: the new start's is the one waited on).
    fs::remove(bootLog());
    start({saved}, noPrintingSystem());
    ASSERT_TRUE(within(30s, [&] { return showsRead() > 0; })) << ReadFile(bootLog());
    settle();
    picture("macro-view-saved-reopened");
    ASSERT_NO_FATAL_FAILURE(previewAndClose("macro-view-saved"));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(MacroViewPreviewEndToEnd, AShowSavedWithItsMacroViewOpenShowsItsMacroThereWhenOpenedAgain)
{
    const std::string path = shows.file("lights.ksshow");
    const std::string saved = shows.file("macro shown.ksshow");
    writeShow(path, 4, true, {});
    start({path});
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    ASSERT_NO_FATAL_FAILURE(recordMacro("macro-view-shown-new-macro"));
    ASSERT_NO_FATAL_FAILURE(openMacroView("macro-view-shown-macro-view"));
    fileDialogPicture = "macro-view-shown-save-as";
    ASSERT_TRUE(fileDialog("Up Up Up Up Up", {saved})) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return fs::exists(saved) && fs::file_size(saved) > 0; }))
        << ReadFile(bootLog());
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    // A new start opens the show with its Macro View, the active window of the show: the first row of its
    // grid, under its caption, shows the recorded step (a view without a macro shows none).
    fs::remove(bootLog());
    start({saved});
    ASSERT_TRUE(within(30s, [&] { return showsRead() > 0; })) << ReadFile(bootLog());
    QImage shot;
    QRect caption;
    within(20s, [&] {
        shot = screen();
        caption = activeChildCaption(shot);
        return !caption.isEmpty();
    });
    ASSERT_FALSE(caption.isEmpty()) << "no active window in the frame";
    const QRect firstRow(caption.left() + 2, caption.bottom() + 2, kStepTextWidth, kStepTextHeight);
    const auto ink = [](QRgb pixel) { return QColor(pixel).lightness() < 100; };
    const bool shown = within(20s, [&] {
        shot = screen();
        return countPixels(shot, firstRow, ink) > kStepTextInk;
    });
    picture("macro-view-shown-reopened");
    EXPECT_TRUE(shown) << "the reopened Macro View shows no step under its caption at " << caption.left()
                       << ", " << caption.top() << " to " << caption.bottom();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace macro_view_preview
