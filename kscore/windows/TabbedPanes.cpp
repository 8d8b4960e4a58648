/*
 * Keeps the tab control, the page windows and mSelected in agreement. Pages may be added before or
 * after the window exists: texts are kept in mTexts, and SetupWindow turns them into tabs once the
 * control is there. The user's change of tab and the program's both end in Select, but only the
 * user's reaches the callback.
 */
#include "kscore/windows/TabbedPanes.h"

#include "platform/owl/TTabControl.h"
#include "platform/owl/TextMetrics.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(TabbedPanes, TWindow)
    EV_WM_SIZE,
    EV_TCN_SELCHANGE(TabbedPanes::kTabsId, TabChanged),
END_RESPONSE_TABLE;
// clang-format on

namespace {
// Above and below a tab's text.
constexpr int kTabSpare = 12;
} // namespace

TabbedPanes::TabbedPanes(TWindow *parent) : TWindow(parent), mTabs(new TTabControl(this, kTabsId, 0, 0, 0, 0))
{
}

void TabbedPanes::AddPage(TWindow *page, const ORX::String &text)
{
    if (page->GetParent() != this)
        page->SetParent(this);
    mPages.push_back(page);
    mTexts.push_back(text);
    // Before creation the text only waits in mTexts; adding it here as well would be impossible
    // without a control.
    if (mTabs->IsCreated())
        mTabs->Add(text);
    page->Show(static_cast<int>(mPages.size()) - 1 == mSelected ? SW_SHOW : SW_HIDE);
}

TWindow *TabbedPanes::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? mPages[static_cast<std::size_t>(index)] : nullptr;
}

int TabbedPanes::GetTabHeight() const
{
    return GetWindowTextMetrics(*this).tmHeight + kTabSpare;
}

void TabbedPanes::SetupWindow()
{
    TWindow::SetupWindow();
    for (const ORX::String &text : mTexts)
        mTabs->Add(text);
    // Brings the new control and the pages to the selection made before creation.
    Select(mSelected);
    Layout();
}

void TabbedPanes::Select(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    // Stored before the control is touched, so that a change message arriving meanwhile finds
    // nothing new in TabChanged.
    mSelected = index;
    if (mTabs->IsCreated() && mTabs->GetSel() != index)
        mTabs->SetSel(index);
    for (int i = 0; i < GetPageCount(); ++i)
        mPages[static_cast<std::size_t>(i)]->Show(i == index ? SW_SHOW : SW_HIDE);
}

void TabbedPanes::TabChanged(NMHDR &)
{
    const int selected = mTabs->GetSel();
    if (selected == mSelected)
        return;
    Select(selected);
    if (mOnSelected)
        mOnSelected(selected);
}

void TabbedPanes::EvSize(UINT, const TSize &)
{
    Layout();
}

void TabbedPanes::Layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int tabs = GetTabHeight();
    mTabs->MoveWindow(0, 0, client.Width(), tabs, true);
    // Hidden pages are sized too, so Select only has to show one. A client height of 300 with tabs
    // of 28 leaves 272.
    for (TWindow *page : mPages)
        page->MoveWindow(0, tabs, client.Width(), std::max(0, client.Height() - tabs), true);
}
