#pragma once

#include "latticor/GridDataSource.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <vector>

// The adjusters of one site as a two-column grid (name, value), one row per adjuster in the site's
// order. A change of the site reloads the whole grid; the row list itself is built only by SetSite.
class AdjusterSiteDataSource final : public NKGrid::GridDataSource
{
public:
    enum Column
    {
        NameColumn = 0,
        ValueColumn = 1,
    };

    explicit AdjusterSiteDataSource(IExecutor *executor, IAdjusterSite *site = nullptr);
    AdjusterSiteDataSource(const AdjusterSiteDataSource &) = delete;
    AdjusterSiteDataSource &operator=(const AdjusterSiteDataSource &) = delete;

    // The grid's own counted data source, not a COM interface: no QueryInterface, no count returned.
    void AddRef() override { ++mRefs; }
    void Release() override;

    // Rebinds to another site (null leaves the grid empty) and reloads the grid.
    void SetSite(IAdjusterSite *site);
    IAdjusterSite *GetSite() const { return mSite.get(); }

    NKGrid::CellData *GetCellData(int columnId, int row) override;
    int GetNumRows() override { return static_cast<int>(mAdjusters.size()); }
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

    // The site's observer list calls this on any change of the site.
    void OnSiteChanged() { NotifyRevert(); }

private:
    class SiteWatcher;

    ~AdjusterSiteDataSource() override;
    void unbind();

    int mRefs = 0;
    std::vector<DWORD> mIds;
    std::vector<COMPtr<IAdjuster>> mAdjusters;
    std::vector<ORX::String> mNames;
    COMPtr<IAdjusterSite> mSite;
    COMPtr<IExecutor> mExecutor;
    // The face the site's observer list holds. It points back here only while this source is bound, so
    // the site never keeps the source alive and never calls a source that has gone.
    COMPtr<SiteWatcher> mWatcher;
};
