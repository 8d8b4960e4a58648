#include "host/printing/PrintoutBase.h"

#include "platform/owl/TPrintDC.h"

#include <algorithm>
#include <string>

namespace OWLUtil {
namespace {
// The widest page text expected, so the page-number band fits every page.
constexpr const char *kWidestPageText = "Page 1000 of 1000";
constexpr int kBandGap = 5;
// The rule above the footer stands this far above the footer band.
constexpr int kRuleGap = 2;

// A margin of the page setup in thousandths of an inch.
int thousandths(int value, DWORD flags)
{
    return flags & PSD_INTHOUSANDTHSOFINCHES ? value : static_cast<int>(value / 2.54);
}

// Draws the text with its cell's bottom edge on y, centred on x or starting at it.
void textAt(TPrintDC &dc, const PrintFont &font, int x, int y, const ORX::String &text, bool centred)
{
    dc.SelectObject(font.font);
    TSize extent = dc.GetTextExtent(text);
    dc.TextOut(centred ? x - extent.cx / 2 : x, y - extent.cy, text);
    dc.RestoreFont();
}
} // namespace

PrintFont CreatePrintFont(TPrintDC &dc, int points)
{
    int height = (points * dc.GetDeviceCaps(LOGPIXELSY) + 36) / 72;
    PrintFont font{TFont("Arial", height), height};
    dc.SelectObject(font.font);
    font.height = dc.GetTextHeight();
    dc.RestoreFont();
    return font;
}

PrintoutBase::PrintoutBase(TPrintDialog::TData *setup, bool margins)
    : TPrintout("NO TITLE"), pageSetup(setup), useMargins(margins)
{
}

PrintoutBase::PrintoutBase(const std::string &titleText, TPrintDialog::TData *setup, bool header,
                           const std::string &footer, bool showsFooter, bool pageNumbers)
    : TPrintout(ORX::String(titleText)), title(titleText), footerText(footer), pageSetup(setup),
      useMargins(true), showHeader(header), showPageNumbers(pageNumbers), showFooter(showsFooter)
{
}

PrintoutBase::PrintoutBase(const std::string &titleText, const TRect &page, bool header,
                           const std::string &footer, bool showsFooter, bool pageNumbers)
    : TPrintout(ORX::String(titleText)), pageRect(page), title(titleText), footerText(footer),
      pageSetup(nullptr), useMargins(false), showHeader(header), showPageNumbers(pageNumbers),
      showFooter(showsFooter)
{
}

void PrintoutBase::SetPrintParams(TPrintDC *dc, const TSize &pageSize)
{
    TPrintout::SetPrintParams(dc, pageSize);
    if (useMargins)
    {
        pageRect = TRect(0, 0, pageSize.cx, pageSize.cy);
        if (pageSetup)
        {
            DWORD flags = pageSetup->PageSetupFlags;
            const TRect &margin = pageSetup->Margin;
            int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
            int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
            // The margins are measured from the paper's edges, and the context's page is the part of the
            // paper the printer prints on: a margin takes only what it reaches past the edge the printer
            // cannot print on, and one inside that edge leaves the page at it. A file prints to the paper's
            // edges, so the same margins lay a printout out in the same place on a print queue's paper.
            const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
            const int offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
            const int edgeRight = dc->GetDeviceCaps(PHYSICALWIDTH) - offsetX - dc->GetDeviceCaps(HORZRES);
            const int edgeBottom = dc->GetDeviceCaps(PHYSICALHEIGHT) - offsetY - dc->GetDeviceCaps(VERTRES);
            const auto past = [](int margin, int edge) { return std::max(0, margin - std::max(0, edge)); };
            pageRect.left += past(dpiX * thousandths(margin.left, flags) / 1000, offsetX);
            pageRect.right -= past(dpiX * thousandths(margin.right, flags) / 1000, edgeRight);
            pageRect.top += past(dpiY * thousandths(margin.top, flags) / 1000, offsetY);
            pageRect.bottom -= past(dpiY * thousandths(margin.bottom, flags) / 1000, edgeBottom);
        }
    }
    double pixelsPerMm = dc->GetDeviceCaps(LOGPIXELSX) / 25.4;

    footerFont = CreatePrintFont(*dc, 10);
    footerRect = TRect(pageRect.left, pageRect.bottom - footerFont->height, pageRect.right, pageRect.bottom);
    headerRect = TRect();
    headerFont.reset();
    if (showHeader)
    {
        headerFont = CreatePrintFont(*dc, 16);
        headerRect = TRect(pageRect.left, pageRect.top, pageRect.right, pageRect.top + headerFont->height);
    }
    pageNumberRect = TRect();
    pageNumberFont.reset();
    if (showPageNumbers)
    {
        pageNumberFont = CreatePrintFont(*dc, 10);
        dc->SelectObject(pageNumberFont->font);
        TSize widest = dc->GetTextExtent(kWidestPageText);
        dc->RestoreFont();
        pageNumberRect = TRect(footerRect.right - widest.cx, footerRect.bottom - widest.cy, footerRect.right,
                               footerRect.bottom);
    }
    int top = showHeader ? headerRect.bottom + static_cast<int>(kBandGap * pixelsPerMm) : pageRect.top;
    // The footer band is kept only where something is printed in it: a page with neither a footer nor page
    // numbers gives its body the whole page down to the bottom margin (a plan printed at its scale fills it
    // to the edge its tiles were counted on).
    const bool footerShown = showFooter || showPageNumbers;
    bodyRect =
        TRect(pageRect.left, top, pageRect.right, footerShown ? footerRect.top - kBandGap : pageRect.bottom);
}

void PrintoutBase::PrintPage(int page, TRect &, unsigned)
{
    TPrintDC *dc = GetDC();
    if (!dc)
        return;
    if (showHeader && headerFont)
        textAt(*dc, *headerFont, (headerRect.left + headerRect.right) / 2, headerRect.bottom,
               ORX::String(title), true);
    if (showPageNumbers && pageNumberFont)
    {
        std::string text = "Page " + std::to_string(page) + " of " + std::to_string(pageCount);
        textAt(*dc, *pageNumberFont, (pageNumberRect.left + pageNumberRect.right) / 2, pageNumberRect.bottom,
               ORX::String(text), true);
    }
    if (showFooter && footerFont)
        textAt(*dc, *footerFont, footerRect.left, footerRect.bottom, ORX::String(footerText), false);
    if (showPageNumbers || showFooter)
    {
        const int y = footerRect.top - kRuleGap;
        dc->SelectObject(TPen(TColor::Black, 1));
        dc->MoveTo(pageRect.left, y);
        dc->LineTo(pageRect.right, y);
        dc->RestorePen();
    }
}

} // namespace OWLUtil
