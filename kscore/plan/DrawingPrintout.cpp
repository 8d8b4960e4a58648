/*
 * Splits an area of the plan into page-sized tiles at the plot scale and prints them one by one.
 * SetPrintParams stores the paper, body and device, GetPageCount lays out the tiles through
 * CountPages, and PrintPage then draws the tile that PageArea works out. The tile grid is anchored
 * at the drawing's origin, not at the area's corner. A count that is too large yields no pages,
 * but the wanted numbers are kept for RefusalText.
 */
#include "kscore/plan/DrawingPrintout.h"

#include "kscore/plan/DeviceCanvess.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/model/Drawing.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPrintDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Page measures come in hundredths of a millimetre: a width of 21000 is 0.21 m.
constexpr double kPageUnitsPerMetre = 100000.0;
constexpr double kMetresPerInch = 0.0254;

// A count as the user reads it: whole with thousands separated, or in powers of ten past what a double
// counts exactly.
std::string CountText(double count)
{
    // An area without end gives infinity or no number at all; both must leave here, before the
    // conversion to an integer.
    if (!std::isfinite(count))
        return "more than 10^308";
    char buffer[64];
    if (count >= 1e15)
    {
        std::snprintf(buffer, sizeof buffer, "about %.3g", count);
        return buffer;
    }
    std::string digits = std::to_string(static_cast<long long>(count));
    // Commas go in from the right so that earlier positions stay valid: 1234567 becomes 1234,567
    // and then 1,234,567.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}
} // namespace

DrawingPrintout::DrawingPrintout(const ORX::String &title, Drawing &drawing, const WorldRect &area,
                                 bool selectionOnly)
    : mTitle(title), mDrawing(drawing), mArea(area), mAnchor(drawing.Origin()), mSelectionOnly(selectionOnly)
{
}

HRESULT DrawingPrintout::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = 0;
    return S_OK;
}

HRESULT DrawingPrintout::GetTitle(ORX::String *title)
{
    if (!title)
        return E_POINTER;
    *title = mTitle;
    return S_OK;
}

// The device context is kept as a plain pointer for PrintPage, so it must stay valid until the
// pages are drawn.
HRESULT DrawingPrintout::SetPrintParams(const PageSetupMetric *pageSetup, const RECT *body, TDC *dc,
                                        TDC *attributeDC)
{
    if (!pageSetup || !body)
        return E_POINTER;
    mSetup = *pageSetup;
    mBody = *body;
    mDC = dc;
    // The device's own resolution, the printer's while previewing: a page prints at the plot scale on any
    // device, one pixel as wide as it is high where the device's are.
    mDotsPerInchX = mDotsPerInchY = GetScreenDotsPerInch();
    // The attribute context is preferred, since in a preview it stands for the printer; with no
    // printer context the screen's resolution remains.
    if (auto *device = dynamic_cast<TPrintDC *>(attributeDC ? attributeDC : dc))
    {
        mDotsPerInchX = device->GetDeviceCaps(LOGPIXELSX);
        mDotsPerInchY = device->GetDeviceCaps(LOGPIXELSY);
    }
    return S_OK;
}

int DrawingPrintout::CountPages(double paperWidth, double paperHeight)
{
    const double factor = mDrawing.GetScale().Factor();
    mColumns = 0;
    mRows = 0;
    mWantedColumns = 0.0;
    mWantedRows = 0.0;
    // Written as negated comparisons so that a value that is no number is refused as well.
    if (!(factor > 0.0) || !(paperWidth > 0.0) || !(paperHeight > 0.0))
        return 0;
    mPageWidth = paperWidth / factor;
    mPageHeight = paperHeight / factor;
    // At 1:100 a printable width of 0.19 m covers 19 m of plan. An area from 5 to 45 m right of
    // the anchor gives floor(0.26) = 0 and ceil(2.37) = 3, so three columns.
    const double c0 = std::floor((mArea.left - mAnchor.x) / mPageWidth);
    const double c1 = std::ceil((mArea.right - mAnchor.x) / mPageWidth);
    const double r1 = std::ceil((mArea.top - mAnchor.y) / mPageHeight);
    const double r0 = std::floor((mArea.bottom - mAnchor.y) / mPageHeight);
    mWantedColumns = c1 - c0;
    mWantedRows = r1 - r0;
    // The upper left corner of the first tile: y grows upwards, so rows are counted down from r1.
    mStart = {c0 * mPageWidth + mAnchor.x, r1 * mPageHeight + mAnchor.y};
    // Compared as doubles: the count may be past any integer's range (or no number for an area without
    // end).
    if (!(WantedPages() <= kMostPages))
        return 0;
    mColumns = static_cast<int>(mWantedColumns);
    mRows = static_cast<int>(mWantedRows);
    return mColumns * mRows;
}

