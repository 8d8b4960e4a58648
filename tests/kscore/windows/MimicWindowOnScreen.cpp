// The mimic window on the X server over a real show: its parts by the construction flags and where they
// go, its buttons clicked with the mouse (the left Shift key steps by 10, the right one by 1; "0" and "FL"
// set percentages whatever the value mode), the value mode's buttons, the levels as the show publishes them
// repainted on the show class's tick, and the attribute pane: columns of the types the channels have, a
// click toggling one attribute, left Shift with a click selecting the rectangle from the last click, and a
// horizontal range of 256 columns; the "Mimic" preferences page worked with clicks in its sheet, and the
// profile chooser run for the selected channels; "Add Fixtures..." from a tile's menu, clicked through the X
// server, adding the lights chosen in the fixture pallete from that tile's channel on. With the pointer and
// keys of the X server: a double click on a tile border fits the channels and keeps the selection, and a
// tile's number turns blue the moment its channel is controlled and black the moment it is let go. Pictures
// are left in build/artifacts/mimic-window*.png and mimic-add-fixtures.png.

#include "kscore/windows/MimicWindow.h"

#include "kscore/dialogs/ChooseObjectDialog.h"
#include "kscore/dialogs/FixtureEditors.h"
#include "kscore/dialogs/FixtureLibraryDlg.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/windows/AdjSitePWndImpl.h"
#include "kscore/windows/AttributePane.h"
#include "kscore/windows/ButtonBarWindow.h"
#include "kscore/windows/ChannelContextMenu.h"
#include "kscore/windows/CommandInputWindow.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicViewMode.h"
#include "kscore/windows/MimicWindowPage.h"
#include "kscore/windows/SubMasterWindow.h"
#include "kscore/windows/TabbedPanes.h"
#include "latticor/CellData.h"
#include "latticor/Latticor.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/WindowHandles.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/MimicTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/INameableObject.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace mimictest;

// The mimic window's size inside its frame. The frame is made 20 larger each way, and the tests
// compare right edges with this width: parts that reach the right side must end at exactly 900.
constexpr int kMimicWidth = 900;
constexpr int kMimicHeight = 600;

// Each test makes its show with MakeShow, then calls Open, which hands that show and its mimic to
// a window standing in a frame of its own. Clicks go to the real widgets, and the results are read
// back from the mimic, the published levels or the painted pixels. A test may call Open several
// times over one show, resetting the frame in between; levels, selection and profiles then carry
// over, because they belong to the show and not to the window.
class MimicWindowOnScreenTest : public MimicShowTest
{
protected:
    // Needs MakeShow first, since both Mimic() and the window's arguments come from the show. The
    // flags choose the window's optional parts. On return the frame is active and the window has
    // its full width, so cell sizes and rectangles can be measured straight away.
    void Open(DWORD flags)
    {
        frame = std::make_unique<TWindow>(nullptr, "Mimic");
        // The panes ask this reader for keys instead of the keyboard. It captures the address of
        // held, which therefore has to outlive the window.
        window = new MimicWindow(frame.get(), flags, Mimic(), show, nullptr, held.Reader());
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(20, 20, kMimicWidth + 20, kMimicHeight + 20, true);
        window->MoveWindow(0, 0, kMimicWidth, kMimicHeight, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        // Activation is granted by the window system some time after Show, so it has to be waited
        // for; keys sent through the server later depend on it. The limit given is longer than the
        // default one used for the resize below.
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        ASSERT_TRUE(RunUntil([this] { return window->GetClientRect().Width() == kMimicWidth; }));
        QApplication::processEvents();
    }
    // The window goes before the show is shut down, because it was built on pointers to that show
    // and its mimic.
    void TearDown() override
    {
        frame.reset();
        MimicShowTest::TearDown();
    }
    // The show class's tick, as its 200 ms timer sends it.
    void Tick()
    {
        // A show without a document class yields E_FAIL here, so the tick fails visibly instead of
        // passing without having notified anyone.
        ASSERT_EQ(show->GetDocumentClass() ? showClass->NotifyObservers(ShowNotifyId(12), nullptr) : E_FAIL,
                  S_OK);
        QApplication::processEvents();
    }
    // The keys are not modifiers of the mouse event: the window reads them through held. They stay
    // down until the posted events have run, so a handler that only runs then still sees them, and
    // they are cleared afterwards so that the next click starts with none.
    void ClickButton(int id, std::set<UINT> keys = {})
    {
        TWindow *button = window->GetButtonColumn()->ChildWithId(id);
        ASSERT_TRUE(button && button->IsCreated()) << id;
        held.down = std::move(keys);
        QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        held.down.clear();
    }
    // Clicks the middle of the tile. With 6 columns and the first row on top, index 8 is column 2
    // of row 1; scrolled down by one row, it is row 0 of what is shown. The tile has to be in view
    // already, as nothing is scrolled here.
    void ClickTile(int index, std::set<UINT> keys = {})
    {
        MimicPane *pane = window->GetTilePane();
        const int column = index % pane->GetColumns();
        const int row = index / pane->GetColumns() - pane->GetTopRow();
        held.down = std::move(keys);
        QTest::mouseClick(pane->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(column * pane->GetCellWidth() + pane->GetCellWidth() / 2,
                                 row * pane->GetCellHeight() + pane->GetCellHeight() / 2));
        held.down.clear();
    }
    // Both rectangles are window rectangles on the screen, so their difference places the child
    // from its parent's outer corner. A child at 120 in a parent at 20 gives a left edge of 100.
    // The values compare directly only between children of the same parent.
    static TRect RectOf(TWindow *child)
    {
        const TRect screen = child->GetWindowRect();
        const TRect parent = child->GetParent()->GetWindowRect();
        return TRect(screen.left - parent.left, screen.top - parent.top, screen.right - parent.left,
                     screen.bottom - parent.top);
    }
    // Read from the mimic itself, not from what the window shows. As a set, the result compares
    // without regard to the order in which the channels were selected.
    std::set<DWORD> SelectedChannels()
    {
        std::vector<DWORD> channels;
        Mimic()->GetSelectedChannels(&channels);
        return {channels.begin(), channels.end()};
    }

    // Declared before frame so that it is destroyed after it: the window's key reader points into
    // this object.
    HeldKeys held;
    std::unique_ptr<TWindow> frame;
    // Created as a child of frame and never deleted here. It is stale once frame is reset, until
    // the next Open assigns it anew.
    MimicWindow *window = nullptr;
};
} // namespace

