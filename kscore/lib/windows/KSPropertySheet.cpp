/*
 * Runs a property sheet whose pages edit their target live and turns the visit into one action.
 * Each page's Apply gets its changes from MakeChangeAction and adds them to the sheet's composite.
 * Once the base Execute returns, the sheet passes that composite to Commit for IDOK and undoes it
 * for any other result. A cancelled page applies first, since changes it had not added would
 * escape that undo.
 */
#include "kscore/lib/windows/KSPropertySheet.h"

#include "kscore/lib/windows/OwlUtil.h"

KSPropertySheet::KSPropertySheet(TWindow *parent, const ORX::String &title, IUnknown *target,
                                 CompositeAction *action, int startPage, bool isWizard, DWORD flags,
                                 TModule *module)
    : TPropertySheet(parent, title, startPage, isWizard, flags | PSH_NOCONTEXTHELP, module), mTarget(target),
      mAction(action)
{
}

KSPropertySheet::KSPropertySheet(TWindow *parent, const ORX::String &title, IUnknown *target,
                                 const ORX::String &description, int startPage, bool isWizard, DWORD flags,
                                 TModule *module)
    : KSPropertySheet(parent, title, target, new CompositeAction(description), startPage, isWizard, flags,
                      module)
{
}

KSPropertySheet::~KSPropertySheet() = default;

void KSPropertySheet::SetupWindow()
{
    TPropertySheet::SetupWindow();
    OWLUtil::MoveWindowToCursor(*this);
}

int KSPropertySheet::Execute()
{
    int result = TPropertySheet::Execute();
    // Taking the action out of the member leaves GetCompositeAction null from here on; the local
    // reference holds it through Commit or Undo.
    COMPtr<CompositeAction> action = std::move(mAction);
    if (!action)
        return result;
    if (result == IDOK)
        Commit(action.get());
    else
    {
        SHORT flags = 0;
        action->Undo(&flags);
    }
    return result;
}

void KSPropertySheet::Commit(CompositeAction *action)
{
    COMPtr<IUndoHistory> history;
    if (mTarget)
        mTarget->QueryInterface(IUndoHistory::iid, history.putVoid());
    if (history)
        history->Execute(action);
}

KSPropertyPageBase::KSPropertyPageBase(KSPropertySheet *sheet, const DialogResource &resource,
                                       const ORX::String &title, TModule *module)
    : TPropertyPage(sheet, resource, title, module), mSheet(sheet)
{
}

int KSPropertyPageBase::Apply()
{
    // Held at once, so a change that finds no composite to join is released on return.
    COMPtr<IAction> change(MakeChangeAction());
    if (change && mSheet->GetCompositeAction())
        mSheet->GetCompositeAction()->Add(change.get());
    return TPropertyPage::Apply();
}

bool KSPropertyPageBase::QueryCancel()
{
    Apply();
    return TPropertyPage::QueryCancel();
}
