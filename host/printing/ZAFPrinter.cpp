/*
 * Carries out print, preview and setup requests on a printer fetched through a callable at each
 * request. Printing and preview wrap the caller's printout in a local job tied to the printer's
 * setup record, which lives only for the call. The setup methods change that same record, so what
 * they leave there governs later jobs. A cancelled dialog still returns S_OK; E_FAIL stands for a
 * missing argument, a setup in error or a preview window that could not be made.
 */
#include "host/printing/ZAFPrinter.h"

#include "host/printing/PageLayoutDialog.h"
#include "host/printing/PageSetupMetric.h"
#include "host/printing/PrintPreview.h"
#include "host/printing/Printout.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/WindowPlacement.h"

#include <utility>

ZAFPrinter::ZAFPrinter(TApplication *application, std::function<TPrinter &()> printer)
    : mApplication(application), mPrinter(std::move(printer))
{
}

ZAFPrinter::ZAFPrinter(TApplication *application, TPrinter &printer)
    : ZAFPrinter(application, [&printer]() -> TPrinter & { return printer; })
{
}

ZAFPrinter::~ZAFPrinter() = default;

TPrinter &ZAFPrinter::GetPrinter()
{
    return mPrinter();
}

TWindow *ZAFPrinter::MainWindow() const
{
    return mApplication ? mApplication->GetMainWindow() : nullptr;
}

HRESULT ZAFPrinter::Print(IZAFPrintout *printout, DWORD flags)
{
    TPrinter &printer = GetPrinter();
    if (!printout || printer.GetSetup().Error != 0)
        return E_FAIL;
    // The last argument is true unless the page layout dialog is to run; PrintPreview, which has
    // no such dialog, passes true as well.
    Printout job(&printer.GetSetup(), printout, !(flags & kPrintPageLayout));
    if (flags & kPrintPageLayout)
    {
        PageLayoutDialog layout(MainWindow(), printer, job);
        if (layout.Execute() != IDOK)
            return S_OK;
    }
    if ((flags & kPrintDialogFirst) && TPrintDialog(MainWindow(), printer.GetSetup()).Execute() != IDOK)
        return S_OK;
    printer.Print(MainWindow(), job, false);
    return S_OK;
}

HRESULT ZAFPrinter::PrintPreview(IZAFPrintout *printout)
{
    TPrinter &printer = GetPrinter();
    if (!printout || printer.GetSetup().Error != 0)
        return E_FAIL;
    Printout job(&printer.GetSetup(), printout, true);
    TWindow *main = MainWindow();
    ZorbelPreviewWin preview(main, printer, job, "Print Preview");
    if (!preview.Create())
        return E_FAIL;
    bool maximised = false;
    if (main && main->IsCreated())
    {
        preview.MoveWindow(main->GetWindowRect());
        maximised = IsZoomed(main->GetHandle());
        // The preview is shown over the main window's rectangle before that window is hidden, so
        // the application never stands without a visible window.
        preview.Show(SW_SHOWNORMAL);
        main->Show(SW_HIDE);
        RunModalLoop(*main);
        TRect last = preview.GetWindowRect();
        main->Show(SW_SHOWNORMAL);
        main->MoveWindow(last, true);
        // Maximising comes last, since SW_SHOWNORMAL above has undone it and the move needs a
        // window in its normal state.
        if (maximised)
            main->Show(SW_SHOWMAXIMIZED);
        main->SetRedraw(true);
        main->Invalidate();
    }
    else
    {
        preview.Show(SW_SHOWNORMAL);
        RunModalLoop(preview);
    }
    preview.Destroy();
    return S_OK;
}

HRESULT ZAFPrinter::ShowPrintDialog()
{
    TPrintDialog(MainWindow(), GetPrinter().GetSetup()).Execute();
    return S_OK;
}

HRESULT ZAFPrinter::PrinterSetup()
{
    TPrintDialog::TData &data = GetPrinter().GetSetup();
    DWORD flags = data.Flags;
    data.Flags |= PD_PRINTSETUP;
    // Reads the device mode afresh at each call, as the dialog may replace it. With no device both
    // readings are (0, 0) and the page setup is left alone.
    const auto paper = [&data]() -> std::pair<SHORT, SHORT> {
        const DEVMODE *device = data.GetDevMode();
        return device ? std::pair<SHORT, SHORT>(device->dmPaperWidth, device->dmPaperLength)
                      : std::pair<SHORT, SHORT>();
    };
    const auto before = paper();
    const bool chosen = TPrintDialog(MainWindow(), data).Execute() == IDOK;
    // Only the PD_PRINTSETUP bit goes back to its earlier value; other flags the dialog changed
    // are kept.
    data.Flags = (data.Flags & ~PD_PRINTSETUP) | (flags & PD_PRINTSETUP);
    // Another paper chosen for the printer replaces the page setup's, which would otherwise lay printouts
    // out on the paper the printer had before: the application's printer fills the empty page setup in
    // from the device when it is next asked for. The dialog changes the device's paper only where the user
    // changed the paper in the printer's Properties.
    if (chosen && paper() != before)
        data.PaperSize = TPoint(0, 0);
    return S_OK;
}

HRESULT ZAFPrinter::PageSetup()
{
    // PSD_MARGINS makes the dialog start from the stored margins instead of its defaults.
    GetPrinter().GetSetup().PageSetupFlags |= PSD_MARGINS;
    GetPrinter().Setup(MainWindow());
    return S_OK;
}

HRESULT ZAFPrinter::GetPageSetup(PageSetupMetric *pageSetup)
{
    if (!pageSetup)
        return E_FAIL;
    CopyPageSetupMetric(GetPrinter().GetSetup(), *pageSetup);
    return S_OK;
}
