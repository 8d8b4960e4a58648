/*
 * Builds cells on demand: the row selects the object, the column id is passed to it as the
 * adjuster id, and each call returns a new cell that shares the source's executor.
 */
#include "kscore/lib/adjust/grid/AdjusterDataSource.h"

#include "kscore/lib/adjust/grid/AdjusterCellData.h"
#include "zaf/interfaces/IAdjusterSite.h"

AdjusterDataSource::AdjusterDataSource(IContainer *container, IExecutor *executor)
    : IndexGridDataSource(container), mExecutor(executor)
{
}

NKGrid::CellData *AdjusterDataSource::GetCellData(int columnId, int row)
{
    const COMPtr<IAdjusterSite> site = ItemAs<IAdjusterSite>(row);
    if (!site)
        return nullptr;
    COMPtr<IAdjuster> adjuster;
    if (FAILED(site->GetAdjuster(static_cast<DWORD>(columnId), adjuster.put())) || !adjuster)
        return nullptr;
    return new AdjusterCellData(mExecutor.get(), adjuster.get());
}
