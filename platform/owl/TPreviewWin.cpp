/*
 * Shows a printout on screen as it would print. The tool bar posts its clicks to the frame as
 * commands, and these move a position through the list of pages a print would print. SetupWindow
 * builds the list, the printer context and both page windows; later moves and changes between one
 * and two pages go through ShowPages, which hands out page numbers, places the windows and
 * refreshes text and buttons. The page windows keep references to one printout and one printer
 * context, so both must live as long as a page can paint.
 */
#include "platform/owl/TPreviewWin.h"

#include "platform/owl/TButton.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPrintPreviewDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TStatic.h"

#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <string>

namespace {
constexpr int kToolbarHeight = 32;

constexpr int kPreviewButtonWidth = 80;
constexpr int kPreviewPageTextWidth = 120;

struct PreviewButton
{
    UINT id;
    const char *text;
    const char *tip;
};

// The order here is the order from left to right. Each id serves both as the button's child id and
// as the command the frame receives.
const PreviewButton kPreviewButtons[] = {{CM_PREVPAGE, "Previous", "Show the previous page"},
                                         {CM_NEXTPAGE, "Next", "Show the next page"},
                                         {CM_ONEPAGE, "One Page", "Show one page at a time"},
                                         {CM_TWOPAGE, "Two Pages", "Show two pages side by side"},
                                         {CM_DONE, "Close", "Close the preview"}};

// The tool bar: its buttons' clicks go to the frame as its commands; the text of the current page
// (CM_PREVIEWPAGE) follows the pages shown.
class PreviewToolbar : public TWindow
{
public:
    explicit PreviewToolbar(TWindow *frame) : TWindow(frame)
    {
        Attr.H = kToolbarHeight;
        // Each button takes 80 and a gap of 4, so the five stand at 4, 88, 172, 256 and 340; x
        // ends at 424 and the page text starts at 432.
        int x = 4;
        for (const PreviewButton &b : kPreviewButtons)
        {
            new TButton(this, static_cast<int>(b.id), b.text, x, 4, kPreviewButtonWidth, kToolbarHeight - 8);
            x += kPreviewButtonWidth + 4;
        }
        new TStatic(this, static_cast<int>(CM_PREVIEWPAGE), {}, x + 8, 8, kPreviewPageTextWidth,
                    kToolbarHeight - 12);
    }

    void SetupWindow() override
    {
        TWindow::SetupWindow();
        for (const PreviewButton &b : kPreviewButtons)
        {
            if (TWindow *button = ChildWithId(static_cast<int>(b.id)))
                button->SetToolTip(b.tip);
        }
    }

    LRESULT EvCommand(UINT id, HWND, UINT notifyCode) override
    {
        // The command is posted, not sent, so the click has been dealt with before the frame acts
        // on it; this matters for Close, which closes the frame that holds the button. Other
        // notifications are dropped.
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

// Page 0 leaves the window blank. Before the window is created the number is only stored, as there
// is nothing to repaint yet.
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
        // The preview context lives only in this block: its painting into the picture has to be
        // finished before the picture can be played back below.
        TPrintPreviewDC preview(printer, picture);
        printout.SetPrintParams(&preview, size);
        printout.BeginPrinting();
        printout.BeginDocument(page, page, pfBoth);
        TRect rect(TPoint(0, 0), size);
        printout.PrintPage(page, rect, pfBoth);
        printout.EndDocument();
        printout.EndPrinting();
    }
    // The printout still points at the preview context that has just gone, so it is given the
    // printer's context back before anything else uses it.
    printout.SetPrintParams(&printer, size);
    QPainter &painter = dc.GetPainter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(into.left, into.top);
    // The picture is in printer pixels. A page of 4800 x 6800 drawn into 480 x 680 is scaled by
    // 0.1 both ways; the two factors are independent, so a rectangle of another shape stretches
    // the page.
    painter.scale(static_cast<double>(into.Width()) / size.cx, static_cast<double>(into.Height()) / size.cy);
    // Set after the scaling, so it is in page pixels: what the printout draws beyond the page
    // stays out of the surroundings.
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
    if (mPage > 0)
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
    : TDecoratedFrame(parent, title), mPrinter(printer), mPrintout(printout),
      mToolbar(new PreviewToolbar(this))
{
    Insert(*mToolbar, Top);
}

ORX::String TPreviewWin::GetPageText() const
{
    if (mShown.empty())
        return ORX::String("No page to print");
    const int first = GetFirstPage();
    // With two pages asked for but only one left at this place, the text falls through to the
    // single page.
    if (mPagesShown == 2 && mAt + 1 < mShown.size())
    {
        // Pages of a set are not neighbours: "Pages 2 and 4", not a range that holds page 3.
        const int second = mShown[mAt + 1];
        return ORX::String("Pages " + std::to_string(first) + (second == first + 1 ? " - " : " and ") +
                           std::to_string(second));
    }
    return ORX::String("Page " + std::to_string(first));
}

void TPreviewWin::ShowPageText()
{
    if (auto *text = dynamic_cast<TStatic *>(mToolbar->ChildWithId(static_cast<int>(CM_PREVIEWPAGE))))
        text->SetText(GetPageText());
    EnableButtons();
}

// Runs the frame's own enabler at once with a status on the stack and reads the answer from it. A
// command that no enabler handles counts as disabled.
bool TPreviewWin::IsCommandEnabled(UINT id)
{
    TCommandStatus status(id, GetHandle());
    HandleMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&status));
    return status.GetHandled() && status.IsEnabled();
}

