// The level pane as the operator meets it on the X server: a block of levels in numbered cells, scrolled
// by its bar, with every refresh marking dirty only the value lines of the cells whose level changed (the
// test counts the rectangles) and a new block drawing the whole pane. Clicks reach the customizer only on
// release and double click. The picture is left in build/artifacts/dmx-pane.png.

#include "kscore/windows/DMXPane.h"
#include "kscore/windows/DMXPaneCustomizer.h"
#include "kscore/windows/DMXWnd.h"

#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// A pane that keeps every rectangle it marks dirty.
class CountingPane : public DMXPane
{
public:
    using DMXPane::DMXPane;
    // Holds the rectangles in the order they were marked. The tests clear it just before the step
    // they measure, so what it holds afterwards comes from that step alone.
    std::vector<TRect> dirty;

protected:
    // Records first and then forwards to the base, so the pane's own handling of the rectangle
    // still runs and the counting does not replace it.
    void MarkDirty(const TRect &rect) override
    {
        dirty.push_back(rect);
        DMXPane::MarkDirty(rect);
    }
};

// Gets its pane made through the factory given to the base constructor. The factory takes the
// window's scroll bar by address, so the base has to have its bar before it calls the factory.
class CountingWnd : public DMXWnd
{
public:
    explicit CountingWnd(TWindow *parent)
        : DMXWnd(parent, nullptr, [](DMXWnd &window) -> DMXPane * {
              return new CountingPane(&window, nullptr, nullptr, &window.ScrollBar());
          })
    {
    }
    // The unchecked cast holds because the factory above makes a CountingPane and nothing else.
    CountingPane &Counting() { return static_cast<CountingPane &>(Pane()); }
};

// Colours every third cell and keeps the clicks it hears.
class RecordingCustomizer : public DMXPaneCustomizer
{
public:
    TColor GetTextColor(int) override { return TColor(BYTE(0), BYTE(0), BYTE(0)); }
    // Indexes 0, 3, 6 and so on come out light green, the others white.
    TColor GetBackColor(int index) override
    {
        return index % 3 == 0 ? TColor(BYTE(200), BYTE(255), BYTE(200))
                              : TColor(BYTE(255), BYTE(255), BYTE(255));
    }
    void OnCellDoubleClick(int index) override { events.push_back("double " + std::to_string(index)); }
    void OnCellClick(int index) override { events.push_back("click " + std::to_string(index)); }
    std::vector<std::string> events;
};

// Each test starts from a shown pane of 512 cells whose layout has settled and whose dirty list is
// empty. Tests then write into the levels array and call PaintChangedLevels, which finds the
// changes by itself.
class DMXPaneOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. TearDown still runs, and
        // resetting an empty frame does no harm.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        frame = std::make_unique<TWindow>(nullptr, "Levels");
        window = new CountingWnd(frame.get());
        window->SetCellCount(512);
        // The product wraps at 256: cell 3 starts at 21, cell 37 at 3 (259 - 256). The refresh
        // cases below count on their new levels differing from these, as when cell 3 goes from 21
        // to 200.
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = static_cast<BYTE>(i * 7);
        // The second pointer is one past the last level. The window reads through these pointers
        // at later refreshes too, so the array must stay in place while the window uses it.
        window->SetLevels(levels.data(), levels.data() + levels.size());
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 420, 320, true);
        window->MoveWindow(0, 0, 420, 320, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        // The cases address cell 2 as part of the first row and cell columns + 1 as part of a
        // shown second row, so the layout must have at least three columns and two rows before
        // they start.
        ASSERT_TRUE(RunUntil([this] { return Pane().GetVisibleRows() > 1 && Pane().GetColumns() > 2; }));
        // Pending painting is finished first and the list cleared after it, so that rectangles
        // from creating and sizing the window are not counted by a test.
        UpdateWindow(Pane());
        Pane().dirty.clear();
    }
    void TearDown() override { frame.reset(); }

    CountingPane &Pane() { return window->Counting(); }
    // The value line of the cell shown at (column, row) of the client area.
    TRect ValueLine(int column, int row)
    {
        const int x = column * Pane().GetCellWidth();
        const int y = row * Pane().GetCellHeight() + 4 + Pane().GetLineHeight();
        return TRect(x, y, x + Pane().GetCellWidth(), y + Pane().GetLineHeight());
    }
    QPoint CentreOf(int index)
    {
        // Turns an index of the block into a client point, taking off the rows scrolled away. With
        // 5 columns and top row 0, index 7 is column 2 of row 1; with top row 1 the same cell is
        // in row 0.
        const int columns = Pane().GetColumns();
        const int row = index / columns - Pane().GetTopRow();
        return {(index % columns) * Pane().GetCellWidth() + Pane().GetCellWidth() / 2,
                row * Pane().GetCellHeight() + Pane().GetCellHeight() / 2};
    }
    int ShownCells() { return (Pane().GetVisibleRows() + 1) * Pane().GetColumns(); }

    std::array<BYTE, 512> levels{};
    std::unique_ptr<TWindow> frame;
    CountingWnd *window = nullptr;
};
} // namespace

