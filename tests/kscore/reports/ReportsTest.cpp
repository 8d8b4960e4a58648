// The six reports of a show as layouts: each object's text, or each table row's cells, in order.

#include "kscore/reports/Reports.h"
#include "tests/kscore/reports/ReportShow.h"

#include <gtest/gtest.h>

namespace {

// "text" for a line, "--" for a rule, "[a|b|c]" for a table row (its cells in column order, 0 to 12,
// trailing empty cells left off).
std::vector<std::string> Contents(const ReportLayout &layout)
{
    std::vector<std::string> lines;
    for (const std::unique_ptr<LayoutObject> &object : layout.Objects())
    {
        // A "^" before the text marks an object that starts a new page. The flag is read from text
        // objects only, so a break set on a table or a rule would not show in the result.
        if (auto *text = dynamic_cast<const TextObject *>(object.get()))
            lines.push_back((text->newPage ? "^" : "") + text->Text().narrow());
        else if (auto *grid = dynamic_cast<const GridObject *>(object.get()))
            for (int row = 0; row < grid->Source().RowCount(); ++row)
            {
                std::vector<std::string> cells;
                // All thirteen columns are read whatever the table's real width, so a narrower
                // table has to answer with empty cells past its last column. The three-column
                // fixture list comes out as "[Cyc|1|1:8]" that way.
                for (unsigned column = 0; column <= 12; ++column)
                    cells.push_back(grid->Source().Cell(column, row).narrow());
                // Only the empty tail goes; empty cells in the middle stay and keep the later ones
                // in their columns. In "[4|Par 64||NA|NA|5kg||||||575W]" columns 6 to 10 are
                // empty, 575W is column 11 and the empty column 12 is dropped.
                while (!cells.empty() && cells.back().empty())
                    cells.pop_back();
                std::string joined;
                for (std::size_t i = 0; i < cells.size(); ++i)
                    joined += (i ? "|" : "") + cells[i];
                lines.push_back("[" + joined + "]");
            }
        else
            lines.push_back("--");
    }
    return lines;
}

class ReportsTest : public testing::Test, public ReportShow
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works on a half-built
    // show; TearDown still runs.
    void SetUp() override { ASSERT_TRUE(Build()); }
    void TearDown() override { Shutdown(); }
};

TEST_F(ReportsTest, EachReportListsTheShowAsItsTitleSays)
{
    // The un-assigned fixtures come first and without a page break, while each named position
    // opens with "^". The total adds up the group's Weight column: 7.5kg and 5kg give 12.5kg for
    // FOH.
    const std::vector<std::string> positions = {
        "Positions",
        "--",
        "Un-assigned",
        "--",
        "[Channel|Type||GelSize|Gel|Weight|W1|W2|W3|W4|Dim|W|Pt]",
        "[4|Par 64||NA|NA|5kg||||||575W]",
        "Total weight for Un-assigned:5kg",
        "Waylines: 1",
        "--",
        "Fixture check performed by:_________",
        "Safety check performed by:_________",
        "Gel check performed by:_________",
        "^FOH",
        "--",
        "[Channel|Type||GelSize|Gel|Weight|W1|W2|W3|W4|Dim|W|Pt]",
        "[1|Profile 750||250_200|R26|7.5kg||||||1000W]",
        "[3|Par 64||NA|NA|5kg||||||575W]",
        "Total weight for FOH:12.5kg",
        "Waylines: 2",
        "--",
        "Fixture check performed by:_________",
        "Safety check performed by:_________",
        "Gel check performed by:_________",
        "^Truss 2",
        "--",
        "[Channel|Type||GelSize|Gel|Weight|W1|W2|W3|W4|Dim|W|Pt]",
        "[2|Profile 750||250_200|R26|7.5kg||||||1000W]",
        "Total weight for Truss 2:7.5kg",
        "Waylines: 1",
        "--",
        "Fixture check performed by:_________",
        "Safety check performed by:_________",
        "Gel check performed by:_________",
    };
    struct Case
    {
        // Compared with Title(), which can differ from the heading inside the layout: "Cue List"
        // is headed "Cues".
        const char *title;
        std::vector<std::string> contents;
    };
    // Cases are matched to reports by index, so they must stand in the order MakeShowReports
    // returns them.
    const Case cases[] = {
        {"Gel Usage", {"Gel Usage:", "--", "--", "L201", "--", "[NA|2]", "--", "R26", "--", "[250_200|2]"}},
        {"Bill of Materials", {"List of Materials", "--", "[Profile 750|2]", "[Par 64|2]"}},
        {"Positions", positions},
        {"Channels",
         {"Channels", "--", "[|Profile 1|1|||R26]", "[|Profile 2|2|||R26]", "[|Par 1|3|||L201]",
          "[|Par 2|4|||L201]"}},
        {"Cue List",
         {"Cues", "--", "Cue number: 1", "Cue name: Opening", "Prompt: House to half", "--",
          "Cue number: 2.5", "Cue name: ", "Prompt: ", "--"}},
        {"Cue Power", {"Cues", "--", "Cue: 1 : 2 kW", "Cue: 2.5 : 0 kW"}},
    };
    std::vector<std::unique_ptr<Report>> reports = MakeShowReports(show.get());
    // Must be fatal, since the loop indexes cases by the report's number and would run past its
    // end if there were more reports.
    ASSERT_EQ(reports.size(), std::size(cases));
    for (std::size_t i = 0; i < reports.size(); ++i)
    {
        const Case &c = cases[i];
        EXPECT_EQ(reports[i]->Title().narrow(), c.title);
        // Built twice: a report keeps nothing from one build to the next.
        for (int build = 0; build < 2; ++build)
        {
            // A fresh layout for each build, so that a doubled line could only come from state
            // held in the report.
            ReportLayout layout;
            reports[i]->Build(layout);
            EXPECT_EQ(Contents(layout), c.contents) << c.title << ", build " << build;
            EXPECT_EQ(layout.Styles().at(0).size, 18) << c.title;
        }
    }
}

