// The running program on the X server of the test run, driven with xdotool as a new user drives it. A show
// whose plan holds a venue drawn in a DXF file with one stray line a million kilometres away
// (tests/data/plan/stray-entity.dxf), after Zoom All, and a show with an empty plan zoomed out seven times,
// still open the File menu within a bounded wait: a frame of the plan costs what the view shows, not what
// the drawing spans. Window, Tabbed View's frame at the size it opens with shows every link of its "New tab"
// page, and a click on the eighth, Fixture Library, opens the library in the frame. A rubber band opened on
// the plan with the pointer then held over the menu bar scrolls the plan until a menu opens, and no further
// under it; a line whose ends lie 10^300 m out shows where it crosses the plan; a plan 10^12 m wide is not
// printed, the user told how many pages it would take; a 3 m square at 1:25 prints 120 mm square on a print
// queue and into a PDF file, upright and across, whatever the margins. Pictures are left in build/artifacts/.

#include "tests/common/PrintQueue.h"
#include "tests/kscore/document/class/ProgramDriver.h"
#include "tests/kscore/plan/PrintedPage.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/DrawingGeometry.h"
#include "kscore/plan/model/DxfImport.h"
#include "kscore/plan/model/LineItems.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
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
    // The Lighting Plan tab on the main view's tab strip once the show fills a 1280 x 900 frame.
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
    void openPlan(const std::function<void(KestraneDocument &)> &fill) { openPlan(fill, {}); }
    // The same with the printing system that answers on that socket; with none, no printing system answers
    // and a print goes to a PDF file in the home folder.
    void openPlan(const std::function<void(KestraneDocument &)> &fill, const std::string &printingSystem)
    {
        const std::string path = shows.file("plan.ksshow");
        writeShow(path, fill);
        start({path}, {"CUPS_SERVER=" +
                       (printingSystem.empty() ? runtime.file("no-printing-system") : printingSystem)});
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

    // The pane's menu at the plan's point, the keys that choose its entry.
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

namespace {
// A region of the plan's pane about its middle (main window client coordinates).
constexpr int kPaneLeft = 400;
constexpr int kPaneTop = 250;
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 350;
// One in its lower left part, which neither a menu dropped from the menu bar's left part nor a message box
// in the middle of the frame covers.
const QRect kLowerLeft(150, 620, 400, 150);

// A few lines about the plan's origin, so that the pane's picture changes as it scrolls.
void AddLines(KestraneDocument &show)
{
    for (const auto &[from, to] : std::vector<std::pair<Point, Point>>{
             {{-3.0, -2.0}, {2.0, 1.5}}, {{-1.0, 2.0}, {3.0, -2.5}}, {{-4.0, 0.5}, {4.0, 0.7}}})
    {
        COMPtr<DrawingItem> line(new Line(from, to));
        show.Drawing()->AddItem(line.get(), false);
    }
}
} // namespace

// One click on the empty plan opens the selection tool's rubber band; the pointer then held over the menu
// bar scrolls the plan towards it. Once a menu or box opens (the plan's own menu from the right button
// there, or Print from the keyboard, which prints the plan and says so in a box) the plan stays where it is
// under it: the band ends with it.
TEST_F(PlanAndTabsProgramOnScreen, AMenuOpenedWhileARubberBandRunsStopsThePlanScrolling)
{
    struct Case
    {
        const char *name;
        // The keys that open the window; none: the right button where the pointer is.
        const char *keys;
    };
    const Case cases[] = {
        {"the plan's menu from the right button", nullptr},
        {"Print from the keyboard", "ctrl+p"},
    };
    for (const Case &c : cases)
    {
        openPlan(AddLines);
        if (HasFatalFailure())
            return;
        const QRect pane = kLowerLeft.translated(geometry["X"], geometry["Y"]);
        // A click away from the lines: the band opens and the pane holds the pointer.
        ASSERT_TRUE(click(kPlanX + 250, kPlanY + 150)) << c.name;
        const QImage still = screen().copy(pane);
        ASSERT_TRUE(run("xdotool mousemove " + std::to_string(geometry["X"] + kFileTitle + 60) + " " +
                        std::to_string(geometry["Y"] + 10))
                        .ok);
        ASSERT_TRUE(within(10s, [&] { return screen().copy(pane) != still; }))
            << c.name << ": the plan did not scroll towards the pointer";
        windowsBeforeMenu = visibleWindows();
        if (c.keys)
            ASSERT_TRUE(key(c.keys)) << c.name;
        else
            ASSERT_TRUE(run("xdotool click 3").ok) << c.name;
        ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }))
            << c.name << ": nothing opened";
        // The last step of the scroll may still be on its way to the screen as the menu shows: the pane is
        // taken once it has held still over a few of the plan's frames (40 ms each).
        QImage shown = screen().copy(pane);
        within(10s, [&] {
            std::this_thread::sleep_for(200ms);
            const QImage now = screen().copy(pane);
            return std::exchange(shown, now) == now;
        });
        // The auto-scroll moves the plan 20 pixels every 40 ms: in a second and a half it would have moved
        // it far.
        EXPECT_FALSE(within(1500ms, [&] { return screen().copy(pane) != shown; }))
            << c.name << ": the plan scrolled under the open menu";
        picture(std::string("plan-menu-over-band-") + (c.keys ? "print" : "plan-menu"));
        if (!c.keys)
        {
            EXPECT_TRUE(closeMenus()) << c.name;
        }
        program->Signal(SIGKILL);
        program->Wait();
        program.reset();
    }
}

