/*
 * Builds the show's printed reports by reading fixtures, lights and cues through the show's
 * interfaces and filling a layout with headings, rules and tables. A report keeps only the show's
 * pointer and reads the data when Build runs, so building again picks up changes to the show.
 * Build first registers its text styles, whose indexes the later objects name, then adds objects
 * in printing order; tables are filled as strings and handed to a grid that says which columns
 * print and how wide. The formatting helpers at the end turn stored units into printed text.
 */
#include "kscore/reports/Reports.h"

#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/naming/GelSize.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/IPosition.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

// Named apart: the folder's sources are compiled together in unity files.
namespace show_reports {

// Style keeps just the pointer to the face name, so the string must outlive the layouts that use
// it; a literal does.
constexpr const char *kFace = "Segoe UI";
constexpr double kWattsPerWayline = 2400.0;

// Collects the container's items that offer the interface asked for. A null container or a failed
// count gives an empty list, and an item that cannot be had as Item is left out, so the result may
// be shorter than the count but holds no null pointers.
template <class Item> std::vector<COMPtr<Item>> ItemsOf(IContainer *container)
{
    std::vector<COMPtr<Item>> items;
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return items;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<Item> item;
        if (SUCCEEDED(container->GetItemAs(i, Item::iid, reinterpret_cast<void **>(item.put()))) && item)
            items.push_back(std::move(item));
    }
    return items;
}

// The styles of a report, all in the report face, the first the 18-point heading.
std::vector<int> AddStyles(ReportLayout &layout, std::initializer_list<int> sizes)
{
    // The indexes come back in the order of the sizes, so callers address them by position:
    // style[0] is the first size given, whatever index the layout assigned to it.
    std::vector<int> styles;
    for (int size : sizes)
        styles.push_back(layout.AddStyle(Style(kFace, size, false, false)));
    return styles;
}

ORX::String Decimal(long long value)
{
    return ORX::String(std::to_string(value).c_str());
}

ORX::String GelSizeOf(IFixtureClass *type)
{
    // Without a type the packed size stays 0, and the text is that of size 0.
    DWORD packed = 0;
    if (type)
        type->GetGelSize(&packed);
    return GelSize(packed).Text();
}

ORX::String NameOf(IFixtureClass *type)
{
    ORX::String name;
    if (type)
        type->GetName(&name);
    return name;
}

ORX::String GelOf(IFixtureComp *light)
{
    ORX::String gel;
    light->GetGelType(&gel);
    return gel;
}

// Channels are counted from 0 here; the reports add 1 when they print one, so channel 0 appears as
// "1". Totals kept by channel use the number without the 1.
DWORD ChannelOf(IFixtureComp *light)
{
    DWORD channel = 0;
    light->GetChannelNumber(&channel);
    return channel;
}

FixtureClassSummary SummaryOf(IFixtureClass *type)
{
    // Without a type the caller gets the summary as its default constructor leaves it.
    FixtureClassSummary summary;
    if (type)
        type->GetSummary(&summary);
    return summary;
}

COMPtr<IFixtureClass> TypeOf(IFixtureComp *light)
{
    COMPtr<IFixtureClass> type;
    light->GetFixtureClass(type.put());
    return type;
}

// A compartment that cannot be fetched is left out, so a position in the result need not be the
// compartment's own index.
std::vector<COMPtr<IFixtureComp>> CompartmentsOf(IFixture *fixture)
{
    std::vector<COMPtr<IFixtureComp>> compartments;
    for (DWORD i = 0; i < fixture->GetCompartmentCount(); ++i)
    {
        COMPtr<IFixtureComp> compartment;
        if (SUCCEEDED(fixture->GetCompartment(i, compartment.put())) && compartment)
            compartments.push_back(std::move(compartment));
    }
    return compartments;
}

