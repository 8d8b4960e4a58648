/*
 * Shows the steps of one sequence in a grid under a tool bar that moves and adds steps and pauses,
 * runs or steps the sequence. SetSequence fetches the steps and gives the grid a new data source
 * over them; a selection in the grid comes back through StepSelected to the buttons and the
 * callback. IsCommandEnabled is the one rule for both the look of the buttons and the commands
 * behind them, so UpdateButtons has to follow whatever changes its answer. The window also tells
 * the sequence's properties window when it is shown, hidden or destroyed.
 */
#include "kscore/windows/SequenceStepsWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/grid/SceneDataSource.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Sequence.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/windows/SequencePropertiesDialog.h"
#include "latticor/GridCellClasses.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/interfaces/ICustomDocument.h"

#include <algorithm>
#include <ostream>

namespace {
constexpr int kStepsToolChars = 6;
// Nine characters for "Step 9999" and two to spare.
constexpr int kStepsLabelChars = 11;
const ORX::String kUntitled("Untitled");
} // namespace

SequenceStepsWindow::StepsGrid::StepsGrid(SequenceStepsWindow &window)
    : NKGrid::Latticor(&window, nullptr, NKGrid::GridInsertLine | NKGrid::GridRowReplace), mWindow(window)
{
}

void SequenceStepsWindow::StepsGrid::GetRowLabel(int row, std::ostream &label)
{
    // Rows count from 0 and labels from 1: row 0 is "Step 1".
    label << "Step " << row + 1;
}

void SequenceStepsWindow::StepsGrid::OnRowSelectionChanged()
{
    NKGrid::Latticor::OnRowSelectionChanged();
    mWindow.StepSelected();
}

void SequenceStepsWindow::StepsGrid::OnContextMenu(int, int row, const TPoint &point)
{
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kInsertStep, ORX::String("&Insert Step"));
    menu.AppendMenu(MF_STRING, kDeleteStep, ORX::String("&Delete Step"));
    // With these flags the call returns the chosen id and sends no WM_COMMAND, so the response
    // table plays no part.
    const int chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point, GetHandle());
    // Outside the rows the menu still opens, but its choice does nothing. The commands act on the
    // row clicked, not on the selected one.
    if (row < 0)
        return;
    if (chosen == static_cast<int>(kInsertStep))
        mWindow.InsertStep(row);
    else if (chosen == static_cast<int>(kDeleteStep))
        mWindow.DeleteStep(row);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(SequenceStepsWindow, TWindow)
    EV_WM_SIZE,
    EV_COMMAND(SequenceStepsWindow::CmMoveUp, CmdMoveUp),
    EV_COMMAND(SequenceStepsWindow::CmMoveDown, CmdMoveDown),
    EV_COMMAND(SequenceStepsWindow::CmAddStep, CmdAddStep),
    EV_COMMAND(SequenceStepsWindow::CmPause, CmdPause),
    EV_COMMAND(SequenceStepsWindow::CmRun, CmdRun),
    EV_COMMAND(SequenceStepsWindow::CmStepForward, CmdStepForward),
    EV_COMMAND(SequenceStepsWindow::CmStepBackward, CmdStepBackward),
    EV_COMMAND(SequenceStepsWindow::CmProperties, CmdProperties),
    EV_WM_SHOWWINDOW,
END_RESPONSE_TABLE;
// clang-format on

SequenceStepsWindow::SequenceStepsWindow(TWindow *parent, IKestraneDocument *show)
    : TWindow(parent), mShow(show), mToolBar(new FixedGadgetWindow(this, TGadgetWindow::Horizontal)),
      mGrid(new StepsGrid(*this))
{
    // An entry without text becomes a plain gadget between two groups of buttons.
    struct Tool
    {
        int id;
        const char *text;
    };
    const Tool tools[] = {
        {CmMoveUp, "Up"},         {CmMoveDown, "Down"}, {0, nullptr},
        {CmAddStep, "Add"},       {0, nullptr},         {CmPause, "Pause"},
        {CmRun, "Run"},           {0, nullptr},         {CmStepForward, "Next"},
        {CmStepBackward, "Back"}, {0, nullptr},         {CmProperties, "Props"},
    };
    for (const Tool &tool : tools)
        if (tool.text)
            mToolBar->Insert(
                *new TextButtonGadget(tool.id, TextButtonGadget::Centre, kStepsToolChars, tool.text));
        else
            mToolBar->Insert(*new TGadget);
    mGrid->AddColumn(SceneDataSource::kNameColumn, ORX::String("Name"), -1, 1, new NKGrid::GridText);
}

