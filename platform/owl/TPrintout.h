#pragma once
// What a program prints: a printout lays itself out for a printer context and its page size, says which
// pages it has and draws them one by one. Pages are numbered from 1. TPrinter::Print drives it; a print
// preview drives it the same way on a preview context.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

class TPrintDC;

// PrintPage flags: what the page is drawn for.
constexpr unsigned pfGraphics = 0x01;
constexpr unsigned pfText = 0x02;
constexpr unsigned pfBoth = pfGraphics | pfText;

class TPrintout
{
public:
    explicit TPrintout(const ORX::String &title);
    virtual ~TPrintout() = default;
    TPrintout(const TPrintout &) = delete;
    TPrintout &operator=(const TPrintout &) = delete;

    // Keeps the context and the printable page size (printer pixels) for the pages to come.
    virtual void SetPrintParams(TPrintDC *dc, const TSize &pageSize);
    // The pages the print dialog offers and the ones selected; 1 to 1 unless the printout says more.
    virtual void GetDialogInfo(int &minPage, int &maxPage, int &selFromPage, int &selToPage);
    virtual void BeginPrinting() {}
    virtual void BeginDocument(int /*startPage*/, int /*endPage*/, unsigned /*flags*/) {}
    virtual bool HasPage(int pageNumber) { return pageNumber == 1; }
    virtual void PrintPage(int /*page*/, TRect & /*rect*/, unsigned /*flags*/) {}
    virtual void EndDocument() {}
    virtual void EndPrinting() {}

    const ORX::String &GetTitle() const { return mTitle; }
    TPrintDC *GetDC() const { return mDC; }
    const TSize &GetPageSize() const { return mPageSize; }

protected:
    TPrintDC *mDC = nullptr;
    TSize mPageSize;

private:
    ORX::String mTitle;
};