// The first half opens one window for each set of flags over the same show and checks which parts
// exist and that they touch without gaps. The second half switches the side tabs off and on in a
// live window, where the panes have to come back to the same width.
TEST_F(MimicWindowOnScreenTest, TheFlagsChooseThePartsAndTheLayoutPlacesThem)
{
    ASSERT_TRUE(MakeShow(24));
    struct Case
    {
        const char *name;
        DWORD flags;
        bool submasters, buttonBar, sideTabs, commandLine, toolBar, buttonColumn;
    };
    // The flags add up: 0x20 alone brings the button column, the 0x07 added in 0x27 brings
    // submasters, button bar and side tabs, and the 0x18 added in 0x3F brings command line and
    // tool bar. With 0x00 just the panes remain.
    const Case cases[] = {
        {"the button column alone", 0x20, false, false, false, false, false, true},
        {"the design view's parts", 0x27, true, true, true, false, false, true},
        {"every part", 0x3F, true, true, true, true, true, true},
        {"the panes alone", 0x00, false, false, false, false, false, false},
    };
    for (const Case &c : cases)
    {
        Open(c.flags);
        EXPECT_EQ(window->GetSubmasterWindow() != nullptr, c.submasters) << c.name;
        EXPECT_EQ(window->GetButtonBar() != nullptr, c.buttonBar) << c.name;
        EXPECT_EQ(window->GetSideTabs() != nullptr, c.sideTabs) << c.name;
        // The properties pane lives and dies with the side tabs, so it shares their flag instead
        // of having a column in the table.
        EXPECT_EQ(window->GetPropertiesPane() != nullptr, c.sideTabs) << c.name;
        EXPECT_EQ(window->GetCommandLine() != nullptr, c.commandLine) << c.name;
        EXPECT_EQ(window->GetToolBar() != nullptr, c.toolBar) << c.name;
        EXPECT_EQ(window->GetButtonColumn() != nullptr, c.buttonColumn) << c.name;
        // The panes start where the button column ends, or at the window's edge when there is no
        // column.
        const int left = c.buttonColumn ? window->GetPanelWidth() : 0;
        const TRect panes = RectOf(window->GetPanes());
        EXPECT_EQ(panes.left, left) << c.name;
        if (!c.sideTabs)
        {
            EXPECT_EQ(panes.right, kMimicWidth) << c.name << ": the panes take the width right of the column";
        }
        else
        {
            // The tabs begin at the very pixel where the panes end and run to the window's right
            // edge, so the two share the width without gap or overlap.
            const TRect side = RectOf(window->GetSideTabs());
            EXPECT_EQ(side.left, panes.right) << c.name;
            EXPECT_EQ(side.right, kMimicWidth) << c.name;
        }
        if (c.buttonColumn)
        {
            const TRect column = RectOf(window->GetButtonColumn());
            EXPECT_EQ(column.left, 0) << c.name;
            EXPECT_EQ(column.Width(), window->GetPanelWidth()) << c.name;
            // The column starts level with the panes, so the strips above push both down alike.
            EXPECT_EQ(column.top, panes.top) << c.name;
        }
        if (c.commandLine)
        {
            EXPECT_EQ(RectOf(window->GetCommandLine()).top, panes.bottom) << c.name;
        }
        if (c.toolBar)
        {
            // The tool bar hands out plain gadgets. The cast both reaches the button's state and
            // turns a missing or different gadget into a null that the assertion below catches.
            auto *percent =
                dynamic_cast<TButtonGadget *>(window->GetToolBar()->GadgetWithId(MimicWindow::CmPercent));
            auto *raw = dynamic_cast<TButtonGadget *>(window->GetToolBar()->GadgetWithId(MimicWindow::CmDmx));
            ASSERT_TRUE(percent && raw) << c.name;
            EXPECT_EQ(percent->GetButtonState(), TButtonGadget::Down) << c.name << ": % is down at the start";
            EXPECT_EQ(raw->GetButtonState(), TButtonGadget::Up) << c.name;
        }
        // A selection change repaints the tiles whatever the parts.
        ClickTile(3);
        EXPECT_EQ(SelectedChannels(), std::set<DWORD>{3}) << c.name;
        const QImage picture = window->GetTilePane()->GetWidget()->grab().toImage();
        const int w = window->GetTilePane()->GetCellWidth();
        // Looks 2 pixels inside the top left corner of tile 3, clear of its edge: with cells 100
        // wide that is x 302, while x 202 lies in tile 2. Pink marks the selected tile and white
        // its unselected neighbour. Both are taken from the first row, so at least four columns
        // must fit.
        EXPECT_EQ(QColor(picture.pixel(3 * w + 2, 2)), QColor(255, 200, 200)) << c.name;
        EXPECT_EQ(QColor(picture.pixel(2 * w + 2, 2)), QColor(Qt::white)) << c.name;
        if (c.flags == 0x3F)
        {
            EXPECT_TRUE(SavePicture(window->GetWidget(), "mimic-window-parts"));
        }
        // The next case needs a window built with other flags. The show stays, so its selection is
        // cleared by hand; otherwise tile 3 would already be selected when the next case clicks
        // it.
        frame.reset();
        Mimic()->UnselectAll();
    }
    // Hiding the side tabs gives the panes the whole width right of the column; showing them again
    // narrows the panes to whole attribute columns of the width less 40 average characters.
    Open(0x27);
    const TRect withTabs = RectOf(window->GetPanes());
    // The third switch is the side tabs; the other two keep the submasters and the button bar as
    // they are, so that only the width can change.
    window->ShowPanes(true, true, false);
    QApplication::processEvents();
    EXPECT_EQ(RectOf(window->GetPanes()).right, kMimicWidth);
    window->ShowPanes(true, true, true);
    QApplication::processEvents();
    EXPECT_EQ(RectOf(window->GetPanes()).right, withTabs.right);
}

// Selects three neighbouring channels once and then works only with buttons, so each level check
// also shows that the selection has survived the steps before it.
TEST_F(MimicWindowOnScreenTest, TheButtonsChangeTheSelectedLevelsThroughTheShow)
{
    ASSERT_TRUE(MakeShow(24));
    Open(0x3F);
    ClickTile(4);
    // Left Shift takes the range from the tile clicked before, 4, to this one, which brings in
    // tile 5 though it was never clicked.
    ClickTile(6, {VK_LSHIFT});
    ASSERT_EQ(SelectedChannels(), (std::set<DWORD>{4, 5, 6}));
    struct Case
    {
        const char *name;
        int button;
        std::set<UINT> keys;
        LONG percent;
    };
    // The cases build on each other: 10, then 11, 12, 2, 100, 99 and 0, each from the level the
    // one before left. In DMX mode the same button adds 10 raw steps; 10 of 255 is 3.9 percent,
    // published as 4. Changing the mode alone moves no level, so the last case still reads 4.
    const Case cases[] = {
        {"+ with the left Shift adds 10", MimicWindow::CmPlus, {VK_LSHIFT}, 10},
        {"+ with the right Shift adds 1", MimicWindow::CmPlus, {VK_RSHIFT}, 11},
        {"+ alone adds 1", MimicWindow::CmPlus, {}, 12},
        {"- with the left Shift takes 10", MimicWindow::CmMinus, {VK_LSHIFT}, 2},
        {"FL sets full", MimicWindow::CmFull, {}, 100},
        {"- takes 1", MimicWindow::CmMinus, {}, 99},
        {"0 sets 0", MimicWindow::CmZero, {}, 0},
        {"after DMX, FL still sets full", MimicWindow::CmDmx, {}, 0},
        {"FL in DMX mode", MimicWindow::CmFull, {}, 100},
        {"0 in DMX mode", MimicWindow::CmZero, {}, 0},
        {"+ with the left Shift in DMX mode adds 10 steps", MimicWindow::CmPlus, {VK_LSHIFT}, 4},
        {"back to percent", MimicWindow::CmPercent, {}, 4},
    };
    for (const Case &c : cases)
    {
        // The published levels follow only when the engine has run, so each click is followed by
        // enough passes for its change to arrive.
        ClickButton(c.button, c.keys);
        RunPasses();
        // Channels 3 and 7 lie just outside the selection and have to stay at 0, which catches a
        // step that reaches one channel too far on either side.
        for (DWORD channel = 3; channel <= 7; ++channel)
            EXPECT_EQ(PublishedPercent(channel), channel >= 4 && channel <= 6 ? c.percent : 0)
                << c.name << ", channel " << channel + 1;
    }
    // The selection buttons.
    struct Selection
    {
        const char *name;
        int button;
        std::set<DWORD> selected;
    };
    // The order matters, and so does the last level above. Clear empties the selection but leaves
    // the levels, so channels 4 to 6 still stand at 4 percent and are just the ones Select >0
    // finds. Had the cases above ended on 0, it would find none.
    const Selection selections[] = {
        {"Clear", MimicWindow::CmClear, {}},
        {"Select >0", MimicWindow::CmSelectNonZero, {4, 5, 6}},
        {"Select All", MimicWindow::CmSelectAll,
         [] {
             std::set<DWORD> all;
             for (DWORD c = 0; c < 24; ++c)
                 all.insert(c);
             return all;
         }()},
    };
    for (const Selection &s : selections)
    {
        ClickButton(s.button);
        EXPECT_EQ(SelectedChannels(), s.selected) << s.name;
    }
}

