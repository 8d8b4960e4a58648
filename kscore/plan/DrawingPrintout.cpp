#include "kscore/plan/DrawingPrintout.h"

#include "kscore/plan/DeviceCanvess.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/model/Drawing.h"

#include <cmath>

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

HRESULT DrawingPrintout::SetPrintParams(const PageSetupMetric *pageSetup, const RECT *body, TDC *dc, TDC *)
{
    if (!pageSetup || !body)
        return E_POINTER;
    mSetup = *pageSetup;
    mBody = *body;
    mDC = dc;
    return S_OK;
}

int DrawingPrintout::CountPages(double paperWidth, double paperHeight)
{
    const double factor = mDrawing.GetScale().Factor();
    mColumns = 0;
    mRows = 0;
    if (!(factor > 0.0) || !(paperWidth > 0.0) || !(paperHeight > 0.0))
        return 0;
    mPageWidth = paperWidth / factor;
    mPageHeight = paperHeight / factor;
    const double c0 = std::floor((mArea.left - mAnchor.x) / mPageWidth);
    const double c1 = std::ceil((mArea.right - mAnchor.x) / mPageWidth);
    const double r1 = std::ceil((mArea.top - mAnchor.y) / mPageHeight);
    const double r0 = std::floor((mArea.bottom - mAnchor.y) / mPageHeight);
    mColumns = static_cast<int>(c1 - c0);
    mRows = static_cast<int>(r1 - r0);
    mStart = {c0 * mPageWidth + mAnchor.x, r1 * mPageHeight + mAnchor.y};
    return mColumns * mRows;
}

HRESULT DrawingPrintout::GetPageCount(int *count)
{
    if (!count)
        return E_POINTER;
    const double width = (mSetup.paperSize.x - mSetup.margins.left - mSetup.margins.right) / 100000.0;
    const double height = (mSetup.paperSize.y - mSetup.margins.top - mSetup.margins.bottom) / 100000.0;
    mPages = CountPages(width, height);
    *count = mPages;
    return S_OK;
}

HRESULT DrawingPrintout::IsPastEnd(int page)
{
    return page >= 0 && page < mPages ? S_OK : S_FALSE;
}

WorldRect DrawingPrintout::PageArea(int page) const
{
    if (mColumns <= 0)
        return {};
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
    // One device pixel in metres: the printable width over the body's pixels, so the page fills the body
    // whatever the device's resolution.
    const double paperWidth = (mSetup.paperSize.x - mSetup.margins.left - mSetup.margins.right) / 100000.0;
    const double paperHeight = (mSetup.paperSize.y - mSetup.margins.top - mSetup.margins.bottom) / 100000.0;
    canvas.SetPixelSize(paperWidth / body.Width(), paperHeight / body.Height());
    canvas.SetScale(factor, area.Centre());
    canvas.DrawRectangle(area);
    canvas.SetClipRect(area);
    DrawDrawing(mDrawing, canvas, &area,
                mSelectionOnly ? render::kNoGrips | render::kSelectedOnly : render::kNoGrips);
    canvas.ResetClip();
    canvas.PopDC();
    return S_OK;
}
