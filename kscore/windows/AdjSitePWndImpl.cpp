/*
 * Shows a site's adjusters by placing a data source between the site and a grid that fills the
 * window; the window only passes on sites, refreshes and sizes.
 */
#include "kscore/windows/AdjSitePWndImpl.h"

#include "kscore/lib/adjust/grid/AdjusterSiteDataSource.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridColumn.h"
#include "latticor/Latticor.h"
#include "platform/owl/GdiObjects.h"

using NKGrid::GridColumn;
using NKGrid::Latticor;

// clang-format off
DEFINE_RESPONSE_TABLE1(AdjSitePWndImpl, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

AdjSitePWndImpl::AdjSitePWndImpl(TWindow *parent, IUndoHistory *history, const TFont *titleFont,
                                 const TFont *gridFont, TModule *module)
    : AdjusterSitePropertiesWnd(parent, ORX::String(), module), mHistory(history),
      mSource(new AdjusterSiteDataSource(history)),
      mGrid(new Latticor(this, module,
                         NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridNoRowNumbers))
{
    // The window's own reference, taken before the grid is handed the source and given back in the
    // destructor.
    mSource->AddRef();
    // Fonts go in before the columns, whose widths depend on them.
    if (gridFont)
        mGrid->SetGridFont(*gridFont, false);
    if (titleFont)
        mGrid->SetTitleFont(*titleFont, false);
    // Made as wide as their titles, then given their widths in characters of the grid's font.
    mGrid->AddColumn(PropertyColumn, "Property", -1, GridColumn::ColUserLock, new NKGrid::GridText);
    mGrid->AddColumn(ValueColumn, "Value", -1, GridColumn::ColUserLock, new NKGrid::GridText);
    mGrid->SetColumnWidthInCharacters(PropertyColumn, kPropertyCharacters);
    mGrid->SetColumnWidthInCharacters(ValueColumn, kValueCharacters);
    mGrid->SetDataSource(mSource);
}

AdjSitePWndImpl::~AdjSitePWndImpl()
{
    mSource->Release();
}

void AdjSitePWndImpl::SetSite(IAdjusterSite *site)
{
    mSource->SetSite(site);
}

void AdjSitePWndImpl::Refresh()
{
    // Repaints the values alone, as the property titles change only with the site.
    mGrid->RefreshColumn(ValueColumn);
}

void AdjSitePWndImpl::EvSize(UINT, const TSize &size)
{
    // The grid starts at the client origin and takes the whole new size, so no other child has
    // room here.
    mGrid->MoveWindow(0, 0, size.cx, size.cy, false);
}
