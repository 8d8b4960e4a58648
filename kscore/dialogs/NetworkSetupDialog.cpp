/*
 * Copies a server record's state into three controls and, after an accepted OK, hands their values
 * back in one Configure call. SetupWindow fills the controls, CmOk reads them, and
 * RunNetworkSetupDialog wraps both in one modal run. The record is borrowed, so it has to outlive
 * the dialog. It may be null: the fields then open with the default port and no name, and OK
 * stores nothing.
 */
#include "kscore/dialogs/NetworkSetupDialog.h"

#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/dialogs/StringEdit.h"
#include "kscore/lib/windows/NumericEdit.h"
#include "platform/owl/TButton.h"

namespace {
namespace NetId = NetworkSetupId;

const DialogItem kNetworkItems[] = {
    {"button", NetId::Available, "Make this show available on the network", 7, 7, 200, 10,
     WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Network Port:", 7, 29, 60, 8, SS_LEFT},
    {"edit", NetId::Port, "", 70, 27, 60, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Server Name:", 7, 49, 60, 8, SS_LEFT},
    {"edit", NetId::Name, "", 70, 47, 199, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 164, 103, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 219, 103, 50, 14, WS_TABSTOP},
};
const DialogResource kNetworkDialog{
    "Network Setup", 0, 0, 276, 124, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kNetworkItems};
} // namespace

NetworkSetupDialog::NetworkSetupDialog(TWindow *parent, RemoteServerRecord *record, TModule *module)
    : TDialog(parent, kNetworkDialog, module), mRecord(record),
      mAvailable(new TCheckBox(this, NetId::Available)),
      mPort(new IntEdit(this, NetId::Port, kLowestPort, kHighestPort)),
      mName(new StringEdit(this, NetId::Name))
{
}

void NetworkSetupDialog::SetupWindow()
{
    TDialog::SetupWindow();
    const bool serving = mRecord && mRecord->IsServing();
    CheckDlgButton(NetId::Available, serving ? BST_CHECKED : BST_UNCHECKED);
    mPort->SetValue(mRecord ? mRecord->ConfiguredPort() : RemoteServerRecord::kDefaultPort);
    SetDlgItemText(NetId::Name, mRecord ? mRecord->Name() : ORX::String());
    // This is set once, so unticking the box does not open the field again in the same run. A
    // disabled field still holds the configured port, and CmOk passes that number back.
    mPort->EnableWindow(!serving);
}

void NetworkSetupDialog::CmOk()
{
    TDialog::CmOk();
    // The base OK can refuse the input and leave the dialog open; without this test a refused port
    // would still reach the record.
    if (GetModalResult() != IDOK || !mRecord)
        return;
    const bool enable = IsDlgButtonChecked(NetId::Available) == BST_CHECKED;
    // The range check of the base OK has kept every port outside 1..65535 out.
    const auto port = static_cast<std::uint16_t>(mPort->GetValue());
    mRecord->Configure(enable, port, GetDlgItemText(NetId::Name));
}

int RunNetworkSetupDialog(TWindow *parent, RemoteServerRecord *record, TModule *module)
{
    NetworkSetupDialog dialog(parent, record, module);
    return dialog.Execute();
}