TEST_F(DMXPaneOnScreenTest, ARefreshMarksOnlyTheValueLinesOfChangedCells)
{
    const int columns = Pane().GetColumns();
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, BYTE>> changes;
        // The changed cells on screen, in the order the refresh walks them.
        std::vector<int> dirtyCells;
    };
    // The cases run in order on the same array, so each builds on the one before: writing 200 to
    // cell 3 a second time is no change. The second row's cell is given before cell 2 in the
    // changes, yet is expected after it.
    const Case cases[] = {
        {"nothing changed", {}, {}},
        {"one level", {{3, 200}}, {3}},
        {"the same level again", {{3, 200}}, {}},
        {"three levels, two rows", {{0, 1}, {columns + 1, 2}, {2, 0}}, {0, 2, columns + 1}},
        {"a level below the shown rows", {{511, 1}}, {}},
        {"a shown and a hidden level", {{510, 9}, {4, 99}}, {4}},
    };
    for (const Case &c : cases)
    {
        for (const auto &[index, level] : c.changes)
            levels[index] = level;
        Pane().dirty.clear();
        window->PaintChangedLevels();
        std::vector<TRect> expected;
        for (int cell : c.dirtyCells)
            expected.push_back(ValueLine(cell % columns, cell / columns));
        // Compares number, position and order, so an extra, missing or merged rectangle fails.
        EXPECT_EQ(Pane().dirty, expected) << c.name;
        // The painted copy must match all 512 levels, hidden cells included. Cell 511 marks
        // nothing when it changes, but its new level still has to reach the copy.
        EXPECT_TRUE(std::equal(levels.begin(), levels.end(), Pane().GetPaintedLevels().begin())) << c.name;
    }
}

TEST_F(DMXPaneOnScreenTest, EachCellIsOutlinedInLightGreyCornersIncluded)
{
    UpdateWindow(Pane());
    const QImage shown = Pane().GetWidget()->grab().toImage();
    const int w = Pane().GetCellWidth();
    const int h = Pane().GetCellHeight();
    const QColor frameGrey(220, 220, 220);
    struct Case
    {
        const char *name;
        int cell;
        // From the cell's top-left corner.
        int dx, dy;
        bool outline;
    };
    // The outline runs round the cell's first and last pixels; inside it, the cell's back colour.
    const Case cases[] = {
        {"top-left corner", 1, 0, 0, true},
        {"top edge", 1, w / 2, 0, true},
        {"top-right corner", 1, w - 1, 0, true},
        {"right edge", 1, w - 1, h / 2, true},
        {"bottom-right corner", 1, w - 1, h - 1, true},
        {"bottom edge", 1, w / 3, h - 1, true},
        {"bottom-left corner", 1, 0, h - 1, true},
        {"left edge", 1, 0, h / 2, true},
        {"inside the corner", 1, 1, 1, false},
        {"inside the bottom-left corner", 1, 1, h - 3, false},
        {"second row, top-left corner", Pane().GetColumns() + 2, 0, 0, true},
        {"second row, bottom-right corner", Pane().GetColumns() + 2, w - 1, h - 1, true},
    };
    for (const Case &c : cases)
    {
        const int columns = Pane().GetColumns();
        // The point leaves out the top row, so it is right only while the pane is unscrolled, as
        // SetUp leaves it. Reading the picture at widget coordinates also takes one image pixel
        // per widget pixel.
        const QPoint at((c.cell % columns) * w + c.dx, (c.cell / columns) * h + c.dy);
        const QColor pixel = shown.pixelColor(at);
        if (c.outline)
        {
            EXPECT_EQ(pixel, frameGrey) << c.name;
        }
        else
        {
            // No customizer is set here, so the back colour expected is plain white.
            EXPECT_EQ(pixel, QColor(255, 255, 255)) << c.name;
        }
    }
}

