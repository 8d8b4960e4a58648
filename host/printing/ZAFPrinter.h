#pragma once
// The application's one printing service: prints, previews and lays out printouts on the application's
// printer (the one whose page setup takes the device's paper), with the main window as the parent of its
// dialogs and of the preview. A paper chosen in Print Setup becomes the page setup's paper, so printouts
// are laid out on it.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFPrinter.h"

#include <functional>

class TApplication;
class TPrinter;
class TWindow;

class ZAFPrinter : public ComObject<IZAFPrinter>
{
public:
    // On the application's printer, asked of the application at every use (which fills an empty page
    // setup's paper in from the printer's device).
    ZAFPrinter(TApplication *application, std::function<TPrinter &()> printer);
    // On a printer of the caller's, which outlives the service.
    ZAFPrinter(TApplication *application, TPrinter &printer);
    ~ZAFPrinter() override;

    HRESULT Print(IZAFPrintout *printout, DWORD flags) override;
    HRESULT ShowPrintDialog() override;
    HRESULT PrinterSetup() override;
    HRESULT PageSetup() override;
    HRESULT PrintPreview(IZAFPrintout *printout) override;
    HRESULT GetPageSetup(PageSetupMetric *pageSetup) override;

    TPrinter &GetPrinter();

private:
    TWindow *MainWindow() const;

    TApplication *mApplication;
    std::function<TPrinter &()> mPrinter;
};
