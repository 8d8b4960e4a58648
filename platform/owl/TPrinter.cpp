#include "platform/owl/TPrinter.h"

#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrintout.h"

#include <QPrinter>

#include <algorithm>

TPrinter::TPrinter(TApplication *application) : mApplication(application)
{
    // Qt's printer starts on the default queue, or prints to a file where the system has none.
    QPrinter printer;
    if (printer.printerName().isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    mData.ReadPrinter(printer, false);
}

int TPrinter::Setup(TWindow *parent)
{
    return TPageSetupDialog(parent, mData).Execute();
}

void TPrinter::SetOutputFile(const ORX::String &path)
{
    mData.SetDevNames(u"PDF", u"PDF", path);
}

bool TPrinter::Print(TWindow *parent, TPrintout &printout, bool prompt)
{
    if (mData.Error != 0)
        return false;
    int minPage = 1, maxPage = 1, fromPage = 1, toPage = 1;
    if (prompt)
    {
        // Before it is laid out the printout can only guess its pages.
        printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
        mData.MinPage = minPage;
        mData.MaxPage = maxPage;
        mData.FromPage = fromPage;
        mData.ToPage = toPage;
        if (TPrintDialog(parent, mData).Execute() != IDOK)
            return false;
    }
    TPrintDC dc(mData);
    if (!dc.IsReady())
        return false;
    printout.SetPrintParams(&dc, dc.GetPageSize());
    printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
    int first = minPage;
    int last = maxPage;
    if (mData.Flags & PD_PAGENUMS)
    {
        first = std::max(mData.FromPage, minPage);
        last = std::min(mData.ToPage, maxPage);
    }
    if (!dc.StartDoc(printout.GetTitle()))
        return false;
    printout.BeginPrinting();
    printout.BeginDocument(first, last, pfBoth);
    for (int page = first; page <= last && printout.HasPage(page); ++page)
    {
        if (!dc.StartPage())
        {
            dc.AbortDoc();
            return false;
        }
        TRect rect(TPoint(0, 0), dc.GetPageSize());
        printout.PrintPage(page, rect, pfBoth);
        dc.EndPage();
    }
    printout.EndDocument();
    printout.EndPrinting();
    dc.EndDoc();
    return true;
}
