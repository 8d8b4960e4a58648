// The windows opened for one of two shows in the running program on the X server of the test run, driven
// with xdotool as a user drives them (kestrane a.ksshow b.ksshow, the shows' windows tiled side by side):
// the Run Show panel, the Palletes sheet, the Fixture Pallete and the Event Sources window each close when
// File, Close closes their show, which the program then lets go of, and the command opens them for the show
// it is chosen in; the Run Show panel, the Palletes and the Event Sources are out of sight while the other
// show is in front; Window, Close All asks each show in turn, a Cancel ending it with every window left, and
// closes a show's views only with the show; Return in an Event Sources period field takes the period and
// presses none of the rows' buttons. Pictures are left in build/artifacts/ under show-windows-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "kscore/engine/IStepSource.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IContainer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace show_windows {
using namespace std::chrono_literals;
using namespace program_driver;

class ShowWindowsEndToEnd : public TwoShowsOnScreen
{
protected:
    // Window, Run Show for the show in front: one more window named as the main window is.
    bool openRunShow()
    {
        const std::ptrdiff_t named = visibleNamed("Kestrane");
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!choose(kWindowTitle, kRunShowFromTop))
                return false;
            if (within(10s, [&] { return visibleNamed("Kestrane") > named; }))
                return true;
        }
        return false;
    }
    // Setup, Event Sources... for the show in front.
    bool openEventSources() { return !setupCommand(kEventSourcesEntry, "Event Sources").isEmpty(); }
    // Window, Palletes for the show in front.
    bool openPalletes()
    {
        return opensWindow(kWindowTitle, kPalletesFromTop, "Palletes", "show-windows-palletes");
    }
    // Setup, Fixture Pallette for the show in front.
    bool openFixturePallete() { return !setupCommand(kFixturePalletteEntry, "Fixture Pallete").isEmpty(); }
    // The window of the visible Fixture Pallete; empty when none shows.
    static std::string paletteId()
    {
        std::istringstream ids(run("xdotool search --onlyvisible --name '^Fixture Pallete$'").out);
        std::string id;
        ids >> id;
        return id;
    }
    static bool goneWithin(const std::string &title)
    {
        return within(20s, [&] { return visibleNamed(title) == 0; });
    }
};

