#include "platform/owl/TPreviewWin.h"

#include "platform/owl/TButton.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPrintPreviewDC.h"
#include "platform/owl/TPrinter.h"

#include <QPainter>
#include <QPicture>

namespace {
constexpr int kToolbarHeight = 32;

// The tool bar: its buttons' clicks go to the frame as its commands.
class PreviewToolbar : public TWindow
{
public:
    explicit PreviewToolbar(TWindow *frame) : TWindow(frame)
    {
        Attr.H = kToolbarHeight;
        struct Button
        {
            UINT id;
            const char *text;
        };
        const Button buttons[] = {{CM_PREVPAGE, "Previous"},
                                  {CM_NEXTPAGE, "Next"},
                                  {CM_ONEPAGE, "One Page"},
                                  {CM_TWOPAGE, "Two Pages"},
                                  {CM_DONE, "Close"}};
        int x = 4;
        for (const Button &b : buttons)
        {
            new TButton(this, static_cast<int>(b.id), b.text, x, 4, 80, kToolbarHeight - 8);
            x += 84;
        }
    }

    LRESULT EvCommand(UINT id, HWND, UINT notifyCode) override
    {
        if (notifyCode == BN_CLICKED && GetParent())
            GetParent()->PostMessage(WM_COMMAND, id);
        return 0;
    }
};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TPreviewPage, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

TPreviewPage::TPreviewPage(TWindow *parent, TPrintout &printout, TPrintDC &printer, int page)
    : TWindow(parent), mPrintout(printout), mPrinter(printer), mPage(page)
{
}

void TPreviewPage::SetPageNumber(int page)
{
    mPage = page;
    if (IsCreated())
        Invalidate();
}

bool TPreviewPage::DrawPrintoutPage(TDC &dc, const TRect &into, TPrintout &printout, TPrintDC &printer,
                                    int page)
{
    TSize size = printer.GetPageSize();
    if (size.cx <= 0 || size.cy <= 0 || into.IsEmpty() || !printout.HasPage(page))
        return false;
    QPicture picture;
    {
        TPrintPreviewDC preview(printer, picture);
        printout.SetPrintParams(&preview, size);
        printout.BeginPrinting();
        printout.BeginDocument(page, page, pfBoth);
        TRect rect(TPoint(0, 0), size);
        printout.PrintPage(page, rect, pfBoth);
        printout.EndDocument();
        printout.EndPrinting();
    }
    printout.SetPrintParams(&printer, size);
    QPainter &painter = dc.GetPainter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(into.left, into.top);
    painter.scale(static_cast<double>(into.Width()) / size.cx, static_cast<double>(into.Height()) / size.cy);
    painter.setClipRect(0, 0, size.cx, size.cy);
    painter.drawPicture(0, 0, picture);
    painter.restore();
    return true;
}

void TPreviewPage::EvPaint()
{
    TPaintDC dc(*this);
    TRect client = GetClientRect();
    dc.FillRect(client, TBrush(TColor::White));
    DrawPrintoutPage(dc, client, mPrintout, mPrinter, mPage);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TPreviewWin, TDecoratedFrame)
    EV_COMMAND(CM_PREVPAGE, CmPrevious),
    EV_COMMAND(CM_NEXTPAGE, CmNext),
    EV_COMMAND(CM_ONEPAGE, CmOnePage),
    EV_COMMAND(CM_TWOPAGE, CmTwoPage),
    EV_COMMAND(CM_DONE, CmDone),
    EV_COMMAND_ENABLE(CM_PREVPAGE, CePrevious),
    EV_COMMAND_ENABLE(CM_NEXTPAGE, CeNext),
    EV_COMMAND_ENABLE(CM_TWOPAGE, CeTwoPage),
END_RESPONSE_TABLE;
// clang-format on

TPreviewWin::TPreviewWin(TWindow *parent, TPrinter &printer, TPrintout &printout, const ORX::String &title)
    : TDecoratedFrame(parent, title), mPrinter(printer), mPrintout(printout)
{
    Insert(*new PreviewToolbar(this), Top);
}

void TPreviewWin::SetLayout(TLayoutWindow *layout)
{
    mLayout = layout;
    SetClientWindow(layout);
}

TPreviewWin::~TPreviewWin() = default;

void TPreviewWin::SetupWindow()
{
    if (!mLayout)
        SetLayout(new TLayoutWindow(this));
    mPrinterDC = std::make_unique<TPrintDC>(mPrinter.GetSetup());
    mPageSize = mPrinterDC->GetPageSize();
    mPrintout.SetPrintParams(mPrinterDC.get(), mPageSize);
    int minPage = 1, maxPage = 1, from = 1, to = 1;
    mPrintout.GetDialogInfo(minPage, maxPage, from, to);
    mMaxPage = maxPage;
    mFirstPage = minPage;
    mPrinter.GetSetup().MinPage = minPage;
    mPrinter.GetSetup().MaxPage = maxPage;
    for (int i = 0; i < 2; ++i)
        mPages[i] = new TPreviewPage(mLayout, mPrintout, *mPrinterDC, mFirstPage + i);
    TDecoratedFrame::SetupWindow();
    mPages[1]->Show(SW_HIDE);
    LayoutPages();
    mLayout->Layout();
}

void TPreviewWin::LayoutPages()
{
    TRect client = mLayout->GetClientRect();
    TRect inner(client.left + 10, client.top + 10, client.right - 10, client.bottom - 10);
    if (mPagesShown == 1)
        mLayout->SetChildLayout(mPages[0], inner);
    else
    {
        int half = inner.Width() / 2;
        mLayout->SetChildLayout(mPages[0], TRect(inner.left, inner.top, inner.left + half - 5, inner.bottom));
        mLayout->SetChildLayout(mPages[1],
                                TRect(inner.left + half + 5, inner.top, inner.right, inner.bottom));
    }
}

void TPreviewWin::ShowPages()
{
    mPages[0]->SetPageNumber(mFirstPage);
    mPages[1]->SetPageNumber(mFirstPage + 1);
    if (mPagesShown == 2)
        mPages[1]->Show(SW_SHOWNORMAL);
    else
    {
        mPages[1]->Show(SW_HIDE);
        mLayout->RemoveChildLayout(mPages[1]);
    }
    LayoutPages();
    mLayout->Layout();
    mLayout->Invalidate();
}

void TPreviewWin::CmPrevious()
{
    if (mFirstPage > 1)
    {
        --mFirstPage;
        ShowPages();
    }
}

void TPreviewWin::CmNext()
{
    if (mFirstPage + mPagesShown - 1 < mMaxPage)
    {
        ++mFirstPage;
        ShowPages();
    }
}

void TPreviewWin::CmOnePage()
{
    mPagesShown = 1;
    ShowPages();
}

void TPreviewWin::CmTwoPage()
{
    mPagesShown = 2;
    ShowPages();
}

void TPreviewWin::CmDone()
{
    CloseWindow();
}

void TPreviewWin::CePrevious(TCommandEnabler &enabler)
{
    enabler.Enable(mFirstPage > 1);
}

void TPreviewWin::CeNext(TCommandEnabler &enabler)
{
    enabler.Enable(mFirstPage + mPagesShown - 1 < mMaxPage);
}

void TPreviewWin::CeTwoPage(TCommandEnabler &enabler)
{
    enabler.Enable(mMaxPage > 1);
}
