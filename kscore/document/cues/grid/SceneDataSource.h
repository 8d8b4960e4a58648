#pragma once

#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "zaf/interfaces/IAction.h"

// Named scenes (the steps of a sequence) as a grid: one row each, their names in column 1, where typing
// renames the scene through one undoable action of the show's undo history.
class SceneDataSource final : public IndexGridDataSource
{
public:
    static constexpr int kNameColumn = 1;

    // The history is not counted: the show outlives its views.
    SceneDataSource(IContainer *scenes, IUndoHistory *history);

    // A name cell for column 1; no cell for any other column.
    NKGrid::CellData *GetCellData(int columnId, int row) override;

private:
    IUndoHistory *mHistory;
};