TEST_F(ShowWindowsEndToEnd, TheRunShowPanelClosesWithItsShowWhichIsLetGo)
{
    startWith({show("a"), show("b")});
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openRunShow()) << ReadFile(bootLog());
    picture("show-windows-run-show");
    // The main window and the panel are named so; File, Close of a asks (one more), then the panel goes too.
    ASSERT_EQ(visibleNamed("Kestrane"), 2);
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(within(20s, [] { return visibleNamed("Kestrane") == 1; })) << "the panel of a stays";
    EXPECT_TRUE(within(20s, [&] { return showsGone() == 1; })) << ReadFile(bootLog());
    picture("show-windows-run-show-closed");

    // a opened again has one panel, its own.
    ASSERT_TRUE(fileDialog(2, show("a")));
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 3; })) << ReadFile(bootLog());
    ASSERT_TRUE(openRunShow()) << ReadFile(bootLog());
    EXPECT_EQ(visibleNamed("Kestrane"), 2);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowWindowsEndToEnd, ThePalletesSheetClosesWithItsShowAndOpensForTheShowItIsChosenIn)
{
    startWith({show("a"), show("b")});
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openPalletes()) << ReadFile(bootLog());
    // Chosen in b, the one sheet is b's: it closes with b, and a stays open.
    ASSERT_TRUE(clickShow(1));
    ASSERT_TRUE(openPalletes()) << ReadFile(bootLog());
    EXPECT_EQ(visibleNamed("Palletes"), 1);
    ASSERT_TRUE(clickShow(1));
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(goneWithin("Palletes")) << "b's sheet stays";
    picture("show-windows-palletes-b-closed");
    // a's own sheet closes with a.
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openPalletes()) << ReadFile(bootLog());
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(goneWithin("Palletes")) << "a's sheet stays";
    EXPECT_TRUE(within(20s, [&] { return showsGone() == 2; })) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowWindowsEndToEnd, TheFixturePalleteAddsToTheShowItIsChosenInAndClosesWithItsShow)
{
    writeLibrary({"Dimmer 2k"});
    startWith({show("a"), show("b")});
    // Opened in a, then chosen in b: the palette adds to b.
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openFixturePallete()) << ReadFile(bootLog());
    const std::string ofA = paletteId();
    ASSERT_FALSE(ofA.empty());
    ASSERT_TRUE(clickShow(1));
    // Chosen in b, a's palette goes and one for b comes.
    ASSERT_TRUE(openFixturePallete()) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] {
        const std::string now = paletteId();
        return !now.empty() && now != ofA;
    }));
    ASSERT_TRUE(addFromPalette(2, 2, "show-windows-fixture-pallete-b")) << ReadFile(bootLog());
    ASSERT_TRUE(saveFront(show("b")));
    EXPECT_EQ(countsIn(show("b")).second, 3);
    // a's palette closes with a, and the show is let go.
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openFixturePallete()) << ReadFile(bootLog());
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(goneWithin("Fixture Pallete")) << "a's palette stays";
    EXPECT_TRUE(within(20s, [&] { return showsGone() == 1; })) << ReadFile(bootLog());
    picture("show-windows-fixture-pallete-a-closed");
    // Asked for again once a's palette has gone with a, the palette adds to b, the show that is left.
    ASSERT_TRUE(addFromPalette(1, 5, "show-windows-fixture-pallete-after-close")) << ReadFile(bootLog());
    ASSERT_TRUE(saveFront(show("b")));
    EXPECT_EQ(countsIn(show("b")).second, 4);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ShowWindowsEndToEnd, TheEventSourcesWindowClosesWithItsShow)
{
    startWith({show("a"), show("b")});
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openEventSources()) << ReadFile(bootLog());
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(goneWithin("Event Sources")) << "a's window stays";
    EXPECT_TRUE(within(20s, [&] { return showsGone() == 1; })) << ReadFile(bootLog());
    // b's own window, opened for b, closes with b.
    ASSERT_TRUE(clickShow(1));
    ASSERT_TRUE(openEventSources()) << ReadFile(bootLog());
    picture("show-windows-event-sources-b");
    ASSERT_TRUE(clickShow(1));
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(goneWithin("Event Sources")) << "b's window stays";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Return in a period field of the Event Sources window takes the period typed and does nothing more, in any
// row: the window has no default and no OK button, and the first row's Running button, which Return pressed,
// stays as it was with the other rows' (its first source went on stepping the sequences it drives). The
// periods come back from the show saved.
TEST_F(ShowWindowsEndToEnd, ReturnInAnEventSourcesPeriodTakesItAndPressesNoRowsButton)
{
    startWith({show("a")});
    const QRect sources = setupCommand(kEventSourcesEntry, "Event Sources");
    ASSERT_FALSE(sources.isEmpty()) << ReadFile(bootLog());
    focusWindow("Event Sources");
    // A new show's five rows, each 2h + 10 pixels from the one above, the first 10 from the top; the period
    // field stands at the right end of its row, h + 8 high, 10 pixels in from the edge.
    const int rowStep = (sources.height() - 10) / 5;
    const int fontHeight = (rowStep - 10) / 2;
    ASSERT_GT(fontHeight, 5) << sources.height();
    // The rows' buttons stand in the left of the window, the sliders and fields right of them.
    const QRect buttons(sources.left(), sources.top(), sources.width() / 5, sources.height());
    struct Case
    {
        int row;
        const char *typed;
    };
    const Case cases[] = {{1, "00:02.500"}, {0, "00:00.250"}, {3, "00:06.000"}};
    for (const Case &c : cases)
    {
        const QPoint field(sources.width() - 25, 10 + c.row * rowStep + (fontHeight + 8) / 2);
        ASSERT_TRUE(clickAt(sources, field)) << c.row;
        ASSERT_TRUE(typeChecked(c.typed)) << "row " << c.row + 1;
        const QImage before = screen().copy(buttons);
        ASSERT_TRUE(focusedKey("Return")) << c.row;
        settle();
        EXPECT_TRUE(screen().copy(buttons) == before) << "Return in row " << c.row + 1 << " pressed a button";
        EXPECT_EQ(visibleNamed("Event Sources"), 1) << c.row;
    }
    picture("show-windows-event-sources-return");
    // Escape still closes the window.
    ASSERT_TRUE(keysUntilGone("Event Sources", "Escape"));
    // Saved and read back: the periods taken. A cue recorded first leaves the show changed, which File,
    // Save (Ctrl+S) asks of a show that has a file.
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(recordCue("show-windows-event-sources-record")) << ReadFile(bootLog());
    ASSERT_TRUE(saveFront(show("a"))) << ReadFile(bootLog());
    std::vector<double> periods;
    readShow(show("a"), [&](KestraneDocument &made) {
        IContainer *steps = made.GetStepSources();
        DWORD count = 0;
        steps->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IPeriodicStepSource> periodic;
            if (SUCCEEDED(steps->GetItemAs(i, IPeriodicStepSource::iid, periodic.putVoid())) && periodic)
                periods.push_back(periodic->GetPeriodAdjuster()->GetDouble());
        }
    });
    // In seconds, as the periods' adjusters hold them; the 6 s typed is the longest, 5 s.
    EXPECT_EQ(periods, (std::vector<double>{0.25, 2.5, 1, 5, 1}));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A show's floating windows (its Run Show panel, its Palletes, its Event Sources) are out of sight while the
