/*
 * Passes the printer's calls on to a view's printout object, after the base class has done its
 * part, and takes one off each page number on the way. SetPrintParams must run before pages are
 * printed: it lets the base lay out the body, then gets the page count that the base prints as "of
 * m".
 */
#include "host/printing/Printout.h"

#include "platform/owl/TPrintDC.h"

#include <climits>

Printout::Printout(TPrintDialog::TData *setup, IZAFPrintout *printout, bool applyMargins)
    : PrintoutBase(setup, applyMargins), mPrintout(printout)
{
    if (setup)
        CopyPageSetupMetric(*setup, mMetric);
    DWORD flags = 0;
    mPrintout->GetFlags(&flags);
    showPageNumbers = flags & kPrintoutPageNumbers;
    ORX::String text;
    mPrintout->GetTitle(&text);
    title = text.narrow();
    showHeader = !text.empty();
}

void Printout::SetPrintParams(TPrintDC *dc, const TSize &pageSize)
{
    PrintoutBase::SetPrintParams(dc, pageSize);
    TDC *attribute = dc->IsPreview() ? dc->GetPrinterDC() : nullptr;
    // A copy, so that whatever the object writes to it leaves the base's body rectangle alone.
    RECT body = bodyRect;
    mPrintout->SetPrintParams(&mMetric, &body, dc, attribute);
    // Cleared first, so a call that fails without writing leaves no count from an earlier context.
    mPageCount = 0;
    mPrintout->GetPageCount(&mPageCount);
    pageCount = mPageCount;
}

void Printout::GetDialogInfo(int &minPage, int &maxPage, int &selFromPage, int &selToPage)
{
    minPage = 1;
    maxPage = GetDC() ? mPageCount : INT_MAX;
    selFromPage = minPage;
    selToPage = maxPage;
}

void Printout::BeginPrinting()
{
    PrintoutBase::BeginPrinting();
    mPrintout->BeginPrinting();
}

void Printout::BeginDocument(int startPage, int endPage, unsigned flags)
{
    PrintoutBase::BeginDocument(startPage, endPage, flags);
    mPrintout->BeginDocument(startPage - 1, endPage - 1);
}

bool Printout::HasPage(int page)
{
    // Page 0 is answered here, so the object is never asked about page -1. For the others only
    // S_OK counts as yes; a failure means no page.
    return page == 0 || mPrintout->IsPastEnd(page - 1) == S_OK;
}

void Printout::PrintPage(int page, TRect &rect, unsigned flags)
{
    PrintoutBase::PrintPage(page, rect, flags);
    if (page != 0)
    {
        RECT body = bodyRect;
        mPrintout->PrintPage(page - 1, &body);
    }
}

void Printout::EndDocument()
{
    PrintoutBase::EndDocument();
    mPrintout->EndDocument();
}

void Printout::EndPrinting()
{
    PrintoutBase::EndPrinting();
    mPrintout->EndPrinting();
}
