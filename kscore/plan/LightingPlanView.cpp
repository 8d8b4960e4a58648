/*
 * Puts a show's lighting plan next to a tabbed side panel and carries out the plan and print
 * commands on it. The constructor makes the child controls, SetupWindow fills and places them once
 * their windows exist, and Layout places them again on each size change. Commands arrive through
 * the event table and go to mControl, or through PrintPlan and PrintSelection into a
 * DrawingPrintout that PrintOrRefuse checks and hands to the printer. mControl, mProperties and
 * mLibrary are set together or stay null together, so a test of mControl covers the other two.
 */
#include "kscore/plan/LightingPlanView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/plan/DrawingPrintout.h"
#include "kscore/plan/FixtureLibraryPane.h"
#include "kscore/plan/LayerOptionsDialog.h"
#include "kscore/plan/LightingPlanCommands.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/PlanDropTarget.h"
#include "kscore/plan/PlanTools.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/PropertiesPane.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "platform/owl/DropTarget.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/WindowHandles.h"

#include <algorithm>

namespace {
// Above and below a tab's text.
constexpr int kTabSpare = 12;
// The framework's standard Print and Print Preview of the File menu.
constexpr DWORD kFilePrint = 0x800E0006;
constexpr DWORD kFilePrintPreview = 0x800E0007;
// Writes the id through the pointer and returns that same pointer, the form in which
// CommandRangeEntry takes the ends of a range.
DWORD *firstPlanCommandId(DWORD *id)
{
    *id = GetLightingPlanCommandId(LightingPlanCommand::PrintSelection);
    return id;
}

// End has no case in onPlanCommand, so if its id arrives there it falls to the default and does
// nothing.
DWORD *endPlanCommandId(DWORD *id)
{
    *id = GetLightingPlanCommandId(LightingPlanCommand::End);
    return id;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(LightingPlanView, TWindow)
    EV_WM_SIZE,
    EV_TCN_SELCHANGE(LightingPlanView::kSideTabsId, SideTabChanged),
END_RESPONSE_TABLE;

// Each command has two entries, one to carry it out and one to say whether it is offered. The
// range pair serves the plan commands together, so its handlers get the command id and tell the
// commands apart themselves.
EventTableEntry LightingPlanView::sEventTable[] = {
    EventTableHead(),
    CommandRangeEntry<&LightingPlanView::onPlanCommand>(&firstPlanCommandId, &endPlanCommandId),
    CommandStateRangeEntry<&LightingPlanView::onPlanCommandState>(&firstPlanCommandId, &endPlanCommandId),
    CommandEntry<&LightingPlanView::onPrint>(&FixedId<kFilePrint>),
    CommandStateEntry<&LightingPlanView::onPrintState>(&FixedId<kFilePrint>),
    CommandEntry<&LightingPlanView::onPrintPreview>(&FixedId<kFilePrintPreview>),
    CommandStateEntry<&LightingPlanView::onPrintPreviewState>(&FixedId<kFilePrintPreview>),
    EventTableEnd(),
};
// clang-format on

LightingPlanView::Split LightingPlanView::SplitWidth(int clientWidth, int averageCharacterWidth)
{
    // The side panel takes its width first and the plan gets the rest; a negative client width
    // counts as 0. With 7-pixel characters a client 1000 wide gives a side of 280 and a plan of
    // 720, while one only 200 wide gives the side all 200 and the plan 0.
    const int side = std::clamp(kSideCharacters * averageCharacterWidth, 0, std::max(clientWidth, 0));
    const int left = std::max(clientWidth, 0) - side;
    return {left, left, side};
}

// For a document that is not a show no child is made. For a show without a plan mSideTabs is
// already set when mControl goes back to null, so a non-null mSideTabs does not prove that there
// is a plan.
LightingPlanView::LightingPlanView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    if (!show)
        return;
    mSideTabs = new TTabControl(this, kSideTabsId, 0, 0, 0, 0);
    mControl = new LightingPlanControl(this, document);
    if (!mControl->GetDrawing())
    {
        // A show without a plan shows nothing.
        mControl = nullptr;
        return;
    }
    // The snap spacing as the plan has always kept it, in single precision.
    mControl->SetSnapSpacing(static_cast<double>(0.1f));
    mControl->SetGridSpacing(1.0);
    // Palette entries have to be in place before the control's window is made, so the tool is
    // added here and not in SetupWindow.
    mControl->AddPaletteEntry(std::make_unique<FixtureTool>(*mControl));
    mProperties = new PropertiesPane(this, *mControl);
    mLibrary = new FixtureLibraryPane(this, show.get(), *mControl);
}

LightingPlanView::~LightingPlanView() = default;

void LightingPlanView::SetupWindow()
{
    // The base call creates the child windows, which the tabs, the drop registration and the
    // placing below need.
    TWindow::SetupWindow();
    if (!mControl)
        return;
    mSideTabs->Add("Properties");
    mSideTabs->Add("Library");
    ShowSidePage(kPropertiesPage);
    // The COMPtr lets go at the end of this statement; the reference that RegisterDragDrop takes
    // keeps the drop target alive afterwards.
    RegisterDragDrop(mControl->GetHandle(), COMPtr<IDropTarget>(new PlanDropTarget(*mControl)).get());
    mControl->SetScale(kOpeningScale);
    Layout();
}

void LightingPlanView::ShowSidePage(int page)
{
    if (!mControl || page < kPropertiesPage || page > kLibraryPage)
        return;
    mSidePage = page;
    // Coming from SideTabChanged the tab is already selected and SetSel is skipped; a call from
    // code moves the tab here. The -1 that GetSel gives with no tab selected was turned away
    // above.
    if (mSideTabs->IsCreated() && mSideTabs->GetSel() != page)
        mSideTabs->SetSel(page);
    mProperties->Show(page == kPropertiesPage ? SW_SHOW : SW_HIDE);
    if (page == kLibraryPage)
        mLibrary->Opened();
    mLibrary->Show(page == kLibraryPage ? SW_SHOW : SW_HIDE);
}

void LightingPlanView::SideTabChanged(NMHDR &)
{
    ShowSidePage(mSideTabs->GetSel());
}

int LightingPlanView::SideWidth() const
{
    return mLibrary ? mLibrary->PreferredWidth() : 0;
}

void LightingPlanView::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    Layout();
}

