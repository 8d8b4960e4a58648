#pragma once
// A printout whose pages have a header band (the title, centred), a footer band (a text at the left and
// "Page n of m" at the right, under a rule across the page) and the body between them. Either band takes
// room only when it shows: without a footer and page numbers the body reaches the page's bottom edge. With
// margins used, the page area is the printable page less the page setup's margins; without, it is the area
// set from outside (a page layout the user chose). A derived printout sets the page count and draws its
// content into the body.

#include "platform/owl/GdiObjects.h"
#include "platform/owl/TPrintDialog.h"
#include "platform/owl/TPrintout.h"

#include <optional>
#include <string>

namespace OWLUtil {

// A printer font and the height of its lines on the context it was made for.
struct PrintFont
{
    TFont font;
    int height;
};

// Arial of the size in points on the context (its dots per inch).
PrintFont CreatePrintFont(TPrintDC &dc, int points);

class PrintoutBase : public TPrintout
{
public:
    // Titled "NO TITLE", with no header, page numbers or footer.
    PrintoutBase(TPrintDialog::TData *pageSetup, bool useMargins);
    // The page area is the printable page less the page setup's margins, which are measured from the
    // paper's edges: a margin inside the edge the printer cannot print on leaves the page at that edge.
    PrintoutBase(const std::string &title, TPrintDialog::TData *pageSetup, bool showHeader,
                 const std::string &footerText, bool showFooter, bool showPageNumbers);
    // The page area is the rectangle given, in printer pixels; no margins are applied.
    PrintoutBase(const std::string &title, const TRect &pageRect, bool showHeader,
                 const std::string &footerText, bool showFooter, bool showPageNumbers);

    // Lays out the header, footer and body bands for the context.
    void SetPrintParams(TPrintDC *dc, const TSize &pageSize) override;
    // Draws the header and footer of the page, and the rule above the footer when the footer or the page
    // numbers show; the derived class draws the body after.
    void PrintPage(int page, TRect &rect, unsigned flags) override;

    // The page area in printer pixels; set from outside it is used as it stands when margins are not.
    void SetPageRect(const TRect &rect) { pageRect = rect; }
    const TRect &GetPageRect() const { return pageRect; }
    const TRect &GetBodyRect() const { return bodyRect; }
    const TRect &GetHeaderRect() const { return headerRect; }
    const TRect &GetFooterRect() const { return footerRect; }
    const TRect &GetPageNumberRect() const { return pageNumberRect; }
    void SetPageCount(int count) { pageCount = count; }

protected:
    TRect bodyRect;
    TRect headerRect;
    TRect footerRect;
    TRect pageNumberRect;
    TRect pageRect;
    std::string title = "NO TITLE";
    std::string footerText;
    int pageCount = 0;
    TPrintDialog::TData *pageSetup;
    std::optional<PrintFont> headerFont;
    std::optional<PrintFont> pageNumberFont;
    std::optional<PrintFont> footerFont;
    bool useMargins;
    bool showHeader = false;
    bool showPageNumbers = false;
    bool showFooter = false;
};

} // namespace OWLUtil
