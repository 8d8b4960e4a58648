#pragma once
// A row of tabs over a stack of pages: each tab shows its page (a child window of this one) and hides the
// others. The mimic window holds its two panes and its side tabs in one each. GUI thread.

#include "platform/owl/TWindow.h"

#include <functional>
#include <vector>

class TTabControl;

class TabbedPanes : public TWindow
{
public:
    static constexpr int kTabsId = 1015;

    explicit TabbedPanes(TWindow *parent);

    // A page made a child of this window, under a tab of the text; pages come in tab order.
    void AddPage(TWindow *page, const ORX::String &text);
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    TWindow *GetPage(int index) const;
    int GetSelected() const { return mSelected; }
    TWindow *GetCurrentPage() const { return GetPage(mSelected); }
    // Shows the page and hides the others; nothing for an index past the pages. Does not tell the
    // listener (as a program's change of tab, unlike the user's, does not).
    void Select(int index);
    // Told after the user chose another tab.
    void SetOnSelected(std::function<void(int)> selected) { mOnSelected = std::move(selected); }
    TTabControl *GetTabs() const { return mTabs; }
    // The height of the tab row.
    int GetTabHeight() const;

    DECLARE_RESPONSE_TABLE(TabbedPanes);

protected:
    void SetupWindow() override;

private:
    void EvSize(UINT sizeType, const TSize &size);
    void TabChanged(NMHDR &header);
    void Layout();

    TTabControl *mTabs;
    std::vector<TWindow *> mPages;
    std::vector<ORX::String> mTexts;
    int mSelected = 0;
    std::function<void(int)> mOnSelected;
};