TEST_F(DMXPaneOnScreenTest, TheChangedValueIsPaintedInItsCell)
{
    // Level 0 reads "0", level 188 "188": three digits paint more dark pixels than one.
    levels[1] = 0;
    window->PaintChangedLevels();
    UpdateWindow(Pane());
    const TRect line = ValueLine(1, 0);
    const QRect area(line.left, line.top, line.Width(), line.Height());
    const int before = DarkPixels(Pane().GetWidget()->grab().toImage(), area);
    levels[1] = 188;
    window->PaintChangedLevels();
    ASSERT_TRUE(RunUntil([&] { return DarkPixels(Pane().GetWidget()->grab().toImage(), area) > before; }));
    // Without this, an area that missed the first text could start from no dark pixels and the
    // growth would prove little.
    EXPECT_GT(before, 0) << "the 0 is painted";
}

TEST_F(DMXPaneOnScreenTest, TheLastPartialRowIsRefreshedLikeTheOthers)
{
    const int columns = Pane().GetColumns();
    // Two cells must not fill a row, or the last row would not be partial. With 5 columns the
    // block has 7 cells, and cells 5 and 6 stand alone in the second row.
    ASSERT_GT(columns, 2);
    // A block that ends two cells into a row.
    const int count = columns + 2;
    window->SetCellCount(count);
    window->SetLevels(levels.data(), levels.data() + count);
    Pane().dirty.clear();
    struct Case
    {
        int index;
        std::size_t dirty;
    };
    // The last two cells of the block each mark one rectangle. Index count is still inside the
    // array but just past the block, so its change marks none.
    const Case cases[] = {{count - 1, 1}, {count - 2, 1}, {count, 0}};
    for (const Case &c : cases)
    {
        // Flipping every bit guarantees a different level whatever was there, for example 7
        // becomes 248.
        levels[c.index] ^= 0xFF;
        Pane().dirty.clear();
        window->PaintChangedLevels();
        EXPECT_EQ(Pane().dirty.size(), c.dirty) << "cell " << c.index;
    }
}

TEST_F(DMXPaneOnScreenTest, ANewBlockRedrawsTheWholePaneFromIt)
{
    std::array<BYTE, 512> other{};
    other.fill(42);
    window->SetLevels(other.data(), other.data() + other.size());
    // One rectangle a cell, with partly shown columns and rows counted in. With 5 columns, all
    // visible, a height of 320 and cells 32 high, that is min(6, 5) * (10 + 1) = 55. Cell 6 counts
    // too, although its level was 42 already (6 * 7), so the redraw does not depend on a change.
    EXPECT_EQ(static_cast<int>(Pane().dirty.size()),
              std::min(Pane().GetVisibleColumns() + 1, Pane().GetColumns()) *
                  (Pane().GetClientRect().Height() / Pane().GetCellHeight() + 1));
    EXPECT_TRUE(std::equal(other.begin(), other.end(), Pane().GetPaintedLevels().begin()));
    // The copy holds what the cells show, so the next refresh marks nothing.
    Pane().dirty.clear();
    window->PaintChangedLevels();
    EXPECT_TRUE(Pane().dirty.empty());
    EXPECT_EQ(Pane().CellLabel(0), "1") << "labels count from 1 whatever the block";
    EXPECT_EQ(Pane().CellLabel(511), "512");
}

