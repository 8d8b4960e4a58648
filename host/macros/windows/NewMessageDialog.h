#pragma once
// "New Macro Step": the tree of the commands offered for macros, under their categories. With a screen
// position the dialog opens there, moved wholly onto the desktop's work area. OK answers the chosen
// command's id, 0 for a category.

#include "host/macros/MessageEditor.h"
#include "platform/owl/TDialog.h"

class TTreeWindow;

namespace NewMessageDialogId {
inline constexpr int Tree = 1002;
} // namespace NewMessageDialogId

class NewMessageDialog : public TDialog
{
public:
    NewMessageDialog(TWindow *parent, const MacroStepNode &tree, const POINT *position,
                     TModule *module = nullptr);

    void CmOk() override;
    // The id chosen with OK; 0 until then, and for a category.
    ZAFId GetChosenId() const { return mChosen; }

protected:
    void SetupWindow() override;

private:
    const MacroStepNode &mTree;
    bool mPlaced;
    POINT mPosition{};
    TTreeWindow *mTreeWindow;
    ZAFId mChosen = 0;
};

// The chooser the message editor runs: the dialog over the parent's window, answering the chosen id.
ZAFId ChooseMacroStep(HWND parent, const MacroStepNode &tree, const POINT *position);