Point DrawingPrintout::PrintableSize(const PageSetupMetric &setup)
{
    // Each edge loses the larger of the chosen margin and the device's minimum, and no less than
    // 0. On paper 21000 wide with margins of 1000 and minimums of 500, (21000 - 2000) / 100000
    // leaves 0.19 m. Margins wider than the paper give a size that CountPages refuses.
    const auto edge = [](LONG margin, LONG minimum) { return std::max({margin, minimum, LONG{0}}); };
    return {(setup.paperSize.x - edge(setup.margins.left, setup.minMargins.left) -
             edge(setup.margins.right, setup.minMargins.right)) /
                kPageUnitsPerMetre,
            (setup.paperSize.y - edge(setup.margins.top, setup.minMargins.top) -
             edge(setup.margins.bottom, setup.minMargins.bottom)) /
                kPageUnitsPerMetre};
}

int DrawingPrintout::CountPages(const PageSetupMetric &setup)
{
    const Point printable = PrintableSize(setup);
    return CountPages(printable.x, printable.y);
}

// Speaks about the last CountPages call, so that must come first. The text is empty when the pages
// can be printed.
ORX::String DrawingPrintout::RefusalText() const
{
    const double pages = WantedPages();
    if (pages <= kMostPages && pages >= 1.0)
        return {};
    if (pages < 1.0)
        return "There is nothing to print.";
    char scale[32];
    std::snprintf(scale, sizeof scale, "1:%g", 1.0 / mDrawing.GetScale().Factor());
    return ORX::String("At " + std::string(scale) + " the plan takes " + CountText(pages) + " pages (" +
                       CountText(mWantedColumns) + " across, " + CountText(mWantedRows) +
                       " down), more than the " + CountText(kMostPages) +
                       " a printout may have. Choose a smaller plot scale in the Preferences, or print a "
                       "selection.");
}

HRESULT DrawingPrintout::GetPageCount(int *count)
{
    if (!count)
        return E_POINTER;
    // IsPastEnd and PrintPage check against this count. CountPages also rewrites the tile layout
    // that PageArea reads, so the last count before printing must be for the paper in use.
    mPages = CountPages(mSetup);
    *count = mPages;
    return S_OK;
}

// S_OK means the page, counted from 0, exists; S_FALSE means it lies outside the count.
HRESULT DrawingPrintout::IsPastEnd(int page)
{
    return page >= 0 && page < mPages ? S_OK : S_FALSE;
}

WorldRect DrawingPrintout::PageArea(int page) const
{
    // No columns means no layout, and the division below would be by zero.
    if (mColumns <= 0)
        return {};
    // Pages run across and then down: with 3 columns, page 4 is column 1 of row 1.
    const int column = page % mColumns;
    const int row = page / mColumns;
    const double left = mStart.x + column * mPageWidth;
    const double top = mStart.y - row * mPageHeight;
    return {left, top, left + mPageWidth, top - mPageHeight};
}

HRESULT DrawingPrintout::PrintPage(int page, const RECT *)
{
    if (!mDC || page < 0 || page >= mPages)
        return E_FAIL;
    const WorldRect area = PageArea(page);
    const TRect body(mBody.left, mBody.top, mBody.right, mBody.bottom);
    if (body.Width() <= 0 || body.Height() <= 0)
        return E_FAIL;
    const double factor = mDrawing.GetScale().Factor();
    DeviceCanvess canvas(true);
    canvas.PushDC(*mDC);
    canvas.SetViewport(body);
    // One device pixel in metres, from the device's resolution: the tile, counted on the printable paper,
    // prints at the plot scale and covers the body, which is that same part of the paper.
    canvas.SetPixelSize(kMetresPerInch / mDotsPerInchX, kMetresPerInch / mDotsPerInchY);
    canvas.SetScale(factor, area.Centre());
    // The tile's frame is drawn before the clip is set, so the clip does not cut its line.
    canvas.DrawRectangle(area);
    canvas.SetClipRect(area);
    DrawDrawing(mDrawing, canvas, &area,
                mSelectionOnly ? render::kNoGrips | render::kSelectedOnly : render::kNoGrips);
    canvas.ResetClip();
    canvas.PopDC();
    return S_OK;
}
