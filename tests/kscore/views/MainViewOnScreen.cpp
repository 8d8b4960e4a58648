// The tabbed views on the X server over a show made as the program makes it, with the show's view classes
// registered as the core registers them: the main view's tabs in order before "New tab", the "New tab"
// page's links and where they sit, a link clicked adding and selecting its tab, and which tab a closed one
// leaves selected; the tab menu from a right click on the strip (and none from the chooser's page), whose
// "Properties..." opens the design view's sheet with the mimic window's page; the Lighting Plan tab drawing
// a line into the show's plan as one undoable step, where it was clicked and on the screen. The pictures land
// in build/artifacts/ (main-view.png, explorer-tab.png, main-view-lighting-plan.png,
// main-view-design-properties.png).

#include "kscore/views/TabbedViews.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/HyperlinkControl.h"
#include "kscore/module/ShowViewClasses.h"
#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/views/DesignView.h"
#include "kscore/views/NewTabWindow.h"
#include "kscore/windows/ButtonBarWindow.h"
#include "kscore/windows/MimicWindow.h"
#include "kscore/windows/MimicWindowPage.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TGadgetWindow.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/views/ShowViewClassesOnce.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zafcore/documents/ViewClassAggBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the tabbed views through real mouse events and checks them by tab labels, window
// visibility, undo history and pixels grabbed from the screen. SetUp makes a show and adds the
// view classes to its document class, then a test calls Open with the view type it wants; the
// helpers that use the view need that call first. Strip and Tabs read the tab control while Shown
// asks the hosted windows, so a strip and a page that disagree are caught. Menus and dialogs are
// answered by a script set up before the right click that brings them up.
class MainViewOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    // The view classes must be on the document class before Open, because the tests expect the
    // views built there to find them. The platform check comes first: the tests read back screen
    // pixels, which needs a real X server rather than an offscreen platform.
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        RegisterShowViewClasses();
        show = NewShow();
        ASSERT_TRUE(show);
        COMPtr<IDocumentClass> documentClass;
        ASSERT_EQ(Document()->GetDocumentClass(documentClass.put()), S_OK);
        documentClass->AddViewClasses(&kShowDocumentClassId);
    }
    // The window goes before Shutdown, since the view inside it was built over the document. The
    // raw view pointer is dead after the reset.
    void TearDown() override
    {
        host.reset();
        Shutdown();
    }

