#pragma once
// The two tabbed views of a show. The main view ("Kestrane Design View"), the show's default view, opens
// the design view, preview, patch, lighting plan, fixtures and explorer as tabs in that order and shows
// the first; a view class not registered yet makes no tab. The tabbed view ("Tabbed View") starts with
// the "New tab" page alone.

#include "kscore/views/MultiViewSite.h"

#include <array>

class KestraneMainView : public MultiViewSite
{
public:
    // The index of each tab's view class in the core's id category, in tab order.
    static constexpr std::array<WORD, 6> kTabViews = {17, 12, 18, 15, 10, 9};

    KestraneMainView(TWindow *parent, IDocument *document, TModule *module);

protected:
    void SetupWindow() override;
};

class TabbedView : public MultiViewSite
{
public:
    TabbedView(TWindow *parent, IDocument *document, TModule *module);

protected:
    void SetupWindow() override;
};
