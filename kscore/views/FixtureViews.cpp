/*
 * Gives the two light grids their view ids and, for the full one, its commands. Each view id is
 * made from the dynamic id of the view's category, and the sort and report commands put their
 * indexes in the low word of that id. The event table matches incoming ids and sends them to
 * handlers that sort the grid, open the reports dialog or print. Printing collects the grid's
 * titles and cell texts in a string table, lays that out and passes the layout to the printing
 * service. PatchView only hides columns.
 */
#include "kscore/views/FixtureViews.h"

#include "kscore/reports/ReportDialog.h"
#include "kscore/reports/Reports.h"
#include "latticor/CellData.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr GUID kPatchViewCategory = MakeGuid("{23FBE793-1389-4709-9E19-22B786CE1B02}");
constexpr DWORD kFilePrint = 0x800E0006;
constexpr DWORD kFilePrintPreview = 0x800E0007;

// (the category's dynamic id << 16) | 0; 0 without a framework.
DWORD viewIdOf(const GUID &category)
{
    WORD id = 0;
    if (IDynamicIdFactory *ids = GetDynamicIdFactory(); !ids || FAILED(ids->GetId(&category, &id)))
        return 0;
    // An id of 0x0012 gives 0x00120000, which leaves the low word free for a command index.
    return static_cast<DWORD>(id) << 16;
}

// The event table is static data, while the category's id is known only at run time, so the table
// holds functions that work the ids out.
DWORD *firstSortCommandId(DWORD *id)
{
    *id = FixturesView::ViewId() | FixturesView::kSortByChannel;
    return id;
}

// The end is index 6, one past Group and the same as kReportsCommand, so it must stay outside the
// sort range.
DWORD *endSortCommandId(DWORD *id)
{
    *id = FixturesView::ViewId() | (FixturesView::kSortByGroup + 1);
    return id;
}

// The printed list's columns: the grid's column ids 1 to 12.
constexpr int kFirstPrintedColumn = 1;
constexpr int kLastPrintedColumn = 12;

// Indexed by SortCommand, so the order has to match that enum and kSortColumns.
const char *const kSortPaths[] = {"Fixtures|Sort|Channel", "Fixtures|Sort|Position", "Fixtures|Sort|Name",
                                  "Fixtures|Sort|Colour",  "Fixtures|Sort|Dimmer",   "Fixtures|Sort|Group"};

DWORD *reportsCommandId(DWORD *id)
{
    *id = FixturesView::ViewId() | FixturesView::kReportsCommand;
    return id;
}

// The columns of the base that the patch view hides, in the base's order.
constexpr int kPatchHidden[] = {0, 1, 3, 5, 4, 6, 7, 14, 8, 9, 10, 11, 15, 16};

} // namespace

// clang-format off
EventTableEntry FixturesView::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&FixturesView::onPrint>(&FixedId<kFilePrint>),
    CommandStateEntry<&FixturesView::onPrintState>(&FixedId<kFilePrint>),
    CommandEntry<&FixturesView::onPrintPreview>(&FixedId<kFilePrintPreview>),
    CommandStateEntry<&FixturesView::onPrintState>(&FixedId<kFilePrintPreview>),
    CommandRangeEntry<&FixturesView::onSort>(&firstSortCommandId, &endSortCommandId),
    CommandStateRangeEntry<&FixturesView::onSortState>(&firstSortCommandId, &endSortCommandId),
    CommandEntry<&FixturesView::onReports>(&reportsCommandId),
    CommandStateEntry<&FixturesView::onReportsState>(&reportsCommandId),
    EventTableEnd(),
};
// clang-format on

FixturesView::FixturesView(TWindow *parent, IDocument *document, TModule *module)
    : FixtureViewBase(parent, document, ViewId(), kCategory, module)
{
}

DWORD FixturesView::ViewId()
{
    // Worked out once and kept, even when it is 0, so the first call has to come after the
    // framework can give out ids.
    static const DWORD id = viewIdOf(kCategory);
    return id;
}

