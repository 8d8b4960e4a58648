/*
 * Runs a common dialog modally until it is cancelled or its Accept takes the OK.
 */
#include "platform/owl/TCommonDialog.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/TWindow.h"

#include <QWidget>

TCommonDialog::TCommonDialog(TWindow *parent, const ORX::String &title, TModule *module)
    : mParent(parent), mTitle(title), mModule(module ? module : (parent ? parent->GetModule() : nullptr))
{
}

int TCommonDialog::RunOnScreen()
{
    QWidget *owner = mParent ? mParent->GetWidget() : nullptr;
    return RunQtDialog(owner ? owner->window() : nullptr);
}

int TCommonDialog::Execute()
{
    CancelMode();
    for (;;)
    {
        // Looked up again each round, so a responder installed or removed while a refused dialog
        // stays open takes effect.
        ModalResponder *responder = CurrentModalResponder();
        int answer;
        if (responder)
            answer = responder->RunCommonDialog(*this);
        else
            answer = RunOnScreen();
        // Anything but IDOK counts as cancel and skips Accept.
        if (answer != IDOK)
            return IDCANCEL;
        if (Accept())
            return IDOK;
    }
}