// With the plan shown, drawing a frame every 40 ms, the wait after each step still ends, once the program
// has read what was sent; while the program is stopped and reads nothing, it holds to its bound.
TEST_F(PlanAndTabsProgramOnScreen, TheWaitAfterAStepEndsWhileThePlanDrawsItsFrames)
{
    openPlan(AddLines);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(settle()) << "the program reads its input";
    program->Signal(SIGSTOP);
    EXPECT_FALSE(settle(2s)) << "a stopped program reads nothing";
    program->Signal(SIGCONT);
    EXPECT_TRUE(settle()) << "the program, going on, reads its input again";
}

// A line through the plan's origin whose ends lie 10^300 m out shows on the pane where it crosses it.
TEST_F(PlanAndTabsProgramOnScreen, ALineWhoseEndsLieFarOutShowsWhereItCrossesThePlan)
{
    openPlan([](KestraneDocument &show) {
        COMPtr<DrawingItem> line(new Line(Point{-1e300, -1e300}, Point{1e300, 1e300}));
        show.Drawing()->AddItem(line.get(), false);
    });
    if (HasFatalFailure())
        return;
    picture("plan-far-ends-line");
    // The pane opens on the origin: a line at 45 degrees up to the right through it, in the layer's red on
    // the pale ground, across the region (the axes through the origin run level and upright).
    const QRect pane(geometry["X"] + kPaneLeft, geometry["Y"] + kPaneTop, kPaneWidth, kPaneHeight);
    const QImage shot = screen().copy(pane);
    const auto red = [&shot](int x, int y) {
        const QColor colour(shot.pixel(x, y));
        return colour.red() - colour.green() > 60;
    };
    int diagonal = 0;
    for (int y = 2; y < shot.height(); ++y)
        for (int x = 0; x + 2 < shot.width(); ++x)
            if (red(x, y) && (red(x + 1, y - 1) || red(x + 2, y - 2)))
                ++diagonal;
    EXPECT_GT(diagonal, 100) << "no line at 45 degrees on the plan";
}

