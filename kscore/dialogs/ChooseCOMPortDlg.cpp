/*
 * Fills a list with numbered ports and turns the selected position back into a port number,
 * written through the caller's reference on OK.
 */
#include "kscore/dialogs/ChooseCOMPortDlg.h"

#include <string>

namespace {
const DialogItem kItems[] = {
    {"static", -1, "Com Port:", 7, 9, 40, 8, SS_LEFT},
    {"combobox", ComPortDialogId::Port, "", 50, 7, 80, 120, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"button", IDOK, "OK", 20, 30, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 80, 30, 50, 14, WS_TABSTOP},
};
const DialogResource kDialog{
    "Choose COM port", 0, 0, 140, 52, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kItems};
} // namespace

ChooseCOMPortDlg::ChooseCOMPortDlg(TWindow *parent, int &port)
    : TDialog(parent, kDialog), mPort(port), mPorts(new TComboBox(this, ComPortDialogId::Port))
{
}

void ChooseCOMPortDlg::SetupWindow()
{
    TDialog::SetupWindow();
    // The list is not sorted, so entries stay in the order added and position plus 1 is the port.
    for (int port = 1; port <= kPorts; ++port)
        mPorts->AddString(ORX::String("Com " + std::to_string(port)));
    // Port 5 selects position 4; -1 selects nothing.
    mPorts->SetSelIndex(mPort >= 1 && mPort <= kPorts ? mPort - 1 : -1);
}

void ChooseCOMPortDlg::CmOk()
{
    // Position 2, "Com 3", stores 3; no selection is -1 and so stores 0.
    mPort = mPorts->GetSelIndex() + 1;
    TDialog::CmOk();
}

int ChooseCOMPort(TWindow *parent, int &port)
{
    ChooseCOMPortDlg dialog(parent, port);
    return dialog.Execute();
}
