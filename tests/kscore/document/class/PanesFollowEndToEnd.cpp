// Windows that show what changed at once, in the running program on the X server of the test run, driven
// with xdotool as a user drives it: the Fixture Library dialog lists a type under the name its "Edit Light"
// sheet gave it as soon as the sheet closes. Pictures are left in build/artifacts/ under panes-follow-*.png.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace panes_follow {
using namespace std::chrono_literals;
using namespace program_driver;

class PanesFollowEndToEnd : public LibraryOnScreen
{
};

TEST_F(PanesFollowEndToEnd, TheFixtureLibraryListsATypeUnderTheNameEditLightGaveIt)
{
    writeLibrary({"Dim"});
    start();
    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
    ASSERT_TRUE(groupListsAType(library, 0));
    const QRect typeLine = kLibraryTypeLine.translated(library.topLeft());
    const int before = DarkPixels(screen(), typeLine);
    picture("panes-follow-library-before");

    // A double click on the type opens its "Edit Light" sheet; a longer name is typed and OK closes it.
    bool sheetShown = false;
    for (int attempt = 0; attempt < 3 && !sheetShown; ++attempt)
    {
        ASSERT_TRUE(run("xdotool mousemove --sync " + std::to_string(typeLine.left() + 10) + " " +
                        std::to_string(typeLine.center().y()) + " click --repeat 2 --delay 80 1")
                        .ok);
        sheetShown = windowShows("Edit Light", 100);
    }
    ASSERT_TRUE(sheetShown) << ReadFile(bootLog());
    const QRect sheet = settled("Edit Light");
    focusWindow("Edit Light");
    ASSERT_TRUE(clickAt(sheet, kSheetName));
    ASSERT_TRUE(typeChecked("Wide Flood Light Two Thousand"));
    ASSERT_TRUE(clickAt(sheet, kSheetOk));
    ASSERT_TRUE(gone("Edit Light"));

    // The type's line shows the new, longer name at once: more of it is ink.
    const bool renamed = within(10s, [&] { return DarkPixels(screen(), typeLine) > before * 3; });
    picture("panes-follow-library-after-edit");
    EXPECT_TRUE(renamed) << "the type list keeps the old name: " << before << " dark pixels then, "
                         << DarkPixels(screen(), typeLine) << " now";
    ASSERT_TRUE(clickAt(library, kLibraryClose));
    ASSERT_TRUE(gone("Fixture Library"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

} // namespace panes_follow