// Compares pictures of a single level line, taken before and after the tick, to tell a repaint
// with the new level from one with the old. A second tile that got no level serves as the control.
TEST_F(MimicWindowOnScreenTest, LevelsRepaintOnTheShowTickInTheValueModeOfTheWindow)
{
    ASSERT_TRUE(MakeShow(24));
    Open(0x3F);
    MimicPane *pane = window->GetTilePane();
    for (DWORD c : {0u, 1u, 2u})
        ClickTile(static_cast<int>(c), c ? std::set<UINT>{VK_LCONTROL} : std::set<UINT>{});
    // One digit sets tens of percent: 5 gives 50 percent to the three selected channels, which is
    // 128 as a raw value.
    QTest::keyClick(pane->GetWidget(), '5');
    RunPasses();
    // Taken when the passes have already moved the level but the tick has not come, so the pane
    // still shows the old one. Taken after the tick, both pictures would be equal and the
    // comparison below would fail.
    const QImage before = pane->GetWidget()->grab().toImage();
    Tick();
    const QImage after = pane->GetWidget()->grab().toImage();
    // Cuts the level line of one tile out of a picture of the whole pane, so that other changes,
    // such as selection colours or numbers, do not count.
    auto line = [&](const QImage &picture, int index) {
        const TRect r = pane->LevelLineRect(index);
        return picture.copy(r.left, r.top, r.Width(), r.Height());
    };
    EXPECT_NE(line(before, 0), line(after, 0)) << "the tick repaints a changed level";
    EXPECT_EQ(line(before, 5), line(after, 5)) << "an unchanged level stays";
    // Kept for the DMX half: the level does not change from here on, so a different picture there
    // comes from the value mode.
    const QImage percent = line(after, 0);
    // DMX mode: the tick repaints the level as a raw value.
    ClickButton(MimicWindow::CmDmx);
    EXPECT_TRUE(window->IsDmxMode());
    Tick();
    EXPECT_NE(line(pane->GetWidget()->grab().toImage(), 0), percent) << "128 instead of 50";
    EXPECT_TRUE(SavePicture(window->GetWidget(), "mimic-window"));
}

// The cases share one growing and shrinking selection, read back from the mimic after each click
// as pairs of channel and type. The painting and the scroll range are then checked on the state
// the last case leaves.
TEST_F(MimicWindowOnScreenTest, TheAttributePaneTogglesAndSelectsRectanglesOfAttributes)
{
    // Channels 1 to 8 with intensity and red, 9 to 12 with intensity alone.
    ASSERT_TRUE(MakeShow(12, [](DWORD c) { return c < 8 ? ColourDimmer() : Dimmer(); }));
    Open(0x20);
    // The "Attributes" tab, clicked.
    auto *tabs = static_cast<QTabBar *>(window->GetPanes()->GetTabs()->GetWidget());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Attributes");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QApplication::processEvents();
    AttributePane *pane = window->GetAttributePane();
    ASSERT_TRUE(RunUntil([&] { return pane->GetWidget()->isVisible(); }));
    EXPECT_EQ(window->GetCurrentPage(), 1);
    EXPECT_FALSE(window->GetTilePane()->GetWidget()->isVisible());
    // Two kinds of lights with two types between them make two columns, intensity before red. A
    // type that no channel has gets no column.
    EXPECT_EQ(pane->GetColumns(), (std::vector<DWORD>{kAttributeIntensity, kAttributeRed}));
    // An empty rectangle would mean that the cell is not on view, and its middle would be a click
    // somewhere else, so it is refused first.
    auto click = [&](DWORD channel, DWORD type, std::set<UINT> keys) {
        const TRect cell = pane->CellRect(channel, type);
        ASSERT_FALSE(cell.IsEmpty()) << channel << "/" << type;
        held.down = std::move(keys);
        QTest::mouseClick(pane->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2));
        held.down.clear();
    };
    using Pair = std::pair<DWORD, DWORD>;
    // Asks the mimic about each of the 24 pairs of 12 channels and two types, so an attribute
    // selected by mistake shows up as well as one that is missing.
    auto selected = [&] {
        std::set<Pair> pairs;
        for (DWORD c = 0; c < 12; ++c)
            for (DWORD t : {kAttributeIntensity, kAttributeRed})
                if (Mimic()->IsAttributeSelected(c, t))
                    pairs.insert({c, t});
        return pairs;
    };
    struct Case
    {
        const char *name;
        DWORD channel;
        DWORD type;
        std::set<UINT> keys;
        std::set<Pair> expected;
    };
    // Each case starts from the selection the one before left. The third click unselects channel 2
    // but still counts as the last click, so the first Shift click spans channels 2 to 6 in both
    // columns, ten cells. The second Shift click, on the same cell, expects channel 6 to lose both
    // types while 2 to 5 keep theirs. In the expected pairs, 1 is intensity and 14 is red.
    const Case cases[] = {
        {"a click selects one attribute", 2, kAttributeIntensity, {}, {{2, 1}}},
        {"a second click adds", 4, kAttributeRed, {}, {{2, 1}, {4, 14}}},
        {"a click on a selected one unselects it", 2, kAttributeIntensity, {}, {{4, 14}}},
        {"left Shift selects the rectangle from the last click",
         6,
         kAttributeRed,
         {VK_LSHIFT},
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {2, 14}, {3, 14}, {4, 14}, {5, 14}, {6, 14}}},
        {"left Shift on a selected cell unselects the rectangle",
         6,
         kAttributeRed,
         {VK_LSHIFT},
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {2, 14}, {3, 14}, {4, 14}, {5, 14}}},
        {"a cell of a channel without the type changes nothing",
         10,
         kAttributeRed,
         {},
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {2, 14}, {3, 14}, {4, 14}, {5, 14}}},
    };
    for (const Case &c : cases)
    {
        if (c.channel >= 8 && c.type == kAttributeRed)
        {
            // An empty cell: the red column on a row of a dimmer without red.
            const TRect cell = pane->CellRect(c.channel, c.type);
            ASSERT_FALSE(cell.IsEmpty());
            QTest::mouseClick(pane->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2));
        }
        else
            click(c.channel, c.type, c.keys);
        EXPECT_EQ(selected(), c.expected) << c.name;
    }
    const QImage picture = pane->GetWidget()->grab().toImage();
    // Channel 3 is inside the rectangle still selected after the last case. Channel 7 has red too
    // but was never selected, so the two cells differ in selection alone.
    const TRect pink = pane->CellRect(3, kAttributeRed);
    const TRect white = pane->CellRect(7, kAttributeRed);
    EXPECT_EQ(QColor(picture.pixel(pink.left + 2, pink.top + 2)), QColor(255, 200, 200));
    EXPECT_EQ(QColor(picture.pixel(white.left + 2, white.top + 2)), QColor(Qt::white));
    EXPECT_TRUE(SavePicture(window->GetWidget(), "mimic-window-attributes"));

    // The horizontal range counts 256 columns whatever the number of types.
    auto *mode = dynamic_cast<MimicViewMode *>(pane->GetParent());
    ASSERT_TRUE(mode);
    TScrollBar *bar = mode->GetHorizontalBar();
    int minimum = -1;
    int maximum = -1;
    bar->GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    // The last position is the one at which the last column is still in view: with 10 columns
    // visible, 256 columns scroll from 0 to 246.
    EXPECT_EQ(maximum, AttributePane::kColumnTotal - pane->GetVisibleColumns());
}