public:
    // The document most recently added to the list, which is the show made in SetUp. The caller
    // gets a plain pointer and no reference of its own.
    IDocument *Document() { return documents.back().get(); }
    // Has to return void, because the ASSERT macros leave by a plain return. The wait for
    // visibility matters to what follows: clicks and tab rectangles mean little until the window
    // is up.
    template <class View> void Open()
    {
        host = std::make_unique<TWindow>(nullptr, "Show");
        // The size is set before Create. The view is then moved to the same 800 by 600, and the
        // 800 comes back as the expected width of each hosted window.
        host->Attr.W = 800;
        host->Attr.H = 600;
        view = new View(host.get(), Document(), nullptr);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        view->MoveWindow(0, 0, 800, 600, true);
        ASSERT_TRUE(RunUntil([&] { return host->GetWidget()->isVisible(); }, 20000));
    }
    // A fresh lookup on each call, dereferenced unchecked, so it is valid only once Open has
    // created the view.
    QTabBar &Strip() { return *qobject_cast<QTabBar *>(view->GetTabControl()->GetWidget()); }
    // Labels from left to right, with the chooser's "New tab" counted like the others, so a main
    // view with six views gives seven strings.
    std::vector<std::string> Tabs()
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < view->GetTabControl()->GetCount(); ++i)
            tabs.push_back(view->GetTabControl()->GetItemText(i).narrow());
        return tabs;
    }
    // The index of the tab whose window shows; -1 when none or more than one.
    int Shown()
    {
        int shown = -1;
        for (int i = 0; i < view->GetTabControl()->GetCount(); ++i)
            if (TWindow *window = view->GetTabWindow(i); window && window->IsWindowVisible())
            {
                // A second visible window gives the same -1 as none at all, so a page left showing
                // under the newly selected one fails the comparison with the expected index.
                if (shown != -1)
                    return -1;
                shown = i;
            }
        return shown;
    }
    // An index past the last tab has an empty rectangle in Qt, so callers must pass one that
    // exists.
    void ClickTab(int index)
    {
        QTest::mouseClick(&Strip(), Qt::LeftButton, {}, Strip().tabRect(index).center());
    }
    // A right click as the window system gives it, at a point of the strip or of the container.
    void RightClick(QWidget *widget, QPoint at)
    {
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                          widget->mapTo(widget->window(), at));
    }
    // Flattens the last popup the script saw into strings that compare in one step: a separator
    // becomes "-" and a disabled Close becomes "Close (grayed)". An empty list means that no menu
    // came up.
    std::vector<std::string> MenuShown(const ScriptedModalResponder &script)
    {
        std::vector<std::string> entries;
        if (script.PopupMenus().empty())
            return entries;
        for (const TPopupMenu::Item &item : script.PopupMenus().back().GetItems())
            entries.push_back(
                item.IsSeparator() ? "-" : item.text.narrow() + (item.IsEnabled() ? "" : " (grayed)"));
        return entries;
    }

    KestraneDocument *show = nullptr;
    // Owns the top-level window; view is a raw pointer to its child and must not be used once this
    // is reset.
    std::unique_ptr<TWindow> host;
    MultiViewSite *view = nullptr;
};

