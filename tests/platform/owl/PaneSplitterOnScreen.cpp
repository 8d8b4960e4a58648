// The pane splitter on the X server: the panes on either side of the bar in the share given, the bar
// dragged with the left button (only a press on the bar moves it; a menu that takes the mouse ends the
// drag), the share kept when the window is resized, and splits that do not fit refused. The picture lands in
// build/artifacts/pane-splitter.png.

#include "platform/owl/TPaneSplitter.h"

#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

// Holds one splitter with two panes for a test. Open builds and shows them, Drag feeds the
// splitter mouse events, and Place reads back where a pane stands, so a test compares rectangles
// before and after a drag or a resize.
class PaneSplitterOnScreen : public OwlTest
{
protected:
    // Can run several times in one test, each run replacing the windows of the last. A failed
    // ASSERT here leaves only this helper; the calling test runs on after it.
    void Open(TSplitDirection direction, float percent)
    {
        // The new host is built before the assignment destroys the old one. The plain pointers
        // below are then set afresh, so nothing kept from an earlier Open may be used afterwards.
        host = std::make_unique<TWindow>(nullptr, "Splitter");
        host->Attr.W = 400;
        host->Attr.H = 306;
        splitter = new TPaneSplitter(host.get(), {}, 6);
        first = new TWindow(splitter);
        second = new TWindow(splitter);
        // The first pane goes in alone with psNone; only then is there a pane for the second call
        // to split.
        ASSERT_TRUE(splitter->SplitPane(first, nullptr, psNone));
        ASSERT_TRUE(splitter->SplitPane(first, second, direction, percent));
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        // Gives the splitter an exact 400 by 306, the size from which the expected rectangles are
        // worked out.
        splitter->MoveWindow(0, 0, 400, 306, true);
        ASSERT_TRUE(RunUntil([&] { return host->GetWidget()->isVisible(); }, 20000));
    }
    // Both points are in the splitter widget's own coordinates. The events go to that widget
    // directly, so a target outside it, such as a negative y, still reaches it.
    void Drag(const QPoint &from, const QPoint &to)
    {
        QWidget *widget = splitter->GetWidget();
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        // A stop halfway makes the drag arrive in steps: from y 123 to 183 it passes 153 first.
        QTest::mouseMove(widget, (from + to) / 2);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }
    // Takes the splitter's top left corner off the pane's window rectangle, so the result does not
    // depend on where the host stands on the screen.
    TRect Place(TWindow *pane)
    {
        const TRect outer = splitter->GetWindowRect();
        const TRect r = pane->GetWindowRect();
        return {r.left - outer.left, r.top - outer.top, r.right - outer.left, r.bottom - outer.top};
    }

    std::unique_ptr<TWindow> host;
    TPaneSplitter *splitter = nullptr;
    TWindow *first = nullptr;
    TWindow *second = nullptr;
};

} // namespace