// The menu is answered by a script instead of the mouse, so this test covers which channels the
// menu acts on, not how it is clicked.
TEST_F(MimicWindowOnScreenTest, ARightClickOnATileOpensTheChannelMenuOverTheShow)
{
    ASSERT_TRUE(MakeShow(8));
    Open(0x3F);
    struct Case
    {
        const char *name;
        int clicked;
        UINT choice;
        std::set<DWORD> selectedAfter;
        std::vector<LONG> percents; // channels 1 to 6
    };
    // The second case starts from the selection of the first. Tile 2 is clicked beforehand, the
    // right click on 4 adds it even though the menu is dismissed, and the one on 5 adds it before
    // the command runs. So 2, 4 and 5 all go to 50 percent, not just the tile under the pointer.
    const Case cases[] = {
        {"dismissed, the tile joins the selection", 4, 0, {2, 4}, {0, 0, 0, 0, 0, 0}},
        {"set to 50%", 5, 6, {2, 4, 5}, {0, 0, 50, 0, 50, 50}},
    };
    ClickTile(2);
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // The answer has to be in place before the click, because the menu asks for it as soon
            // as it opens.
            script.ChooseMenuItem(c.choice);
            MimicPane *pane = window->GetTilePane();
            QWidget *widget = pane->GetWidget();
            const int column = c.clicked % pane->GetColumns();
            const int row = c.clicked / pane->GetColumns() - pane->GetTopRow();
            // The click is sent to the top-level window and Qt finds the widget under it, so the
            // point is in that window's coordinates. The offset of 5 pixels keeps it just inside
            // the tile.
            const QPoint at = widget->mapTo(
                widget->window(), QPoint(column * pane->GetCellWidth() + 5, row * pane->GetCellHeight() + 5));
            QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
            ASSERT_TRUE(RunUntil([&] { return !script.PopupMenus().empty(); })) << c.name;
        }
        RunPasses();
        // The script keeps the items of the menu it answered, so they can still be read after its
        // scope has closed.
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text.narrow(), "Properties") << c.name;
        EXPECT_EQ(SelectedChannels(), c.selectedAfter) << c.name;
        std::vector<LONG> percents;
        for (DWORD channel = 0; channel < c.percents.size(); ++channel)
            percents.push_back(PublishedPercent(channel));
        EXPECT_EQ(percents, c.percents) << c.name;
    }
}

TEST_F(MimicWindowOnScreenTest, ThePropertiesTabListsTheSelectedChannelsAttributesAndTheirLevelsOnTheTick)
{
    ASSERT_TRUE(MakeShow(3, [](DWORD c) { return c == 0 ? Dimmer() : ColourDimmer(); }));
    Open(0x3F);
    AdjSitePWndImpl *properties = window->GetPropertiesPane();
    ASSERT_NE(properties, nullptr);
    NKGrid::Latticor &grid = *properties->GetGrid();
    // Holds a reference to the cell while its text is read and releases it after. A missing cell
    // gives a text of its own, so a wrong row count shows up as a failed comparison and not as a
    // crash.
    auto shown = [&](int column, int row) {
        NKGrid::CellData *cell = grid.GetDataSource()->GetCellData(column, row);
        if (!cell)
            return std::string("<no cell>");
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    };
    auto rows = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < grid.GetNumberOfRows(); ++row)
            names.push_back(shown(AdjSitePWndImpl::PropertyColumn, row));
        return names;
    };
    struct Case
    {
        const char *name;
        std::vector<int> tiles; // clicked, the later ones with the left Ctrl key
        std::vector<std::string> rows;
    };
    // The list is the union of what the selected channels have: with all three selected Red is
    // listed although channel 0 has none, and each type appears once however many channels share
    // it.
    const Case cases[] = {
        {"the dimmer", {0}, {"Intensity"}},
        {"a colour light", {1}, {"Intensity", "Red"}},
        {"all three", {0, 1, 2}, {"Intensity", "Red"}},
    };
    for (const Case &c : cases)
    {
        for (std::size_t i = 0; i < c.tiles.size(); ++i)
            ClickTile(c.tiles[i], i ? std::set<UINT>{VK_LCONTROL} : std::set<UINT>{});
        EXPECT_EQ(rows(), c.rows) << c.name;
    }
    // Changes the level through the mimic, not through the window, for the three channels still
    // selected by the last case.
    Mimic()->SetToValue(50, false);
    RunPasses();
    // The passes have already raised the level, but the grid keeps its old text until the show
    // ticks. It then shows the raw value, 50 percent of 255 rounded to 128, even though the window
    // is still in percent mode.
    EXPECT_EQ(shown(AdjSitePWndImpl::ValueColumn, 0), "0") << "not before the tick";
    Tick();
    EXPECT_EQ(shown(AdjSitePWndImpl::ValueColumn, 0), "128") << "the intensity at 50 %";
    window->GetSideTabs()->Select(0);
    QApplication::processEvents();
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "mimic-properties"));
}