// Counts lights by gel and, within a gel, by the gel size of the light's type, then prints one
// heading and one table for each gel. Both levels are ordered maps, so gels come in code unit
// order of their names, without regard to language or case.
class GelUsageReport final : public Report
{
public:
    explicit GelUsageReport(IKestraneDocument *show) : Report("Gel Usage"), mShow(show) {}
    void Build(ReportLayout &layout) const override
    {
        const std::vector<int> style = AddStyles(layout, {18, 15, 12});
        layout.AddText(style[0], ORX::String("Gel Usage:"));
        layout.AddRule(4, 4, 4);
        std::map<std::u16string, std::map<DWORD, int>> usage;
        for (const COMPtr<IFixtureComp> &light : ItemsOf<IFixtureComp>(mShow->GetCompartments()))
        {
            const ORX::String gel = GelOf(light.get());
            // Lights without a gel are not counted at all, so the counts may add up to fewer than
            // the show's lights.
            if (gel.empty())
                continue;
            // A light whose type cannot be had is still counted, under size 0.
            DWORD packed = 0;
            if (COMPtr<IFixtureClass> type = TypeOf(light.get()))
                type->GetGelSize(&packed);
            ++usage[gel.u16()][packed];
        }
        for (const auto &[gel, sizes] : usage)
        {
            layout.AddRule(1, 4, 4);
            layout.AddText(style[0], ORX::String(gel));
            layout.AddRule(1, 4, 4);
            std::vector<std::pair<DWORD, int>> counted(sizes.begin(), sizes.end());
            // Most used size first. The pairs arrive in rising order of packed size and the sort
            // is stable, so equal counts keep that order: counts of 2, 4 and 2 for sizes 5, 7 and
            // 9 print as 7, 5, 9.
            std::stable_sort(counted.begin(), counted.end(),
                             [](const auto &a, const auto &b) { return a.second > b.second; });
            auto table = std::make_shared<StringTableDataSource>();
            for (std::size_t row = 0; row < counted.size(); ++row)
            {
                table->SetCell(0, static_cast<int>(row), GelSize(counted[row].first).Text());
                table->SetCell(1, static_cast<int>(row), Decimal(counted[row].second));
            }
            // The grid shares ownership of the table, which therefore lives on after Build
            // returns, until the layout is gone.
            auto grid = std::make_unique<GridObject>(style[2], table);
            grid->AddColumn(0, 20);
            grid->AddColumn(1, 20);
            layout.AddObject(std::move(grid));
        }
    }

private:
    IKestraneDocument *mShow;
};

// Counts fixtures by type and prints the types with the most fixtures first.
class BOMReport final : public Report
{
public:
    explicit BOMReport(IKestraneDocument *show) : Report("Bill of Materials"), mShow(show) {}
    void Build(ReportLayout &layout) const override
    {
        const std::vector<int> style = AddStyles(layout, {18, 12});
        layout.AddText(style[0], ORX::String("List of Materials"));
        layout.AddRule(4, 4, 4);
        std::vector<std::pair<COMPtr<IFixtureClass>, int>> counts;
        for (const COMPtr<IFixture> &fixture : ItemsOf<IFixture>(mShow->GetFixtures()))
        {
            IFixtureClass *type = fixture->GetFixtureClass();
            // Types are told apart by pointer, not by name: two types with the same name get a row
            // each. Fixtures without a type are gathered under the null pointer and print with an
            // empty name.
            auto found = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto &entry) { return entry.first.get() == type; });
            if (found == counts.end())
                counts.emplace_back(COMPtr<IFixtureClass>(type), 1);
            else
                ++found->second;
        }
        // Stable, so types with equal counts stay in the order in which the show's fixtures first
        // mention them.
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        auto table = std::make_shared<StringTableDataSource>();
        for (std::size_t row = 0; row < counts.size(); ++row)
        {
            table->SetCell(0, static_cast<int>(row), NameOf(counts[row].first.get()));
            table->SetCell(1, static_cast<int>(row), Decimal(counts[row].second));
        }
        auto grid = std::make_unique<GridObject>(style[1], table);
        grid->AddColumn(0, 40);
        grid->AddColumn(1, 20);
        layout.AddObject(std::move(grid));
    }

private:
    IKestraneDocument *mShow;
};

