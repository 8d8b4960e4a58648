#pragma once
// The page layout dialog: a picture of the paper in the proportions of the printer's printable area,
// and on it a rectangle the user moves and resizes, showing page 1 of the printout scaled into it. On OK
// the rectangle's place on the paper becomes the area of the page the printout fills.

#include "host/printing/Printout.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TStatic.h"

#include <memory>

class TPrintDC;
class TPrinter;
class PaperWindow;

namespace PageLayoutId {
constexpr int KeepProportions = 101;
constexpr int PrinterSetup = 102;
constexpr int PrinterName = 103;
constexpr int PaperArea = 104;
} // namespace PageLayoutId

// The rectangle on the paper: dragged inside to move, at its edges (5 pixels) to resize. A drag that loses
// the mouse (a menu or dialog opens) ends where it got to.
class MetafileRBWnd : public TWindow
{
public:
    MetafileRBWnd(PaperWindow *paper, Printout &printout);

    void SetPrinterDC(TPrintDC *dc) { mPrinterDC = dc; }
    // On: the proportions of the rectangle now are kept while resizing.
    void SetKeepAspect(bool keep);
    bool GetKeepAspect() const { return mKeepAspect; }
    // Places the rectangle (paper coordinates) as PlaceOnPaper does, and repaints it.
    void PlaceOnPaper(const TRect &rect, bool resizing);
    // Moves it there as it stands.
    void MoveTo(const TRect &rect);
    const TRect &GetPaperRect() const { return mRect; }

    DECLARE_RESPONSE_TABLE(MetafileRBWnd);

protected:
    void EvPaint();
    void EvLButtonDown(UINT modKeys, const TPoint &point);
    void EvMouseMove(UINT modKeys, const TPoint &point);
    void EvLButtonUp(UINT modKeys, const TPoint &point);
    void EvCaptureChanged(HWND next);

private:
    PaperWindow *mPaper;
    Printout &mPrintout;
    TPrintDC *mPrinterDC = nullptr;
    TRect mRect;
    TPoint mStart;
    unsigned mHit = 0;
    bool mDragging = false;
    bool mKeepAspect = false;
    float mAspect = 0;
    int mCursor = 0;
};

// The paper: white, framed, with the rubber band on it; a new size puts the band back to its inner
// 80 percent.
class PaperWindow : public TWindow
{
public:
    PaperWindow(TWindow *parent, Printout &printout);

    MetafileRBWnd *GetRubberBand() const { return mRubberBand; }
    // Moves the paper (in its parent's client coordinates); a new size puts the band back.
    void Place(const TRect &rect);
    // Where it was last placed, in its parent's client coordinates.
    const TRect &GetPlacedRect() const { return mPlaced; }

    DECLARE_RESPONSE_TABLE(PaperWindow);

protected:
    void EvPaint();

private:
    MetafileRBWnd *mRubberBand;
    TRect mPlaced;
};

class PageLayoutDialog : public TDialog
{
public:
    PageLayoutDialog(TWindow *parent, TPrinter &printer, Printout &printout, TModule *module = nullptr);
    ~PageLayoutDialog() override;

    PaperWindow *GetPaper() const { return mPaper; }
    // The printable page in printer pixels and the paper's proportions, as last read from the printer.
    TSize GetPageSize() const { return TSize(mPageWidth, mPageHeight); }
    float GetAspect() const { return mAspect; }
    // The page area chosen by OK, in printer pixels.
    const TRect &GetResult() const { return mResult; }

    void CmOk() override;

    DECLARE_RESPONSE_TABLE(PageLayoutDialog);

protected:
    void SetupWindow() override;
    // The dialog, then the paper's shadow beside the paper picture.
    void EvPaint();
    void KeepProportionsClicked();
    void PrinterSetupClicked();

private:
    void MakePrinterDC();
    void ReadPageMetrics();
    void FitPaper();

    std::unique_ptr<TPrintDC> mPrinterDC;
    Printout &mPrintout;
    TPrinter &mPrinter;
    TStatic *mPrinterName;
    TCheckBox *mKeepProportions;
    PaperWindow *mPaper;
    float mAspect = 0.5f;
    int mPageWidth = 0;
    int mPageHeight = 0;
    TRect mResult;
};