// Each row opens a fresh splitter, checks the panes, drags once and checks them again. The last
// two rows cover a drag stopped at the edge and a bar that moves sideways.
TEST_F(PaneSplitterOnScreen, ThePanesShareTheSpaceTheBarLeavesAndTheDraggedBarMovesTheShare)
{
    struct Case
    {
        const char *name;
        TSplitDirection direction;
        float percent;
        // Where the mouse is pressed, relative to the bar's middle, and how far it is dragged.
        QPoint pressOffset;
        QPoint drag;
        // Relative to the splitter. With 0.4 across, the first pane gets 0.4 * 300 = 120 and ends
        // at 120, the bar takes 120 to 126 and the second pane runs from 126 to 306. Dragging by
        // 60 moves each of these edges by 60. Side by side, 0.5 * 394 = 197, and 197 - 97 = 100.
        TRect firstBefore, secondBefore, firstAfter, secondAfter;
    };
    // 306 - 6 = 300 pixels shared across, 394 along for a vertical split.
    const Case cases[] = {
        {"across, dragged down",
         psHorizontal,
         0.4f,
         {0, 0},
         {0, 60},
         {0, 0, 400, 120},
         {0, 126, 400, 306},
         {0, 0, 400, 180},
         {0, 186, 400, 306}},
        {"across, pressed beside the bar",
         psHorizontal,
         0.4f,
         {0, 20},
         {0, 60},
         {0, 0, 400, 120},
         {0, 126, 400, 306},
         {0, 0, 400, 120},
         {0, 126, 400, 306}},
        {"across, dragged past the top",
         psHorizontal,
         0.5f,
         {0, 0},
         {0, -400},
         {0, 0, 400, 150},
         {0, 156, 400, 306},
         {0, 0, 400, 0},
         {0, 6, 400, 306}},
        {"side by side, dragged left",
         psVertical,
         0.5f,
         {0, 0},
         {-97, 0},
         {0, 0, 197, 306},
         {203, 0, 400, 306},
         {0, 0, 100, 306},
         {106, 0, 400, 306}},
    };
    for (const Case &c : cases)
    {
        Open(c.direction, c.percent);
        EXPECT_EQ(Place(first), c.firstBefore) << c.name;
        EXPECT_EQ(Place(second), c.secondBefore) << c.name;
        const TRect bar = splitter->GetBarRect();
        // For the 0.4 split this is y = (120 + 126) / 2 = 123. An offset of 20 presses at 143,
        // outside the bar, so that row expects no change. In the row dragged by -400 the mouse
        // ends far above the splitter, and the first pane shrinks to height 0 rather than below
        // it.
        const QPoint middle((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
        Drag(middle + c.pressOffset, middle + c.pressOffset + c.drag);
        EXPECT_EQ(Place(first), c.firstAfter) << c.name;
        EXPECT_EQ(Place(second), c.secondAfter) << c.name;
        // True for the first row alone, so the picture is written once, with the bar already
        // dragged to 180.
        if (c.direction == psHorizontal && c.drag.y() == 60 && c.pressOffset.y() == 0)
        {
            SyncWithWindowSystem();
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            EXPECT_TRUE(QGuiApplication::primaryScreen()
                            ->grabWindow(host->GetWidget()->winId())
                            .save(QString(KESTRANE_ARTIFACT_DIR) + "/pane-splitter.png"));
        }
    }
}

// The bar dragged when a menu opens stays where the drag had it: the moves after the menu, with the button
// still held, move it no more.
TEST_F(PaneSplitterOnScreen, ADragOfTheBarEndsWhereItGotWhenAMenuTakesTheMouse)
{
    // The bar starts at 120 to 126, so the press lands on its middle at 123, and moving by 60
    // brings the first pane's bottom to 180.
    Open(psHorizontal, 0.4f);
    QWidget *widget = splitter->GetWidget();
    const TRect bar = splitter->GetBarRect();
    const QPoint middle((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    QTest::mousePress(widget, Qt::LeftButton, {}, middle);
    QTest::mouseMove(widget, middle + QPoint(0, 30));
    QTest::mouseMove(widget, middle + QPoint(0, 60));
    const TRect reached = Place(first);
    EXPECT_EQ(reached, TRect(0, 0, 400, 180));
    {
        // The scripted responder answers the menu with 0, which dismisses it, so no one has to
        // close a real popup while the button is still down.
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), splitter->GetHandle());
    }
    // A drag still alive would take the first pane's bottom to 120 + 100 = 220; it has to stay at
    // 180.
    QTest::mouseMove(widget, middle + QPoint(0, 100));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, middle + QPoint(0, 100));
    EXPECT_EQ(Place(first), reached);
}

TEST_F(PaneSplitterOnScreen, AResizeKeepsTheShare)
{
    Open(psHorizontal, 0.25f);
    // The new height leaves 606 - 6 = 600 to share, and a quarter of it is 150. Had the pixels
    // been kept instead of the share, the first pane would still be 75 high.
    splitter->MoveWindow(0, 0, 400, 606, true);
    EXPECT_FLOAT_EQ(splitter->GetSplitPercent(), 0.25f);
    EXPECT_EQ(Place(first), TRect(0, 0, 400, 150));
    EXPECT_EQ(Place(second), TRect(0, 156, 400, 606));
}

TEST_F(PaneSplitterOnScreen, SplitsThatDoNotFitAreRefused)
{
    // Local windows that hide the fixture's members; none of them is created or shown, as the
    // splits are judged without that.
    TWindow host(nullptr, "Splitter");
    TPaneSplitter splitter(&host);
    auto *a = new TWindow(&splitter);
    auto *b = new TWindow(&splitter);
    auto *c = new TWindow(&splitter);
    // A child of the host rather than of the splitter, which is what makes it unfit as a pane.
    auto *stranger = new TWindow(&host);
    struct Case
    {
        const char *name;
        TWindow *target;
        TWindow *added;
        TSplitDirection direction;
        bool accepted;
    };
    // The rows run in order on one splitter, each relying on the panes accepted before it: a is
    // refused as a split target in row one, taken as first pane in row three and split in row
    // seven. Moving a row changes its expected answer.
    const Case cases[] = {
        {"a split before the first pane", a, b, psHorizontal, false},
        {"a window of another parent first", stranger, nullptr, psNone, false},
        {"the first pane", a, nullptr, psNone, true},
        {"a second first pane", b, nullptr, psNone, false},
        {"a split of a pane that is not the first", b, c, psHorizontal, false},
        {"a split with a window of another parent", a, stranger, psVertical, false},
        {"the second pane", a, b, psVertical, true},
        {"a third pane", a, c, psHorizontal, false},
    };
    for (const Case &k : cases)
        EXPECT_EQ(splitter.SplitPane(k.target, k.added, k.direction), k.accepted) << k.name;
    // The refused calls must leave no trace: the last one asked for c and psHorizontal, yet b and
    // psVertical remain.
    EXPECT_EQ(splitter.GetPane(0), a);
    EXPECT_EQ(splitter.GetPane(1), b);
    EXPECT_EQ(splitter.GetDirection(), psVertical);
}