// Prints a section for each run of fixtures at the same position: a table of the fixtures, their
// total weight, the waylines they need and lines to sign. Build sorts and cuts the runs; addGroup
// lays out one of them.
class PositionReport final : public Report
{
public:
    explicit PositionReport(IKestraneDocument *show) : Report("Positions"), mShow(show) {}
    void Build(ReportLayout &layout) const override
    {
        const std::vector<int> style = AddStyles(layout, {18, 12});
        layout.AddText(style[0], ORX::String("Positions"));
        layout.AddRule(4, 4, 4);
        struct Hung
        {
            COMPtr<IFixture> fixture;
            COMPtr<IPosition> position;
            // Read once up front, so that sorting compares stored strings and does not ask the
            // position for its name at every comparison.
            std::u16string positionName;
        };
        std::vector<Hung> fixtures;
        for (COMPtr<IFixture> &fixture : ItemsOf<IFixture>(mShow->GetFixtures()))
        {
            Hung hung{fixture, {}, {}};
            fixture->GetPosition(hung.position.put());
            if (hung.position)
            {
                ORX::String name;
                hung.position->GetName(&name);
                hung.positionName = name.u16();
            }
            fixtures.push_back(std::move(hung));
        }
        // Fixtures without a position come first, in their original order as the sort is stable;
        // the others go by position name, then by unit number. Two fixtures without a position
        // must compare as equal in both directions, or the ordering would be invalid for the sort.
        std::stable_sort(fixtures.begin(), fixtures.end(), [](const Hung &a, const Hung &b) {
            if (!a.position || !b.position)
                return !a.position && b.position;
            if (a.positionName != b.positionName)
                return a.positionName < b.positionName;
            return a.fixture->GetUnitNumber() < b.fixture->GetUnitNumber();
        });
        for (std::size_t first = 0; first < fixtures.size();)
        {
            std::size_t end = first;
            // The fixture at first matches itself, so a run holds at least one fixture and the
            // outer loop moves forward.
            while (end < fixtures.size() && fixtures[end].position.get() == fixtures[first].position.get())
                ++end;
            addGroup(layout, style,
                     std::vector<Hung>(fixtures.begin() + static_cast<std::ptrdiff_t>(first),
                                       fixtures.begin() + static_cast<std::ptrdiff_t>(end)),
                     first == 0);
            first = end;
        }
    }

private:
    // A template because Hung is local to Build and cannot be named here. The group must not be
    // empty, as its first fixture supplies the heading.
    template <class Group>
    void addGroup(ReportLayout &layout, const std::vector<int> &style, const Group &group, bool first) const
    {
        const ORX::String heading =
            group.front().position ? ORX::String(group.front().positionName) : ORX::String("Un-assigned");
        // The first section stays on the page with the report's title; later ones start a new
        // page.
        layout.AddText(style[0], heading).newPage = !first;
        layout.AddRule(4, 4, 2);
        auto table = std::make_shared<StringTableDataSource>();
        // Column numbers are only keys into the table; the order in print is that of the grid's
        // columns further down, where 5 comes after 10.
        const std::pair<unsigned, const char *> titles[] = {
            {0, "Channel"}, {1, "Type"}, {3, "GelSize"}, {4, "Gel"},    {6, "W1"}, {7, "W2"},
            {8, "W3"},      {9, "W4"},   {10, "Dim"},    {5, "Weight"}, {11, "W"}, {12, "Pt"}};
        // The titles are an ordinary row 0, so fixtures start at row 1 and a table that runs over
        // a page does not repeat its titles.
        for (const auto &[column, title] : titles)
            table->SetCell(column, 0, ORX::String(title));
        double weight = 0.0;
        std::map<DWORD, double> channelWatts;
        int row = 1;
        for (const auto &hung : group)
        {
            IFixtureClass *type = hung.fixture->GetFixtureClass();
            const FixtureClassSummary summary = SummaryOf(type);
            const std::vector<COMPtr<IFixtureComp>> compartments = CompartmentsOf(hung.fixture.get());
            std::u16string channels;
            std::u16string gels;
            for (const COMPtr<IFixtureComp> &compartment : compartments)
            {
                const std::u16string channel = Decimal(ChannelOf(compartment.get()) + 1).u16();
                channels += (channels.empty() ? u"" : u", ") + channel;
                // A single compartment shows its gel alone; with more, the channel goes in front
                // of each gel. Compartments on channels 2 and 3, counted from 0, give "3, 4" as
                // channels and, with gels A and B, "3=A, 4=B".
                gels += (&compartment == &compartments.front() ? u"" : u", ") +
                        (compartments.size() > 1 ? channel + u"=" : u"") + GelOf(compartment.get()).u16();
                // Each compartment adds the power of the fixture's type to its own channel, so
                // lights sharing a channel in this group are summed before waylines are worked
                // out.
                channelWatts[ChannelOf(compartment.get())] += summary.power;
            }
            table->SetCell(0, row, ORX::String(channels));
            table->SetCell(1, row, NameOf(type));
            table->SetCell(3, row, GelSizeOf(type));
            // Gels are shown only for a type with a gel frame holder, whatever the compartments
            // report.
            table->SetCell(4, row, summary.gelFrameHolder ? ORX::String(gels) : ORX::String("NA"));
            table->SetCell(11, row, Decimal(summary.power) + ORX::String("W"));
            table->SetCell(5, row, ReportKilograms(summary.weight));
            weight += summary.weight;
            ++row;
        }
        auto grid = std::make_unique<GridObject>(style[1], table);
        // Columns 6 to 10 have a title but no text in the fixture rows; the grid still draws their
        // boxes. The widths add up to 93 average characters, and the grid narrows all columns in
        // proportion when the body is narrower than that.
        const std::pair<unsigned, int> columns[] = {{0, 9}, {1, 15}, {3, 10}, {4, 10}, {6, 7}, {7, 7},
                                                    {8, 7}, {9, 7},  {10, 7}, {5, 7},  {11, 7}};
        for (const auto &[column, width] : columns)
            grid->AddColumn(column, width);
        layout.AddObject(std::move(grid));
        int waylines = 0;
        // Waylines are rounded channel by channel and then added, not worked out from the total:
        // channels of 1000 W and 3600 W need 1 and 2, so 3 in all.
        for (const auto &[channel, watts] : channelWatts)
            waylines += ReportWaylines(watts);
        layout.AddText(style[1], ORX::String("Total weight for ") + heading + ORX::String(":") +
                                     ReportKilograms(weight));
        layout.AddText(style[1], ORX::String("Waylines: ") + Decimal(waylines));
        layout.AddRule(4, 4, 2);
        for (const char *line : {"Fixture check performed by:_________",
                                 "Safety check performed by:_________", "Gel check performed by:_________"})
            layout.AddText(style[1], ORX::String(line));
    }

