// The running program on the X server of the test run, driven with xdotool as a new user drives it. A show
// whose plan holds a venue drawn in a DXF file with one stray line a million kilometres away
// (tests/data/plan/stray-entity.dxf), after Zoom All, and a show with an empty plan zoomed out seven times,
// still open the File menu within a bounded wait: a frame of the plan costs what the view shows, not what
// the drawing spans. Window, Tabbed View's frame at the size it opens with shows every link of its "New tab"
// page, and a click on the eighth, Fixture Library, opens the library in the frame. Pictures are left in
// build/artifacts/.

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/DrawingGeometry.h"
#include "kscore/plan/model/DxfImport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace plan_and_tabs {
using namespace std::chrono_literals;
using namespace program_driver;

// The colour of the "New tab" page's links.
constexpr QRgb kLinkColour = 0xFF9696FF;
// The ground of the plan's pane.
constexpr QRgb kPlanGround = 0xFFFFFFE6;

class PlanAndTabsProgramOnScreen : public ProgramOnScreen
{
protected:
    // The main view's tab strip once the show fills a 1280 x 900 frame, and its Lighting Plan tab.
    static constexpr int kTabStripY = 54;
    static constexpr int kPlanTabX = 245;
    // A point of the plan's pane, away from its side panel and tools.
    static constexpr int kPlanX = 500;
    static constexpr int kPlanY = 400;
    // The pane's menu: Zoom is its fourth entry (after Deselect All, Import DXF and Jump); Right opens its
    // submenu on its first entry, Zoom in, and Zoom out and Zoom all follow.
    static constexpr const char *kZoomOut = "Down Down Down Down Right Down Return";
    static constexpr const char *kZoomAll = "Down Down Down Down Right Down Down Return";

    // Whether the program has made its first show, as its log tells.
    bool showMade() const { return logCount("KestraneDocument::InitNew") > 0; }

    // The show written, the program started on it, the show filling the frame, the Lighting Plan tab shown:
    // its pane's ground fills most of the square about the plan's point. The pane draws the plan anew on
    // every turn of its frame timer (40 ms), and a frame of the venue costs more than that in a program built
    // with the sanitizers, whose GUI thread then never rests: the step waits for the plan on the screen, not
    // for the program to rest.
    void openPlan(const std::function<void(KestraneDocument &)> &fill)
    {
        const std::string path = shows.file("plan.ksshow");
        writeShow(path, fill);
        start({path});
        ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());
        ASSERT_TRUE(click(kPlanTabX, kTabStripY));
        const QRect around(geometry["X"] + kPlanX - 50, geometry["Y"] + kPlanY - 50, 100, 100);
        const auto planShown = [&] {
            return countPixels(screen(), around, [](QRgb p) { return p == kPlanGround; }) > 100 * 100 / 2;
        };
        const bool shown = within(60s, planShown);
        picture("plan-far-out-opened");
        ASSERT_TRUE(shown) << "the Lighting Plan tab does not show the plan";
    }

    // The pane's menu at the plan's point, the keys that choose its entry; once the program has rested.
    bool planMenu(const std::string &keys)
    {
        windowsBeforeMenu = visibleWindows();
        if (!rightClick(kPlanX, kPlanY))
            return false;
        if (!within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }))
            return false;
        return chooseUntilMenusGone(keys);
    }
};

// Links of the "New tab" page in a picture of its frame: the lines of text in the links' colour (rows with
// such pixels, a few empty rows inside a line allowed), each cut where the gap between its pixels is wider
// than a word's space; in the page's order, down each column and then the next column.
std::vector<QRect> LinksOf(const QImage &shot, const QRect &frame)
{
    const QRect inside = frame & shot.rect();
    const auto linkAt = [&](int x, int y) { return shot.pixel(x, y) == kLinkColour; };
    const auto rowHasLink = [&](int y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (linkAt(x, y))
                return true;
        return false;
    };
    std::vector<QRect> links;
    int y = inside.top();
    while (y <= inside.bottom())
    {
        if (!rowHasLink(y))
        {
            ++y;
            continue;
        }
        const int top = y;
        int bottom = y;
        for (int empty = 0; y <= inside.bottom() && empty < 4; ++y)
            if (rowHasLink(y))
            {
                bottom = y;
                empty = 0;
            }
            else
                ++empty;
        int left = -1;
        int right = -1;
        for (int x = inside.left(); x <= inside.right() + 31; ++x)
        {
            bool ink = false;
            for (int row = top; x <= inside.right() && row <= bottom && !ink; ++row)
                ink = linkAt(x, row);
            if (ink)
            {
                if (left < 0)
                    left = x;
                right = x;
            }
            else if (left >= 0 && x - right > 30)
            {
                links.emplace_back(left, top, right - left + 1, bottom - top + 1);
                left = -1;
            }
        }
    }
    std::sort(links.begin(), links.end(), [](const QRect &a, const QRect &b) {
        return std::abs(a.left() - b.left()) > 30 ? a.left() < b.left() : a.top() < b.top();
    });
    return links;
}

