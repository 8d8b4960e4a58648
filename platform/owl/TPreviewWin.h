#pragma once
// The print preview: a frame with a tool bar (previous and next page, one or two pages, done, each with
// its tip, and the text of the pages shown) over a layout window that shows one or two page windows.
// Each page window draws its page of the printout as the printer would print it, scaled into the window.
// The preview shows the pages a print would print: those of the range and of the page set asked for.
// The printout is laid out for the printer's context when the preview is set up.

#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TLayoutWindow.h"
#include "platform/owl/TPrintout.h"

#include <cstddef>
#include <memory>
#include <vector>

class TPrintDC;
class TPrinter;

// The preview's tool bar commands.
constexpr UINT CM_PREVPAGE = 24500;
constexpr UINT CM_NEXTPAGE = 24501;
constexpr UINT CM_ONEPAGE = 24502;
constexpr UINT CM_TWOPAGE = 24503;
constexpr UINT CM_PREVIEWPAGE = 24504;
constexpr UINT CM_DONE = 24505;

// One page of a printout, drawn scaled into the window on white.
class TPreviewPage : public TWindow
{
public:
    TPreviewPage(TWindow *parent, TPrintout &printout, TPrintDC &printer, int page);

    void SetPageNumber(int page);
    int GetPageNumber() const { return mPage; }

    // Lays the printout out on a preview context of the printer, records the page as a picture and
    // draws it scaled into the rectangle; false when the printout has no such page. The printout is laid
    // out for the printer's own context again after.
    static bool DrawPrintoutPage(TDC &dc, const TRect &into, TPrintout &printout, TPrintDC &printer,
                                 int page);

    DECLARE_RESPONSE_TABLE(TPreviewPage);

protected:
    void EvPaint();

private:
    TPrintout &mPrintout;
    TPrintDC &mPrinter;
    int mPage;
};

class TPreviewWin : public TDecoratedFrame
{
public:
    // The pages are placed in a plain layout window unless the derived frame gives its own (SetLayout,
    // in its constructor).
    TPreviewWin(TWindow *parent, TPrinter &printer, TPrintout &printout, const ORX::String &title);
    ~TPreviewWin() override;

    TPrinter &GetPrinter() const { return mPrinter; }
    TPrintout &GetPrintout() const { return mPrintout; }
    TLayoutWindow *GetLayout() const { return mLayout; }
    // The printer's printable page in pixels.
    TSize GetPrinterPageSize() const { return mPageSize; }
    TPreviewPage *GetPage(int index) const { return mPages[index]; }
    int GetPagesShown() const { return mPagesShown; }
    // "Page n", or while two are shown "Pages n - n+1" ("Pages n and m" for pages that are not neighbours);
    // "No page to print" when there is none: the tool bar's text CM_PREVIEWPAGE.
    ORX::String GetPageText() const;
    // The printout's page shown first; 0 when there is none.
    int GetFirstPage() const { return PageAt(mAt); }
    // How many pages the preview shows one after the other: those a print would print (PagesToPrint).
    int GetPageCount() const { return static_cast<int>(mShown.size()); }

    void CmPrevious();
    void CmNext();
    void CmOnePage();
    void CmTwoPage();
    virtual void CmDone();
    void CePrevious(TCommandEnabler &enabler);
    void CeNext(TCommandEnabler &enabler);
    virtual void CeTwoPage(TCommandEnabler &enabler);

    DECLARE_RESPONSE_TABLE(TPreviewWin);

protected:
    // The layout window, a child of this frame made by the caller, becomes the frame's client.
    void SetLayout(TLayoutWindow *layout);
    void SetupWindow() override;
    // Places the page windows in the layout window's client area; the default leaves a border of 10.
    virtual void LayoutPages();
    void ShowPages();

private:
    // Shows the text of the pages shown and enables the tool bar's buttons as the frame's enablers answer.
    void ShowPageText();
    void EnableButtons();
    // Whether the frame's enabler for the command (a derived frame's, where it answers) enables it.
    bool IsCommandEnabled(UINT id);
    // The page at that place among those shown; 0 past their end.
    int PageAt(std::size_t at) const;

    TPrinter &mPrinter;
    TPrintout &mPrintout;
    TWindow *mToolbar;
    TLayoutWindow *mLayout = nullptr;
    std::unique_ptr<TPrintDC> mPrinterDC;
    TPreviewPage *mPages[2] = {nullptr, nullptr};
    TSize mPageSize;
    int mPagesShown = 1;
    // The pages shown, and where the first one shown stands among them.
    std::vector<int> mShown;
    std::size_t mAt = 0;
};
