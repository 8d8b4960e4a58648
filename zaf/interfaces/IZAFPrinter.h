#pragma once
// The application's printing service: the printer set-up and page set-up of the application's printer.

#include "platform/Unknown.h"

struct IZAFPrintout;

struct IZAFPrinter : IUnknown
{
    static constexpr IID iid = MakeGuid("{9290AF57-759C-47D3-AC97-E16FACF7183A}");
    // Prints the printout after the print and page-layout dialogs.
    virtual HRESULT Print(IZAFPrintout *printout, DWORD flags) = 0;
    // The print dialog on the printer's set-up, modal to the main window; S_OK whatever the user chose.
    virtual HRESULT PrinterSetup() = 0;
    // The page set-up of the printer, modal to the main window; S_OK.
    virtual HRESULT PageSetup() = 0;
};
