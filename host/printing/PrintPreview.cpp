/*
 * Shows the preview's pages with their shadows and ends the preview. On a size change LayoutPages
 * gives the layout window the page rectangles, and its Layout call, which must follow, puts them
 * into effect; the shadows are painted from the same rectangles. The close message and the Done
 * command both end in CmDone.
 */
#include "host/printing/PrintPreview.h"

#include "host/printing/PageLayout.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPrinter.h"

namespace {
constexpr int kShadow = 4;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(PrintPreviewLayout, TLayoutWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

PrintPreviewLayout::PrintPreviewLayout(TWindow *parent) : TLayoutWindow(parent)
{
    SetBkgndColor(TColor::Gray);
}

void PrintPreviewLayout::EvPaint()
{
    TPaintDC dc(*this);
    dc.FillRect(GetClientRect(), TBrush(GetBkgndColor()));
    TBrush black(TColor::Black);
    for (TWindow *child : GetChildren())
    {
        TRect r;
        // A page that is hidden or has no rectangle gets no shadow; r is used only after
        // GetChildLayout has succeeded.
        if (!child->IsCreated() || !child->IsWindowVisible() || !GetChildLayout(child, r))
            continue;
        // The strips meet at the corner without overlapping: a page at (10, 10) to (110, 150) gets
        // (110, 14) to (114, 154) and (14, 150) to (110, 154).
        dc.FillRect(TRect(r.right, r.top + kShadow, r.right + kShadow, r.bottom + kShadow), black);
        dc.FillRect(TRect(r.left + kShadow, r.bottom, r.right, r.bottom + kShadow), black);
    }
}

// clang-format off
DEFINE_RESPONSE_TABLE1(ZorbelPreviewWin, TPreviewWin)
    EV_WM_CLOSE,
    EV_WM_SIZE,
    EV_COMMAND(CM_DONE, CmDone),
    EV_COMMAND_ENABLE(CM_TWOPAGE, CeTwoPage),
END_RESPONSE_TABLE;
// clang-format on

ZorbelPreviewWin::ZorbelPreviewWin(TWindow *parent, TPrinter &printer, TPrintout &printout,
                                   const ORX::String &title)
    : TPreviewWin(parent, printer, printout, title)
{
    SetLayout(new PrintPreviewLayout(this));
}

void ZorbelPreviewWin::LayoutPages()
{
    PreviewPageRects rects = LayoutPreviewPages(GetLayout()->GetClientRect(), GetPrinterPageSize());
    GetLayout()->SetChildLayout(GetPage(0), rects.first);
    if (GetPagesShown() == 2)
        GetLayout()->SetChildLayout(GetPage(1), rects.second);
}

void ZorbelPreviewWin::CmDone()
{
    TWindow *parent = GetParent();
    // The main window is moved and shown again before it repaints, once.
    if (parent)
        parent->SetRedraw(false);
    EndModalLoop(parent ? *parent : *this, IDCANCEL);
}

void ZorbelPreviewWin::EvClose()
{
    // The base handling is not called, so the message ends the modal loop and does not itself
    // destroy the window.
    CmDone();
}

void ZorbelPreviewWin::EvSize(UINT sizeType, const TSize &size)
{
    TPreviewWin::EvSize(sizeType, size);
    // A size message can come before the pages are made, when there is nothing to lay out.
    if (GetPage(0))
    {
        LayoutPages();
        GetLayout()->Layout();
    }
}

void ZorbelPreviewWin::CeTwoPage(TCommandEnabler &enabler)
{
    enabler.Enable(GetPageCount() > 1);
}
