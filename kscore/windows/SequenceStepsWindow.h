#pragma once
// The steps of one sequence: a tool bar over a grid with a row per step ("Step 1", "Step 2" ...) and the
// step's name, typed over as one undoable rename. The tool bar moves the selected step up or down, appends
// an "Untitled" step (one undo step), pauses and runs the sequence, steps it forward and back while paused
// and opens the sequence's properties window; the grid's menu inserts a step before a row (one undo step)
// or deletes the row's step. Selecting a row tells the owner which step to preview. The properties window
// hides while this window is hidden and comes back with it. GUI thread.

#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"

#include <functional>

struct IContainer;
struct IKestraneDocument;
struct ISequence;
class FixedGadgetWindow;

class SequenceStepsWindow : public TWindow
{
public:
    enum Command : int
    {
        CmMoveUp = 100,
        CmMoveDown = 101,
        CmAddStep = 102,
        CmPause = 103,
        CmRun = 104,
        CmStepForward = 105,
        CmStepBackward = 106,
        CmProperties = 107,
    };
    // The grid's menu.
    static constexpr UINT kDeleteStep = 1;
    static constexpr UINT kInsertStep = 2;

    // The grid of the steps: row labels, the menu and the selection handed to the window.
    class StepsGrid final : public NKGrid::Latticor
    {
    public:
        explicit StepsGrid(SequenceStepsWindow &window);
        void GetRowLabel(int row, std::ostream &label) override;
        void OnRowSelectionChanged() override;
        void OnContextMenu(int column, int row, const TPoint &point) override;

    private:
        SequenceStepsWindow &mWindow;
    };

    SequenceStepsWindow(TWindow *parent, IKestraneDocument *show);
    ~SequenceStepsWindow() override;

    // Shows the sequence's steps (null: none) and acts on it from now on.
    void SetSequence(ISequence *sequence);
    ISequence *GetSequence() const { return mSequence.get(); }
    StepsGrid *GetGrid() const { return mGrid; }
    FixedGadgetWindow *GetToolBar() const { return mToolBar; }
    // Called with the first selected row after every change of the selection, -1 for none.
    void SetOnStepSelected(std::function<void(int row)> selected) { mOnStepSelected = std::move(selected); }
    // Whether the tool bar's command is available now.
    bool IsCommandEnabled(int command);

    DECLARE_RESPONSE_TABLE(SequenceStepsWindow);

protected:
    void SetupWindow() override;

private:
    void EvSize(UINT sizeType, const TSize &size);
    void EvShowWindow(bool show, UINT status);
    void CmdMoveUp() { Move(-1); }
    void CmdMoveDown() { Move(1); }
    void CmdAddStep() { InsertStep(-1); }
    void CmdPause();
    void CmdRun();
    void CmdStepForward();
    void CmdStepBackward();
    void CmdProperties();
    void Move(int by);
    // A new empty "Untitled" step before the row (-1: at the end), one undo step of the show.
    void InsertStep(int row);
    void DeleteStep(int row);
    void StepSelected();
    void UpdateButtons();
    int StepCount() const;
    bool IsPaused() const;
    void Layout();

    COMPtr<IKestraneDocument> mShow;
    COMPtr<ISequence> mSequence;
    COMPtr<IContainer> mSteps;
    FixedGadgetWindow *mToolBar;
    StepsGrid *mGrid;
    std::function<void(int row)> mOnStepSelected;
};