void FixturesView::AddCommands(ZAFCommandGroup &group)
{
    // A message id below 0x10000 is the command's index; the group puts the category's id above it.
    group.Add(new ZAFCommand(0, ORX::String("Fixtures^OBJECT|"), ShortcutKey(), nullptr, nullptr));
    for (WORD command = kSortByChannel; command <= kSortByGroup; ++command)
        group.Add(new ZAFCommand(command, ORX::String(kSortPaths[command]), ShortcutKey(), nullptr, nullptr));
    group.Add(
        new ZAFCommand(kReportsCommand, ORX::String("Fixtures|Reports..."), ShortcutKey(), nullptr, nullptr));
}

HRESULT FixturesView::PrintFixtureList(bool preview)
{
    // The layout lives as long as the print or the preview, which ends before the call returns.
    ReportLayout layout;
    BuildFixtureList(layout);
    return PrintReportLayout(GetShow(), layout, preview);
}

void FixturesView::BuildFixtureList(ReportLayout &layout)
{
    // The texts are taken now: the layout outlives no change of the show, as the print or preview ends
    // before the call that made it returns.
    auto table = std::make_shared<StringTableDataSource>();
    std::vector<int> widths;
    // At least 1, as the column widths below are divided by it.
    const int average =
        std::max(1, static_cast<int>(GetFontTextMetrics(&Grid().GetGridFont()).tmAveCharWidth));
    NKGrid::GridDataSource *source = Grid().GetDataSource();
    const int rows = source ? source->GetNumRows() : 0;
    for (int id = kFirstPrintedColumn; id <= kLastPrintedColumn; ++id)
    {
        // Zero-based place in the printed table: column id 1 goes to 0 and id 12 to 11, hidden
        // columns included.
        const unsigned column = static_cast<unsigned>(widths.size());
        const NKGrid::GridColumn *shown = Grid().GetColumn(id);
        // Whole characters, rounded down: 100 pixels at an average of 7 give 14.
        widths.push_back(shown ? shown->GetWidth() / average : 0);
        if (const ORX::String *title = Grid().GetColumnTitle(id))
            table->SetCell(column, 0, *title);
        // Table row 0 holds the titles, so grid row 0 lands in table row 1.
        for (int row = 0; row < rows; ++row)
            if (NKGrid::CellData *cell = source->GetCellData(id, row))
            {
                cell->AddRef();
                table->SetCell(column, row + 1, cell->GetString());
                cell->Release();
            }
    }
    ::BuildFixtureList(std::move(table), widths, layout);
}

void FixturesView::SortBy(WORD command)
{
    // An index past the end of kSortColumns is ignored; command 4, for example, sorts by column
    // 12.
    if (command < std::size(kSortColumns))
        Grid().OnSortOrderChanged(kSortColumns[command], true);
}

void FixturesView::onSort(DWORD command)
{
    // Drops the category's id from the high word: 0x00120004 becomes 4, kSortByDimmer.
    SortBy(static_cast<WORD>(command & 0xFFFF));
}

void FixturesView::onSortState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(1);
}

void FixturesView::onPrint()
{
    PrintFixtureList(false);
}

void FixturesView::onPrintPreview()
{
    PrintFixtureList(true);
}

void FixturesView::onPrintState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(ShowPrinter(GetShow()) ? 1 : 0);
}

void FixturesView::onReports()
{
    ShowReportsDialog(this, GetShow());
}

void FixturesView::onReportsState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(GetShow() ? 1 : 0);
}

PatchView::PatchView(TWindow *parent, IDocument *document, TModule *module)
    : FixtureViewBase(parent, document, ViewId(), kPatchViewCategory, module)
{
    for (int column : kPatchHidden)
        Grid().HideColumn(column, true);
}

DWORD PatchView::ViewId()
{
    // A static of its own keeps this id apart from the Fixtures view's.
    static const DWORD id = viewIdOf(kPatchViewCategory);
    return id;
}
