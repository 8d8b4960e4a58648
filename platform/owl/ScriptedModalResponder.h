#pragma once
// A modal responder that plays a script: each message box takes the next scripted answer, each modal
// dialog the next scripted step, which works the dialog (sets texts, clicks buttons) as a user would, each
// pop-up menu the next scripted choice. Everything asked is recorded. What the script did not foresee (no
// step left, a dialog where a box was expected, an answer that is not one of the box's buttons, a choice
// the menu does not offer) is answered as closing the box, cancelling the dialog or dismissing the menu
// would be, and listed in Surprises. Common dialogs (file, print, page setup) take the next common-dialog
// step in the same way.

#include "platform/DataObject.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TPopupMenu.h"

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

class ScriptedModalResponder : public ModalResponder
{
public:
    using DialogStep = std::function<void(TDialog &dialog)>;
    // Works a common dialog and answers IDOK or IDCANCEL, as its OK or Cancel button would.
    using CommonDialogStep = std::function<int(TCommonDialog &dialog)>;
    // Works the window of a modal loop (a print preview); it ends the loop as its user would.
    using WindowStep = std::function<void(TWindow &window)>;

    void AnswerMessageBox(int answer) { mSteps.emplace_back(answer); }
    void WorkDialog(DialogStep step) { mSteps.emplace_back(std::move(step)); }
    // The command id to choose from the next pop-up menu; 0 dismisses it.
    void ChooseMenuItem(UINT id) { mSteps.emplace_back(MenuChoice{id}); }
    void WorkCommonDialog(CommonDialogStep step) { mSteps.emplace_back(std::move(step)); }
    void WorkModalWindow(WindowStep step) { mSteps.emplace_back(std::move(step)); }
    // The effect with which the next drag is dropped.
    void AnswerDragDrop(DWORD effect) { mSteps.emplace_back(DragAnswer{effect}); }

    int AnswerMessageBox(const MessageBoxRequest &request) override;
    // Runs the step on the dialog; when the step did not end it, the dialog is cancelled (its Cancel
    // command, and if that keeps it open, ended with IDCANCEL).
    int RunDialog(TDialog &dialog) override;
    UINT ChoosePopupMenuItem(const PopupMenuRequest &request) override;
    int RunCommonDialog(TCommonDialog &dialog) override;
    // Runs the step on the window; a loop the step left running is ended with IDCANCEL.
    int RunModalWindow(TWindow &window) override;
    // Records the data object and answers the scripted effect.
    DWORD RunDragDrop(IDataObject *data, DWORD okEffects) override;

    const std::vector<MessageBoxRequest> &MessageBoxes() const { return mMessageBoxes; }
    // The captions of the dialogs run, in order; common dialogs too.
    const std::vector<ORX::String> &Dialogs() const { return mDialogs; }
    // The entries of the pop-up menus shown, in order.
    const std::vector<TPopupMenu> &PopupMenus() const { return mPopupMenus; }
    const std::vector<std::string> &Surprises() const { return mSurprises; }
    // The data objects of the drags taken, in order.
    const std::vector<COMPtr<IDataObject>> &DraggedData() const { return mDragged; }
    bool Finished() const { return mSteps.empty(); }

private:
    struct MenuChoice
    {
        UINT id;
    };
    struct DragAnswer
    {
        DWORD effect;
    };

    std::deque<std::variant<int, DialogStep, MenuChoice, CommonDialogStep, WindowStep, DragAnswer>> mSteps;
    std::vector<TPopupMenu> mPopupMenus;
    std::vector<MessageBoxRequest> mMessageBoxes;
    std::vector<ORX::String> mDialogs;
    std::vector<std::string> mSurprises;
    std::vector<COMPtr<IDataObject>> mDragged;
};
