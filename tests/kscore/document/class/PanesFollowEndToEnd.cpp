// Windows that show what changed at once, in the running program on the X server of the test run, driven
// with xdotool as a user drives it: the Fixture Library dialog, and the Fixture Library view beside it, list
// a type under the name its "Edit Light" sheet gave it as soon as a click on the sheet's OK closes it.
// Pictures are left in build/artifacts/ under panes-follow-*.png.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/LightingEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace panes_follow {
using namespace std::chrono_literals;
using namespace program_driver;

class PanesFollowEndToEnd : public LibraryOnScreen
{
protected:
    // Places in the show's window filling a 1280 x 900 frame, from the main window's top left corner: the
    // tabs of the Design View, the Lighting Plan and the Explorer; a point of the explorer's tree below its
    // folders and the sequence view's "Props" button; the light's symbol at the plan's origin and the X field
    // of the plan's Properties pane.
    static constexpr QPoint kDesignTab{40, 54};
    static constexpr QPoint kPlanTab{248, 54};
    static constexpr QPoint kExplorerTab{390, 54};
    static constexpr QPoint kExplorerTree{60, 400};
    static constexpr QPoint kPropsButton{542, 75};
    static constexpr QPoint kLightSymbol{505, 469};
    static constexpr QPoint kPaneX{1110, 192};
    // The X field and OK of the Fixture Properties sheet, from its top left corner. Named apart from the Edit
    // Light sheet's OK (LibraryOnScreen's kSheetOk): under that name this sheet's OK hid the other's, and a
    // click meant for the Edit Light sheet's OK landed beside it.
    static constexpr QPoint kPropertiesSheetX{160, 60};
    static constexpr QPoint kPropertiesSheetOk{237, 317};

    // How far a line's text reaches, in pixels from the line's left: the rightmost column with a pixel of the
    // text's middle rows unlike its row's far right end (the list's background, or its selection bar, whose
    // shade runs down the line); the rows of the line's edges, where a focus frame runs, are left out. 0 for
    // an empty line.
    static int textReach(const QImage &image, const QRect &line)
    {
        for (int x = line.right(); x >= line.left(); --x)
            for (int y = line.center().y() - 3; y <= line.center().y() + 3; ++y)
                if (image.pixel(x, y) != image.pixel(line.right(), y))
                    return x - line.left() + 1;
        return 0;
    }
};