    IKestraneDocument *mShow;
};

// Lists channel, name and gel of each light, in the order the show's container gives them. There
// is no title row, so lights start at row 0.
class ChannelsReport final : public Report
{
public:
    explicit ChannelsReport(IKestraneDocument *show) : Report("Channels"), mShow(show) {}
    void Build(ReportLayout &layout) const override
    {
        const std::vector<int> style = AddStyles(layout, {18, 12});
        layout.AddText(style[0], ORX::String("Channels"));
        layout.AddRule(4, 4, 4);
        // The fixture grid's channel, fixture and colour columns, one row a light.
        auto table = std::make_shared<StringTableDataSource>();
        int row = 0;
        for (const COMPtr<IFixtureComp> &light : ItemsOf<IFixtureComp>(mShow->GetCompartments()))
        {
            ORX::String name;
            light->GetName(&name);
            table->SetCell(2, row, Decimal(ChannelOf(light.get()) + 1));
            table->SetCell(1, row, name);
            table->SetCell(5, row, GelOf(light.get()));
            ++row;
        }
        auto grid = std::make_unique<GridObject>(style[1], table);
        // Matches the column numbers used for the cells above; the order here is the order across
        // the page.
        for (unsigned column : {2u, 1u, 5u})
            grid->AddColumn(column, 20);
        layout.AddObject(std::move(grid));
    }

private:
    IKestraneDocument *mShow;
};

// Without a cue manager the container stays null, which ItemsOf turns into an empty list.
std::vector<COMPtr<ICue>> CuesOf(IKestraneDocument *show)
{
    COMPtr<IContainer> cues;
    if (ICueManager *manager = show->GetCueManager())
        manager->GetCues(cues.put());
    return ItemsOf<ICue>(cues.get());
}

// Prints three lines and a thin rule for each cue. These are separate layout objects, so a page
// break may fall between the lines of one cue.
class CueReport final : public Report
{
public:
    explicit CueReport(IKestraneDocument *show) : Report("Cue List"), mShow(show) {}
    void Build(ReportLayout &layout) const override
    {
        const std::vector<int> style = AddStyles(layout, {18, 12, 10, 8});
        layout.AddText(style[0], ORX::String("Cues"));
        layout.AddRule(4, 4, 4);
        for (const COMPtr<ICue> &cue : CuesOf(mShow))
        {
            COMPtr<ICueInformation> information;
            cue->GetCueInformation(information.put());
            ORX::String name;
            ORX::String prompt;
            // A cue that gives no information is still listed, with this number and an empty name
            // and prompt.
            long number = -1;
            if (information)
            {
                number = information->GetNumber();
                information->GetName(&name);
                information->GetPrompt(&prompt);
            }
            layout.AddText(style[1], ORX::String("Cue number: ") + ReportCueNumberText(number));
            layout.AddText(style[2], ORX::String("Cue name: ") + name);
            layout.AddText(style[2], ORX::String("Prompt: ") + prompt);
            layout.AddRule(1, 4, 2);
        }
    }

private:
    IKestraneDocument *mShow;
};