// Runs the real property sheet over the window again and again. The page has to start from the
// window's present state and change it on OK only, and the layout has to follow.
TEST_F(MimicWindowOnScreenTest, TheMimicPageShowsAndHidesThePartsAndTheLevelBars)
{
    ASSERT_TRUE(MakeShow(24));
    Open(0x27);
    // The right edge the panes must return to, to the pixel, whenever the tabs are shown again.
    const int panesWithTabs = RectOf(window->GetPanes()).right;
    using namespace MimicWindowPageId;
    struct Case
    {
        const char *name;
        std::vector<int> clicked;
        int button;
        // Submasters, button bar, side tabs, level bars after the sheet closed.
        bool submasters, buttonBar, sideTabs, bars;
    };
    // A click toggles a box, so each case works on the state the one before left. The first takes
    // tabs and bars away and the second brings them back. The third unticks the submasters but
    // cancels, so they are still shown when the fourth unticks them again; had Cancel kept the
    // change, the fourth would turn them on.
    const Case cases[] = {
        {"the side tabs and the bars unticked",
         {ShowSideTabs, ShowIntensityBars},
         IDOK,
         true,
         true,
         false,
         false},
        {"ticked again", {ShowSideTabs, ShowIntensityBars}, IDOK, true, true, true, true},
        {"the submasters unticked, then Cancel", {ShowSubmasters}, IDCANCEL, true, true, true, true},
        {"the strips unticked", {ShowSubmasters, ShowButtonBar}, IDOK, false, false, true, true},
        {"nothing changed", {}, IDOK, false, false, true, true},
        {"the strips back", {ShowSubmasters, ShowButtonBar}, IDOK, true, true, true, true},
    };
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    for (const Case &c : cases)
    {
        // Read before the sheet opens, in the same order as the boxes inside the worker, which
        // compares the two index by index.
        const bool shownBefore[] = {window->SubmastersShown(), window->ButtonBarShown(),
                                    window->SideTabsShown(), window->IntensityBarsShown()};
        // Only hands over the work. It runs later, inside the modal loop of Execute below, which
        // is why it may refer to the locals of this loop: they are still alive then.
        script.WorkDialog([&](TDialog &dialog) {
            auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet)) << c.name;
            ASSERT_EQ(sheet.GetPages().size(), 1u) << c.name;
            TPropertyPage &page = *sheet.GetPages()[0];
            EXPECT_EQ(page.GetTitle().narrow(), "Mimic") << c.name;
            // The boxes start from the window's switches.
            const int boxes[] = {ShowSubmasters, ShowButtonBar, ShowSideTabs, ShowIntensityBars};
            const char *texts[] = {"Show Submasters", "Show Button Bar", "Show Plot Tabs",
                                   "Show Intensity Bars"};
            for (int k = 0; k < 4; ++k)
            {
                auto *box = qobject_cast<QCheckBox *>(page.GetDlgItemWidget(boxes[k]));
                ASSERT_NE(box, nullptr) << c.name << " " << boxes[k];
                EXPECT_EQ(box->text().toStdString(), texts[k]) << c.name;
                EXPECT_EQ(box->isChecked(), shownBefore[k]) << c.name << ": " << texts[k];
            }
            for (int id : c.clicked)
            {
                QWidget *box = page.GetDlgItemWidget(id);
                // On the box itself: the control is wider than its text.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            }
            // True for the first case alone, the only one that ends with the tabs hidden, so the
            // picture is saved once and shows changed boxes.
            if (c.clicked.size() == 2 && c.clicked[0] == ShowSideTabs && c.button == IDOK && !c.sideTabs)
            {
                // The leading :: reaches the dialog helper, which the fixture's own function of
                // the same name would otherwise hide. This one takes the file name with its
                // extension.
                EXPECT_TRUE(::SavePicture(sheet, "mimic-window-page.png"));
            }
            ::ClickButton(sheet, c.button);
        });
        TPropertySheet sheet(window, "Properties", 0, false, PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP);
        CreateMimicWindowPage(&sheet, *window);
        EXPECT_EQ(sheet.Execute(), c.button) << c.name;
        QApplication::processEvents();
        EXPECT_TRUE(script.Surprises().empty()) << c.name << ": " << Said(script);
        EXPECT_EQ(window->SubmastersShown(), c.submasters) << c.name;
        EXPECT_EQ(window->ButtonBarShown(), c.buttonBar) << c.name;
        EXPECT_EQ(window->SideTabsShown(), c.sideTabs) << c.name;
        EXPECT_EQ(window->IntensityBarsShown(), c.bars) << c.name;
        // The switch is kept by the window and used by the tile pane, so both are asked: a page
        // that changed only one of them would fail here.
        EXPECT_EQ(window->GetTilePane()->IntensityBarsShown(), c.bars) << c.name;
        // An unticked part is hidden, not destroyed, so its pointer stays good and its visibility
        // can be asked.
        EXPECT_EQ(window->GetSubmasterWindow()->IsWindowVisible(), c.submasters) << c.name;
        EXPECT_EQ(window->GetButtonBar()->IsWindowVisible(), c.buttonBar) << c.name;
        EXPECT_EQ(window->GetSideTabs()->IsWindowVisible(), c.sideTabs) << c.name;
        // Hidden tabs give the panes the whole width; the strips above them take their height.
        const TRect panes = RectOf(window->GetPanes());
        EXPECT_EQ(panes.right, c.sideTabs ? panesWithTabs : kMimicWidth) << c.name;
        // Each visible strip pushes the panes down by the height of the submaster window, the
        // button bar being as high: 0 or two heights in these cases. With no strip the expected
        // top is a plain 0 and no hidden window has to be measured.
        const int strips = (c.submasters ? 1 : 0) + (c.buttonBar ? 1 : 0);
        EXPECT_EQ(panes.top, strips == 0 ? 0 : strips * RectOf(window->GetSubmasterWindow()).Height())
            << c.name;
    }
}

