// The channel properties sheet over a moving light in the running program on the X server of the test run,
// driven with xdotool as a user drives it: its pages show what the light holds after each change made
// elsewhere (a pan typed into the design view's Properties pane, the mimic tile menu's Home, a location's
// recall undone with Edit, Undo), and their next step moves the light on from there, as the ArtDmx datagrams
// the test reads on 127.0.0.1 show. Pictures are left in build/artifacts/ under live-values-*.png.

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Location.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace live_values {
using namespace std::chrono_literals;
using namespace program_driver;

class LiveValuesEndToEnd : public ProgramOnScreen
{
protected:
    static constexpr const char *kSheet = "Channel 1";
    // Where the sheet is put, on the screen: over the cue list, clear of the mimic's tiles and of the
    // design view's Properties pane.
    static constexpr QPoint kSheetPlace{300, 100};
    // In the sheet: its Attributes and Position tabs; on the Position page the pan and tilt step buttons
    // and the location's line; on the Attributes page a point of the Pan row's slider right of its middle.
    static constexpr QPoint kAttributesTab{45, 20};
    static constexpr QPoint kPositionTab{118, 20};
    static constexpr QPoint kPanUp{359, 280};
    static constexpr QPoint kTiltUp{432, 54};
    static constexpr QPoint kFrontLine{38, 322};
    static constexpr QPoint kPanRowRight{300, 83};
    // In the main window: the value of the Pan row of the design view's Properties pane.
    static constexpr QPoint kPanePan{1230, 565};

    // A show of one moving light on DMX 1: intensity on DMX 1, then pan on DMX 2 and 3 and tilt on DMX 4
    // and 5, 16 bits each (low byte first), and the location "Front" of a quarter pan and three quarters
    // tilt.
    void writeMoverShow(const std::string &path)
    {
        writeShow(path, [](KestraneDocument &show) {
            COMPtr<FixtureClass> mover(new FixtureClass(1, 1));
            mover->Attributes().Slot(kAttributeIntensity)->dmx[0] = 0;
            for (DWORD type : {kAttributePan, kAttributeTilt})
            {
                AttributeSlot *slot = mover->Attributes().Slot(type);
                slot->impl = kImpl16;
                slot->dmx[0] = type == kAttributePan ? 1 : 3;
                slot->dmx[1] = slot->dmx[0] + 1;
            }
            mover->Attributes().AssignByteOffsets();
            mover->Name().SetText(ORX::String("Wide Mover"), DWORD{0});
            ASSERT_EQ(
                show.AddFixtures(kNoIndex, false, 1, mover.get(), {{0.0, 0.0}}, ORX::String("Mover"), 0),
                S_OK);
            const DWORD dimmer = 0;
            ASSERT_EQ(show.SoftPatchFixtures(1, &dimmer), S_OK);
            COMPtr<Location> front(new Location(ORX::String("Front")));
            front->SetPosition(show.GetChannelMap()->GetChannel(0)->GetId(), {0x40000000u, 0xC0000000u});
            ASSERT_EQ(show.GetLocations()->Append(static_cast<ILocation *>(front.get())), S_OK);
        });
    }

    // The light's pan and tilt in the ArtDmx datagrams once the test holds for them (a move fades over a
    // second); the last read, {-1, -1} when none came.
    std::pair<int, int> awaitLight(const std::function<bool(int pan, int tilt)> &wanted)
    {
        std::pair<int, int> last{-1, -1};
        within(20s, [&] {
            const std::vector<BYTE> levels = currentDmx(output, 2s);
            if (levels.size() < 5)
                return false;
            last = {levels[2] << 8 | levels[1], levels[4] << 8 | levels[3]};
            return wanted(last.first, last.second);
        });
        return last;
    }
    std::pair<int, int> awaitPanTilt(int pan, int tilt)
    {
        return awaitLight([&](int p, int t) { return p == pan && t == tilt; });
    }

    // A click of the left button at a point of the sheet, repeated for a double click.
    bool clickSheet(QPoint at, int count = 1)
    {
        const QRect sheet = windowRect(kSheet);
        return !sheet.isEmpty() &&
               run("xdotool mousemove " + std::to_string(sheet.x() + at.x()) + " " +
                   std::to_string(sheet.y() + at.y()) + " click --repeat " + std::to_string(count) +
                   " --delay 80 1")
                   .ok &&
               settle();
    }
    // The light's tile menu, shown: a right click on its tile (again when a loaded machine showed nothing).
    bool tileMenu()
    {
        const auto [x, y] = tile(1);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            windowsBeforeMenu = visibleWindows();
            if (!rightClick(x, y))
                return false;
            if (within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }))
                return settle();
        }
        return false;
    }
    // The show's steps run so far (its log names each), but for the selection of the clicked tile's channel
    // that the tile menu makes with every entry.
    int stepsRun() const { return logCount("Executing ") - logCount("Executing Change Mimic Selection"); }
    // The tile menu's Home, third from its end: chosen with Up from the end and Return, a Return a loaded X
    // server lost sent again (the Ups are not, which would choose another entry); whether the show then ran
    // Home and nothing else.
    bool tileHome()
    {
        const int homes = logCount("Executing Home channel 1");
        const int steps = stepsRun();
        if (!tileMenu())
            return false;
        for (int up = 0; up < 3; ++up)
            if (!focusedKey("Up"))
                return false;
        if (!sendUntil([&] { return visibleWindows() <= windowsBeforeMenu; },
                       [&] { return focusedKey("Return"); }))
            return false;
        return within(10s, [&] { return logCount("Executing Home channel 1") == homes + 1; }) &&
               stepsRun() == steps + 1;
    }
    // Edit, Undo (the Edit menu's first entry, U): the menu opened again when a loaded machine lost the key.
    bool editUndo()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kEditTitle) || !key("u"))
                return false;
            if (within(10s, [&] { return visibleWindows() <= windowsBeforeMenu; }))
                return true;
            closeMenus();
        }
        return false;
    }
};

