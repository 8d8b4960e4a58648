/*
 * Collects a message box's text, icon and Cancel option into the caller's record, which only CmOk
 * writes. The pictures carry SS_NOTIFY so that they report clicks, and a picture and its radio
 * button share one handler, which ends in choose. The choice is held by the radio buttons alone:
 * CmOk reads it back from them, so no member has to be kept in step.
 */
#include "host/macros/windows/MacroMessageDlg.h"

namespace {
using namespace MacroMessageDlgId;

// The icons are the system's own message icons, named by their stock ids.
// clang-format off
const DialogItem kMessageItems[] = {
    {"static", -1, "&Message:", 7, 7, 60, 8, SS_LEFT},
    {"edit", Text, "", 7, 17, 190, 50, WS_TABSTOP | WS_BORDER | ES_MULTILINE},
    {"button", -1, "&Icon", 7, 71, 190, 36, BS_GROUPBOX},
    {"static", WarningIcon, "#32515", 15, 82, 20, 20, SS_ICON | SS_NOTIFY},
    {"button", WarningRadio, "", 38, 88, 12, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"static", InformationIcon, "#32516", 75, 82, 20, 20, SS_ICON | SS_NOTIFY},
    {"button", InformationRadio, "", 98, 88, 12, 10, BS_AUTORADIOBUTTON},
    {"static", StopIcon, "#32513", 135, 82, 20, 20, SS_ICON | SS_NOTIFY},
    {"button", StopRadio, "", 158, 88, 12, 10, BS_AUTORADIOBUTTON},
    {"button", ShowCancel, "&Show Cancel", 7, 113, 80, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", IDOK, "OK", 92, 130, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 147, 130, 50, 14, WS_TABSTOP},
};
// clang-format on
const DialogResource kMessageDialog{
    "Macro Message", 0, 0, 204, 151, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kMessageItems};

// The radio buttons choose goes through; one left out would stay checked beside another.
const int kRadios[] = {WarningRadio, InformationRadio, StopRadio};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(MacroMessageDlg, TDialog)
    EV_STN_CLICKED(MacroMessageDlgId::WarningIcon, WarningClicked),
    EV_STN_CLICKED(MacroMessageDlgId::InformationIcon, InformationClicked),
    EV_STN_CLICKED(MacroMessageDlgId::StopIcon, StopClicked),
    EV_BN_CLICKED(MacroMessageDlgId::WarningRadio, WarningClicked),
    EV_BN_CLICKED(MacroMessageDlgId::InformationRadio, InformationClicked),
    EV_BN_CLICKED(MacroMessageDlgId::StopRadio, StopClicked),
END_RESPONSE_TABLE;
// clang-format on

MacroMessageDlg::MacroMessageDlg(TWindow *parent, MacroMessageBoxData *data, TModule *module)
    : TDialog(parent, kMessageDialog, module), mData(data)
{
}

void MacroMessageDlg::SetupWindow()
{
    TDialog::SetupWindow();
    // The template checks no radio button, so the opening choice is made here.
    choose(WarningRadio);
}

// Sets all the buttons, not just the chosen one: a click on a picture changes no radio button by
// itself, so the old choice has to be cleared here. CheckDlgButton sends no BN_CLICKED, so the
// handlers are not entered again.
void MacroMessageDlg::choose(int radio)
{
    for (int id : kRadios)
        CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
}

void MacroMessageDlg::CmOk()
{
    mData->text = GetDlgItemText(Text);
    mData->showCancel = IsDlgButtonChecked(ShowCancel) == BST_CHECKED ? 1 : 0;
    // Warning is the remaining case, so the record gets a valid icon even if no button is checked.
    if (IsDlgButtonChecked(InformationRadio) == BST_CHECKED)
        mData->icon = MacroMessageIcon::Information;
    else if (IsDlgButtonChecked(StopRadio) == BST_CHECKED)
        mData->icon = MacroMessageIcon::Stop;
    else
        mData->icon = MacroMessageIcon::Exclamation;
    TDialog::CmOk();
}