// Follows one line from the toolbar button to the plan, the undo history and the screen, then
// undoes it. The item count taken before the clicks is the baseline for both the add and the undo.
TEST_F(MainViewOnScreenTest, TheLightingPlanTabDrawsIntoTheShowsPlanAsOneUndoableStep)
{
    Open<KestraneMainView>();
    ASSERT_EQ(Tabs()[3], "Lighting Plan");
    ClickTab(3);
    LightingPlanView *page = nullptr;
    // Visible is not enough: the pane must also have its laid-out width before points in it are
    // clicked. The page is looked up again on each poll, and the null checks cover the time before
    // it or its control exists.
    ASSERT_TRUE(RunUntil(
        [&] {
            page = dynamic_cast<LightingPlanView *>(view->GetTabWindow(3));
            return page && page->IsWindowVisible() && page->Control() &&
                   page->Control()->GetPane()->GetClientRect().Width() > 200;
        },
        20000));
    DrawingControl &control = *page->Control();
    COMPtr<IDrawing> shown;
    ASSERT_EQ(QueryAs<IKestraneDocument>(Document())->GetDrawing(shown.put()), S_OK);
    // The interface is cast to the concrete class so the test can count and inspect items. The COM
    // pointer above keeps the drawing alive while plan is used.
    auto *plan = dynamic_cast<Drawing *>(shown.get());
    ASSERT_NE(plan, nullptr);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(QueryAs<ICustomDocument>(Document())->GetUndoHistory(history.put()), S_OK);

    // The palette's line tool, then two clicks on the plan.
    const auto &palette = control.GetPalette();
    // -1 means not found and also ends the search at the first match. The kind is tested before
    // the static_cast because the palette holds entries that need not be tools.
    int line = -1;
    for (std::size_t i = 0; i < palette.size() && line == -1; ++i)
        if (palette[i]->GetKind() == PalleteEntry::kTool &&
            static_cast<MouseTool *>(palette[i].get())->GetName().narrow() == "Line tool")
            line = static_cast<int>(i);
    ASSERT_NE(line, -1);
    // Button ids run parallel to the palette: the entry at index 4, say, has kFirstPaletteCommand
    // + 4.
    TGadget *button = control.GetToolBar()->GadgetWithId(DrawingControl::kFirstPaletteCommand + line);
    ASSERT_NE(button, nullptr);
    // The click is sent to the toolbar's widget at the middle of the gadget's bounds, as the
    // toolbar is what receives the mouse for its gadgets.
    const TRect bounds = button->GetBounds();
    QTest::mouseClick(control.GetToolBar()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
    // The status text naming the tool shows that the button press took effect; clicking the pane
    // earlier could go to another tool.
    ASSERT_TRUE(RunUntil([&] { return control.GetStatusText(1).narrow() == "Line tool"; }));

    QWidget *pane = control.GetPane()->GetWidget();
    const std::size_t items = plan->Items().size();
    const QPoint from(120, 120);
    const QPoint to(260, 200);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, from);
    // The pointer travels to the second point with no button held, because the line is made by two
    // separate clicks and not by a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(pane->mapToGlobal(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &move);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(plan->Items().size(), items + 1) << "the line is in the show's plan";
    ORX::String step;
    ASSERT_EQ(history->GetUndoName(&step), S_OK);
    EXPECT_EQ(step.narrow(), "Add drawing item");
    // Its ends are where the clicks were, to the snap grid: the tab shows the plan at a scale where the
    // grid's 0.1 m is a few pixels, not at full size where every click near the origin snaps onto it.
    auto *drawn = dynamic_cast<Line *>(plan->Items().back().get());
    ASSERT_NE(drawn, nullptr);
    const DrawingCanvess &canvas = *control.GetCanvas();
    const auto device = [&canvas](Point p) {
        return QPoint(canvas.WorldToDeviceX(p.x), canvas.WorldToDeviceY(p.y));
    };
    // Snapping to a 0.1 m grid moves a point by at most 0.05 m on each axis. That length in pixels
    // is rounded up, so 2.3 pixels would allow 3.
    const int halfSnap = static_cast<int>(std::ceil(canvas.WorldToDeviceLengthX(0.05)));
    struct End
    {
        const char *name;
        QPoint clicked;
        Point point;
    };
    const End ends[] = {{"first end", from, drawn->Point1()}, {"second end", to, drawn->Point2()}};
    const QPoint clicked = to - from;
    // Catches a line collapsed by snapping, which the per-end checks could let through at a coarse
    // scale. The clicks are (140, 80) apart, about 161 pixels, so the drawn ends must be at least
    // about 81 apart.
    const QPoint apart = device(drawn->Point2()) - device(drawn->Point1());
    EXPECT_GE(std::hypot(apart.x(), apart.y()), std::hypot(clicked.x(), clicked.y()) / 2)
        << "the line is about as long as the clicks were apart";
    for (const End &end : ends)
    {
        const QPoint at = device(end.point);
        EXPECT_LE(std::abs(at.x() - end.clicked.x()), halfSnap) << end.name;
        EXPECT_LE(std::abs(at.y() - end.clicked.y()), halfSnap) << end.name;
    }
    // Paints the pane at once, so that the new line does not wait for a later paint event before
    // the screen is read.
    control.GetPane()->RepaintNow();
    QImage picture;
    // The screen shows the line: its colour along it, between its ends.
    const QPoint paneAt = pane->mapTo(host->GetWidget(), QPoint());
    const QPoint first = device(drawn->Point1()) + paneAt;
    const QPoint second = device(drawn->Point2()) + paneAt;
    // The line's layer colour or black: a channel well below the pale background and the grey grid.
    const auto isInk = [](QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) < 140; };
    // Looks at the 3 by 3 pixels around the point, which absorbs rounding in the line's position.
    // The valid test comes first so that a point at the picture's edge is not read outside it.
    const auto inkNear = [&picture, &isInk](QPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.valid(p.x() + dx, p.y() + dy) && isInk(picture.pixel(p.x() + dx, p.y() + dy)))
                    return true;
        return false;
    };
    // Samples the nine inner tenths and leaves out the ends. With ends (140, 80) apart, the third
    // sample lies (42, 24) from the first end. One bare sample fails the whole line.
    const auto linePainted = [&] {
        for (int i = 1; i < 10; ++i)
            if (!inkNear(first + (second - first) * i / 10))
                return false;
        return true;
    };
    // The X server shows painting some time after it is asked for, so the screen is grabbed again
    // until the line appears. The last grab stays in picture and is the one saved below, even when
    // the wait fails.
    EXPECT_TRUE(RunUntil(
        [&] {
            SyncWithWindowSystem();
            picture = QGuiApplication::primaryScreen()->grabWindow(host->GetWidget()->winId()).toImage();
            return !picture.isNull() && linePainted();
        },
        20000));
    // Saving does not create folders, so the directory has to exist first.
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/main-view-lighting-plan.png"));
    // The show's Undo takes it out again.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(plan->Items().size(), items);
}
} // namespace