// With the light's sheet open on its Position page: a pan of 50000 typed into the design view's Properties
// pane, the tile menu's Home and a recall of "Front" undone with Edit, Undo each move the light, and the
// page's next step moves it one step on from where it then is; after the tile menu's Home the Attributes
// page's Pan slider, clicked right of its thumb and stepped with Right, moves on from the middle. The pages
// kept a copy of the light's values that only their own edits refreshed, and each step sent the light back
// to where the copy stood (next to 0 after the pane's pan, to 0 tilt after Home, to the recalled position
// after Undo).
TEST_F(LiveValuesEndToEnd, TheSheetsPagesFollowEveryRoadAndStepOnFromWhereTheLightIs)
{
    const std::string path = shows.file("mover.ksshow");
    writeMoverShow(path);
    start({path});
    ASSERT_TRUE(enlargeShow());
    // The tile menu's first entry, Properties, opens the light's sheet without waiting.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(tileMenu());
        ASSERT_TRUE(key("Down Return"));
        shown = windowShows(kSheet, 100);
        if (!shown)
            closeMenus();
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    ASSERT_TRUE(run("xdotool search --onlyvisible --name '^" + std::string(kSheet) + "$' windowmove --sync " +
                    std::to_string(kSheetPlace.x()) + " " + std::to_string(kSheetPlace.y()))
                    .ok);
    ASSERT_TRUE(within(10s, [] { return windowRect(kSheet).topLeft() == kSheetPlace; }));
    ASSERT_TRUE(clickSheet(kPositionTab));
    ASSERT_EQ(awaitPanTilt(0, 0), std::pair(0, 0));

    // A pan typed into the design view's Properties pane.
    ASSERT_TRUE(click(kPanePan.x(), kPanePan.y()));
    ASSERT_TRUE(typeChecked("50000"));
    ASSERT_TRUE(focusedKey("Return"));
    ASSERT_EQ(awaitPanTilt(50000, 0), std::pair(50000, 0));
    picture("live-values-pane-pan");
    ASSERT_TRUE(clickSheet(kPanUp));
    EXPECT_EQ(awaitPanTilt(50001, 0), std::pair(50001, 0)) << "the pan step after the pane's pan";

    // The tile menu's Home.
    ASSERT_TRUE(tileHome()) << "not Home alone: " << ReadFile(bootLog());
    ASSERT_EQ(awaitPanTilt(32768, 32768), std::pair(32768, 32768));
    picture("live-values-home");
    ASSERT_TRUE(clickSheet(kTiltUp));
    EXPECT_EQ(awaitPanTilt(32768, 32769), std::pair(32768, 32769)) << "the tilt step after Home";

    // "Front" recalled with a double click on its line, then Edit, Undo.
    ASSERT_TRUE(clickSheet(kFrontLine, 2));
    const auto recalled = awaitLight([](int pan, int tilt) { return pan < 20000 && tilt > 45000; });
    ASSERT_LT(recalled.first, 20000) << "Front was not recalled";
    ASSERT_TRUE(editUndo());
    ASSERT_EQ(awaitPanTilt(32768, 32769), std::pair(32768, 32769)) << "the recall was not undone";
    picture("live-values-undone");
    ASSERT_TRUE(clickSheet(kPanUp));
    EXPECT_EQ(awaitPanTilt(32769, 32769), std::pair(32769, 32769)) << "the pan step after Undo";

    // "Front" recalled again, then the tile menu's Home; on the Attributes page the Pan slider clicked right
    // of its thumb (two steps up) and Right (one more).
    ASSERT_TRUE(clickSheet(kFrontLine, 2));
    ASSERT_LT(awaitLight([](int pan, int tilt) { return pan < 20000 && tilt > 45000; }).first, 20000);
    ASSERT_TRUE(tileHome()) << "not Home alone: " << ReadFile(bootLog());
    ASSERT_EQ(awaitPanTilt(32768, 32768), std::pair(32768, 32768));
    ASSERT_TRUE(clickSheet(kAttributesTab));
    picture("live-values-attributes-home");
    ASSERT_TRUE(clickSheet(kPanRowRight));
    ASSERT_TRUE(focusedKey("Right"));
    EXPECT_EQ(awaitPanTilt(32771, 32768), std::pair(32771, 32768)) << "the Pan slider's steps after Home";
    picture("live-values-attributes-stepped");
}

} // namespace live_values
