/*
 * Plays one queue of scripted steps against the modal requests of the program. Each request is
 * recorded first, then compared with the step at the front of the queue by the step's type. A
 * matching step is removed and used; a step of another type stays at the front, so the script
 * waits there until a request of its kind comes, and Finished stays false meanwhile. Requests
 * without a usable step are noted as surprises and get a cancelling answer, so no call here waits
 * for a user.
 */
#include "platform/owl/ScriptedModalResponder.h"

#include "platform/owl/DragDrop.h"
#include "platform/owl/TCommonDialog.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TWindow.h"

#include <algorithm>

int ScriptedModalResponder::AnswerMessageBox(const MessageBoxRequest &request)
{
    mMessageBoxes.push_back(request);
    int closeAnswer = MessageBoxCloseAnswer(request.flags);
    if (mSteps.empty() || !std::holds_alternative<int>(mSteps.front()))
    {
        mSurprises.push_back("unscripted message box: " + request.text.narrow());
        return closeAnswer;
    }
    int answer = std::get<int>(mSteps.front());
    // The answer is used up even when the check below rejects it, so a wrong button does not block
    // the steps behind it.
    mSteps.pop_front();
    std::vector<int> buttons = MessageBoxButtons(request.flags);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
    {
        mSurprises.push_back("answer " + std::to_string(answer) +
                             " is no button of: " + request.text.narrow());
        return closeAnswer;
    }
    return answer;
}

int ScriptedModalResponder::RunDialog(TDialog &dialog)
{
    mDialogs.push_back(dialog.GetCaption());
    if (mSteps.empty() || !std::holds_alternative<DialogStep>(mSteps.front()))
        mSurprises.push_back("unscripted dialog: " + dialog.GetCaption().narrow());
    else
    {
        // The step is moved out and removed before it runs, because working the dialog may open a
        // message box or another dialog, which must find the following step at the front.
        DialogStep step = std::move(std::get<DialogStep>(mSteps.front()));
        mSteps.pop_front();
        step(dialog);
    }
    // Cancelling by command lets the dialog's own handler run, as a click on Cancel would. It
    // needs a created dialog; one not created, or one whose handler refuses to close, is ended
    // directly below.
    if (!dialog.IsModalEnded() && dialog.IsCreated())
        dialog.HandleMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!dialog.IsModalEnded())
        dialog.EndDialog(IDCANCEL);
    return dialog.GetModalResult();
}

UINT ScriptedModalResponder::ChoosePopupMenuItem(const PopupMenuRequest &request)
{
    mPopupMenus.push_back(*request.menu);
    if (mSteps.empty() || !std::holds_alternative<MenuChoice>(mSteps.front()))
    {
        mSurprises.push_back("unscripted pop-up menu");
        return 0;
    }
    UINT id = std::get<MenuChoice>(mSteps.front()).id;
    mSteps.pop_front();
    // Zero means dismissal and needs no matching entry; another id must belong to an enabled
    // command of the menu.
    if (id != 0 && !request.menu->HasEnabledCommand(id))
    {
        mSurprises.push_back("the pop-up menu offers no command " + std::to_string(id));
        return 0;
    }
    return id;
}

int ScriptedModalResponder::RunCommonDialog(TCommonDialog &dialog)
{
    mDialogs.push_back(dialog.GetTitle());
    if (mSteps.empty() || !std::holds_alternative<CommonDialogStep>(mSteps.front()))
    {
        mSurprises.push_back("unscripted common dialog: " + dialog.GetTitle().narrow());
        return IDCANCEL;
    }
    CommonDialogStep step = std::move(std::get<CommonDialogStep>(mSteps.front()));
    mSteps.pop_front();
    int answer = step(dialog);
    if (answer != IDOK && answer != IDCANCEL)
    {
        mSurprises.push_back("answer " + std::to_string(answer) + " ends no common dialog");
        return IDCANCEL;
    }
    return answer;
}

int ScriptedModalResponder::RunModalWindow(TWindow &window)
{
    if (mSteps.empty() || !std::holds_alternative<WindowStep>(mSteps.front()))
        mSurprises.push_back("unscripted modal window: " + window.GetCaption().narrow());
    else
    {
        WindowStep step = std::move(std::get<WindowStep>(mSteps.front()));
        mSteps.pop_front();
        step(window);
    }
    EndModalLoop(window, IDCANCEL);
    return IDCANCEL;
}

DWORD ScriptedModalResponder::RunDragDrop(IDataObject *data, DWORD okEffects)
{
    mDragged.emplace_back(data);
    if (mSteps.empty() || !std::holds_alternative<DragAnswer>(mSteps.front()))
    {
        mSurprises.push_back("unscripted drag");
        return DROPEFFECT_NONE;
    }
    DWORD effect = std::get<DragAnswer>(mSteps.front()).effect;
    mSteps.pop_front();
    // A surprise is noted only when no scripted bit is allowed; the mask then yields
    // DROPEFFECT_NONE. A move (2) where only copy (1) is allowed gives 2 & 1 = 0, while 3 gives 1
    // without a surprise.
    if (!(effect & okEffects) && effect != DROPEFFECT_NONE)
        mSurprises.push_back("drop effect " + std::to_string(effect) + " not allowed");
    return effect & okEffects;
}
