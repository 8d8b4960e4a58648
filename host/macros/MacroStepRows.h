#pragma once
// The rows of the macro view: the steps of a macro in the order of a depth-first walk, a block's row
// followed by the rows of its inner list one level deeper. Consecutive rows whose steps stand in the
// same list form a run, which knows where in its list its first row's step stands, so a row finds its
// step, and a new step its place, without walking the tree again. Edits act on the macro's lists
// directly: no undo history, no modified flag.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IMessageContainer.h"

#include <functional>
#include <vector>

struct StepRun
{
    COMPtr<IMessageContainer> list;
    int depth = 0;
    int firstRow = 0;
    // One past the run's last row.
    int endRow = 0;
    // The position in the list of the run's first step, minus its first row.
    int indexOffset = 0;
};

class MacroStepRows
{
public:
    // Told after every rebuild: the view reloads every row.
    using Observer = std::function<void()>;

    explicit MacroStepRows(Observer observer = {}) : mObserver(std::move(observer)) {}

    // The macro (any object that answers IMessageContainer) whose steps are the rows; then Rebuild.
    void SetRoot(IUnknown *root);
    IUnknown *Root() const { return mRoot.get(); }
    void Rebuild();

    int RowCount() const { return mRowCount; }
    const std::vector<StepRun> &Runs() const { return mRuns; }
    // The step of the row (held by its list, no reference added) and its depth; null past the end.
    IMessage *MessageAtRow(int row, int *depth = nullptr) const;
    // The row's text: a tab per level of depth, then the step's description.
    ORX::String RowText(int row) const;

    // Puts the step before the row's step in that step's list; at or past the end, after the last
    // step of the list that holds the last row (the macro's own list when it has no steps). A block is
    // refused: nothing is inserted or rebuilt.
    bool InsertAt(int row, IMessage *message);
    // Removes the row's step from its list, unless it is a block; the rows are rebuilt either way.
    bool DeleteAt(int row);

private:
    void walk(IMessageContainer *list, int &counter, int depth);
    const StepRun *findRun(int row) const;

    COMPtr<IUnknown> mRoot;
    Observer mObserver;
    std::vector<StepRun> mRuns;
    int mRowCount = 0;
};
