/*
 * Lets the user place a rectangle on a picture of the paper and turns it into a page area. The
 * dialog makes a printer context, reads the page's size from it and fits the paper picture; a
 * picture of a new size resets the band, which the mouse handlers then move. Band and dialog share
 * one Printout: painting the band sets its page rectangle to the whole page, and OK sets it to the
 * chosen area. The dialog owns the printer context and the band only points to it, so each new
 * context must be handed to the band at once.
 */
#include "host/printing/PageLayoutDialog.h"

#include "host/controls/ControlPlacement.h"
#include "host/printing/PageLayout.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPreviewWin.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"

namespace {
// clang-format off
constexpr DialogItem kPageLayoutItems[] = {
    {"static", PageLayoutId::PrinterName, "", 7, 7, 246, 9, SS_LEFT},
    {"static", PageLayoutId::PaperArea, "", 7, 20, 246, 150, SS_LEFT},
    {"button", PageLayoutId::KeepProportions, "&Keep proportions", 7, 178, 90, 12, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", PageLayoutId::PrinterSetup, "&Printer...", 100, 177, 55, 14, WS_TABSTOP | BS_PUSHBUTTON},
    {"button", IDOK, "OK", 160, 177, 45, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 208, 177, 45, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
// clang-format on
constexpr DialogResource kPageLayoutDialog{
    "Page Layout", 20, 20, 260, 198, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kPageLayoutItems};
constexpr int kFrameWidth = 2;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(MetafileRBWnd, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

MetafileRBWnd::MetafileRBWnd(PaperWindow *paper, Printout &printout)
    : TWindow(paper), mPaper(paper), mPrintout(printout)
{
}

void MetafileRBWnd::SetKeepAspect(bool keep)
{
    mKeepAspect = keep;
    // A rectangle without height has no ratio and would divide by zero, so the former one stays. A
    // band of 300 by 200 gives 1.5.
    if (keep && mRect.Height() > 0)
        mAspect = static_cast<float>(mRect.Width()) / mRect.Height();
}

void MetafileRBWnd::PlaceOnPaper(const TRect &rect, bool resizing)
{
    // The leading :: is needed: the member of the same name hides the free function that fits the
    // rectangle to the paper.
    MoveTo(::PlaceOnPaper(rect, mPaper->GetClientRect().Size(), resizing));
}

void MetafileRBWnd::MoveTo(const TRect &rect)
{
    // Stored even before the window exists, because the ratio, the drags and the dialog's result
    // are worked out from this rectangle and not from the window.
    mRect = rect;
    if (IsCreated())
    {
        MoveWindow(rect, true);
        Invalidate();
    }
}

void MetafileRBWnd::EvPaint()
{
    TPaintDC dc(*this);
    TRect client = GetClientRect();
    dc.FillRect(client, TBrush(TColor::White));
    // A checkered frame, white on black, two pixels wide.
    dc.FillRect(TRect(client.left, client.top, client.right, client.top + kFrameWidth),
                TBrush(TColor::Black));
    dc.FillRect(TRect(client.left, client.bottom - kFrameWidth, client.right, client.bottom),
                TBrush(TColor::Black));
    dc.FillRect(TRect(client.left, client.top, client.left + kFrameWidth, client.bottom),
                TBrush(TColor::Black));
    dc.FillRect(TRect(client.right - kFrameWidth, client.top, client.right, client.bottom),
                TBrush(TColor::Black));
    // Every second pixel along an edge turns white, alternating between the frame's two rows: x =
    // 0 whitens row 0, x = 2 row 1, x = 4 row 0 again. The loop below does the same down the
    // sides.
    for (int x = client.left; x < client.right; x += 2)
    {
        int odd = (x / 2) % 2;
        dc.FillRect(TRect(x, client.top + odd, x + 1, client.top + odd + 1), TBrush(TColor::White));
        dc.FillRect(TRect(x, client.bottom - 1 - odd, x + 1, client.bottom - odd), TBrush(TColor::White));
    }
    for (int y = client.top; y < client.bottom; y += 2)
    {
        int odd = (y / 2) % 2;
        dc.FillRect(TRect(client.left + odd, y, client.left + odd + 1, y + 1), TBrush(TColor::White));
        dc.FillRect(TRect(client.right - 1 - odd, y, client.right - odd, y + 1), TBrush(TColor::White));
    }
    if (!mPrinterDC)
        return;
    // The page layout applies no margins: the printout fills the whole page, scaled into the band.
    mPrintout.SetPageRect(TRect(TPoint(0, 0), mPrinterDC->GetPageSize()));
    // Leaves the frame uncovered: a client area of 200 by 100 gives the page (2, 2) to (198, 98).
    TRect inside(client.left + kFrameWidth, client.top + kFrameWidth, client.right - kFrameWidth,
                 client.bottom - kFrameWidth);
    TPreviewPage::DrawPrintoutPage(dc, inside, mPrintout, *mPrinterDC, 1);
}

void MetafileRBWnd::EvLButtonDown(UINT, const TPoint &point)
{
    // Decided once at the press, so a drag stays a move or a resize of the same edge wherever the
    // pointer goes.
    mHit = RubberBandHitCode(GetClientRect().Size(), point);
    mStart = point;
    mDragging = true;
    // With the capture, moves and the button's release still arrive when the pointer leaves the
    // band.
    SetCapture(GetHandle());
}

void MetafileRBWnd::EvMouseMove(UINT, const TPoint &point)
{
    if (!mDragging)
    {
        int cursor = RubberBandCursor(RubberBandHitCode(GetClientRect().Size(), point));
        if (cursor != mCursor)
        {
            mCursor = cursor;
            SetCursor(LoadCursor(nullptr, cursor));
        }
        return;
    }
    // Mouse points count from the band's own corner, so its place on the paper is added. With the
    // band's left at 40 and the press at x = 10, a move to x = 13 gives 53 on the paper and an
    // offset of 3.
    TPoint onPaper(point.x + mRect.left, point.y + mRect.top);
    TPoint offset(point.x - mStart.x, point.y - mStart.y);
    MoveTo(
        DragRubberBand(mRect, mHit, onPaper, offset, mKeepAspect, mAspect, mPaper->GetClientRect().Size()));
}

void MetafileRBWnd::EvLButtonUp(UINT, const TPoint &)
{
    if (!mDragging)
        return;
    // Cleared before the release, since ReleaseCapture sends WM_CAPTURECHANGED at once and
    // EvCaptureChanged must then find no drag to end.
    mDragging = false;
    ReleaseCapture();
    Invalidate();
}

void MetafileRBWnd::EvCaptureChanged(HWND next)
{
    if (next == GetHandle() || !mDragging)
        return;
    mDragging = false;
    Invalidate();
}

// clang-format off
DEFINE_RESPONSE_TABLE1(PaperWindow, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

PaperWindow::PaperWindow(TWindow *parent, Printout &printout)
    : TWindow(parent), mRubberBand(new MetafileRBWnd(this, printout))
{
}

void PaperWindow::Place(const TRect &rect)
{
    // Compared before MoveWindow changes the client size. A paper that only moves leaves the band
    // where the user put it.
    bool resized = rect.Size() != GetClientRect().Size();
    mPlaced = rect;
    MoveWindow(rect, true);
    Invalidate();
    if (resized)
    {
        TSize size = rect.Size();
        // A paper of 200 by 300 puts the band at (20, 30) to (180, 270).
        mRubberBand->MoveTo(TRect(size.cx / 10, size.cy / 10, size.cx * 9 / 10, size.cy * 9 / 10));
    }
}

void PaperWindow::EvPaint()
{
    TPaintDC dc(*this);
    TRect client = GetClientRect();
    dc.FillRect(client, TBrush(TColor::White));
    dc.SelectObject(TPen(TColor::Black));
    dc.SelectObject(TBrush::Hollow());
    dc.Rectangle(client);
    dc.RestoreObjects();
}

// clang-format off
DEFINE_RESPONSE_TABLE1(PageLayoutDialog, TDialog)
    EV_WM_PAINT,
    EV_BN_CLICKED(PageLayoutId::KeepProportions, KeepProportionsClicked),
    EV_BN_CLICKED(PageLayoutId::PrinterSetup, PrinterSetupClicked),
END_RESPONSE_TABLE;
// clang-format on

PageLayoutDialog::PageLayoutDialog(TWindow *parent, TPrinter &printer, Printout &printout, TModule *module)
    : TDialog(parent, kPageLayoutDialog, module), mPrintout(printout), mPrinter(printer),
      mPrinterName(new TStatic(this, PageLayoutId::PrinterName)),
      mKeepProportions(new TCheckBox(this, PageLayoutId::KeepProportions)),
      mPaper(new PaperWindow(this, printout))
{
    // Needs the paper and its band to exist already, and must come before SetupWindow, which reads
    // the page's size from the context.
    MakePrinterDC();
}

PageLayoutDialog::~PageLayoutDialog() = default;

void PageLayoutDialog::MakePrinterDC()
{
    // The assignment destroys the former context, so the band's pointer to it has to be replaced
    // before the band paints again.
    mPrinterDC = std::make_unique<TPrintDC>(mPrinter.GetSetup());
    mPaper->GetRubberBand()->SetPrinterDC(mPrinterDC.get());
}

void PageLayoutDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mPrinterName->SetText(mPrinter.GetSetup().GetDeviceName());
    ReadPageMetrics();
}

void PageLayoutDialog::ReadPageMetrics()
{
    // The proportions come from millimetres and not pixels, because a printer's resolution may
    // differ across and down. A printable area of 200 by 280 mm gives about 0.71; if either size
    // is reported as zero, the former ratio stays, at first 0.5.
    int widthMm = mPrinterDC->GetDeviceCaps(HORZSIZE);
    int heightMm = mPrinterDC->GetDeviceCaps(VERTSIZE);
    if (widthMm > 0 && heightMm > 0)
        mAspect = static_cast<float>(widthMm) / heightMm;
    mPageWidth = mPrinterDC->GetDeviceCaps(HORZRES);
    mPageHeight = mPrinterDC->GetDeviceCaps(VERTRES);
    FitPaper();
}

void PageLayoutDialog::FitPaper()
{
    TRect paper = ::FitPaper(ControlRect(this, PageLayoutId::PaperArea).GetRect(), mAspect);
    mPaper->Place(paper);
    // The shadow lies outside the paper's window and is painted by the dialog, so the dialog must
    // repaint too when the paper changes place.
    Invalidate();
}

void PageLayoutDialog::EvPaint()
{
    TPaintDC dc(*this);
    const PaperShadow shadow = PaperShadowOf(mPaper->GetPlacedRect());
    dc.FillRect(shadow.right, TBrush(TColor::Black));
    dc.FillRect(shadow.bottom, TBrush(TColor::Black));
}

void PageLayoutDialog::KeepProportionsClicked()
{
    // The box is an automatic one and has already changed its state when the click is reported.
    mPaper->GetRubberBand()->SetKeepAspect(mKeepProportions->GetCheck() == BST_CHECKED);
}

void PageLayoutDialog::PrinterSetupClicked()
{
    mPrinter.Setup(this);
    MakePrinterDC();
    ReadPageMetrics();
    if (mKeepProportions->GetCheck() == BST_CHECKED)
    {
        // A new paper size has put the band back, perhaps in other proportions; switching on again
        // takes the ratio from the band as it now stands.
        mPaper->GetRubberBand()->SetKeepAspect(false);
        mPaper->GetRubberBand()->SetKeepAspect(true);
    }
}

void PageLayoutDialog::CmOk()
{
    // Worked out before the base call closes the dialog, while the paper's client size can still
    // be read.
    mResult = PaperToPageArea(mPaper->GetRubberBand()->GetPaperRect(), mPaper->GetClientRect().Size(),
                              GetPageSize());
    // Lasts only in a printout made without margins; with them, SetPrintParams works out the page
    // rectangle afresh.
    mPrintout.SetPageRect(mResult);
    TDialog::CmOk();
}