TEST_F(ReportsTest, TheFixtureListIsTitledInCourierAboveARuleAndTheRowsItIsGiven)
{
    auto table = std::make_shared<StringTableDataSource>();
    const char *cells[][3] = {{"Fixture", "Channel", "Dimmer"}, {"Cyc", "1", "1:8"}, {"Amber", "2", "2:89"}};
    // SetCell takes the column first, while the array is indexed by row first.
    for (int row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            table->SetCell(column, row, ORX::String(cells[row][column]));
    ReportLayout layout;
    BuildFixtureList(table, {9, 0, 10}, layout);
    EXPECT_EQ(Contents(layout), (std::vector<std::string>{"Fixtures", "--", "[Fixture|Channel|Dimmer]",
                                                          "[Cyc|1|1:8]", "[Amber|2|2:89]"}));
    // Stops the test before styles 0 and 1 are indexed below.
    ASSERT_EQ(layout.Styles().size(), 2u);
    struct Expected
    {
        int style;
        int size;
    };
    for (const Expected &e : {Expected{0, 14}, Expected{1, 12}})
    {
        const Style &style = layout.Styles()[static_cast<std::size_t>(e.style)];
        EXPECT_EQ(std::string(style.face), "Courier") << e.style;
        EXPECT_EQ(style.size, e.size) << e.style;
        EXPECT_FALSE(style.bold) << e.style;
        EXPECT_FALSE(style.italic) << e.style;
    }
    // Object 0 is the title and object 2 the table, with the rule between them.
    EXPECT_EQ(layout.Objects()[0]->GetStyle(), 0);
    EXPECT_EQ(layout.Objects()[2]->GetStyle(), 1);
}

TEST_F(ReportsTest, NumbersAreWrittenAsTheSheetsShowThem)
{
    struct Weight
    {
        double grams;
        const char *text;
    };
    // At most two decimals, without trailing zeros: 1234 g is 1.234 kg and reads "1.23kg", 12500 g
    // reads "12.5kg".
    for (const Weight &w : {Weight{12500, "12.5kg"}, Weight{0, "0kg"}, Weight{1234, "1.23kg"}})
        EXPECT_EQ(ReportKilograms(w.grams).narrow(), w.text) << w.grams;
    struct Number
    {
        long hundredths;
        const char *text;
    };
    // Cue numbers are held in hundredths: 1025 is 10.25, and 300 loses its decimals altogether.
    for (const Number &n : {Number{100, "1"}, Number{150, "1.5"}, Number{1025, "10.25"}, Number{300, "3"}})
        EXPECT_EQ(ReportCueNumberText(n.hundredths).narrow(), n.text) << n.hundredths;
    struct Waylines
    {
        double watts;
        int count;
    };
    // The count never drops below one here, even for 0 watts.
    for (const Waylines &w : {Waylines{2400, 1}, Waylines{3600, 2}, Waylines{100, 1}, Waylines{0, 1}})
        EXPECT_EQ(ReportWaylines(w.watts), w.count) << w.watts;
}

} // namespace