void LightingPlanView::Layout()
{
    if (!mControl || !IsCreated())
        return;
    // Dividing by kSideCharacters gets the average character width back for SplitWidth: a
    // preferred width of 280 gives 7, and SplitWidth makes 280 of it again.
    const TRect client = GetClientRect();
    // The library's preferred width is the side panel's characters of its font.
    const Split split = SplitWidth(client.Width(), SideWidth() / kSideCharacters);
    const int tabs = GetWindowTextMetrics(*this).tmHeight + kTabSpare;
    mControl->MoveWindow(0, 0, split.controlWidth, client.Height(), true);
    mSideTabs->MoveWindow(split.sideLeft, 0, split.sideWidth, tabs, true);
    // A client area lower than the tab row gives pages of height 0, not a negative one. Both pages
    // get the same rectangle, as ShowSidePage shows one and hides the other.
    const int pageHeight = std::max(0, client.Height() - tabs);
    mProperties->MoveWindow(split.sideLeft, tabs, split.sideWidth, pageHeight, true);
    mLibrary->MoveWindow(split.sideLeft, tabs, split.sideWidth, pageHeight, true);
}

HRESULT LightingPlanView::PrintPlan(bool preview)
{
    Drawing *drawing = mControl ? mControl->GetDrawing() : nullptr;
    IZAFPrinter *printer = Printer();
    if (!drawing || !printer)
        return E_FAIL;
    COMPtr<DrawingPrintout> printout(
        new DrawingPrintout(ORX::String(), *drawing, drawing->GetExtent(), false));
    return PrintOrRefuse(*printer, *printout.get(), preview);
}

HRESULT LightingPlanView::PrintSelection()
{
    Drawing *drawing = mControl ? mControl->GetDrawing() : nullptr;
    IZAFPrinter *printer = Printer();
    if (!drawing || !printer)
        return E_FAIL;
    COMPtr<DrawingPrintout> printout(
        new DrawingPrintout(ORX::String(), *drawing, drawing->GetSelectionBounds(), true));
    return PrintOrRefuse(*printer, *printout.get(), false);
}

// The page count depends on the printer's paper, so CountPages must run before RefusalText is
// asked. When the page setup cannot be had, the check is skipped and the printout goes straight to
// the printer.
HRESULT LightingPlanView::PrintOrRefuse(IZAFPrinter &printer, DrawingPrintout &printout, bool preview)
{
    PageSetupMetric setup{};
    if (SUCCEEDED(printer.GetPageSetup(&setup)))
    {
        printout.CountPages(setup);
        if (const ORX::String refusal = printout.RefusalText(); !refusal.empty())
        {
            ::MessageBox(MainWindow()->GetHandle(),
                         ORX::String("The lighting plan is not printed. ") + refusal,
                         ORX::String(preview ? "Print Preview" : "Print"), MB_OK | MB_ICONEXCLAMATION);
            return E_ABORT;
        }
    }
    return preview ? printer.PrintPreview(&printout) : printer.Print(&printout, 0);
}

bool LightingPlanView::TakePageSizeFromPrinter()
{
    IZAFPrinter *printer = Printer();
    PageSetupMetric setup{};
    if (!mControl || !printer || FAILED(printer->GetPageSetup(&setup)))
        return false;
    // The pages shown are the tiles printed: the printable paper, inside the margins and the printer's edge.
    const Point printable = DrawingPrintout::PrintableSize(setup);
    mControl->SetPageSize(printable.x, printable.y);
    return true;
}