// Prints one line of power for each cue that has a scene; cues that are not scene cues, or give no
// scene, are passed over.
class CuePowerReport final : public Report
{
public:
    explicit CuePowerReport(IKestraneDocument *show) : Report("Cue Power"), mShow(show) {}
    void Build(ReportLayout &layout) const override
    {
        const std::vector<int> style = AddStyles(layout, {18, 12, 10, 8});
        layout.AddText(style[0], ORX::String("Cues"));
        layout.AddRule(4, 4, 4);
        for (const COMPtr<ICue> &cue : CuesOf(mShow))
        {
            COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue.get());
            COMPtr<IScene> scene;
            if (sceneCue)
                sceneCue->GetScene(scene.put());
            if (!scene)
                continue;
            COMPtr<ICueInformation> information;
            cue->GetCueInformation(information.put());
            // Power is printed in whole kilowatts with the rest dropped: 2900 gives "2 kW".
            layout.AddText(style[1], ORX::String("Cue: ") +
                                         ReportCueNumberText(information ? information->GetNumber() : -1) +
                                         ORX::String(" : ") + Decimal(scene->GetPower() / 1000) +
                                         ORX::String(" kW"));
        }
    }

private:
    IKestraneDocument *mShow;
};

} // namespace show_reports

void BuildFixtureList(std::shared_ptr<const TableSource> table, const std::vector<int> &widths,
                      ReportLayout &layout)
{
    const int title = layout.AddStyle(Style("Courier", 14, false, false));
    const int rows = layout.AddStyle(Style("Courier", 12, false, false));
    layout.AddText(title, ORX::String("Fixtures"));
    layout.AddRule(4, 4, 4);
    auto grid = std::make_unique<GridObject>(rows, std::move(table));
    // The widths are the user's, from the grid: a hidden column takes no room and shows nothing.
    grid->cutToColumns = true;
    // A column's number is its place in widths, so the table's columns must be numbered from 0 in
    // the same order. Widths count average characters of the 12-point style.
    for (unsigned column = 0; column < widths.size(); ++column)
        grid->AddColumn(column, widths[column]);
    layout.AddObject(std::move(grid));
}

// The number is kept in hundredths, and trailing zeros are not printed: 150 gives "1.5" and 200
// gives "2". The classic locale keeps the point as decimal sign whatever the program's global
// locale is.
ORX::String ReportCueNumberText(long hundredths)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << static_cast<double>(hundredths) / 100.0;
    return ORX::String(text.str().c_str());
}

ORX::String ReportKilograms(double grams)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Without a fixed format the precision counts significant digits, not decimals: 12345 grams
    // print as "12.3kg" and 7500 as "7.5kg".
    text << std::setprecision(3) << grams / 1000.0 << "kg";
    return ORX::String(text.str().c_str());
}

// Rounds to the nearest whole wayline, halves upwards, but gives at least 1, so a channel with
// little or no load still counts: 600 W gives 1, 3000 W gives 1 and 3600 W gives 2.
int ReportWaylines(double watts)
{
    return std::max(static_cast<int>(watts / show_reports::kWattsPerWayline + 0.5), 1);
}

// The reports hold the show's pointer without a reference, so the show must outlive them. An index
// into the result depends on the order here; a report put in between moves those after it.
std::vector<std::unique_ptr<Report>> MakeShowReports(IKestraneDocument *show)
{
    namespace sr = show_reports;
    std::vector<std::unique_ptr<Report>> reports;
    reports.push_back(std::make_unique<sr::GelUsageReport>(show));
    reports.push_back(std::make_unique<sr::BOMReport>(show));
    reports.push_back(std::make_unique<sr::PositionReport>(show));
    reports.push_back(std::make_unique<sr::ChannelsReport>(show));
    reports.push_back(std::make_unique<sr::CueReport>(show));
    reports.push_back(std::make_unique<sr::CuePowerReport>(show));
    return reports;
}
