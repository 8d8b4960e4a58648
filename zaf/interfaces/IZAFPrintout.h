#pragma once
// What a view hands the printing service to print or preview: it lays itself out for a device and a
// body rectangle, counts its pages and draws them. Pages are numbered from 0 here.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

class TDC;

// Ten 32-bit values in this order, each in hundredths of a millimetre: paper width and height; the
// minimum margins left, top, right, bottom; the margins left, top, right, bottom. Printouts receive
// it by address, so the layout is fixed.
struct PageSetupMetric
{
    POINT paperSize;
    RECT minMargins;
    RECT margins;
};
static_assert(sizeof(PageSetupMetric) == 10 * sizeof(LONG), "ten 32-bit values, no padding");

// GetFlags bits.
constexpr DWORD kPrintoutPageNumbers = 0x1;
constexpr DWORD kPrintoutSecondHeaderLine = 0x2;

struct IZAFPrintout : IUnknown
{
    static constexpr IID iid = MakeGuid("{9F3E9962-62DD-4C95-BBB4-31DEFC6A4B29}");
    virtual HRESULT GetFlags(DWORD *flags) = 0;
    // The header text; no header when empty.
    virtual HRESULT GetTitle(ORX::String *title) = 0;
    // Prepares for the device and the body area (device units). attributeDC is the printer's context
    // when dc draws a preview, else null.
    virtual HRESULT SetPrintParams(const PageSetupMetric *pageSetup, const RECT *body, TDC *dc,
                                   TDC *attributeDC) = 0;
    // The number of pages after SetPrintParams.
    virtual HRESULT GetPageCount(int *count) = 0;
    virtual HRESULT BeginPrinting() = 0;
    virtual HRESULT BeginDocument(int firstPage, int lastPage) = 0;
    // S_OK when the page exists, S_FALSE past the end.
    virtual HRESULT IsPastEnd(int page) = 0;
    virtual HRESULT PrintPage(int page, const RECT *body) = 0;
    virtual HRESULT EndDocument() = 0;
    virtual HRESULT EndPrinting() = 0;
};