SequenceStepsWindow::~SequenceStepsWindow()
{
    // The properties window keeps a plain pointer to the window that asked for it last, which must
    // not outlast this one.
    SequencePropertiesDialog::OwnerGone(this);
    // The data source was built on mSteps, so the grid gives it up while the members still exist.
    mGrid->SetDataSource(nullptr);
}

void SequenceStepsWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // As wide as "Step 9999" and a margin.
    mGrid->SetRowPaneWidth(kStepsLabelChars * GetFontTextMetrics(&mGrid->GetGridFont()).tmAveCharWidth);
    Layout();
    UpdateButtons();
}

void SequenceStepsWindow::SetSequence(ISequence *sequence)
{
    // Another sequence's steps start with none selected: a row chosen among the previous one's names none
    // of these.
    const bool hadSelection = !mGrid->GetSelectedRows().empty();
    // The selection was noted above, before this empties it.
    mGrid->ClearSelection(false);
    mSequence = COMPtr<ISequence>(sequence);
    // Emptied first, so that without a sequence no steps of the previous one remain.
    mSteps = COMPtr<IContainer>();
    if (mSequence)
        mSequence->GetSteps(mSteps.put());
    COMPtr<IUndoHistory> history;
    if (COMPtr<ICustomDocument> document = QueryAs<ICustomDocument>(mShow.get()))
        document->GetUndoHistory(history.put());
    mGrid->SetDataSource(mSteps ? new SceneDataSource(mSteps.get(), history.get()) : nullptr);
    // Told only now, with the new steps in place, so a callback that hears -1 already finds the
    // new sequence here.
    if (hadSelection)
        StepSelected();
    UpdateButtons();
}

int SequenceStepsWindow::StepCount() const
{
    DWORD count = 0;
    if (mSteps)
        mSteps->GetCount(&count);
    return static_cast<int>(count);
}

bool SequenceStepsWindow::IsPaused() const
{
    WORD paused = 0;
    if (mSequence)
        mSequence->IsPaused(&paused);
    return paused != 0;
}

bool SequenceStepsWindow::IsCommandEnabled(int command)
{
    // The row is checked against the count as well as the selection. With 3 steps, Up works on
    // rows 1 and 2, Down on rows 0 and 1.
    const int row = mGrid->GetSelectedRow();
    switch (command)
    {
    case CmMoveUp:
        return mSteps && row > 0 && row < StepCount();
    case CmMoveDown:
        return mSteps && row >= 0 && row < StepCount() - 1;
    case CmAddStep:
    case CmProperties:
        return static_cast<bool>(mSequence);
    case CmPause:
        return mSequence && !IsPaused();
    // Running again and single steps are offered only while the sequence is paused.
    case CmRun:
    case CmStepForward:
    case CmStepBackward:
        return mSequence && IsPaused();
    default:
        return false;
    }
}

void SequenceStepsWindow::UpdateButtons()
{
    // Relies on the command ids running without a break from CmMoveUp to CmProperties; an id
    // without a gadget is skipped.
    for (int command = CmMoveUp; command <= CmProperties; ++command)
        if (TGadget *gadget = mToolBar->GadgetWithId(command))
            gadget->SetEnabled(IsCommandEnabled(command));
}

