/*
 * Shows a list of a show's reports and prints or previews the one picked. The dialog itself prints
 * nothing: its buttons store the selected row through mChosen and end it with a code.
 * ShowReportsDialog acts on that code once the dialog is gone, then opens a new one, until the
 * user closes it. PrintReportLayout prints a ready layout without the dialog.
 */
#include "kscore/reports/ReportDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/reports/ZAFReportPrintout.h"
#include "platform/owl/TListWindow.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFPrinter.h"

// Named apart: the folder's sources are compiled together in unity files.
namespace report_dialog {
// The Close button has the id IDCANCEL, which Windows also sends for Escape, so both end in
// CmCancel. LVS_SHOWSELALWAYS keeps the picked row marked while a button has the focus.
const DialogItem kReportItems[] = {
    {kListViewClass, ReportDialogId::List, "", 7, 7, 152, 217,
     WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
    {"button", ReportDialogId::Print, "Print", 165, 7, 50, 14, WS_TABSTOP},
    {"button", ReportDialogId::Preview, "Preview", 165, 24, 50, 15, WS_TABSTOP},
    {"button", ReportDialogId::PageSetup, "Page Setup", 165, 42, 50, 14, WS_TABSTOP},
    {"button", IDCANCEL, "&Close", 165, 210, 50, 14, WS_TABSTOP},
};
const DialogResource kReportDialog{
    "Reports", 0,           0, 222, 231, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME,
    8,         kReportItems};
// The list's one column, wide enough for every title.
constexpr int kTitleWidth = 200;
} // namespace report_dialog

// clang-format off
DEFINE_RESPONSE_TABLE1(ReportDialog, TDialog)
    EV_COMMAND(ReportDialogId::Print, CmPrint),
    EV_COMMAND(ReportDialogId::Preview, CmPreview),
    EV_COMMAND(ReportDialogId::PageSetup, CmPageSetup),
END_RESPONSE_TABLE;
// clang-format on

ReportDialog::ReportDialog(TWindow *parent, IZAFPrinter *printer,
                           const std::vector<std::unique_ptr<Report>> &reports, int *chosen, TModule *module)
    : TDialog(parent, report_dialog::kReportDialog, module), mPrinter(printer), mReports(reports),
      mChosen(chosen), mList(new TListWindow(this, ReportDialogId::List))
{
}

void ReportDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The dialog has no OK or default button; Enter is its OK command all the same, which closes it like
    // "&Close", where no push button has the keyboard.
    SetDefaultId(IDOK);
    mList->InsertColumn(0, ORX::String("Report"), report_dialog::kTitleWidth);
    // Rows are added in the order of the reports, so a row's index is also the index into
    // mReports.
    for (std::size_t i = 0; i < mReports.size(); ++i)
        mList->InsertItem(static_cast<int>(i), mReports[i]->Title());
    // Brings back the row picked before the last print or preview. An index outside the list falls
    // back to the first row: with three reports, 2 is kept and 3 becomes 0.
    const int shown = *mChosen >= 0 && *mChosen < static_cast<int>(mReports.size()) ? *mChosen : 0;
    mList->SetSel(shown, true);
}

void ReportDialog::takeSelection()
{
    // A negative index means no row is selected; the earlier choice then stands.
    const int selected = mList->GetSelIndex();
    if (selected >= 0)
        *mChosen = selected;
}

void ReportDialog::CmPrint()
{
    // Must come before EndDialog, while the list can still be asked for its selection.
    takeSelection();
    EndDialog(ReportDialogId::Printed);
}

void ReportDialog::CmPreview()
{
    takeSelection();
    EndDialog(ReportDialogId::Previewed);
}

void ReportDialog::CmPageSetup()
{
    // Leaves the dialog open, so the user can go on to print or preview. Without a printer the
    // button does nothing.
    if (mPrinter)
        mPrinter->PageSetup();
}

void ReportDialog::CmOk()
{
    EndDialog(ReportDialogId::Closed);
}

void ReportDialog::CmCancel()
{
    EndDialog(ReportDialogId::Closed);
}

void ShowReportsDialog(TWindow *parent, IKestraneDocument *show, IZAFPrinter *printer, TModule *module)
{
    if (!show)
        return;
    // Made once, before the loop, and shared by each dialog the loop opens. Like chosen, it must
    // outlive them, because a dialog keeps the pointer to chosen that it was given.
    const std::vector<std::unique_ptr<Report>> reports = MakeShowReports(show);
    int chosen = 0;
    for (;;)
    {
        ReportDialog dialog(parent, printer, reports, &chosen, module);
        const int answer = dialog.Execute();
        // Any answer but the two print codes ends the loop, which covers Close as well as a dialog
        // that failed to open.
        if (answer != ReportDialogId::Printed && answer != ReportDialogId::Previewed)
            return;
        // A fresh layout for each round, so a report is built anew from the show and does not add
        // to the pages of the one before.
        ReportLayout layout;
        reports[static_cast<std::size_t>(chosen)]->Build(layout);
        COMPtr<ZAFReportPrintout> printout(new ZAFReportPrintout(layout));
        if (!printer)
            continue;
        if (answer == ReportDialogId::Previewed)
            printer->PrintPreview(printout.get());
        else
            printer->Print(printout.get(), 0);
    }
}

COMPtr<IZAFPrinter> ShowPrinter(IKestraneDocument *show)
{
    COMPtr<IDocument> document = QueryAs<IDocument>(show);
    COMPtr<IZAFApplication> application;
    COMPtr<IZAFPrinter> printer;
    // Each step runs only if the one before gave an object, so a break anywhere in the chain
    // returns a null pointer, which callers must test.
    if (document)
        document->GetApplication(application.put());
    if (application)
        application->GetPrinter(printer.put());
    return printer;
}

HRESULT PrintReportLayout(IKestraneDocument *show, const ReportLayout &layout, bool preview)
{
    // Held in a COMPtr for the whole call, so the printer stays referenced until printing or the
    // preview call returns.
    COMPtr<IZAFPrinter> printer = ShowPrinter(show);
    if (!printer)
        return E_FAIL;
    COMPtr<ZAFReportPrintout> printout(new ZAFReportPrintout(layout));
    return preview ? printer->PrintPreview(printout.get()) : printer->Print(printout.get(), 0);
}

void ShowReportsDialog(TWindow *parent, IKestraneDocument *show, TModule *module)
{
    // The temporary COMPtr lives until the end of this full statement, so the raw pointer stays
    // valid for as long as the dialog loop runs.
    ShowReportsDialog(parent, show, ShowPrinter(show).get(), module);
}
