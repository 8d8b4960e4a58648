/*
 * Ties a check box to an adjuster in both directions. ShowValue copies the adjuster's value to the
 * box; a click notification reaches ParentMessage, and Toggled turns the new check state into an
 * action.
 */
#include "kscore/lib/windows/AdjusterCheckBox.h"

AdjusterCheckBox::AdjusterCheckBox(TWindow *parent, int id, const ORX::String &title, int x, int y, int w,
                                   int h, TModule *)
    : TCheckBox(parent, id, title, x, y, w, h), AdjusterControl(true)
{
}

AdjusterCheckBox::AdjusterCheckBox(TWindow *parent, int resourceId, Adjuster *adjuster)
    : TCheckBox(parent, resourceId), AdjusterControl(true)
{
    SetAdjuster(adjuster);
}

void AdjusterCheckBox::SetupWindow()
{
    TCheckBox::SetupWindow();
    EnableWindow(GetAdjuster() != nullptr);
    ShowValue();
    HookParent();
}

void AdjusterCheckBox::SetAdjuster(Adjuster *adjuster)
{
    AdjusterControl::SetAdjuster(adjuster);
    // Before creation there is no window to enable; SetupWindow then sets the state from the
    // adjuster bound by that time.
    if (IsCreated())
        EnableWindow(GetAdjuster() != nullptr);
}

void AdjusterCheckBox::ShowValue()
{
    if (IsCreated())
        SetCheck(GetAdjuster() && GetAdjuster()->GetDouble() != 0.0 ? BST_CHECKED : BST_UNCHECKED);
}

void AdjusterCheckBox::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click and the space bar both toggle the box and report it so.
    if (IsOwnNotification(message, wParam, lParam, BN_CLICKED))
        Toggled();
}

void AdjusterCheckBox::Toggled()
{
    Adjuster *adjuster = GetAdjuster();
    if (!adjuster)
        return;
    const double value = GetCheck() == BST_CHECKED ? 1.0 : 0.0;
    // With no action to execute, the box is set back from the adjuster, which undoes the user's
    // tick.
    if (IAction *action = adjuster->MakeSetDoubleAction(value, 1))
        ExecuteAction(action);
    else
        ShowValue();
}
