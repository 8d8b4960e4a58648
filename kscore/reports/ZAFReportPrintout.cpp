/*
 * Prints a report layout through a Windows device context. SetPrintParams comes first: it wraps
 * the context in a device with one font for each layout style and paginates the layout with it.
 * PrintPage then paints from that same device and pagination, so page breaks and drawing rest on
 * the same fonts.
 */
#include "kscore/reports/ZAFReportPrintout.h"

#include "platform/owl/Screen.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrintDC.h"

namespace {

// The width of these over their count is the font's average character width.
const char16_t kAverageSample[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The product is formed in 64 bits so that it cannot overflow an int; the division drops the
// fraction.
int ScaledBy(int value, int numerator, int denominator)
{
    return static_cast<int>((static_cast<long long>(value) * numerator) / denominator);
}

class DCDevice final : public ReportDevice
{
public:
    DCDevice(TDC &dc, int dotsPerInch, const std::vector<Style> &styles) : mDC(dc), mDotsPerInch(dotsPerInch)
    {
        // Fonts go in style order, since SelectStyle uses the style number as index. The negative
        // height asks for character height without internal leading: 12 points at 600 dots per
        // inch give -100.
        for (const Style &style : styles)
            mFonts.emplace_back(ORX::String(style.face), -ScaledBy(style.size, dotsPerInch, 72),
                                style.bold ? FW_BOLD : FW_NORMAL, style.italic);
    }
    int FromPoints(int points) const override { return ScaledBy(points, mDotsPerInch, 72); }
    void SelectStyle(int style) override
    {
        // A style number out of range leaves the font selected before.
        if (style >= 0 && static_cast<std::size_t>(style) < mFonts.size())
            mDC.SelectObject(mFonts[static_cast<std::size_t>(style)]);
    }
    TSize TextExtent(const ORX::String &text) const override { return mDC.GetTextExtent(text); }
    int AverageCharWidth() const override
    {
        const ORX::String sample(kAverageSample);
        return mDC.GetTextExtent(sample).cx / static_cast<int>(sample.length());
    }
    void DrawText(int x, int y, const ORX::String &text) override { mDC.TextOut(x, y, text); }
    void FillBlack(const TRect &rect) override { mDC.FillRect(rect, TBrush(TColor::Black)); }
    void DrawLine(const TPoint &from, const TPoint &to) override
    {
        mDC.SelectObject(TPen(TColor::Black, 1));
        mDC.MoveTo(from);
        mDC.LineTo(to);
    }

private:
    TDC &mDC;
    int mDotsPerInch;
    std::vector<TFont> mFonts;
};

} // namespace

std::unique_ptr<ReportDevice> MakeDeviceOfDC(TDC &dc, int dotsPerInch, const std::vector<Style> &styles)
{
    return std::make_unique<DCDevice>(dc, dotsPerInch, styles);
}

ZAFReportPrintout::~ZAFReportPrintout() = default;

HRESULT ZAFReportPrintout::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = 0;
    return S_OK;
}

HRESULT ZAFReportPrintout::SetPrintParams(const PageSetupMetric *, const RECT *body, TDC *dc,
                                          TDC *attributeDC)
{
    if (!body || !dc)
        return E_POINTER;
    // The printer's resolution sizes the fonts, also when the preview draws them.
    int dotsPerInch = GetScreenDotsPerInch();
    // The attribute context is asked before the drawing one; if the one taken is no TPrintDC, the
    // screen's resolution stays.
    if (auto *printer = dynamic_cast<TPrintDC *>(attributeDC ? attributeDC : dc))
        dotsPerInch = printer->GetDeviceCaps(LOGPIXELSY);
    // The device keeps a reference to dc, so dc must live until the last page is painted.
    mDevice = MakeDeviceOfDC(*dc, dotsPerInch, mLayout.Styles());
    mPagination.Paginate(mLayout, *mDevice, TRect(body->left, body->top, body->right, body->bottom));
    return S_OK;
}

HRESULT ZAFReportPrintout::GetPageCount(int *count)
{
    if (!count)
        return E_POINTER;
    *count = mPagination.PageCount();
    return S_OK;
}

HRESULT ZAFReportPrintout::IsPastEnd(int page)
{
    // Pages count from 0. S_OK means the page exists, S_FALSE that it does not; both pass
    // SUCCEEDED, so compare the value itself.
    return page >= 0 && page < mPagination.PageCount() ? S_OK : S_FALSE;
}

HRESULT ZAFReportPrintout::PrintPage(int page, const RECT *)
{
    // There is no device until SetPrintParams has succeeded once.
    if (!mDevice)
        return E_FAIL;
    mPagination.PaintPage(*mDevice, page);
    return S_OK;
}
