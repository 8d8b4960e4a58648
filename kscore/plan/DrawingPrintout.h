#pragma once
// A drawing printed in page tiles at its plot scale: the area to print is cut into pages of the printable
// paper size (in drawing metres: the paper size over the scale's factor), their edges on whole pages from
// the drawing's origin as it was when the printout was made. The printable paper is the page setup's paper
// less, on each side, its margin or the printer's minimum margin (the edge it cannot print on), whichever is
// wider: the part of the paper the printing service gives the page's body, so a tile neither spills past it
// nor is squeezed into it. A page is drawn with the device's own pixel size, the same across and down, so it
// prints at the plot scale. Pages run left to right, then downwards; each shows its frame and the drawing's
// items inside it, without grips (with only the selected ones on request), three device pixels to a line.
// Printing and the preview draw the same tiles.
//
// The tiling is counted in doubles: a plan 10^12 m wide takes more pages at its scale than an integer
// holds. A printout of more than kMostPages pages has no pages; the plan's view refuses to print it and
// names the count (RefusalText), so no job of blank pages is ever reported as printed.

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFPrintout.h"

class Drawing;

class DrawingPrintout final : public ComObject<IZAFPrintout>
{
public:
    static constexpr int kMostPages = 10000;

    DrawingPrintout(const ORX::String &title, Drawing &drawing, const WorldRect &area, bool selectionOnly);

    HRESULT GetFlags(DWORD *flags) override;
    HRESULT GetTitle(ORX::String *title) override;
    HRESULT SetPrintParams(const PageSetupMetric *pageSetup, const RECT *body, TDC *dc,
                           TDC *attributeDC) override;
    HRESULT GetPageCount(int *count) override;
    HRESULT BeginPrinting() override { return S_OK; }
    HRESULT BeginDocument(int, int) override { return S_OK; }
    HRESULT IsPastEnd(int page) override;
    HRESULT PrintPage(int page, const RECT *body) override;
    HRESULT EndDocument() override { return S_OK; }
    HRESULT EndPrinting() override { return S_OK; }

    // The tiling for a printable paper of width by height metres: the count of pages, and each page's
    // size and the top-left corner of the first. 0 for an area that takes more than kMostPages pages.
    int CountPages(double paperWidth, double paperHeight);
    // The printable part of the page setup's paper in metres, width and height: the paper less, on each
    // side, the wider of the margin and the minimum margin.
    static Point PrintableSize(const PageSetupMetric &setup);
    // The same for the printable part of the page setup's paper.
    int CountPages(const PageSetupMetric &setup);
    int Columns() const { return mColumns; }
    int Rows() const { return mRows; }
    // The pages across and down the last count asked for, however many.
    double WantedColumns() const { return mWantedColumns; }
    double WantedRows() const { return mWantedRows; }
    double WantedPages() const { return mWantedColumns * mWantedRows; }
    // Why the last count cannot be printed, for the user: more pages than kMostPages (with the count, the
    // plot scale and what to do) or none at all; empty when it can.
    ORX::String RefusalText() const;
    Point PageSize() const { return {mPageWidth, mPageHeight}; }
    Point Start() const { return mStart; }
    // The drawing area of a page.
    WorldRect PageArea(int page) const;

private:
    ~DrawingPrintout() override = default;

    ORX::String mTitle;
    Drawing &mDrawing;
    WorldRect mArea;
    Point mAnchor;
    bool mSelectionOnly;
    PageSetupMetric mSetup{};
    RECT mBody{};
    TDC *mDC = nullptr;
    int mDotsPerInchX = 0;
    int mDotsPerInchY = 0;
    double mPageWidth = 0.0;
    double mPageHeight = 0.0;
    int mColumns = 0;
    int mRows = 0;
    double mWantedColumns = 0.0;
    double mWantedRows = 0.0;
    int mPages = 0;
    Point mStart;
};