// Follows one row of eight channels through a series of commands and writes their profiles as a
// string, so that a wrong channel and a wrong profile are both visible in the failure message.
TEST_F(MimicWindowOnScreenTest, TheProfileChooserGivesTheSelectedChannelsTheChosenProfile)
{
    ASSERT_TRUE(MakeShow(8));
    // Gives the show class the functions that open its command windows; the chooser is reached
    // through them, so this comes before the first command.
    InstallShowCommandWindows(showClass->windowOpeners);
    Open(0x20);
    IContainer *profiles = show->GetProfiles();
    DWORD profileCount = 0;
    ASSERT_EQ(profiles->GetCount(&profileCount), S_OK);
    ASSERT_GE(profileCount, 2u);
    // Holds a reference to every profile, since marks() recognises them by comparing pointers.
    std::vector<COMPtr<IProfile>> listed(profileCount);
    for (DWORD k = 0; k < profileCount; ++k)
        ASSERT_EQ(profiles->GetItemAs(k, IProfile::iid, listed[k].putVoid()), S_OK);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    // Each channel's profile: '-' none, else the digit of its place among the show's profiles.
    const auto marks = [&] {
        // The place in the string is the channel: "--11----" means that channels 2 and 3 have the
        // second profile. A profile that is none of the show's stays '?', which no expected text
        // contains.
        std::string text;
        for (DWORD channel = 0; channel < 8; ++channel)
        {
            COMPtr<IProfile> profile;
            Mimic()->GetAttributeProfile(channel, kAttributeIntensity, profile.put());
            char mark = profile ? '?' : '-';
            for (DWORD k = 0; k < profileCount; ++k)
                if (profile && profile.get() == listed[k].get())
                    mark = static_cast<char>('0' + k);
            text += mark;
        }
        return text;
    };
    struct Case
    {
        const char *name;
        std::vector<DWORD> selected;
        int command;
        // Down presses in the chooser's list, then its button.
        int downs;
        int button;
        const char *profiles;
        bool newStep;
    };
    // The chooser starts with nothing chosen, so the first Down lands on the first profile and the
    // second on the next; no press at all means none. The cases add up. The cancelled choice is
    // not remembered: CmSetProfile then gives channel 6 the second profile, the last one confirmed
    // with OK. Choosing none for channel 3 removes its profile and is an undo step like the
    // others.
    const Case cases[] = {
        {"the second profile for 2 and 3", {2, 3}, MimicWindow::CmChooseProfile, 2, IDOK, "--11----", true},
        {"the first chosen, then Cancel",
         {2, 3},
         MimicWindow::CmChooseProfile,
         1,
         IDCANCEL,
         "--11----",
         false},
        {"the last chosen profile given to 6", {6}, MimicWindow::CmSetProfile, 0, 0, "--11--1-", true},
        {"the first profile for 0 and 6", {0, 6}, MimicWindow::CmChooseProfile, 1, IDOK, "0-11--0-", true},
        {"none chosen takes 3's away", {3}, MimicWindow::CmChooseProfile, 0, IDOK, "0-1---0-", true},
    };
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    for (const Case &c : cases)
    {
        Mimic()->UnselectAll();
        // Selects the intensity of each channel alone. The ends of both ranges are exclusive,
        // hence the + 1.
        for (DWORD channel : c.selected)
            Mimic()->SelectRange(channel, channel + 1, kAttributeIntensity, kAttributeIntensity + 1, true);
        // With an empty history, CanUndo after the command tells whether this very command
        // recorded a step.
        history->Clear();
        // Only this command opens a dialog. CmSetProfile works without asking, so no work is
        // queued for it, and a dialog that opened anyway would be listed among the surprises.
        if (c.command == MimicWindow::CmChooseProfile)
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
                EXPECT_EQ(dialog.GetWidget()->windowTitle().toStdString(), "Set Selected Channel Profile");
                EXPECT_EQ(dialog.GetDlgItemText(ChooseObjectDialogId::Label), "Profile: ");
                auto *list =
                    qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(ChooseObjectDialogId::Objects));
                ASSERT_NE(list, nullptr) << c.name;
                EXPECT_EQ(list->count(), static_cast<int>(profileCount)) << c.name;
                // The key presses go to whatever has the focus, so the list must have it first.
                ASSERT_TRUE(FocusItem(dialog, ChooseObjectDialogId::Objects)) << c.name;
                for (int press = 0; press < c.downs; ++press)
                    ASSERT_TRUE(Strike({Press(Qt::Key_Down)})) << c.name;
                ::ClickButton(dialog, c.button);
            });
        // The host sends the command to the window: no button carries it.
        window->SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        QApplication::processEvents();
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name << ": " << Said(script);
        EXPECT_EQ(marks(), c.profiles) << c.name;
        EXPECT_EQ(history->CanUndo() == S_OK, c.newStep) << c.name;
    }
}

namespace {
// The pixels of the tile's number line drawn in the controlled channel's blue, and those drawn dark (black
// text): the number's colour as the screen shows it (a grab of the widget would paint it anew).
struct NumberInk
{
    int blue = 0;
    int black = 0;
};
// Reads the screen itself, so it sees what the pane has really painted so far. The result depends
// on the window being uncovered.
NumberInk InkOfNumber(MimicPane &pane, int index)
{
    // Painting reaches the X server with a delay; without waiting for it, the picture could still
    // show the number in its old colour.
    SyncWithWindowSystem();
    QWidget *widget = pane.GetWidget();
    // The picture is taken from the top-level window, so the pane's place in it is needed. It then
    // starts at the pane's corner, and the rectangle of the number line applies to it unchanged.
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage picture =
        QGuiApplication::primaryScreen()
            ->grabWindow(widget->window()->winId(), origin.x(), origin.y(), widget->width(), widget->height())
            .toImage();
    const TRect line = pane.NumberLineRect(index);
    NumberInk ink;
    for (int y = line.top; y < line.bottom; ++y)
        for (int x = line.left; x < line.right; ++x)
        {
            const QColor colour(picture.pixel(x, y));
            // The limits leave a gap, so that softened glyph edges count for neither colour: (0,
            // 0, 255) is blue and (0, 0, 0) black, while (0, 0, 90) and (150, 150, 255) are
            // ignored, as is the white ground.
            if (colour.blue() > 120 && colour.red() < 60 && colour.green() < 60)
                ++ink.blue;
            else if (colour.blue() < 60 && colour.red() < 60 && colour.green() < 60)
                ++ink.black;
        }
    return ink;
}
} // namespace

// A double click on a tile border fits every channel into the pane and leaves the selection as it was,
// after a plain click as after a range taken with the left Shift key: the release that ends the double
// click is no click of its own, though the tiles laid out anew put one under the pointer.
TEST_F(MimicWindowOnScreenTest, ADoubleClickOnATileBorderFitsTheChannelsAndKeepsTheSelection)
{
    ASSERT_TRUE(MakeShow(24));
    struct Case
    {
        const char *name;
        // Tiles clicked before, each with the keys held.
        std::vector<std::pair<int, std::set<UINT>>> clicks;
        std::set<DWORD> selected;
    };
    const Case cases[] = {
        {"after a plain click", {{3, {}}}, {3}},
        {"after a range from an anchor", {{5, {}}, {8, {VK_LSHIFT}}}, {5, 6, 7, 8}},
        {"with nothing selected", {}, {}},
    };
    // Each case gets a new window, because the fit changes the cell size and the next case has to
    // start from the unfitted one.
    for (const Case &c : cases)
    {
        Open(0x20);
        MimicPane *pane = window->GetTilePane();
        QWidget *widget = pane->GetWidget();
        for (const auto &[tile, keys] : c.clicks)
        {
            const int column = tile % pane->GetColumns();
            const int row = tile / pane->GetColumns();
            // A click through the server arrives some time after it is sent, so the keys stay down
            // until the mimic shows the tile selected. Releasing them right after the click could
            // turn the range into a plain click.
            held.down = keys;
            ASSERT_TRUE(
                ClickThroughServer(widget, QPoint(column * pane->GetCellWidth() + pane->GetCellWidth() / 2,
                                                  row * pane->GetCellHeight() + pane->GetCellHeight() / 2)))
                << c.name;
            ASSERT_TRUE(RunUntil([&] {
                return Mimic()->IsAttributeSelected(static_cast<DWORD>(tile), kAttributeIntensity);
            })) << c.name
                << ", tile " << tile;
            held.down.clear();
        }
        ASSERT_EQ(SelectedChannels(), c.selected) << c.name;
        // The size before the fit: it places the border to be clicked, and a change from it is the
        // sign that the fit has happened.
        const int width = pane->GetCellWidth();
        const int height = pane->GetCellHeight();
        // On the border between the second and the third tile of the first row.
        ASSERT_TRUE(ClickThroughServer(widget, QPoint(2 * width, height / 2), 1, 2)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return pane->GetCellWidth() != width; })) << c.name << ": no fit";
        // The whole double click has come when the pointer's button is up again in the window.
        ASSERT_TRUE(RunUntil([&] { return QGuiApplication::mouseButtons() == Qt::NoButton; })) << c.name;
        SyncWithWindowSystem();
        // Checked only after the button is up and the window system has caught up, since it is the
        // last release, arriving over newly laid out tiles, that could disturb the selection.
        EXPECT_EQ(SelectedChannels(), c.selected) << c.name;
        // 24 channels: four columns of six rows fill the pane.
        EXPECT_EQ(pane->GetCellWidth(), pane->GetClientRect().Width() / 4) << c.name;
        // Four columns of six rows hold exactly 24 tiles. The division is a whole one: a pane 590
        // high gives cells of 98 and leaves 2 pixels over.
        EXPECT_EQ(pane->GetCellHeight(), pane->GetClientRect().Height() / 6) << c.name;
        if (c.clicks.size() == 2)
        {
            EXPECT_TRUE(SavePicture(window->GetWidget(), "mimic-window-fitted"));
        }
        frame.reset();
        Mimic()->UnselectAll();
    }
}

