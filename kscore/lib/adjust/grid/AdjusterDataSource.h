#pragma once

#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "zaf/interfaces/IAction.h"

// A grid over a container of model objects whose cells are the objects' adjusters: the cell of column c
// in row r shows and sets the adjuster with id c of the r-th object, each edit one undoable action on the
// executor. A row whose object is no adjuster site, or has no adjuster of the column's id, has an empty
// cell that cannot be edited.
class AdjusterDataSource : public IndexGridDataSource
{
public:
    AdjusterDataSource(IContainer *container, IExecutor *executor);

    NKGrid::CellData *GetCellData(int columnId, int row) override;

protected:
    ~AdjusterDataSource() override = default;

private:
    COMPtr<IExecutor> mExecutor;
};