TEST_F(PlanAndTabsProgramOnScreen, AFarStrayLineOrAPlanZoomedFarOutLeavesTheMenusAnswering)
{
    struct Case
    {
        const char *name;
        const char *dxf;
        const char *keys;
        int times;
    };
    const Case cases[] = {
        {"a venue with a line 10^9 m away, Zoom All", "stray-entity.dxf", kZoomAll, 1},
        {"an empty plan zoomed out seven times", nullptr, kZoomOut, 7},
    };
    for (const Case &c : cases)
    {
        openPlan([&](KestraneDocument &show) {
            if (!c.dxf)
                return;
            ASSERT_EQ(ImportDxf(*show.Drawing(), std::string(KESTRANE_TEST_DATA_DIR) + "/plan/" + c.dxf,
                                static_cast<DWORD>(DrawingUnits::Meters)),
                      S_OK);
            // The venue and the stray line: the plan spans 10^9 m.
            const WorldRect extent = show.Drawing()->GetExtent();
            EXPECT_GE(extent.right - extent.left, 1e9);
        });
        if (HasFatalFailure())
            return;
        for (int i = 0; i < c.times; ++i)
            ASSERT_TRUE(planMenu(c.keys)) << c.name << ", step " << i;
        // The program answers: the File menu opens within the driver's bounded wait.
        EXPECT_TRUE(clickMenu(kFileTitle)) << c.name;
        picture(std::string("plan-far-out-") + (c.dxf ? "stray-line" : "zoomed-out"));
        EXPECT_TRUE(closeMenus()) << c.name;
        program->Signal(SIGKILL);
        program->Wait();
        program.reset();
    }
}

TEST_F(PlanAndTabsProgramOnScreen, TheTabbedViewOffersEveryLinkAtItsFirstSizeAndOpensTheFixtureLibrary)
{
    // A library of one type, so that the Fixture Library view shows a row.
    writeLibrary({"Dimmer"});
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());
    // Window, Tabbed View (clicked, as the greyed entry above it takes no keys).
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kWindowTitle));
        ASSERT_TRUE(click(265, 117));
        shown = within(20s, [] { return visibleNamed(".*: Tabbed View") == 1; });
    }
    ASSERT_TRUE(shown) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    const QRect frame = windowRect(".*: Tabbed View$");
    ASSERT_FALSE(frame.isEmpty());
    picture("plan-and-tabs-new-tab-page");
    std::vector<QRect> links;
    ASSERT_TRUE(within(10s,
                       [&] {
                           links = LinksOf(screen(), frame);
                           return links.size() == 10;
                       }))
        << links.size() << " links in the frame at " << frame.width() << " x " << frame.height();
    const QRect library = links[7];
    ASSERT_TRUE(frame.contains(library)) << library.left() << ", " << library.top();
    const QPoint at = library.center();
    const QRect typeCell(frame.left() + 30, frame.top() + 43, 250, 16);
    // The page has gone for the library's grid, whose first row shows the library's type.
    const auto typeShown = [&] {
        const QImage shot = screen();
        return LinksOf(shot, frame).empty() &&
               countPixels(shot, typeCell, [](QRgb p) { return qGray(p) < 80; }) > 20;
    };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt)
    {
        ASSERT_TRUE(run("xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                        " click 1")
                        .ok);
        settle();
        opened = within(10s, typeShown);
    }
    picture("plan-and-tabs-fixture-library");
    EXPECT_TRUE(opened) << "the library's type row did not show";
    EXPECT_EQ(windowRect(".*: Tabbed View$"), frame) << "the frame kept its first size";
}

} // namespace plan_and_tabs