// A tile's number turns blue the moment its channel is controlled (a level typed, the selection taken by a
// step) and black again the moment it is let go (Rel All, Rel Sel), with no tick of the show and no engine
// pass in between: the mimic tells its window of every change of what it controls. A Tab before the level
// leaves the keyboard with the tiles.
TEST_F(MimicWindowOnScreenTest, ATilesNumberFollowsWhetherItsChannelIsControlledAtOnce)
{
    ASSERT_TRUE(MakeShow(12));
    Open(0x20);
    MimicPane *pane = window->GetTilePane();
    QWidget *widget = pane->GetWidget();
    auto tileCentre = [&](int tile) {
        return QPoint((tile % pane->GetColumns()) * pane->GetCellWidth() + pane->GetCellWidth() / 2,
                      (tile / pane->GetColumns()) * pane->GetCellHeight() + pane->GetCellHeight() / 2);
    };
    // Gives a null widget for a button that does not exist, which the caller checks before
    // clicking.
    auto buttonCentre = [&](int id) {
        TWindow *button = window->GetButtonColumn()->ChildWithId(id);
        return std::make_pair(button ? button->GetWidget() : nullptr,
                              button ? button->GetWidget()->rect().center() : QPoint());
    };
    auto blue = [&](int tile) { return InkOfNumber(*pane, tile).blue > 0; };
    // Asks for dark pixels as well as for the absence of blue, so that a line not painted yet does
    // not pass for a black number.
    auto black = [&](int tile) {
        const NumberInk ink = InkOfNumber(*pane, tile);
        return ink.blue == 0 && ink.black > 0;
    };
    struct Case
    {
        const char *name;
        int tile;
        // What the user does once the tile is selected: keys typed into the pane, or a button clicked.
        const char *keys;
        int button;
        bool controlled;
    };
    // The cases come in pairs on one tile, the second letting go what the first took. The last one
    // leaves its channel controlled, which nothing after it minds.
    const Case cases[] = {
        {"a level typed", 2, "5", 0, true},
        {"Rel All", 2, nullptr, MimicWindow::CmReleaseAll, false},
        {"a step up with +", 4, nullptr, MimicWindow::CmPlus, true},
        {"Rel Sel", 4, nullptr, MimicWindow::CmReleaseSelected, false},
        // The pane keeps the keyboard through Tab: the level typed after it is the tile's.
        {"Tab, then a level typed", 6, "Tab 5", 0, true},
    };
    for (const Case &c : cases)
    {
        // A tile still selected from the case before is not clicked again, so the selection is the
        // same whether a case has to make it or finds it.
        if (!Mimic()->IsAttributeSelected(static_cast<DWORD>(c.tile), kAttributeIntensity))
        {
            ASSERT_TRUE(ClickThroughServer(widget, tileCentre(c.tile))) << c.name;
            ASSERT_TRUE(RunUntil([&] {
                return Mimic()->IsAttributeSelected(static_cast<DWORD>(c.tile), kAttributeIntensity);
            })) << c.name;
        }
        // Starts from the opposite colour. Without this, a number that never changed could pass
        // the check at the end.
        ASSERT_TRUE(RunUntil([&] { return c.controlled ? black(c.tile) : blue(c.tile); })) << c.name;
        if (c.keys)
        {
            ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        }
        else
        {
            const auto [button, at] = buttonCentre(c.button);
            ASSERT_NE(button, nullptr) << c.name;
            ASSERT_TRUE(ClickThroughServer(button, at)) << c.name;
        }
        // Waits for the mimic first and for the colour after it, so a failure tells whether the
        // command was lost or only the repaint.
        ASSERT_TRUE(RunUntil([&] {
            return Mimic()->IsControlled(c.tile, kAttributeIntensity) == c.controlled;
        })) << c.name;
        EXPECT_TRUE(RunUntil([&] { return c.controlled ? blue(c.tile) : black(c.tile); })) << c.name;
        // Tile 2 is compared with tile 4, which is not controlled yet at that time; the later
        // cases look at tile 2, which Rel All has let go by then.
        EXPECT_TRUE(black(c.tile == 2 ? 4 : 2)) << c.name << ": the other tile is not controlled";
        if (c.button == MimicWindow::CmPlus)
        {
            EXPECT_TRUE(SavePicture(window->GetWidget(), "mimic-window-controlled"));
        }
    }
}

namespace {
// Steps worked from a timer, so that they go on inside whatever loop runs (a menu's, a modal dialog's): each
// acts once, when its condition holds, and the next waits for its own.
class ScreenSteps
{
public:
    // The condition is asked on every tick until it holds, so it must be cheap and change nothing;
    // the action is run a single time.
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit ScreenSteps(std::vector<Step> steps) : mSteps(std::move(steps))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            // An action may run an event loop of its own, in which the timer goes on ticking. The
            // busy mark keeps the next step from starting inside the one still at work.
            if (mBusy || mNext == mSteps.size() || !mSteps[mNext].ready())
                return;
            mBusy = true;
            // The index moves on before the action runs, so Finished() is already true while the
            // last action is still working. Whoever waits for the end has to wait for the effect
            // of that action too.
            mSteps[mNext++].act();
            mBusy = false;
        });
        mTimer.start(20);
    }
    bool Finished() const { return mNext == mSteps.size(); }
    std::size_t Done() const { return mNext; }

