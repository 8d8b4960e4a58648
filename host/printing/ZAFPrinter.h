#pragma once
// The application's one printing service: prints, previews and lays out printouts on the application's
// printer, with the main window as the parent of its dialogs and of the preview.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFPrinter.h"

#include <memory>

class TApplication;
class TPrinter;
class TWindow;

class ZAFPrinter : public ComObject<IZAFPrinter>
{
public:
    // On the application's printer, made when the service first needs it.
    explicit ZAFPrinter(TApplication *application);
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
    std::unique_ptr<TPrinter> mOwnPrinter;
    TPrinter *mPrinter = nullptr;
};
