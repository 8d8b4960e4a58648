#pragma once
// The page of the "New tab" tab: a heading and one link per view class of the show that offers itself to
// new tabs (view-class flag 0x10), in the show class's order, collected once when the page is made. A
// click on a link adds a tab of that view and selects it.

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

    NewTabWindow(MultiViewSite *container, IDocument *document);

    const std::vector<COMPtr<IDocViewClass>> &GetOffered() const { return mOffered; }

    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;

protected:
    // Each link sized to its text.
    void SetupWindow() override;

private:
    std::vector<HyperlinkControl *> mLinks;
    MultiViewSite *mContainer;
    std::vector<COMPtr<IDocViewClass>> mOffered;
};
