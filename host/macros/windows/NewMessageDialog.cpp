/*
 * Offers the macro commands as a tree and answers the id of the one selected. SetupWindow copies
 * the node tree into the tree view, storing each node's id as item data; CmOk reads that data back
 * from the selection. The node tree is held by reference and must outlive the dialog's set-up.
 */
#include "host/macros/windows/NewMessageDialog.h"

#include "host/controls/ControlPlacement.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/TTreeWindow.h"
#include "platform/owl/WindowHandles.h"

namespace {
const DialogItem kNewMessageItems[] = {
    {kTreeViewClass, NewMessageDialogId::Tree, "", 0, 0, 160, 150, WS_TABSTOP | WS_BORDER},
    {"button", IDOK, "OK", 50, 154, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 105, 154, 50, 14, WS_TABSTOP},
};
const DialogResource kNewMessageDialog{
    "New Macro Step", 0, 0, 160, 172, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kNewMessageItems};

// Adds the node's children in order, each followed by its own subtree. The node itself is not
// inserted, so the root passed by SetupWindow never shows.
void addChildren(TTreeWindow &tree, HTREEITEM parent, const MacroStepNode &node)
{
    for (const MacroStepNode &child : node.children)
    {
        HTREEITEM item = tree.InsertItem(parent, child.text, static_cast<LPARAM>(child.id));
        if (item && !child.children.empty())
            addChildren(tree, item, child);
    }
}
} // namespace

NewMessageDialog::NewMessageDialog(TWindow *parent, const MacroStepNode &tree, const POINT *position,
                                   TModule *module)
    : TDialog(parent, kNewMessageDialog, module), mTree(tree), mPlaced(position != nullptr),
      mTreeWindow(new TTreeWindow(this, NewMessageDialogId::Tree))
{
    if (position)
        mPosition = *position;
}

void NewMessageDialog::SetupWindow()
{
    TDialog::SetupWindow();
    addChildren(*mTreeWindow, TVI_ROOT, mTree);
    if (mPlaced)
    {
        TRect rect = GetWindowRect();
        // Moves the top left corner to the position but keeps the size, which is known only once
        // the window exists; the fit to the work area comes after.
        rect = TRect(mPosition.x, mPosition.y, mPosition.x + rect.Width(), mPosition.y + rect.Height());
        FitRectToWorkArea(rect);
        MoveWindow(rect);
    }
}

void NewMessageDialog::CmOk()
{
    HTREEITEM selected = mTreeWindow->GetSelection();
    // Without a selection the answer is 0, the same as for a cancelled dialog in ChooseMacroStep.
    mChosen = selected ? static_cast<ZAFId>(mTreeWindow->GetItemData(selected)) : 0;
    TDialog::CmOk();
}

ZAFId ChooseMacroStep(HWND parent, const MacroStepNode &tree, const POINT *position)
{
    NewMessageDialog dialog(GetWindowPtr(parent), tree, position);
    return dialog.Execute() == IDOK ? dialog.GetChosenId() : 0;
}