// A plan 10^12 m wide at its plot scale of 1:50, without a printing system: File, Print (Ctrl+P) refuses it
// with a box titled "Print" and writes no file, neither print.pdf nor another.
TEST_F(PlanAndTabsProgramOnScreen, APlanTooWideToPrintAtItsScaleIsRefusedAndNothingIsWritten)
{
    openPlan([](KestraneDocument &show) {
        show.Drawing()->SetScale(DrawingScale::OfKind(7));
        COMPtr<DrawingItem> line(new Line(Point{0.0, 0.5}, Point{1e12, 0.5}));
        show.Drawing()->AddItem(line.get(), false);
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(key("ctrl+p"));
    ASSERT_TRUE(within(20s, [] { return visibleNamed("Print") == 1; })) << ReadFile(bootLog());
    picture("plan-print-refused");
    EXPECT_EQ(visibleNamed("Printed"), 0);
    ASSERT_TRUE(keysUntilGone("Print", "Return"));
    const auto written = [&] {
        for (const auto &entry : std::filesystem::directory_iterator(runtime.path()))
            if (entry.path().extension() == ".pdf")
                return true;
        return false;
    };
    EXPECT_FALSE(within(3s, written)) << "a file was printed";
    EXPECT_EQ(visibleNamed("Printed"), 0) << "a print was reported";
}

// A DXF drawing of a 3 m square, its corners 0.5 m and 3.5 m from the origin, and a short line 7.5 m out,
// 1 m up, in metres.
std::string SquareDxf()
{
    return "0\nSECTION\n2\nENTITIES\n"
           "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0.5\n20\n0.5\n10\n3.5\n20\n0.5\n10\n3.5\n20\n3.5\n"
           "10\n0.5\n20\n3.5\n"
           "0\nLINE\n8\n0\n10\n7.5\n20\n1.0\n30\n0\n11\n7.7\n21\n1.0\n31\n0\n"
           "0\nENDSEC\n0\nEOF\n";
}

// The pages of a PDF file, as pdfinfo counts them; -1 when it reads none.
int PdfPages(const std::string &file)
{
    const Ran info = run("pdfinfo '" + file + "' 2>/dev/null");
    const std::size_t at = info.out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 6);
}

// The plan of a 3 m square imported from a DXF file at its plot scale of 1:25, and a short line that makes
// the plan two pages wide on every paper here, printed with File, Print on a print queue of the
// test's own (A4, whose printer prints nothing within 18 pt of the sides and 36 pt of the top and foot) and
// into a PDF file chosen in File, Print Setup...: upright with no margins, across with margins of 3 mm
// (inside the queue's edge) and upright with margins of 40 mm at the top, 30 at the left, 15 at the right and
// 20 at the foot, typed in File, Page Setup.... On every page 1, read from the spooled job and from the file,
// the square measures 120 mm across and down, and the page's frame runs from the top-left corner of what the
// margins and the queue's edge leave of the paper to its bottom; each printout has the two pages Print
// Preview shows. The plan printed 108.5 x 102.4 mm on the queue and 119.8 x 118.6 mm into the file, its
// frame ending above the margin, stretched by one pixel size across and another down into a body that a
// footer band printed with nothing, and the queue's edge, made smaller than the tile counted.
TEST_F(PlanAndTabsProgramOnScreen, ASquareAtOneToTwentyFivePrints120MillimetresOnAQueueAndIntoAFile)
{
    ASSERT_TRUE(HaveCupsScheduler()) << "the CUPS scheduler (cups-daemon) is not installed";
    PrintQueue queue("A4");
    ASSERT_TRUE(queue.Ready()) << queue.Log();
    WriteFile(shows.file("square.dxf"), SquareDxf());
    openPlan(
        [&](KestraneDocument &show) {
            // Imported about the plan's reference point at the origin, where its pages start, the drawing
            // keeps its own coordinates: the square lies on the first page (the import centres a drawing on
            // the origin where no reference point is set).
            show.Drawing()->SetReferencePoint({});
            ASSERT_EQ(ImportDxf(*show.Drawing(), shows.file("square.dxf"),
                                static_cast<DWORD>(DrawingUnits::Meters)),
                      S_OK);
            show.Drawing()->ClearReferencePoint();
            show.Drawing()->SetScale(DrawingScale::OfKind(6));
        },
        queue.Server());
    if (HasFatalFailure())
        return;

    // File, Print Preview (five up from the menu's foot) shows two pages: Next, the second button of its tool
    // bar, brings another page once, and nothing after.
    ASSERT_TRUE(fileWindow("Up Up Up Up Up", "Print Preview")) << ReadFile(bootLog());
    const QRect preview = windowRect("Print Preview");
    const QRect pages = preview.adjusted(0, 40, 0, 0);
    const auto toolButton = [&](int index) {
        return run("xdotool mousemove " + std::to_string(preview.left() + 44 + 84 * index) + " " +
                   std::to_string(preview.top() + 15) + " click 1")
            .ok;
    };
    ASSERT_TRUE(within(20s, [&] { return screen().copy(pages) != QImage(); }));
    settle();
    picture("plan-print-preview-square");
    int previewPages = 1;
    for (int next = 0; next < 2; ++next)
    {
        const QImage before = screen().copy(pages);
        ASSERT_TRUE(toolButton(1));
        settle();
        if (within(next == 0 ? 10s : 1500ms, [&] { return screen().copy(pages) != before; }))
            ++previewPages;
    }
    EXPECT_EQ(previewPages, 2) << "the pages Print Preview shows";
    ASSERT_TRUE(toolButton(4));
    ASSERT_TRUE(within(20s, [] { return !windowShows("Print Preview", 1); }));
    settle();

    // Page Setup's orientation clicked (Portrait and Landscape 29 pixels from the dialog's left, 174 and 200
    // down), and its margins from the top one on, the next stop, each typed in millimetres; left with Return.
    const auto pageSetup = [&](bool across, const std::vector<const char *> &margins) {
        if (!fileWindow("Up Up Up", "Page Setup"))
            return false;
        const QRect dialog = windowRect("Page Setup");
        if (!run("xdotool mousemove " + std::to_string(dialog.left() + 29) + " " +
                 std::to_string(dialog.top() + (across ? 200 : 174)) + " click 1")
                 .ok ||
            !focusedKey("Tab"))
            return false;
        for (const char *margin : margins)
            if (!typeChecked(margin) || !focusedKey("Tab"))
                return false;
        picture(std::string("plan-print-page-setup-") + (across ? "across" : "upright"));
        return keysUntilGone("Page Setup", "Return");
    };
    // File, Print (six up).
    const auto print = [&] {
        return clickMenu(kFileTitle) && key("Up Up Up Up Up Up") && chooseUntilMenusGone("Return");
    };
    struct Printed
    {
        const char *where;
        std::string document;
        // The paper, and the part of it the page's tile lies on, in millimetres: left, top, right, bottom.
        QSizeF paper;
        QRectF tile;
    };
    std::vector<Printed> printed;
    const auto printOnTheQueue = [&](Printed p) {
        const std::size_t before = queue.Jobs().size();
        ASSERT_TRUE(print()) << p.where;
        ASSERT_TRUE(queue.WaitForJobs(before + 1)) << p.where << "\n" << queue.Log() << ReadFile(bootLog());
        p.document = queue.Jobs().back().document;
        printed.push_back(p);
    };
    // The queue's edge, as its printer's context gives it: 6.35 mm at the sides, 12.7 at the top and foot,
    // the paper upright or across alike (Qt does not turn the printer description's edge with the paper).
    printOnTheQueue({"the queue, upright, no margins",
                     {},
                     {210, 297},
                     QRectF(QPointF(6.35, 12.7), QPointF(203.65, 284.3))});
    ASSERT_TRUE(pageSetup(true, {"3", "3", "3", "3"})) << ReadFile(bootLog());
    printOnTheQueue({"the queue, across, margins inside its edge",
                     {},
                     {297, 210},
                     QRectF(QPointF(6.35, 12.7), QPointF(290.65, 197.3))});
    ASSERT_TRUE(pageSetup(false, {"40", "30", "15", "20"}));
    printOnTheQueue({"the queue, upright, margins past its edge",
                     {},
                     {210, 297},
                     QRectF(QPointF(30, 40), QPointF(195, 277))});

    // File, Print Setup... (four up): the file, the last of its printers, under the name the dialog proposes.
    ASSERT_TRUE(fileWindow("Up Up Up Up", "Print Setup"));
    ASSERT_TRUE(focusedKey("End"));
    ASSERT_TRUE(keysUntilGone("Print Setup", "Return"));
    const std::size_t jobs = queue.Jobs().size();
    // Into the file, Return again only while the box naming the file has not come.
    ASSERT_TRUE(clickMenu(kFileTitle) && key("Up Up Up Up Up Up") &&
                sendUntil([] { return visibleNamed("Printed") > 0; },
                          [&] {
                              settle();
                              return key("Return");
                          }))
        << ReadFile(bootLog());
    ASSERT_TRUE(keysUntilGone("Printed", "Return"));
    std::string file;
    for (const auto &entry : std::filesystem::directory_iterator(runtime.path()))
        if (entry.path().extension() == ".pdf")
            file = entry.path().string();
    ASSERT_FALSE(file.empty());
    printed.push_back(
        {"the file, upright, margins", file, {210, 297}, QRectF(QPointF(30, 40), QPointF(195, 277))});
    EXPECT_EQ(queue.Jobs().size(), jobs) << "the file's print went to the queue";

    constexpr int kDotsPerInch = 200;
    const auto pixels = [](double millimetres) {
        return static_cast<int>(millimetres * kDotsPerInch / 25.4);
    };
    const auto millimetres = [](double pixels) { return pixels * 25.4 / kDotsPerInch; };
    for (const Printed &p : printed)
    {
        // The document is whole once it reads.
        EXPECT_TRUE(within(20s, [&] { return PdfPages(p.document) == previewPages; }))
            << p.where << ": " << PdfPages(p.document) << " pages";
        const std::string prefix = runtime.file(std::string("page-") + std::to_string(&p - printed.data()));
        // Lines a device pixel wide stay whole pixels of their colour, not a faint tint.
        run("pdftoppm -aaVector no -r " + std::to_string(kDotsPerInch) + " -f 1 -l 1 -singlefile -png '" +
            p.document + "' '" + prefix + "'");
        const QImage page(QString::fromStdString(prefix + ".png"));
        ASSERT_FALSE(page.isNull()) << p.where;
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        page.save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-printed-square-" +
                  QString::number(&p - printed.data()) + ".png");
        EXPECT_NEAR(millimetres(page.width()), p.paper.width(), 1.0) << p.where << ": the paper";
        EXPECT_NEAR(millimetres(page.height()), p.paper.height(), 1.0) << p.where << ": the paper";
        // Across and down through the square's middle, 80 mm (2 m at 1:25) from the tile's left and foot: the
        // frame's edge, the square's two sides and the frame's other edge.
        const std::vector<double> across =
            DarkRuns(page, QPoint(0, pixels(p.tile.bottom() - 80)), QPoint(1, 0), page.width(), 200);
        const std::vector<double> down =
            DarkRuns(page, QPoint(pixels(p.tile.left() + 80), 0), QPoint(0, 1), page.height(), 200);
        ASSERT_EQ(across.size(), 4u) << p.where;
        ASSERT_EQ(down.size(), 4u) << p.where;
        EXPECT_NEAR(millimetres(across[2] - across[1]), 120.0, 0.5) << p.where << ": the square across";
        EXPECT_NEAR(millimetres(down[2] - down[1]), 120.0, 0.5) << p.where << ": the square down";
        EXPECT_NEAR(millimetres(across[0]), p.tile.left(), 0.5) << p.where << ": the frame's left edge";
        EXPECT_NEAR(millimetres(across[3]), p.tile.right(), 0.5) << p.where << ": the frame's right edge";
        EXPECT_NEAR(millimetres(down[0]), p.tile.top(), 0.5) << p.where << ": the frame's top edge";
        EXPECT_NEAR(millimetres(down[3]), p.tile.bottom(), 0.5) << p.where << ": the frame's bottom edge";
    }
    EXPECT_EQ(visibleNamed("Print Error"), 0) << "no job refused";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace plan_and_tabs