TEST_F(DMXPaneOnScreenTest, LevelTextsInPercentAndInSteps)
{
    struct Case
    {
        BYTE level;
        const char *percent;
        const char *steps;
    };
    // The percent texts fit level * 100 / 255 rounded to the nearest: 127 gives 49.8 and reads 50,
    // 1 gives 0.4 and reads 0. 254 gives 99.6 and reads FL, the same as 255.
    const Case cases[] = {{0, "0", "0"},      {1, "0", "1"},      {127, "50", "127"},
                          {128, "50", "128"}, {254, "FL", "254"}, {255, "FL", "255"}};
    for (const Case &c : cases)
    {
        Pane().SetPercent(true);
        EXPECT_EQ(Pane().ValueText(c.level), c.percent) << int(c.level);
        Pane().SetPercent(false);
        EXPECT_EQ(Pane().ValueText(c.level), c.steps) << int(c.level);
    }
}

TEST_F(DMXPaneOnScreenTest, ClicksReachTheCustomizerOnReleaseAndDoubleClick)
{
    RecordingCustomizer customizer;
    QWidget *widget = Pane().GetWidget();
    QTest::mouseClick(widget, Qt::LeftButton, {}, CentreOf(2));
    EXPECT_TRUE(customizer.events.empty()) << "no customizer, no call";

    window->SetCustomizer(&customizer);
    struct Case
    {
        const char *name;
        int cell;
        bool doubleClick;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"a click", 5, false, {"click 5"}},
        {"a double click", 7, true, {"double 7"}},
        {"a click on the next row",
         Pane().GetColumns() + 1,
         false,
         {"click " + std::to_string(Pane().GetColumns() + 1)}},
    };
    for (const Case &c : cases)
    {
        customizer.events.clear();
        if (c.doubleClick)
            QTest::mouseDClick(widget, Qt::LeftButton, {}, CentreOf(c.cell));
        else
        {
            // Press and release are sent apart so that the silence between them can be checked.
            QTest::mousePress(widget, Qt::LeftButton, {}, CentreOf(c.cell));
            EXPECT_TRUE(customizer.events.empty()) << c.name << ": a press does nothing";
            QTest::mouseRelease(widget, Qt::LeftButton, {}, CentreOf(c.cell));
        }
        // The double click is heard last, whatever the presses and releases around it told.
        ASSERT_FALSE(customizer.events.empty()) << c.name;
        EXPECT_EQ(customizer.events.back(), c.events.back()) << c.name;
    }
    // Beyond the block's cells nothing is called.
    window->SetCellCount(3);
    customizer.events.clear();
    // Cell 4 still has a place in the pane's grid, but the block now ends at cell 2.
    QTest::mouseClick(widget, Qt::LeftButton, {}, CentreOf(4));
    EXPECT_TRUE(customizer.events.empty());

    UpdateWindow(*frame);
    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame->GetWidget()->grab().save(QString::fromStdString(folder + "/dmx-pane.png")));
}

TEST_F(DMXPaneOnScreenTest, TheScrollBarMovesTheRowsAndARefreshFollowsThem)
{
    const int columns = Pane().GetColumns();
    // Two clicks on the bar's lower arrow move the cells down two rows.
    QWidget *bar = window->ScrollBar().GetWidget();
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    ASSERT_TRUE(RunUntil([&] { return Pane().GetTopRow() == 2; }));
    Pane().dirty.clear();
    levels[0] ^= 0xFF;               // scrolled away
    levels[2 * columns + 1] ^= 0xFF; // now the second cell of the top row
    window->PaintChangedLevels();
    EXPECT_EQ(Pane().dirty, std::vector<TRect>{ValueLine(1, 0)});
    Pane().VerticalPosition(100000);
    // The block's rows are rounded up, so a partial last row counts. With 5 columns, 516 / 5 gives
    // 103 rows; with 9 of them visible the top row stops at 94.
    EXPECT_EQ(Pane().GetTopRow(), (512 + columns - 1) / columns - Pane().GetVisibleRows())
        << "held at the end";
}
