#pragma once
// The core's property sheets: the pages change their target live, and the whole visit is one undoable
// step. Each page describes its changes as one action when it is applied; the sheet gathers them in a
// composite action, which OK hands to the target's undo history (one Undo reverts the visit) and Cancel
// undoes and drops.

#include "platform/com/COMPtr.h"
#include "platform/owl/TPropertySheet.h"
#include "zaf/client/CompositeAction.h"

class KSPropertySheet : public TPropertySheet
{
public:
    // With a composite action of the caller's (null: none, and the sheet gathers nothing).
    KSPropertySheet(TWindow *parent, const ORX::String &title, IUnknown *target, CompositeAction *action,
                    int startPage = 0, bool isWizard = false, DWORD flags = 0, TModule *module = nullptr);
    // With a new composite action of that name.
    KSPropertySheet(TWindow *parent, const ORX::String &title, IUnknown *target,
                    const ORX::String &description, int startPage = 0, bool isWizard = false, DWORD flags = 0,
                    TModule *module = nullptr);
    ~KSPropertySheet() override;

    // Runs the sheet; with a composite action, OK commits it and anything else undoes and drops it.
    int Execute() override;
    // Hands the action to the target's undo history, which does it once more and records it. Without a
    // target or an undo history the action is dropped: the changes stay, with nothing to undo them.
    virtual void Commit(CompositeAction *action);

    CompositeAction *GetCompositeAction() const { return mAction.get(); }
    IUnknown *GetTarget() const { return mTarget.get(); }

protected:
    // Puts the sheet at the mouse cursor, on the screen.
    void SetupWindow() override;

private:
    COMPtr<IUnknown> mTarget;
    COMPtr<CompositeAction> mAction;
};

class KSPropertyPageBase : public TPropertyPage
{
public:
    KSPropertyPageBase(KSPropertySheet *sheet, const DialogResource &resource, const ORX::String &title = {},
                       TModule *module = nullptr);

    // Adds the page's change action, already done, to the sheet's composite.
    int Apply() override;
    // Gathers the changes so far first, so that cancelling can undo them.
    bool QueryCancel() override;
    // A new action that describes the page's changes (made with no reference), or null when it made none.
    virtual IAction *MakeChangeAction() = 0;

private:
    KSPropertySheet *mSheet;
};
