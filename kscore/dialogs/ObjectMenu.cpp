/*
 * Shows a popup of two commands for one object and turns the choice into an action that the undo
 * history executes. Track shows the menu and forwards the id, while Run does the work and needs no
 * menu. The object itself makes the rename action and the container makes the removal, so a null
 * container rules out only deletion.
 */
#include "kscore/dialogs/ObjectMenu.h"

#include "kscore/dialogs/TextStringDialog.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/INameableObject.h"

namespace {
// The longest name the prompt takes.
constexpr int kObjectNameWidth = 30;
} // namespace

ObjectMenu::ObjectMenu(IUnknown *object, IContainer *container, IUndoHistory *history, TModule *module)
    : mObject(object), mContainer(container), mHistory(history), mModule(module)
{
}

UINT ObjectMenu::Track(TWindow *parent, const TPoint &screen)
{
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kRename, "&Rename");
    menu.AppendMenu(MF_STRING, kDelete, "&Delete");
    // TPM_RETURNCMD makes the call answer the chosen id and TPM_NONOTIFY keeps it from being sent
    // to the parent as well, so the command runs from here alone.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(
        TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen, parent ? parent->GetHandle() : nullptr));
    // Nothing chosen, also when the parent was closed from elsewhere while the menu was open.
    if (chosen != 0)
        Run(parent, chosen);
    // The id is returned whatever Run answered; it does not tell the caller that anything changed.
    return chosen;
}

bool ObjectMenu::Run(TWindow *parent, UINT command)
{
    if (!mObject || !mHistory)
        return false;
    COMPtr<IAction> action;
    if (command == kRename)
    {
        const COMPtr<INameableObject> nameable = QueryAs<INameableObject>(mObject.get());
        if (!nameable)
            return false;
        ORX::String name;
        if (const IAutoORXString *current = nameable->GetName())
            name = *current;
        if (RunTextStringDialog(parent, ORX::String("New Name"), ORX::String("Name:"), name, kObjectNameWidth,
                                mModule) != IDOK)
            return false;
        action = COMPtr<IAction>(nameable->MakeRenameAction(&name));
    }
    else if (command == kDelete)
    {
        // The removal takes a place, not an object, so the place is looked up now.
        LONG position = -1;
        if (!mContainer || FAILED(mContainer->IndexOf(mObject.get(), &position)) || position < 0)
            return false;
        ORX::String name(kDeleteName);
        action = COMPtr<IAction>(mContainer->CreateRemoveAction(&name, static_cast<DWORD>(position)));
    }
    if (!action)
        return false;
    return SUCCEEDED(mHistory->Execute(action.get()));
}
