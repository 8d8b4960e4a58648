#pragma once
// The page of the "New tab" tab: a heading and one link per view class of the show that offers itself to
// new tabs (view-class flag 0x10), in the show class's order, collected once when the page is made. A
// click on a link adds a tab of that view and selects it.
//
// The links stand in one column, 70 pixels apart; on a page too low for all of them the column goes on
// beside the first (as many columns as it takes), so that every link is in view at any size that has room
// for them side by side.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IDocView.h"

#include <vector>

class HyperlinkControl;
class MultiViewSite;
struct IDocument;

class NewTabWindow : public TWindow
{
public:
    static constexpr int kFirstChoiceId = 200;
    // Where the first choice sits and how far apart they are.
    static constexpr int kChoiceX = 80;
    static constexpr int kFirstChoiceY = 90;
    static constexpr int kChoiceStep = 70;
    // Between the widest link of a column and the next column.
    static constexpr int kColumnGap = 40;

    NewTabWindow(MultiViewSite *container, IDocument *document);

    const std::vector<COMPtr<IDocViewClass>> &GetOffered() const { return mOffered; }

    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    // The link of choice i (0 the first); null past the last.
    HyperlinkControl *GetChoice(std::size_t i) const;

    DECLARE_RESPONSE_TABLE(NewTabWindow);

protected:
    // Each link sized to its text, then placed.
    void SetupWindow() override;

private:
    void EvSize(UINT sizeType, const TSize &size);
    // The links in columns that fit the page's height.
    void Layout();

    std::vector<HyperlinkControl *> mLinks;
    MultiViewSite *mContainer;
    std::vector<COMPtr<IDocViewClass>> mOffered;
};
