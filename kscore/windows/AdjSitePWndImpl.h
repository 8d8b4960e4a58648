#pragma once
// The property list of an adjuster site: a two-column grid ("Property", "Value") with one row per adjuster
// of the site, in the site's order. A typed value is one action on the undo history the window is made
// with. The mimic window's "Properties" tab is one, given a new site at each change of the selection.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjusterSite.h"

class AdjusterSiteDataSource;
class TFont;

namespace NKGrid {
class Latticor;
}

class AdjusterSitePropertiesWnd : public TWindow
{
public:
    using TWindow::TWindow;
    // The adjusters of the site (none for null).
    virtual void SetSite(IAdjusterSite *site) = 0;
    // The values painted again.
    virtual void Refresh() = 0;
};

class AdjSitePWndImpl final : public AdjusterSitePropertiesWnd
{
public:
    enum Column
    {
        PropertyColumn = 0,
        ValueColumn = 1,
    };
    // Widths in average characters of the grid's font, after the title's.
    static constexpr int kPropertyCharacters = 25;
    static constexpr int kValueCharacters = 10;

    // The fonts, when given, replace the grid's own.
    AdjSitePWndImpl(TWindow *parent, IUndoHistory *history, const TFont *titleFont = nullptr,
                    const TFont *gridFont = nullptr, TModule *module = nullptr);
    ~AdjSitePWndImpl() override;

    void SetSite(IAdjusterSite *site) override;
    void Refresh() override;

    NKGrid::Latticor *GetGrid() const { return mGrid; }

private:
    void EvSize(UINT sizeType, const TSize &size);

    COMPtr<IUndoHistory> mHistory;
    AdjusterSiteDataSource *mSource;
    NKGrid::Latticor *mGrid;

    DECLARE_RESPONSE_TABLE(AdjSitePWndImpl);
};
