/*
 * Turns an editor's keys and loss of focus into calls on the pane and tells the editor whether it
 * still exists afterwards. Editors reach it through the GridItemControl methods below, which
 * answer NotTaken, or do nothing, while no alias is set.
 */
#include "latticor/ControlAlias.h"

#include "latticor/GridItemControl.h"
#include "latticor/GridPane.h"
#include "platform/owl/TButton.h"
#include "platform/owl/VirtualKeys.h"

namespace NKGrid {

AliasKey ControlAlias::KeyDown(UINT key, bool shift)
{
    bool moved = true;
    switch (key)
    {
    case VK_ESCAPE:
        mPane.AbortCellEdit();
        return AliasKey::EditorGone;
    case VK_TAB:
        moved = shift ? mPane.EditPrevCol() : mPane.EditNextCol();
        break;
    case VK_RETURN:
        moved = mPane.EditNextRow(true);
        break;
    case VK_UP:
        moved = mPane.EditPrevRow();
        break;
    case VK_DOWN:
        moved = mPane.EditNextRow(false);
        break;
    default:
        return AliasKey::NotTaken;
    }
    // The pane's true means that the edit ended and took the editor with it.
    return moved ? AliasKey::EditorGone : AliasKey::EditorKept;
}

bool ControlAlias::SwallowsChar(UINT character)
{
    return character == '\t';
}

void ControlAlias::FocusLost(HWND next)
{
    // A null next must end the edit even when the cell has no button, so both are tested before
    // the handles are compared.
    if (next && mPane.GetCellButton() && next == mPane.GetCellButton()->GetHandle())
        return;
    mPane.LeaveEdit();
}

AliasKey GridItemControl::AliasKeyDown(UINT key)
{
    return mPaneAlias ? mPaneAlias->KeyDown(key, GetKeyState(VK_SHIFT) < 0) : AliasKey::NotTaken;
}

void GridItemControl::AliasFocusLost(HWND next)
{
    if (mPaneAlias)
        mPaneAlias->FocusLost(next);
}

} // namespace NKGrid