void TPreviewWin::EnableButtons()
{
    // Nothing asks the tool bar's buttons at idle time: they follow the pages shown each time these change,
    // as the frame's enablers (a derived frame's among them) answer.
    for (const UINT id : {CM_PREVPAGE, CM_NEXTPAGE, CM_TWOPAGE})
        if (TWindow *button = mToolbar->ChildWithId(static_cast<int>(id)); button && button->IsCreated())
            button->EnableWindow(IsCommandEnabled(id));
}

void TPreviewWin::SetLayout(TLayoutWindow *layout)
{
    mLayout = layout;
    SetClientWindow(layout);
}

// Defined here because the header only declares TPrintDC, and the unique_ptr needs the whole type
// to delete it.
TPreviewWin::~TPreviewWin() = default;

void TPreviewWin::SetupWindow()
{
    // A layout window set by a derived frame's constructor is kept.
    if (!mLayout)
        SetLayout(new TLayoutWindow(this));
    mPrinterDC = std::make_unique<TPrintDC>(mPrinter.GetSetup());
    mPageSize = mPrinterDC->GetPageSize();
    // The printout gets the context and page size before it is asked for its pages, since their
    // number can depend on the size.
    mPrintout.SetPrintParams(mPrinterDC.get(), mPageSize);
    int minPage = 1, maxPage = 1, from = 1, to = 1;
    mPrintout.GetDialogInfo(minPage, maxPage, from, to);
    // The pages a print would print, no others.
    mShown = PagesToPrint(mPrinter.GetSetup(), mPrintout);
    mAt = 0;
    // The limits stay in the printer's setup after the preview, where the print dialog takes them
    // as bounds for a page range.
    mPrinter.GetSetup().MinPage = minPage;
    mPrinter.GetSetup().MaxPage = maxPage;
    for (int i = 0; i < 2; ++i)
        mPages[i] = new TPreviewPage(mLayout, mPrintout, *mPrinterDC, PageAt(mAt + i));
    TDecoratedFrame::SetupWindow();
    // The second page window exists from the start and is only hidden, so changing to two pages
    // creates no window.
    mPages[1]->Show(SW_HIDE);
    LayoutPages();
    mLayout->Layout();
    ShowPageText();
}

// With pages 2, 4 and 6 shown, place 1 gives 4 and place 3 gives 0, which a page window shows as
// blank.
int TPreviewWin::PageAt(std::size_t at) const
{
    return at < mShown.size() ? mShown[at] : 0;
}

void TPreviewWin::LayoutPages()
{
    TRect client = mLayout->GetClientRect();
    TRect inner(client.left + 10, client.top + 10, client.right - 10, client.bottom - 10);
    if (mPagesShown == 1)
        mLayout->SetChildLayout(mPages[0], inner);
    else
    {
        // A client 820 wide leaves an inner width of 800 and a half of 400: the pages span 10 to
        // 405 and 415 to 810, with a gap of 10 between them.
        int half = inner.Width() / 2;
        mLayout->SetChildLayout(mPages[0], TRect(inner.left, inner.top, inner.left + half - 5, inner.bottom));
        mLayout->SetChildLayout(mPages[1],
                                TRect(inner.left + half + 5, inner.top, inner.right, inner.bottom));
    }
}

void TPreviewWin::ShowPages()
{
    mPages[0]->SetPageNumber(PageAt(mAt));
    mPages[1]->SetPageNumber(PageAt(mAt + 1));
    if (mPagesShown == 2)
        mPages[1]->Show(SW_SHOWNORMAL);
    else
    {
        mPages[1]->Show(SW_HIDE);
        // Without this the layout window would go on placing the hidden page by its last
        // rectangle.
        mLayout->RemoveChildLayout(mPages[1]);
    }
    LayoutPages();
    mLayout->Layout();
    mLayout->Invalidate();
    ShowPageText();
}

void TPreviewWin::CmPrevious()
{
    if (mAt > 0)
    {
        --mAt;
        ShowPages();
    }
}

// Moves by one page even when two are shown, so 1 and 2 become 2 and 3. With five pages shown in
// pairs mAt stops at 3, where 3 + 2 reaches the end.
void TPreviewWin::CmNext()
{
    if (mAt + mPagesShown < mShown.size())
    {
        ++mAt;
        ShowPages();
    }
}

void TPreviewWin::CmOnePage()
{
    mPagesShown = 1;
    ShowPages();
}

// With five pages and the fifth shown alone, mAt goes from 4 to 3 and the pair is 4 and 5. The
// test for mAt above 0 also keeps the unsigned subtraction from wrapping when a derived frame's
// enabler allows two pages for a shorter list.
void TPreviewWin::CmTwoPage()
{
    // A command sent past its greyed button: with fewer than two pages the second would stand blank.
    if (!IsCommandEnabled(CM_TWOPAGE))
        return;
    mPagesShown = 2;
    // On the last page the pair is that page and the one before it, not a page past the end.
    if (mAt + 1 >= mShown.size() && mAt > 0)
        mAt = mShown.size() - 2;
    ShowPages();
}

void TPreviewWin::CmDone()
{
    CloseWindow();
}

void TPreviewWin::CePrevious(TCommandEnabler &enabler)
{
    enabler.Enable(mAt > 0);
}

// The same condition as in CmNext; the two must change together, or the button and the command
// disagree.
void TPreviewWin::CeNext(TCommandEnabler &enabler)
{
    enabler.Enable(mAt + mPagesShown < mShown.size());
}

// Decides for the button and, through IsCommandEnabled, for CmTwoPage itself, so an override
// changes both.
void TPreviewWin::CeTwoPage(TCommandEnabler &enabler)
{
    enabler.Enable(mShown.size() > 1);
}
