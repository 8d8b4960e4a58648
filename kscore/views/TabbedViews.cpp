/*
 * Fills the tab sites once their windows exist, then selects the first tab.
 */
#include "kscore/views/TabbedViews.h"

#include "kscore/views/NewTabWindow.h"
#include "zaf/client/FrameworkServices.h"

KestraneMainView::KestraneMainView(TWindow *parent, IDocument *document, TModule *module)
    : MultiViewSite(parent, document, module)
{
}

void KestraneMainView::SetupWindow()
{
    MultiViewSite::SetupWindow();
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category forms the high word and the index the low one: category 5 with index 17 gives
    // 0x00050011. The array's order becomes the tab order.
    for (WORD index : kTabViews)
        AddTabView((static_cast<DWORD>(category) << 16) | index);
    SelectTab(0);
    GetTabControl()->SetSel(0);
}

TabbedView::TabbedView(TWindow *parent, IDocument *document, TModule *module)
    : MultiViewSite(parent, document, module)
{
}

void TabbedView::SetupWindow()
{
    MultiViewSite::SetupWindow();
    GetTabControl()->SetSel(0);
    SelectTab(0);
    GetChooser()->Show(SW_SHOW);
}
