#pragma once
// The application's printing service: prints and previews printouts on the application's printer, and
// runs its print, print-setup and page-setup dialogs modal to the main window.

#include "platform/Unknown.h"
#include "zaf/interfaces/IZAFPrintout.h"

// Print flags.
constexpr DWORD kPrintPageLayout = 0x1;  // the page layout dialog first: the user places the printout
constexpr DWORD kPrintDialogFirst = 0x2; // the print dialog first

struct IZAFPrinter : IUnknown
{
    static constexpr IID iid = MakeGuid("{9290AF57-759C-47D3-AC97-E16FACF7183A}");
    // E_FAIL without a printout, without a printer or when the printer's setup carries an error; S_OK
    // otherwise, also when a dialog was cancelled and nothing printed.
    virtual HRESULT Print(IZAFPrintout *printout, DWORD flags) = 0;
    // The print dialog on the printer's setup; S_OK whatever the user chose.
    virtual HRESULT ShowPrintDialog() = 0;
    // The print-setup dialog (which printer); S_OK whatever the user chose.
    virtual HRESULT PrinterSetup() = 0;
    // The page setup (paper, orientation, margins); S_OK whatever the user chose.
    virtual HRESULT PageSetup() = 0;
    // E_FAIL as for Print; S_OK after the preview ended.
    virtual HRESULT PrintPreview(IZAFPrintout *printout) = 0;
    // The page setup in hundredths of a millimetre; E_FAIL for a null record.
    virtual HRESULT GetPageSetup(PageSetupMetric *pageSetup) = 0;
};