// other show is in front, nothing on them telling whose they are, and come back with their show; each is
// still its show's own.
TEST_F(ShowWindowsEndToEnd, AShowsFloatingWindowsHideWhileTheOtherShowIsInFront)
{
    startWith({show("a"), show("b")});
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(openRunShow()) << ReadFile(bootLog());
    ASSERT_TRUE(openPalletes()) << ReadFile(bootLog());
    ASSERT_TRUE(openEventSources()) << ReadFile(bootLog());
    const auto allShown = [] {
        return visibleNamed("Kestrane") == 2 && visibleNamed("Palletes") == 1 &&
               visibleNamed("Event Sources") == 1;
    };
    ASSERT_TRUE(within(20s, allShown));
    picture("show-windows-floating-a");
    ASSERT_TRUE(clickShow(1));
    EXPECT_TRUE(within(20s, [] {
        return visibleNamed("Kestrane") == 1 && visibleNamed("Palletes") == 0 &&
               visibleNamed("Event Sources") == 0;
    })) << "a's windows stay over b";
    picture("show-windows-floating-b-in-front");
    ASSERT_TRUE(clickShow(0));
    EXPECT_TRUE(within(20s, allShown)) << "a's windows are gone for good";
    picture("show-windows-floating-a-back");
    // a's windows close with a.
    ASSERT_TRUE(closeFront("Return")) << ReadFile(bootLog());
    EXPECT_TRUE(goneWithin("Palletes"));
    EXPECT_TRUE(goneWithin("Event Sources"));
    EXPECT_TRUE(within(20s, [] { return visibleNamed("Kestrane") == 1; }));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Window, Close All closed each view's window in turn: a Cancel at one show's question went on to the next
// show's.
TEST_F(ShowWindowsEndToEnd, CloseAllAsksEachShowInTurnAndACancelEndsIt)
{
    startWith({show("a"), show("b")});
    for (int index : {0, 1})
    {
        ASSERT_TRUE(clickShow(index));
        ASSERT_TRUE(recordCue("show-windows-close-all-record"));
    }
    const int windowMenu = menuHeight(kWindowTitle);
    ASSERT_GT(windowMenu, 0);
    // The first show asks whether its changes are saved: Escape cancels, and nothing more is asked or closed.
    const std::vector<std::string> main = namedKestrane();
    ASSERT_TRUE(choose(kWindowTitle, kCloseAllFromTop));
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") == 2; })) << ReadFile(bootLog());
    picture("show-windows-close-all-question");
    ASSERT_TRUE(answer(main, "Escape"));
    settle();
    picture("show-windows-close-all-cancelled");
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "another show asked after the Cancel";
    EXPECT_EQ(showsClosed(), 0);
    EXPECT_EQ(menuHeight(kWindowTitle), windowMenu) << "a view's window closed";

    // Again, No to each question in turn: both shows close, unsaved.
    ASSERT_TRUE(choose(kWindowTitle, kCloseAllFromTop));
    for (int asked = 1; asked <= 2; ++asked)
    {
        ASSERT_TRUE(answer(main, "n")) << asked;
        ASSERT_TRUE(within(20s, [&] { return showsClosed() == asked; })) << ReadFile(bootLog());
    }
    EXPECT_EQ(cuesIn(show("a")), 0);
    EXPECT_EQ(cuesIn(show("b")), 0);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Window, Close All closed a show's main view without a question while its Tabbed View stayed: the views of
// a show close with the show, once it agreed.
TEST_F(ShowWindowsEndToEnd, CloseAllClosesAShowsViewsOnlyWithTheShow)
{
    startWith({show("a")});
    // Window, Tabbed View: a second view of a, in a window of its own, moved off the main window's menus.
    ASSERT_TRUE(choose(kWindowTitle, kTabbedViewFromTop));
    ASSERT_TRUE(within(20s, [] { return visibleNamed(".*: Tabbed View") == 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(run("xdotool search --onlyvisible --name ': Tabbed View$' windowmove --sync 900 500").ok);
    settle();
    picture("show-windows-two-views");
    const int windowMenu = menuHeight(kWindowTitle);
    ASSERT_GT(windowMenu, 0);

    // No to the question: both views stay.
    const std::vector<std::string> main = namedKestrane();
    ASSERT_TRUE(choose(kWindowTitle, kCloseAllFromTop));
    ASSERT_TRUE(answer(main, "n")) << ReadFile(bootLog());
    settle();
    picture("show-windows-two-views-kept");
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "asked again";
    EXPECT_EQ(menuHeight(kWindowTitle), windowMenu) << "a view's window closed";
    EXPECT_EQ(showsClosed(), 0);

    // Yes: the show closes with both its views.
    ASSERT_TRUE(choose(kWindowTitle, kCloseAllFromTop));
    ASSERT_TRUE(answer(main, "Return")) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return showsClosed() == 1; })) << ReadFile(bootLog());
    EXPECT_LT(menuHeight(kWindowTitle), windowMenu);
    picture("show-windows-all-closed");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace show_windows
