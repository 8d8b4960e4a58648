// The report layout on a device of fixed metrics: how many rows and lines a page takes, where the pieces
// of each object go, that pages never come out empty and that nothing taller than a page loops, and the
// tab stops and table cells painted (cut at their columns' edges).

#include "kscore/reports/ReportLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// One point is one device unit; every character is 10 wide; each style has a text height of its own.
class FixedDevice final : public ReportDevice
{
public:
    explicit FixedDevice(std::vector<int> heights) : mHeights(std::move(heights)) {}
    int FromPoints(int points) const override { return points; }
    void SelectStyle(int style) override { mStyle = style; }
    TSize TextExtent(const ORX::String &text) const override
    {
        return TSize(10 * static_cast<int>(text.length()), mHeights[static_cast<std::size_t>(mStyle)]);
    }
    int AverageCharWidth() const override { return 10; }
    void DrawText(int x, int y, const ORX::String &text) override
    {
        texts.push_back(text.narrow() + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void FillBlack(const TRect &rect) override
    {
        fills.push_back(std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
                        std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
    void DrawLine(const TPoint &from, const TPoint &to) override
    {
        ++lines;
        rightmost = std::max({rightmost, from.x, to.x});
    }

    std::vector<std::string> texts;
    std::vector<std::string> fills;
    int lines = 0;
    int rightmost = 0;

private:
    std::vector<int> mHeights;
    int mStyle = 0;
};

std::shared_ptr<StringTableDataSource> Rows(int count)
{
    auto table = std::make_shared<StringTableDataSource>();
    for (int row = 0; row < count; ++row)
        table->SetCell(0, row, ORX::String(("r" + std::to_string(row)).c_str()));
    return table;
}

// The layout's styles: 0 is 25 high, 1 is 10 high (a table row), 2 is 150 high (taller than a page).
ReportLayout Layout()
{
    ReportLayout layout;
    for (int i = 0; i < 3; ++i)
        layout.AddStyle(Style("Segoe UI", 12, false, false));
    return layout;
}

void AddTable(ReportLayout &layout, int style, int rows)
{
    auto grid = std::make_unique<GridObject>(style, Rows(rows));
    grid->AddColumn(0, 5);
    layout.AddObject(std::move(grid));
}

// Each page as "first-end@top" pieces, pages separated by "|".
std::string Pages(const ReportPagination &pagination)
{
    std::ostringstream out;
    for (int page = 0; page < pagination.PageCount(); ++page)
    {
        if (page)
            out << "|";
        bool first = true;
        for (const ReportPagination::Placed &placed : pagination.Page(page))
        {
            out << (first ? "" : " ") << placed.firstRow << "-" << placed.endRow << "@" << placed.top;
            first = false;
        }
    }
    return out.str();
}

TEST(ReportLayout, PagesTakeWhatFitsAndNeverComeOutEmptyOrLoop)
{
    struct Case
    {
        const char *name;
        std::function<void(ReportLayout &)> fill;
        std::string pages;
    };
    const Case cases[] = {
        {"no objects: one empty page", [](ReportLayout &) {}, ""},
        {"a text that only just fills the space goes on",
         [](ReportLayout &l) {
             for (int i = 0; i < 4; ++i)
                 l.AddText(0, ORX::String("line"));
         },
         "0--1@0 0--1@25 0--1@50|0--1@0"},
        {"a rule that only just fills the space stays",
         [](ReportLayout &l) {
             for (int i = 0; i < 3; ++i)
                 l.AddText(0, ORX::String("line"));
             l.AddRule(5, 10, 10);
         },
         "0--1@0 0--1@25 0--1@50 0--1@75"},
        {"a long table takes the whole rows that fit, never one more",
         [](ReportLayout &l) { AddTable(l, 1, 25); }, "0-10@0|10-20@0|20--1@0"},
        {"after a heading the first page takes fewer rows",
         [](ReportLayout &l) {
             l.AddText(0, ORX::String("heading"));
             AddTable(l, 1, 10);
         },
         "0--1@0 0-7@25|7--1@0"},
        {"rows that need exactly the page fit whole, without a page for the gap",
         [](ReportLayout &l) { AddTable(l, 1, 10); }, "0--1@0"},
        {"a table without rows takes the gap",
         [](ReportLayout &l) {
             AddTable(l, 1, 0);
             l.AddText(0, ORX::String("after"));
         },
         "0--1@0 0--1@20"},
        {"a new-page heading on an empty page makes no empty page",
         [](ReportLayout &l) {
             l.AddText(0, ORX::String("first")).newPage = true;
             l.AddText(0, ORX::String("second")).newPage = true;
         },
         "0--1@0|0--1@0"},
        {"a text taller than the page stands alone on its page",
         [](ReportLayout &l) {
             l.AddText(0, ORX::String("before"));
             l.AddText(2, ORX::String("tall"));
             l.AddText(2, ORX::String("tall"));
         },
         "0--1@0|0--1@0|0--1@0"},
        {"table rows taller than the page go one a page", [](ReportLayout &l) { AddTable(l, 2, 3); },
         "0-1@0|1-2@0|2--1@0"},
    };
    for (const Case &c : cases)
    {
        ReportLayout layout = Layout();
        c.fill(layout);
        FixedDevice device({25, 10, 150});
        ReportPagination pagination;
        pagination.Paginate(layout, device, TRect(0, 0, 500, 100));
        EXPECT_EQ(Pages(pagination), c.pages) << c.name;
        EXPECT_GE(pagination.PageCount(), 1) << c.name;
    }
}

TEST(ReportLayout, TextsMoveToTabStops)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> drawn;
    };
    // The body starts at x 50: tab stops at 50, 650, 1250 ...; a piece ending on a stop moves to the next.
    const Case cases[] = {
        {"a\tb", {"a@50,0", "b@650,0"}},
        {"\tb", {"b@650,0"}},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\tb",
         {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx@50,0", "b@1250,0"}},
        {"", {}},
    };
    for (const Case &c : cases)
    {
        ReportLayout layout = Layout();
        layout.AddText(0, ORX::String(c.text));
        FixedDevice device({25, 10, 150});
        ReportPagination pagination;
        pagination.Paginate(layout, device, TRect(50, 0, 2000, 100));
        pagination.PaintPage(device, 0);
        EXPECT_EQ(device.texts, c.drawn) << c.text;
    }
}

TEST(ReportLayout, TablesPaintTheirCellsIndentedInRuledBoxesNarrowedToTheBody)
{
    struct Cell
    {
        int column;
        int row;
        const char *text;
    };
    struct Column
    {
        unsigned source;
        int width; // in characters of 10 units
    };
    struct Case
    {
        const char *name;
        bool ruleAbove; // a rule 2 thick, 3 below the top, before the table
        bool cut;       // texts cut to their columns
        std::vector<Cell> cells;
        std::vector<Column> columns;
        std::vector<std::string> texts;
        std::vector<std::string> fills;
        int lines;
        int rightmost;
    };
    // The body runs from x 50 to 600. Cells are indented by a quarter of an "A"; each cell is boxed with four
    // lines.
    const Case cases[] = {
        {"column 1 (40 wide) before column 0, under a rule",
         true,
         false,
         {{1, 0, "one"}, {0, 1, "two"}},
         {{1, 4}, {0, 6}},
         {"one@52,6", "two@92,16"},
         {"50,3-600,5"},
         2 * 2 * 4,
         50 + 40 + 60},
        // Columns of 1000 units together are narrowed alike: the second cell's text moves in and the last
        // box ends at the body's right edge.
        {"columns wider than the body",
         false,
         false,
         {{0, 0, "a"}, {1, 0, "b"}},
         {{0, 40}, {1, 60}},
         {"a@52,0", "b@272,0"},
         {},
         1 * 2 * 4,
         600},
        // Cut to the columns, a text wider than its column (less the indent) is cut at the column's edge;
        // a column of no width (a hidden one) shows nothing, not even the start of its text.
        {"texts cut at their column's edge",
         false,
         true,
         {{0, 0, "abcdef"}, {1, 0, "hidden"}, {2, 0, "xy"}},
         {{0, 3}, {1, 0}, {2, 4}},
         {"ab@52,0", "xy@82,0"},
         {},
         1 * 3 * 4,
         50 + 30 + 0 + 40},
        // Not cut, the same texts run on to the right.
        {"texts not cut",
         false,
         false,
         {{0, 0, "abcdef"}, {1, 0, "hidden"}, {2, 0, "xy"}},
         {{0, 3}, {1, 0}, {2, 4}},
         {"abcdef@52,0", "hidden@82,0", "xy@82,0"},
         {},
         1 * 3 * 4,
         50 + 30 + 0 + 40},
    };
    for (const Case &c : cases)
    {
        ReportLayout layout = Layout();
        if (c.ruleAbove)
            layout.AddRule(2, 3, 1);
        auto table = std::make_shared<StringTableDataSource>();
        for (const Cell &cell : c.cells)
            table->SetCell(cell.column, cell.row, ORX::String(cell.text));
        auto grid = std::make_unique<GridObject>(1, table);
        grid->cutToColumns = c.cut;
        for (const Column &column : c.columns)
            grid->AddColumn(column.source, column.width);
        layout.AddObject(std::move(grid));
        FixedDevice device({25, 10, 150});
        ReportPagination pagination;
        pagination.Paginate(layout, device, TRect(50, 0, 600, 100));
        pagination.PaintPage(device, 0);
        EXPECT_EQ(device.texts, c.texts) << c.name;
        EXPECT_EQ(device.fills, c.fills) << c.name;
        EXPECT_EQ(device.lines, c.lines) << c.name;
        EXPECT_EQ(device.rightmost, c.rightmost) << c.name;
    }
}

TEST(ReportLayout, ATableSourceCountsRowsUpToTheHighestSet)
{
    StringTableDataSource source;
    EXPECT_EQ(source.RowCount(), 0);
    source.SetCell(3, 9, ORX::String("x"));
    EXPECT_EQ(source.RowCount(), 10);
    EXPECT_EQ(source.Cell(3, 9).narrow(), "x");
    EXPECT_EQ(source.Cell(0, 0).narrow(), "");
    source.SetCell(3, 2, ORX::String("y"));
    EXPECT_EQ(source.RowCount(), 10);
}

} // namespace
