#pragma once

#include "kscore/engine/ILightSource.h"
#include "kscore/engine/IScene.h"
#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "zaf/interfaces/IAction.h"

#include <vector>

// The show's effects (sub-scene effects and sequences) as a grid, with whether each is attached to one
// chosen scene: column 0 "On"/"Off" attaches or detaches the row's effect through an undoable action,
// column 1 its name (renamed through an action), column 2 its type text (read-only). Whether a row is
// attached is looked up once and kept until the next SetScene, or until the effects are added, removed,
// changed or put in another order, when every row is looked up again: a tick belongs to its effect, not
// to the row it stood in.
class SubSceneDataSource final : public IndexGridDataSource
{
public:
    enum Column
    {
        kEnabledColumn = 0,
        kNameColumn = 1,
        kTypeColumn = 2,
    };
    enum CacheEntry : std::uint32_t
    {
        kUnknown = 0,
        kAttached = 1,
        kNotAttached = 2,
    };

    // The executor is not counted: the window that makes the source outlives it.
    SubSceneDataSource(IContainer *effects, IExecutor *executor);

    // The scene (any light source with children) whose sub-scenes column 0 shows; null, or an object with
    // no children: none, and column 0 has no cells. Forgets every row.
    void SetScene(IUnknown *scene);
    // Where the changes made through the cells go from now on (not counted either).
    void SetExecutor(IExecutor *executor) { mExecutor = executor; }

    NKGrid::CellData *GetCellData(int columnId, int row) override;

    bool IsEnabled(int row);
    // Attaches or detaches the row's effect through one action of the executor; the same value again
    // does nothing.
    void SetEnabled(int row, bool value);

protected:
    void OnContainerChange(int row) override;

private:
    ~SubSceneDataSource() override = default;
    CacheEntry &entry(int row);

    std::vector<CacheEntry> mCache;
    COMPtr<ICompositeLightSource> mComposite;
    IExecutor *mExecutor;
};