private:
    std::vector<Step> mSteps;
    std::size_t mNext = 0;
    bool mBusy = false;
    // Declared last and so destroyed first: no tick can reach the steps once they are gone.
    QTimer mTimer;
};

// The fixture pallete while it is the active modal window, else null.
TDialog *ActivePallete()
{
    QWidget *modal = QApplication::activeModalWidget();
    // Being visible is not enough: the keys sent through the server go to the active window, so a
    // pallete that is not active yet does not count. The steps ask anew each time instead of
    // keeping the pointer, which would not outlast the dialog.
    if (!modal || !modal->isVisible() || !modal->isActiveWindow() ||
        modal->windowTitle() != "Fixture Pallete")
        return nullptr;
    return dynamic_cast<TDialog *>(WindowFromWidget(modal));
}

// Where the line of the pallete's list stands on the screen.
QPoint LineOnScreen(TDialog &dialog, int id, int line)
{
    auto *view = qobject_cast<QAbstractItemView *>(dialog.GetDlgItemWidget(id));
    // A null point means that the list or the line is not there yet; the steps use it as their
    // sign to keep waiting.
    if (!view || !view->model() || line >= view->model()->rowCount())
        return {};
    const QRect rect = view->visualRect(view->model()->index(line, 0));
    return view->viewport()->mapToGlobal(
        QPoint(std::min(rect.left() + 20, rect.center().x()), rect.center().y()));
}

QPoint CentreOnScreen(QWidget *widget)
{
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint();
}
} // namespace

// A right click through the X server on a free tile, "Add Fixtures..." clicked in its real menu: the pallete
// opens on that channel, and the lights of the type chosen there, three of them, take that channel and the
// two after it.
TEST_F(MimicWindowOnScreenTest, AddFixturesFromATilesMenuAddsThePalletesLightsFromThatChannel)
{
    ASSERT_TRUE(MakeShow(8));
    COMPtr<IContainer> library;
    ASSERT_TRUE(*CreateContainer(library.put()));
    COMPtr<FixtureClass> par(new FixtureClass(0, 1));
    par->Name().SetText(ORX::String("Par"), true);
    par->Category().SetText(ORX::String("Generic"), true);
    ASSERT_EQ(library->Append(static_cast<IFixtureClass *>(par.get())), S_OK);
    showClass->libraryTypes = library;
    showClass->windowOpeners.fixturePalette = &RunFixturePalleteForShow;
    Open(0x3F);
    // Counted from 0 and well past the eight lights on channels 0 to 7, so this tile and the two
    // after it are free.
    constexpr DWORD kClicked = 20;
    const std::vector<DWORD> before = LightChannels(*show);

    MimicPane *pane = window->GetTilePane();
    const int column = kClicked % pane->GetColumns();
    const int row = kClicked / pane->GetColumns() - pane->GetTopRow();
    const QPoint tile = pane->GetWidget()->mapToGlobal(
        QPoint(column * pane->GetCellWidth() + pane->GetCellWidth() / 2, row * pane->GetCellHeight() + 10));
    std::vector<std::string> entries;
    bool addEnabled = false;
    std::string channelShown;
    // Prepared before the right click, because the menu and the pallete each run a loop of their
    // own, in which only the timer can go on with the work.
    ScreenSteps steps({
        {[] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
         [&] {
             auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
             QAction *add = nullptr;
             for (QAction *action : menu->actions())
             {
                 entries.push_back(action->text().toStdString());
                 if (action->text() == "Add Fixtures...")
                     add = action;
             }
             addEnabled = add && add->isEnabled();
             // When the entry is missing the menu is closed with Escape; left open, it would keep
             // its loop running. The later steps then never become ready, and the wait below ends
             // with the number of steps done.
             if (add)
                 XClick(menu->mapToGlobal(menu->actionGeometry(add).center()));
             else
                 XKeys("Escape");
         }},
        {[] { return ActivePallete() && !LineOnScreen(*ActivePallete(), FixtureLibId::Groups, 0).isNull(); },
         [&] {
             TDialog &pallete = *ActivePallete();
             // Read before anything in the pallete is clicked, so it is the channel the pallete
             // was opened with.
             channelShown = pallete.GetDlgItemText(FixtureLibId::Channel).narrow();
             XClick(LineOnScreen(pallete, FixtureLibId::Groups, 0));
         }},
        {[] { return ActivePallete() && !LineOnScreen(*ActivePallete(), FixtureLibId::Types, 0).isNull(); },
         [&] { XClick(LineOnScreen(*ActivePallete(), FixtureLibId::Types, 0)); }},
        {[] {
             TDialog *pallete = ActivePallete();
             auto *types =
                 pallete ? qobject_cast<QAbstractItemView *>(pallete->GetDlgItemWidget(FixtureLibId::Types))
                         : nullptr;
             // Waits until the click on the type has taken effect, so that the number is entered
             // for a pallete with a type chosen.
             return types && types->currentIndex().row() == 0;
         },
         [&] {
             XClick(CentreOnScreen(ActivePallete()->GetDlgItemWidget(FixtureLibId::Number)));
             // Selects the number already in the field, so that the 3 replaces it instead of being
             // added to its digits.
             XKeys("ctrl+a");
             XType("3");
         }},
        {[] {
             TDialog *pallete = ActivePallete();
             auto *number = pallete
                                ? qobject_cast<QLineEdit *>(pallete->GetDlgItemWidget(FixtureLibId::Number))
                                : nullptr;
             return number && number->text() == "3";
         },
         [&] {
             QWidget *pallete = ActivePallete()->GetWidget();
             QDir().mkpath(KESTRANE_ARTIFACT_DIR);
             pallete->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/mimic-add-fixtures.png");
             XClick(CentreOnScreen(ActivePallete()->GetDlgItemWidget(FixtureLibId::Add)));
         }},
    });
    ASSERT_TRUE(XClick(tile, 3));
    // Both conditions are needed: the steps count as finished when the click on Add is sent, and
    // the lights are there only when the pallete has closed after it.
    ASSERT_TRUE(RunUntil([&] { return steps.Finished() && !QApplication::activeModalWidget(); }, 30000))
        << "steps done: " << steps.Done();
    EXPECT_TRUE(addEnabled);
    EXPECT_EQ(entries.size(), 17u);
    // The pallete counts channels from 1, so channel 20 is shown as 21.
    EXPECT_EQ(channelShown, std::to_string(kClicked + 1)) << "the pallete opens on the clicked channel";
    const std::vector<DWORD> after = LightChannels(*show);
    // Takes the lights that were there before out of those there now, one entry for each. A
    // multiset keeps two lights on one channel apart, so a new light put on an occupied channel
    // would remain in the rest and fail the comparison with 20, 21 and 22.
    std::multiset<DWORD> added(after.begin(), after.end());
    for (DWORD channel : before)
        added.erase(added.find(channel));
    EXPECT_EQ(added, (std::multiset<DWORD>{kClicked, kClicked + 1, kClicked + 2}));
    EXPECT_TRUE(SelectedChannels().empty()) << "Add Fixtures leaves the selection alone";
}
