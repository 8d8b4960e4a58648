/*
 * Presents the adjusters of one site as rows with a name and a value column. SetSite releases the
 * old site, registers the watcher with the new one and fills three parallel lists, from which
 * GetCellData serves the cells. A change at the site comes back through the watcher as
 * OnSiteChanged.
 */
#include "kscore/lib/adjust/grid/AdjusterSiteDataSource.h"

#include "kscore/lib/adjust/grid/AdjusterCellData.h"
#include "latticor/StandardCells.h"
#include "platform/com/ComPart.h"

// Stands between the site and the source so that a notification arriving after the source is gone
// meets a watcher that does nothing.
class AdjusterSiteDataSource::SiteWatcher final : public ComObject<ISimpleObserver>
{
public:
    explicit SiteWatcher(AdjusterSiteDataSource *source) : mSource(source) {}
    HRESULT OnChanged() override
    {
        if (mSource)
            mSource->OnSiteChanged();
        return S_OK;
    }
    void Forget() { mSource = nullptr; }

private:
    // Not counted; the source clears it through Forget before it dies.
    AdjusterSiteDataSource *mSource;
};

AdjusterSiteDataSource::AdjusterSiteDataSource(IExecutor *executor, IAdjusterSite *site)
    : mExecutor(executor), mWatcher(new SiteWatcher(this))
{
    if (site)
        SetSite(site);
}

AdjusterSiteDataSource::~AdjusterSiteDataSource()
{
    unbind();
    mWatcher->Forget();
}

void AdjusterSiteDataSource::Release()
{
    // The source deletes itself here, so it must be created with new.
    if (--mRefs == 0)
        delete this;
}

// The adjusters go before the site: a site may hold its adjusters inside itself.
void AdjusterSiteDataSource::unbind()
{
    mIds.clear();
    mAdjusters.clear();
    mNames.clear();
    if (mSite)
    {
        // Has to happen while mSite is still held, because the observer list is obtained from the
        // site.
        if (ISimpleObservers *observers = mSite->GetObservers())
            observers->Remove(mWatcher.get());
        mSite.reset();
    }
}

void AdjusterSiteDataSource::SetSite(IAdjusterSite *site)
{
    unbind();
    mSite = COMPtr<IAdjusterSite>(site);
    if (mSite)
    {
        if (ISimpleObservers *observers = mSite->GetObservers())
            observers->Add(mWatcher.get());
        COMPtr<IEnumIAdjuster> adjusters;
        if (mSite->EnumAdjusters(adjusters.put()) == S_OK && adjusters)
        {
            COMPtr<IAdjuster> adjuster;
            ULONG fetched = 0;
            while (adjusters->Next(1, adjuster.put(), &fetched) == S_OK && fetched == 1 && adjuster)
            {
                ORX::String name;
                adjuster->GetName(&name);
                // The three lists grow together, so one row number indexes them all.
                mIds.push_back(adjuster->GetId());
                mNames.push_back(name);
                mAdjusters.push_back(adjuster);
            }
        }
    }
    // Also reached with a null site, when the lists are empty, so the grid hears that the old rows
    // are gone.
    NotifyRevert();
}

NKGrid::CellData *AdjusterSiteDataSource::GetCellData(int columnId, int row)
{
    // Rows past the end have no cell: a grid asks only for rows it counted, a caller may not.
    if (row < 0 || row >= GetNumRows())
        return nullptr;
    switch (columnId)
    {
    case NameColumn:
        // The name is the copy taken in SetSite, whereas the value cell asks its adjuster for the
        // text each time it is read.
        return new NKGrid::ReadOnlyString(mNames[row]);
    case ValueColumn:
        return new AdjusterCellData(mExecutor.get(), mAdjusters[row].get());
    default:
        return nullptr;
    }
}
