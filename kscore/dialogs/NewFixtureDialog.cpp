/*
 * Turns three radio buttons and a compartment count into two numbers, from which
 * RunNewFixtureDialog builds a FixtureClass. The dialog writes its answers through references to
 * the caller's variables, so those have to outlive it; here they are locals declared before it.
 */
#include "kscore/dialogs/NewFixtureDialog.h"

#include "kscore/model/FixtureClass.h"

#include <algorithm>
#include <string>

namespace NewId = NewFixtureId;

namespace {

const DialogItem kNewTypeItems[] = {
    {"button", NewId::Plain, "&Plain Old Light", 14, 10, 100, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", NewId::Multi, "&Multi-compartment Light", 14, 26, 100, 10, BS_AUTORADIOBUTTON},
    {"static", -1, "Compartments", 28, 42, 50, 8, SS_LEFT},
    {"edit", NewId::Compartments, "1", 80, 40, 24, 12, WS_TABSTOP | WS_BORDER},
    {kUpDownClass, NewId::Spin, "", 104, 40, 10, 12, UDS_SETBUDDYINT | UDS_ARROWKEYS},
    {"button", NewId::Intelligent, "&Intelligent Light", 14, 60, 100, 10, BS_AUTORADIOBUTTON},
    {"button", IDOK, "OK", 130, 8, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 130, 26, 50, 14, WS_TABSTOP},
};
const DialogResource kNewTypeDialog{
    "New Fixture Type", 0, 0, 188, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kNewTypeItems};
} // namespace

NewFixtureDialog::NewFixtureDialog(TWindow *parent, DWORD &compartments, DWORD &intelligent, TModule *module)
    : TDialog(parent, kNewTypeDialog, module), mCompartments(compartments), mIntelligent(intelligent),
      mPlain(new TRadioButton(this, NewId::Plain)), mMulti(new TRadioButton(this, NewId::Multi)),
      mIntelligentLight(new TRadioButton(this, NewId::Intelligent)), mSpin(new TUpDown(this, NewId::Spin))
{
}

void NewFixtureDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mSpin->SetBuddy(GetDlgItem(NewId::Compartments));
    mSpin->SetRange(1, kMaxCompartments);
    mSpin->SetPos(1);
    SetDlgItemInt(NewId::Compartments, 1);
    mPlain->Check();
}

void NewFixtureDialog::CmOk()
{
    // What the field shows, typed or stepped, held to the spin's range.
    const int typed =
        std::clamp(static_cast<int>(GetDlgItemInt(NewId::Compartments, nullptr, false)), 1, kMaxCompartments);
    // Only this choice uses the count: a typed 25 gives 10 compartments, and an empty field reads
    // as 0 and gives 1. The other two choices give one compartment whatever the field shows, so
    // the intelligent flag never goes with several.
    if (mMulti->GetCheck() == BST_CHECKED)
    {
        mCompartments = static_cast<DWORD>(typed);
        mIntelligent = 0;
    }
    else
    {
        mCompartments = 1;
        mIntelligent = mIntelligentLight->GetCheck() == BST_CHECKED ? 1 : 0;
    }
    // The answers are written before the base OK. Both branches set both values, so a later OK
    // leaves nothing over from an earlier one.
    TDialog::CmOk();
}

int RunNewFixtureDialog(TWindow *parent, TModule *module, COMPtr<IFixtureClass> &type)
{
    DWORD compartments = 1;
    DWORD intelligent = 0;
    NewFixtureDialog dialog(parent, compartments, intelligent, module);
    if (dialog.Execute() != IDOK)
        return IDCANCEL;
    // FixtureClass takes the flag first and the count second, the reverse of the dialog's
    // constructor. Both are DWORD, so a swap would compile without complaint.
    type = COMPtr<IFixtureClass>(new FixtureClass(intelligent, compartments));
    return IDOK;
}
