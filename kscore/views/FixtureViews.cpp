#include "kscore/views/FixtureViews.h"

#include "kscore/reports/ReportDialog.h"

#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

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
    return static_cast<DWORD>(id) << 16;
}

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
    CommandEntry<&FixturesView::onReports>(&reportsCommandId),
    CommandStateEntry<&FixturesView::onReportsState>(&reportsCommandId),
    EventTableEnd(),
};
// clang-format on

FixturesView::FixturesView(TWindow *parent, IDocument *document, TModule *module)
    : FixtureViewBase(parent, document, ViewId(), module)
{
}

DWORD FixturesView::ViewId()
{
    static const DWORD id = viewIdOf(kCategory);
    return id;
}

void FixturesView::AddCommands(ZAFCommandGroup &group)
{
    // A message id below 0x10000 is the command's index; the group puts the category's id above it.
    group.Add(new ZAFCommand(0, ORX::String("Fixtures^OBJECT|"), ShortcutKey(), nullptr, nullptr));
    group.Add(
        new ZAFCommand(kReportsCommand, ORX::String("Fixtures|Reports..."), ShortcutKey(), nullptr, nullptr));
}

HRESULT FixturesView::PrintFixtureList(bool preview)
{
    // The layout lives as long as the print or the preview, which ends before the call returns.
    ReportLayout layout;
    BuildFixtureList(GetShow(), layout);
    return PrintReportLayout(GetShow(), layout, preview);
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
    : FixtureViewBase(parent, document, ViewId(), module)
{
    for (int column : kPatchHidden)
        Grid().HideColumn(column, true);
}

DWORD PatchView::ViewId()
{
    static const DWORD id = viewIdOf(kPatchViewCategory);
    return id;
}