// Falls back to the view itself when there is no application, it gives no main window, or the
// handle belongs to no TWindow, so callers need no null check.
TWindow *LightingPlanView::MainWindow()
{
    HWND handle = nullptr;
    if (IZAFApplication *application = Application();
        application && SUCCEEDED(application->GetMainWindow(&handle)))
        if (TWindow *main = GetWindowPtr(handle))
            return main;
    return this;
}

void LightingPlanView::RunLayerOptions()
{
    // The cast also gives null for a control without a drawing, so one test covers that and a
    // drawing without layers.
    auto *plan = mControl ? dynamic_cast<LayeredDrawing *>(mControl->GetDrawing()) : nullptr;
    if (!plan)
        return;
    // The dialog writes the layers' flags itself on OK; the pane shows them at its next frame.
    RunLayerOptionsDialog(MainWindow(), EditableLayerList(*plan), GetModule());
}

// The kind must be a PointDialogKind value cast to int, as it is cast back here. Callers act only
// on true, so a cancelled dialog changes nothing.
bool LightingPlanView::AskPoint(int kind, Point &point)
{
    point = Point{0.0, 0.0};
    return RunPointDialog(this, point, static_cast<PointDialogKind>(kind), GetModule()) == IDOK;
}

void LightingPlanView::onPlanCommand(DWORD commandId)
{
    namespace Cmd = LightingPlanCommand;
    const WORD number = LightingPlanCommandNumber(commandId);
    // The same test answers onPlanCommandState, so a command shown as disabled does nothing even
    // if it is sent.
    if (!mControl || !IsLightingPlanCommandEnabled(number))
        return;
    Point point;
    switch (number)
    {
    case Cmd::PrintSelection:
        PrintSelection();
        break;
    case Cmd::SelectAll:
        mControl->SelectAll();
        break;
    case Cmd::DeselectAll:
        mControl->DeselectAll();
        break;
    case Cmd::Redraw:
        mControl->Redraw();
        break;
    case Cmd::ZoomIn:
        mControl->ZoomIn();
        break;
    case Cmd::ZoomOut:
        mControl->ZoomOut();
        break;
    case Cmd::ZoomAll:
        mControl->ZoomAll();
        break;
    case Cmd::LayerOptions:
        RunLayerOptions();
        break;
    case Cmd::MoveRelative:
        if (AskPoint(static_cast<int>(PointDialogKind::Relative), point))
            mControl->MoveSelectionBy(point);
        break;
    case Cmd::MoveAbsolute:
        if (AskPoint(static_cast<int>(PointDialogKind::Absolute), point))
            mControl->MoveSelectionTo(point);
        break;
    case Cmd::AlignVertical:
        mControl->AlignSelectionInRow();
        break;
    case Cmd::AlignHorizontal:
        mControl->AlignSelectionInColumn();
        break;
    case Cmd::ClearMarkers:
        mControl->ClearMarkers();
        break;
    case Cmd::MarkerAbsolute:
    case Cmd::MarkerRelative:
        if (AskPoint(static_cast<int>(number == Cmd::MarkerAbsolute ? PointDialogKind::Absolute
                                                                    : PointDialogKind::Relative),
                     point))
            mControl->AddMarker(point, number == Cmd::MarkerRelative);
        break;
    // Both commands use the one polar dialog, and only the last argument tells them apart: 90 and
    // 3 entered for the relative one become AddMarkerPolar(90, 3, true).
    case Cmd::MarkerPolarAbsolute:
    case Cmd::MarkerPolarRelative:
        // The first value is the angle in degrees, the second the distance in metres.
        if (AskPoint(static_cast<int>(PointDialogKind::Polar), point))
            mControl->AddMarkerPolar(point.x, point.y, number == Cmd::MarkerPolarRelative);
        break;
    case Cmd::Renumber:
        mControl->RenumberSelected();
        break;
    case Cmd::AssignPosition:
        mControl->AssignPositionToSelected();
        break;
    case Cmd::PatchChannels:
        mControl->PatchSelected();
        break;
    case Cmd::UnpatchChannels:
        mControl->UnpatchSelected();
        break;
    default:
        break;
    }
}

void LightingPlanView::onPlanCommandState(DWORD commandId, IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(IsLightingPlanCommandEnabled(LightingPlanCommandNumber(commandId)) ? 1 : 0);
}

void LightingPlanView::onPrint()
{
    PrintPlan(false);
}

void LightingPlanView::onPrintPreview()
{
    PrintPlan(true);
}

void LightingPlanView::onPrintState(IZAFCommandEnabler *enabler)
{
    // The result is not needed: Print stays offered without a printer, and PrintPlan then answers
    // E_FAIL.
    TakePageSizeFromPrinter();
    if (enabler)
        enabler->Enable(1);
}

void LightingPlanView::onPrintPreviewState(IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(1);
}
