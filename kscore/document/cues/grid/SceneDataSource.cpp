/*
 * Hands the grid a fresh name cell per request, built from the undo history, the container and the
 * row rather than from a scene.
 */
#include "kscore/document/cues/grid/SceneDataSource.h"

#include "kscore/lib/adjust/grid/GetNameAdp.h"

SceneDataSource::SceneDataSource(IContainer *scenes, IUndoHistory *history)
    : IndexGridDataSource(scenes), mHistory(history)
{
}

NKGrid::CellData *SceneDataSource::GetCellData(int columnId, int row)
{
    if (columnId != kNameColumn || row < 0)
        return nullptr;
    return new GetNameAdp(mHistory, GetContainer(), static_cast<std::uint32_t>(row));
}
