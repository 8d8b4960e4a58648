#pragma once
// A report layout as the host's printing service prints and previews it: the layout paginated on the
// device context of each print or preview, with a font for each style at the device's resolution, and
// painted a page at a time. The layout must outlive the printout.

#include "kscore/reports/ReportLayout.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFPrintout.h"

class TDC;

class ZAFReportPrintout final : public ComObject<IZAFPrintout>
{
public:
    explicit ZAFReportPrintout(const ReportLayout &layout) : mLayout(layout) {}

    HRESULT GetFlags(DWORD *flags) override;
    HRESULT GetTitle(ORX::String *) override { return S_OK; }
    HRESULT SetPrintParams(const PageSetupMetric *pageSetup, const RECT *body, TDC *dc,
                           TDC *attributeDC) override;
    HRESULT GetPageCount(int *count) override;
    HRESULT BeginPrinting() override { return S_OK; }
    HRESULT BeginDocument(int, int) override { return S_OK; }
    HRESULT IsPastEnd(int page) override;
    HRESULT PrintPage(int page, const RECT *body) override;
    HRESULT EndDocument() override { return S_OK; }
    HRESULT EndPrinting() override { return S_OK; }

    const ReportPagination &Pagination() const { return mPagination; }

private:
    ~ZAFReportPrintout() override;

    const ReportLayout &mLayout;
    ReportPagination mPagination;
    std::unique_ptr<ReportDevice> mDevice;
};

// The device of a device context: fonts of the layout's styles sized by its vertical resolution
// (LOGPIXELSY of a printer's or preview's context, else the screen's).
std::unique_ptr<ReportDevice> MakeDeviceOfDC(TDC &dc, int dotsPerInch, const std::vector<Style> &styles);