// The step must be -1 or 1, as the check covers only the neighbouring row.
void SequenceStepsWindow::Move(int by)
{
    const int row = mGrid->GetSelectedRow();
    if (!IsCommandEnabled(by < 0 ? CmMoveUp : CmMoveDown))
        return;
    mSteps->Swap(static_cast<DWORD>(row), static_cast<DWORD>(row + by));
    // The selection follows the moved step: row 2 moved by -1 swaps with row 1, and row 1 is
    // selected.
    mGrid->SelectRow(row + by, false, true);
    UpdateButtons();
}

void SequenceStepsWindow::InsertStep(int row)
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    // The action that adds a step comes from the concrete Sequence class, so another kind of
    // ISequence gets no step.
    auto *sequence = dynamic_cast<Sequence *>(mSequence.get());
    if (!engine || !sequence)
        return;
    COMPtr<IScene> scene = engine->Edits().NewScene();
    COMPtr<ILightSource> look = QueryAs<ILightSource>(scene.get());
    // The new step holds an empty scene of its own as its look. The show carries out the action;
    // it is not executed here.
    if (COMPtr<IAction> add = sequence->CreateAddStepAction(row, kUntitled, 1, 1, 1, look.get()))
        mShow->ExecuteAction(add.get());
    UpdateButtons();
}

void SequenceStepsWindow::DeleteStep(int row)
{
    // The row must not be negative, since the cast would turn it into a huge index; OnContextMenu
    // turns such rows away.
    if (mSteps && row < StepCount())
        mSteps->Delete(static_cast<DWORD>(row));
    UpdateButtons();
}

void SequenceStepsWindow::CmdPause()
{
    if (IsCommandEnabled(CmPause))
        mSequence->Pause();
    // Pausing swaps what is allowed: Pause goes off, while Run, Next and Back come on.
    UpdateButtons();
}

void SequenceStepsWindow::CmdRun()
{
    if (IsCommandEnabled(CmRun))
        mSequence->Unpause();
    UpdateButtons();
}

void SequenceStepsWindow::CmdStepForward()
{
    if (IsCommandEnabled(CmStepForward))
        mSequence->StepForward();
}

void SequenceStepsWindow::CmdStepBackward()
{
    if (IsCommandEnabled(CmStepBackward))
        mSequence->StepBackward();
}

void SequenceStepsWindow::EvShowWindow(bool show, UINT status)
{
    // Also heard when a window around this one hides or shows, as the tab that holds the view is left or
    // chosen again: the sequence's properties window is no window of another tab.
    SequencePropertiesDialog::OwnerShown(this, show);
    TWindow::EvShowWindow(show, status);
}

void SequenceStepsWindow::CmdProperties()
{
    // Passing this window as the parent makes it the owner that OwnerShown and OwnerGone later
    // compare with.
    if (mSequence)
        ShowSequencePropertiesWindow(this, mSequence.get(), mShow.get());
}

void SequenceStepsWindow::StepSelected()
{
    UpdateButtons();
    if (!mOnStepSelected)
        return;
    const std::vector<int> rows = mGrid->GetSelectedRows();
    // Reports the topmost selected row, whatever order the grid lists them in: 4 and 2 give 2,
    // none gives -1.
    mOnStepSelected(rows.empty() ? -1 : *std::min_element(rows.begin(), rows.end()));
}

void SequenceStepsWindow::EvSize(UINT, const TSize &)
{
    Layout();
}

void SequenceStepsWindow::Layout()
{
    // A size message can come before the window is fully created; SetupWindow lays it out again.
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    // The tool bar is as high as its tallest gadget.
    int height = 0;
    for (const auto &gadget : mToolBar->GetGadgets())
    {
        TSize size(0, 0);
        gadget->GetDesiredSize(size);
        height = std::max(height, static_cast<int>(size.cy));
    }
    mToolBar->MoveWindow(0, 0, client.Width(), height, true);
    // The grid takes the rest and never a negative height: a client area of 20 under a bar of 24
    // leaves 0.
    mGrid->MoveWindow(0, height, client.Width(), std::max(0, client.Height() - height), false);
}