// Checks the starting tabs and the layout of the hosted windows, then switches tabs by clicking.
TEST_F(MainViewOnScreenTest, TheMainViewOpensItsViewsAsTabsInOrderAndShowsTheFirst)
{
    Open<KestraneMainView>();
    // The show's views, then the view of the explorer document beside the show.
    const std::vector<std::string> expected = {"Design View", "Preview",  "Patch",  "Lighting Plan",
                                               "Fixtures",    "Explorer", "New tab"};
    EXPECT_EQ(Tabs(), expected);
    // Seven tabs but six sites: the chooser's page has a tab without being a hosted view.
    EXPECT_EQ(view->GetSiteCount(), 6);
    // The view's own index, the strip's index and the visible window are checked apart, since each
    // could change without the others.
    EXPECT_EQ(view->GetCurrentTab(), 0);
    EXPECT_EQ(Strip().currentIndex(), 0);
    EXPECT_EQ(Shown(), 0);
    // Every hosted window fills the space under the strip.
    const TRect whole = view->GetWindowRect();
    // Hidden windows are measured too, so a view must have its full size before its tab is first
    // selected. Tops are taken relative to the view, as the rectangles do not start at its corner.
    for (int i = 0; i < view->GetSiteCount(); ++i)
    {
        const TRect r = view->GetTabWindow(i)->GetWindowRect();
        EXPECT_EQ(r.top - whole.top, view->GetStripHeight()) << expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.Width(), 800) << expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.bottom, whole.bottom) << expected[static_cast<std::size_t>(i)];
    }
    struct Case
    {
        const char *name;
        int clicked;
    };
    // Each click goes to a tab other than the current one, starting from tab 0, so each must cause
    // a switch. Index 6 is the chooser's page.
    const Case cases[] = {{"Patch", 2}, {"New tab", 6}, {"Design View", 0}};
    for (const Case &c : cases)
    {
        ClickTab(c.clicked);
        EXPECT_EQ(view->GetCurrentTab(), c.clicked) << c.name;
        EXPECT_EQ(Shown(), c.clicked) << c.name;
    }
    SyncWithWindowSystem();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(host->GetWidget()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/main-view.png"));
    // The Explorer tab shows the show's tree.
    ClickTab(5);
    EXPECT_EQ(Shown(), 5);
    SyncWithWindowSystem();
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(host->GetWidget()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/explorer-tab.png"));
}

// Starts from a view with nothing but the chooser, compares its links with the document class's
// own list, and then adds two tabs through them.
TEST_F(MainViewOnScreenTest, TheNewTabPageOffersTheViewsThatAskForItAndAClickAddsAndSelectsTheTab)
{
    Open<TabbedView>();
    EXPECT_EQ(Tabs(), std::vector<std::string>{"New tab"});
    EXPECT_EQ(Shown(), 0);
    NewTabWindow &chooser = *view->GetChooser();
    // The show's view classes that ask for the page, in the order the show class keeps them.
    const std::set<std::string> wanted = {"Fixture Library", "Design View",   "Dimmer View",
                                          "DMX In",          "DMX Out",       "Fixtures",
                                          "Patch",           "Mover Control", "Lighting Plan"};
    // The order comes from the show's class and the membership from the fixed set, so the test
    // pins which views are offered without pinning the order of registration.
    std::vector<std::string> offered;
    COMPtr<IDocumentClass> documentClass;
    ASSERT_EQ(Document()->GetDocumentClass(documentClass.put()), S_OK);
    COMPtr<IEnumViewClasses> classes;
    ASSERT_EQ(documentClass->EnumViewClasses(classes.put()), S_OK);
    for (;;)
    {
        // Declared inside the loop so that each call to Next fills an empty pointer.
        COMPtr<IDocViewClass> next;
        ULONG fetched = 0;
        if (classes->Next(1, next.put(), &fetched) != S_OK || fetched != 1)
            break;
        ORX::String name;
        next->GetName(&name);
        if (wanted.count(name.narrow()))
            offered.push_back(name.narrow());
    }
    // Nine names are expected: a missing class makes the list shorter and a name listed twice
    // makes it longer.
    ASSERT_EQ(offered.size(), wanted.size());
    // Then the view of the explorer document beside the show.
    offered.push_back("Explorer");
    std::vector<std::string> names;
    for (const COMPtr<IDocViewClass> &viewClass : chooser.GetOffered())
    {
        ORX::String name;
        viewClass->GetName(&name);
        names.push_back(name.narrow());
    }
    EXPECT_EQ(names, offered);
    // A position in this list is also the link's offset from kFirstChoiceId. A name that is not
    // there gives the list's size, one past the last link.
    auto choiceOf = [&](const char *name) {
        return static_cast<int>(std::find(offered.begin(), offered.end(), name) - offered.begin());
    };
    // A page too low for all the links in one column: the column goes on beside the first, every link in
    // the page, 70 pixels apart down each column, the first column where a single one stands.
    const TRect page = chooser.GetWindowRect();
    int columnLeft = page.left + NewTabWindow::kChoiceX;
    int row = 0;
    for (std::size_t i = 0; i < offered.size(); ++i)
    {
        auto *link = dynamic_cast<HyperlinkControl *>(
            chooser.ChildWithId(NewTabWindow::kFirstChoiceId + static_cast<int>(i)));
        ASSERT_NE(link, nullptr) << offered[i];
        EXPECT_EQ(link->GetText().narrow(), offered[i]);
        const TRect r = link->GetWindowRect();
        EXPECT_TRUE(r.left >= page.left && r.top >= page.top && r.right <= page.right &&
                    r.bottom <= page.bottom)
            << offered[i];
        // A changed left edge marks the start of a new column, which must lie to the right of the
        // last; the row count then starts again. In any column the third link has row 2 and so
        // sits two steps below the first.
        if (i > 0 && r.left != columnLeft)
        {
            EXPECT_GT(r.left, columnLeft) << offered[i];
            columnLeft = r.left;
            row = 0;
        }
        EXPECT_EQ(r.top - page.top, NewTabWindow::kFirstChoiceY + NewTabWindow::kChoiceStep * row)
            << offered[i];
        ++row;
    }
    // If the links had all fitted in one column, the wrapping would not have been tested, so at
    // least one move to the right is required.
    EXPECT_GT(columnLeft, page.left + NewTabWindow::kChoiceX) << "one column";
    struct Case
    {
        const char *name;
        std::vector<std::string> tabs;
    };
    // The cases build on each other: the second expects the Patch tab that the first one added, so
    // their order matters.
    const Case cases[] = {
        {"Patch", {"Patch", "New tab"}},
        {"Design View", {"Patch", "Design View", "New tab"}},
    };
    for (const Case &c : cases)
    {
        // The chooser keeps the last place as tabs are added, so its index is worked out afresh
        // for each case.
        ClickTab(view->GetTabControl()->GetCount() - 1);
        ASSERT_EQ(Shown(), view->GetTabControl()->GetCount() - 1) << c.name;
        auto *link = chooser.ChildWithId(NewTabWindow::kFirstChoiceId + choiceOf(c.name));
        ASSERT_NE(link, nullptr) << c.name;
        QTest::mouseClick(link->GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(Tabs(), c.tabs) << c.name;
        // A new tab goes just before "New tab": two tabs give index 0, three give index 1.
        const int last = static_cast<int>(c.tabs.size()) - 2;
        EXPECT_EQ(view->GetCurrentTab(), last) << c.name;
        EXPECT_EQ(Strip().currentIndex(), last) << c.name;
        EXPECT_EQ(Shown(), last) << c.name;
    }
}

// Closes tabs through the menu and checks which one is selected afterwards.
TEST_F(MainViewOnScreenTest, ClosingATabSelectsTheOneBeforeItOrTheFirst)
{
    Open<KestraneMainView>();
    struct Case
    {
        const char *name;
        int selected;
        int closed;
        std::vector<std::string> tabs;
        int selectedAfter;
    };
    // Each row starts from the tabs the previous one left. In the last row Fixtures is at index 2
    // and tab 0 is selected; closing it selects index 1, Patch, so the selection follows the
    // closed tab even when another was selected.
    const Case cases[] = {
        {"the fourth of six",
         3,
         3,
         {"Design View", "Preview", "Patch", "Fixtures", "Explorer", "New tab"},
         2},
        {"the first", 0, 0, {"Preview", "Patch", "Fixtures", "Explorer", "New tab"}, 0},
        {"the third, not selected", 0, 2, {"Preview", "Patch", "Explorer", "New tab"}, 1},
    };
    for (const Case &c : cases)
    {
        ClickTab(c.selected);
        // A new script for each case keeps earlier menus out of MenuShown. The choice must be
        // queued before the right click, because the menu is answered while that click is being
        // handled.
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(MultiViewSite::kCloseTab);
        RightClick(&Strip(), Strip().tabRect(c.closed).center());
        EXPECT_EQ(MenuShown(script), (std::vector<std::string>{"Add Tab...", "Close", "-", "Properties..."}))
            << c.name;
        EXPECT_EQ(Tabs(), c.tabs) << c.name;
        EXPECT_EQ(view->GetCurrentTab(), c.selectedAfter) << c.name;
        EXPECT_EQ(Shown(), c.selectedAfter) << c.name;
        // The chooser's tab is not a site, so six tabs left means five sites.
        EXPECT_EQ(view->GetSiteCount(), static_cast<int>(c.tabs.size()) - 1) << c.name;
    }
}

TEST_F(MainViewOnScreenTest, TheTabMenuGreysCloseForTheNewTabTabAndTheEmptyArea)
{
    Open<KestraneMainView>();
    struct Case
    {
        const char *name;
        bool onStrip;
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {"the New tab tab", true, {"Add Tab...", "Close (grayed)", "-", "Properties..."}},
        {"the strip beyond the tabs", true, {"Add Tab...", "Close (grayed)", "-", "Properties..."}},
        // The tab menu belongs to the strip: the page a tab shows (here the chooser's, away from its links)
        // leaves its right clicks to the container with its own handle, and the container shows nothing.
        {"the New tab page", false, {}},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        // Close is scripted in every case, including those where it is greyed or no menu comes up;
        // the site count at the end shows that it had no effect.
        script.ChooseMenuItem(MultiViewSite::kCloseTab);
        if (!c.onStrip)
        {
            // The chooser's page has to be the one showing before it can take a click, so its tab
            // is selected first.
            ClickTab(6);
            RightClick(view->GetChooser()->GetWidget(), QPoint(400, 40));
        }
        else if (std::string(c.name) == "the New tab tab")
            RightClick(&Strip(), Strip().tabRect(6).center());
        else
            RightClick(&Strip(), QPoint(Strip().width() - 5, Strip().height() / 2));
        EXPECT_EQ(MenuShown(script), c.menu) << c.name;
        EXPECT_EQ(view->GetSiteCount(), 6) << c.name << ": nothing closed";
    }
}

// Switches the mimic window's button bar off and on again through the sheet, with two tabs without
// properties in between to show that they open nothing and leave the bar alone.
TEST_F(MainViewOnScreenTest, TheTabMenusPropertiesOpensTheDesignViewsSheetWithTheMimicPage)
{
    Open<KestraneMainView>();
    auto *design = dynamic_cast<DesignView *>(view->GetTabWindow(0));
    ASSERT_NE(design, nullptr);
    MimicWindow *mimic = design->GetMimicWindow();
    ASSERT_NE(mimic, nullptr);
    struct Case
    {
        const char *name;
        int tab;
        // The sheet's pages when one opens; none for a view without properties.
        std::vector<std::string> pages;
        bool buttonBarAfter;
        const char *close;
    };
    // The order carries state: the first row hides the bar, the middle rows expect it still hidden
    // and the last brings it back.
    const Case cases[] = {
        {"the design view, its button bar unticked", 0, {"Mimic"}, false, "Close"},
        {"the preview", 1, {}, false, "Close"},
        {"the New tab tab", 6, {}, false, "Close (grayed)"},
        {"the design view again, the bar ticked", 0, {"Mimic"}, true, "Close"},
    };
    for (const Case &c : cases)
    {
        ClickTab(c.tab);
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(MultiViewSite::kTabProperties);
        std::vector<std::string> pages;
        // The dialog step is queued just for rows that expect a sheet. For the others, an opened
        // dialog would show up in the captions checked below.
        if (!c.pages.empty())
            script.WorkDialog([&](TDialog &dialog) {
                auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
                ASSERT_TRUE(ShowAndActivate(sheet)) << c.name;
                for (TPropertyPage *page : sheet.GetPages())
                    pages.push_back(page->GetTitle().narrow());
                ASSERT_FALSE(sheet.GetPages().empty()) << c.name;
                auto *box = qobject_cast<QCheckBox *>(
                    sheet.GetPages()[0]->GetDlgItemWidget(MimicWindowPageId::ShowButtonBar));
                ASSERT_NE(box, nullptr) << c.name;
                // One click flips the box, so it must start opposite to the wanted result: ticked
                // when the bar is to end up hidden.
                EXPECT_EQ(box->isChecked(), !c.buttonBarAfter)
                    << c.name << ": the box starts from the window";
                // Aims at the tick square at the left end and not at the middle of a box that may
                // be much wider: a height of 20 gives the point (10, 10).
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
                if (!c.buttonBarAfter)
                {
                    EXPECT_TRUE(SavePicture(sheet, "main-view-design-properties.png"));
                }
                // OK ends the sheet, and the checks after the right click expect the box's new
                // state to have reached the mimic window by then.
                ClickButton(sheet, IDOK);
            });
        RightClick(&Strip(), Strip().tabRect(c.tab).center());
        QApplication::processEvents();
        EXPECT_EQ(MenuShown(script), (std::vector<std::string>{"Add Tab...", c.close, "-", "Properties..."}))
            << c.name;
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(script.Surprises(), std::vector<std::string>{}) << c.name;
        std::vector<std::string> captions;
        for (const ORX::String &caption : script.Dialogs())
            captions.push_back(caption.narrow());
        EXPECT_EQ(captions,
                  c.pages.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Properties"})
            << c.name;
        EXPECT_EQ(pages, c.pages) << c.name;
        EXPECT_EQ(mimic->ButtonBarShown(), c.buttonBarAfter) << c.name;
        // The bar's setting and its visibility differ: the window can be visible only while the
        // design view's tab is the one showing.
        EXPECT_EQ(mimic->GetButtonBar()->IsWindowVisible(), c.buttonBarAfter && c.tab == 0) << c.name;
        EXPECT_EQ(view->GetSiteCount(), 6) << c.name << ": nothing closed";
    }
}