// The sheet opened by a double click on the type in Setup, Fixture Library... never heard a click on its OK,
// and the Fixture Library view kept the type's old name until it was shown again.
TEST_F(PanesFollowEndToEnd, TheFixtureLibraryAndTheLibraryViewListATypeUnderTheNameEditLightGaveIt)
{
    writeLibrary({"Dim"});
    start();
    ASSERT_TRUE(enlargeShow());
    // The Fixture Library view in a Tabbed View beside the main frame: its first row shows the type.
    ASSERT_TRUE(openLibraryBeside("Untitled 1", "panes-follow-view")) << ReadFile(bootLog());
    const int viewShortReach = textReach(screen(), typeCell());
    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
    ASSERT_TRUE(groupListsAType(library, 0));
    const QRect typeLine = kLibraryTypeLine.translated(library.topLeft());
    // The type chosen with a click, as the double click below leaves it.
    ASSERT_TRUE(clickAt(library, typeLine.center() - library.topLeft()));
    // "Dim" fills a small part of the line; the name given below reaches past the line's middle.
    constexpr int kLongReach = 120;
    const int shortReach = textReach(screen(), typeLine);
    picture("panes-follow-library-before");
    ASSERT_GT(shortReach, 0) << "the type list shows no type";
    ASSERT_LT(shortReach, kLongReach / 2);
    ASSERT_GT(viewShortReach, 0) << "the library view shows no type";
    ASSERT_LT(viewShortReach, kLongReach / 2);

    // A double click on the type opens its "Edit Light" sheet; a longer name is typed and OK closes it. The
    // double click is sent once: a second one sent while a loaded program is still making the first one's
    // sheet would open another sheet after the first closes.
    ASSERT_TRUE(doubleClickAt(typeLine.left() + 10, typeLine.center().y()));
    const QRect sheet = settled("Edit Light");
    ASSERT_FALSE(sheet.isEmpty()) << ReadFile(bootLog());
    focusWindow("Edit Light");
    ASSERT_TRUE(clickAt(sheet, kSheetName));
    ASSERT_TRUE(typeChecked("Wide Flood Light Two Thousand"));
    picture("panes-follow-library-renamed-in-sheet");
    ASSERT_TRUE(clickAt(sheet, kSheetOk));
    const bool closed = gone("Edit Light");
    if (!closed)
        picture("panes-follow-library-sheet-stays");
    ASSERT_TRUE(closed) << "an Edit Light sheet stays after OK";

    // The line, chosen as before, shows the long name: an emptied list or the old name reach short of it.
    const bool shown = within(10s, [&] { return textReach(screen(), typeLine) > kLongReach; });
    picture("panes-follow-library-after-edit");
    EXPECT_TRUE(shown) << "the type list keeps the old name: its line's text reaches "
                       << textReach(screen(), typeLine) << " pixels";
    // The view beside shows it too, without being shown again.
    const bool followed = within(10s, [&] { return textReach(screen(), typeCell()) > kLongReach; });
    picture("panes-follow-view-after-edit");
    EXPECT_TRUE(followed) << "the library view keeps the old name: its row's text reaches "
                          << textReach(screen(), typeCell()) << " pixels";
    ASSERT_TRUE(clickAt(library, kLibraryClose));
    ASSERT_TRUE(gone("Fixture Library"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

// The "Props" window of the sequence view in the Explorer tab hides when the Design View tab is chosen and
// comes back with the Explorer tab.
TEST_F(PanesFollowEndToEnd, TheSequencePropsWindowGoesWithTheExplorerTab)
{
    const std::string path = shows.file("sequence.ksshow");
    writeShow(path, 2, true, {}, [](KestraneDocument &show) {
        LightingEngine &engine = *show.GetLightingEngine();
        COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
        engine.Containers().Append(EngineContainers::kEffects, chase.get());
    });
    start({path});
    ASSERT_TRUE(enlargeShow());
    // The Explorer tab, its tree given the keyboard, and the sequence (the Effects folder's first item).
    ASSERT_TRUE(click(kExplorerTab.x(), kExplorerTab.y()));
    ASSERT_TRUE(click(kExplorerTree.x(), kExplorerTree.y()));
    ASSERT_TRUE(run("xdotool windowfocus --sync " + window).ok);
    ASSERT_TRUE(focusedKey("Home Down Down Down Down Right Down"));
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(click(kPropsButton.x(), kPropsButton.y()));
        shown = windowShows("Sequence Properties", 100);
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    picture("panes-follow-sequence-props");
    ASSERT_TRUE(click(kDesignTab.x(), kDesignTab.y()));
    const bool hidden = within(10s, [] { return !windowShows("Sequence Properties", 1); });
    picture("panes-follow-sequence-props-design-view");
    EXPECT_TRUE(hidden) << "the Props window stays over the Design View";
    ASSERT_TRUE(click(kExplorerTab.x(), kExplorerTab.y()));
    EXPECT_TRUE(windowShows("Sequence Properties", 100)) << "the Props window is gone for good";
    picture("panes-follow-sequence-props-back");
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

// The plan's Properties pane shows the X a light's Fixture Properties sheet gave it as the sheet closes.
TEST_F(PanesFollowEndToEnd, ThePlansPropertiesPaneShowsWhereTheFixturePropertiesPutTheLight)
{
    const std::string path = shows.file("plan.ksshow");
    writeShow(path, 1, true, {});
    start({path});
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(click(kPlanTab.x(), kPlanTab.y()));
    settle();
    // The light's symbol at the plan's origin chosen: the pane shows its X.
    ASSERT_TRUE(click(kLightSymbol.x(), kLightSymbol.y()));
    settle();
    picture("panes-follow-plan-selected");
    ASSERT_TRUE(click(kPaneX.x(), kPaneX.y()));
    ASSERT_TRUE(fieldHolds("0.000"));
    // Its menu's last entry, Fixture Properties: a new X typed into the sheet's X field, OK.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(rightClick(kLightSymbol.x(), kLightSymbol.y()));
        ASSERT_TRUE(key("Up Return"));
        shown = windowShows("Fixture Properties", 100);
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    focusWindow("Fixture Properties");
    const QRect sheet = settled("Fixture Properties");
    picture("panes-follow-plan-sheet-shown");
    ASSERT_TRUE(clickAt(sheet, kPropertiesSheetX));
    ASSERT_TRUE(typeChecked("2.5"));
    picture("panes-follow-plan-sheet");
    ASSERT_TRUE(clickAt(sheet, kPropertiesSheetOk));
    ASSERT_TRUE(gone("Fixture Properties"));
    settle();
    picture("panes-follow-plan-moved");
    ASSERT_TRUE(click(kPaneX.x(), kPaneX.y()));
    EXPECT_TRUE(fieldHolds("2.500")) << "the pane keeps the light's old X";
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

} // namespace panes_follow
