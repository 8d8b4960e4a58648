#pragma once
// The printing service's printout: a view's printout object (IZAFPrintout, numbered from page 0) on the
// header and footer of PrintoutBase (numbered from page 1, as the printer numbers them). Page 0 is the
// printer's question whether a job has a first page at all, and is always answered yes.

#include "host/printing/PageSetupMetric.h"
#include "host/printing/PrintoutBase.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IZAFPrintout.h"

class Printout : public OWLUtil::PrintoutBase
{
public:
    // Holds a reference to the printout object; reads its flags and title and the page setup.
    Printout(TPrintDialog::TData *pageSetup, IZAFPrintout *printout, bool applyMargins);

    void SetPrintParams(TPrintDC *dc, const TSize &pageSize) override;
    // 1 to 0x7FFFFFFF before a context exists, then 1 to the page count.
    void GetDialogInfo(int &minPage, int &maxPage, int &selFromPage, int &selToPage) override;
    void BeginPrinting() override;
    void BeginDocument(int startPage, int endPage, unsigned flags) override;
    bool HasPage(int page) override;
    void PrintPage(int page, TRect &rect, unsigned flags) override;
    void EndDocument() override;
    void EndPrinting() override;

    int GetPageCount() const { return mPageCount; }
    const PageSetupMetric &GetPageSetupMetric() const { return mMetric; }

private:
    COMPtr<IZAFPrintout> mPrintout;
    PageSetupMetric mMetric{};
    int mPageCount = 0;
};
