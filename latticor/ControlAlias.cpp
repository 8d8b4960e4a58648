#include "latticor/ControlAlias.h"

#include "latticor/GridItemControl.h"
#include "latticor/GridPane.h"
#include "platform/owl/TButton.h"
#include "platform/owl/VirtualKeys.h"

namespace NKGrid {

bool ControlAlias::KeyDown(UINT key, bool shift)
{
    switch (key)
    {
    case VK_ESCAPE:
        mPane.AbortCellEdit();
        return true;
    case VK_TAB:
        if (shift)
            mPane.EditPrevCol();
        else
            mPane.EditNextCol();
        return true;
    case VK_RETURN:
        mPane.EditNextRow(true);
        return true;
    case VK_UP:
        mPane.EditPrevRow();
        return true;
    case VK_DOWN:
        mPane.EditNextRow(false);
        return true;
    default:
        return false;
    }
}

bool ControlAlias::SwallowsChar(UINT character)
{
    return character == '\t';
}

void ControlAlias::FocusLost(HWND next)
{
    if (next && mPane.GetCellButton() && next == mPane.GetCellButton()->GetHandle())
        return;
    mPane.AcceptChanges();
}

bool GridItemControl::AliasKeyDown(UINT key)
{
    return mPaneAlias && mPaneAlias->KeyDown(key, GetKeyState(VK_SHIFT) < 0);
}

void GridItemControl::AliasFocusLost(HWND next)
{
    if (mPaneAlias)
        mPaneAlias->FocusLost(next);
}

} // namespace NKGrid
