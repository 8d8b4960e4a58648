/*
 * Edits the DMX input settings in two places. DMXInSetupDialog is a modal box for the engine's
 * on/off flag, read when the window is set up and written back on OK. DMXInSetupPage works on
 * mRouting, a copy of the pass's routing record taken in the constructor: SetupWindow puts it into
 * the controls, and Apply checks the number fields, copies the controls back and hands the record
 * to the pass. Channel starts count from 1 on screen and from 0 in the record.
 */
#include "kscore/dialogs/DMXInSetup.h"

#include "kscore/engine/EnginePass.h"
#include "kscore/engine/IKSLightEngine.h"
#include "kscore/lib/windows/NumericEdit.h"

namespace {
const DialogItem kDMXInDialogItems[] = {
    {"button", DMXInDialogId::Enable, "DMX In Enable", 14, 14, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", IDOK, "OK", 74, 68, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 129, 68, 50, 14, WS_TABSTOP},
};
const DialogResource kDMXInDialog{
    "DMX In Setup", 0, 0, 186, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kDMXInDialogItems};

const DialogItem kDMXInPageItems[] = {
    {"button", DMXInDialogId::InputEnabled, "DMX In Enabled", 7, 7, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", -1, "Manual Faders", 7, 22, 259, 32, BS_GROUPBOX},
    {"button", DMXInDialogId::FadersEnabled, "Enable Manual Faders", 14, 35, 100, 10,
     WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Start:", 140, 36, 30, 8, SS_LEFT},
    {"edit", DMXInDialogId::FadersStart, "", 172, 34, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", -1, "Submasters", 7, 60, 259, 48, BS_GROUPBOX},
    {"button", DMXInDialogId::SubmastersEnabled, "Enable Submasters", 14, 73, 100, 10,
     WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Start:", 140, 74, 30, 8, SS_LEFT},
    {"edit", DMXInDialogId::SubmastersStart, "", 172, 72, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Number:", 140, 90, 30, 8, SS_LEFT},
    {"edit", DMXInDialogId::SubmasterCount, "", 172, 88, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", -1, "Channel Controls", 7, 114, 259, 48, BS_GROUPBOX},
    {"button", DMXInDialogId::ControlsEnabled, "Enable Channel Controls", 14, 127, 110, 10,
     WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Start:", 140, 128, 30, 8, SS_LEFT},
    {"edit", DMXInDialogId::ControlsStart, "", 172, 126, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Number:", 140, 144, 30, 8, SS_LEFT},
    {"edit", DMXInDialogId::ControlCount, "", 172, 142, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
// A WS_CHILD template with no OK or Cancel of its own: the property sheet around it has the
// buttons, and the page's values are taken over in Apply.
const DialogResource kDMXInPage{"DMX In", 0, 0, 273, 169, WS_CHILD, 8, kDMXInPageItems};

// The last channel of the input universe, counting from 1; the manual faders take a pair, so their start
// ends one before.
constexpr long kLastChannel = DMXInputRouting::kInputChannels;
} // namespace

// engine must not be null, since SetupWindow and CmOk call it unchecked, and it must live as long
// as the dialog.
DMXInSetupDialog::DMXInSetupDialog(TWindow *parent, IKSLightEngine *engine, TModule *module)
    : TDialog(parent, kDMXInDialog, module), mEngine(engine),
      mEnable(new TwoStateCheckBox(this, DMXInDialogId::Enable))
{
}

void DMXInSetupDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mEnable->SetCheck(mEngine->IsDMXInEnabled() != 0);
}

void DMXInSetupDialog::CmOk()
{
    TDialog::CmOk();
    // Cancel, or a close that did not end with IDOK, leaves the engine's flag as it was.
    if (GetModalResult() == IDOK)
        mEngine->SetDMXInEnabled(mEnable->GetCheck() == BST_CHECKED);
}

// pass is held by reference and must outlive the page. The limits are in screen counting, and the
// two count fields also begin at 1: a group is switched off by its check box, not by a count of 0.
DMXInSetupPage::DMXInSetupPage(TPropertySheet *sheet, EnginePass &pass, TModule *module)
    : TPropertyPage(sheet, kDMXInPage, "DMX In", module), mPass(pass), mRouting(pass.GetDMXInSettings()),
      mInputEnabled(new TwoStateCheckBox(this, DMXInDialogId::InputEnabled)),
      mFadersEnabled(new TwoStateCheckBox(this, DMXInDialogId::FadersEnabled)),
      mSubmastersEnabled(new TwoStateCheckBox(this, DMXInDialogId::SubmastersEnabled)),
      mControlsEnabled(new TwoStateCheckBox(this, DMXInDialogId::ControlsEnabled)),
      mFadersStart(new IntEdit(this, DMXInDialogId::FadersStart, 1, kLastChannel - 1)),
      mSubmastersStart(new IntEdit(this, DMXInDialogId::SubmastersStart, 1, kLastChannel)),
      mSubmasterCount(new IntEdit(this, DMXInDialogId::SubmasterCount, 1, kLastChannel)),
      mControlsStart(new IntEdit(this, DMXInDialogId::ControlsStart, 1, kLastChannel)),
      mControlCount(new IntEdit(this, DMXInDialogId::ControlCount, 1, kLastChannel))
{
}

void DMXInSetupPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    mInputEnabled->SetCheck(mRouting.dmxInEnabled);
    mFadersEnabled->SetCheck(mRouting.pairEnabled);
    mSubmastersEnabled->SetCheck(mRouting.runEnabled);
    mControlsEnabled->SetCheck(mRouting.copyEnabled);
    // A stored start of 0 shows as 1. Apply takes the 1 off again, so the two must change
    // together; the counts pass through unshifted.
    mFadersStart->SetValue(static_cast<int>(mRouting.pairStart + 1));
    mSubmastersStart->SetValue(static_cast<int>(mRouting.runStart + 1));
    mSubmasterCount->SetValue(static_cast<int>(mRouting.runCount));
    mControlsStart->SetValue(static_cast<int>(mRouting.copyStart + 1));
    mControlCount->SetValue(static_cast<int>(mRouting.copyCount));
}

int DMXInSetupPage::Apply()
{
    // A page that was never opened has no controls to read, so the pass keeps its settings and
    // just the base class's Apply runs.
    if (IsCreated())
    {
        // All five numbers are checked before mRouting is changed, so an invalid one leaves both
        // the record and the pass as they were. Fields of a switched-off group are checked too.
        // PSNRET_INVALID keeps the sheet open on this page.
        for (IntEdit *edit : {mFadersStart, mSubmastersStart, mSubmasterCount, mControlsStart, mControlCount})
            if (!edit->IsValid(true))
                return PSNRET_INVALID;
        mRouting.dmxInEnabled = mInputEnabled->IsChecked();
        mRouting.pairEnabled = mFadersEnabled->IsChecked();
        mRouting.runEnabled = mSubmastersEnabled->IsChecked();
        mRouting.copyEnabled = mControlsEnabled->IsChecked();
        // The fields' lower limit of 1 keeps the subtraction from going below 0, which would wrap
        // to a huge DWORD: 1 is stored as 0 and 25 as 24.
        mRouting.pairStart = static_cast<DWORD>(mFadersStart->GetValue() - 1);
        mRouting.runStart = static_cast<DWORD>(mSubmastersStart->GetValue() - 1);
        mRouting.runCount = static_cast<DWORD>(mSubmasterCount->GetValue());
        mRouting.copyStart = static_cast<DWORD>(mControlsStart->GetValue() - 1);
        mRouting.copyCount = static_cast<DWORD>(mControlCount->GetValue());
        // Under the refresh lock, the record as a whole.
        mPass.SetDMXInSettings(mRouting);
    }
    return TPropertyPage::Apply();
}

// Gives back the dialog's result; when it is IDOK, the engine has already been given the new flag.
int RunDMXInSetupDialog(TWindow *parent, IKSLightEngine *engine, TModule *module)
{
    DMXInSetupDialog dialog(parent, engine, module);
    return dialog.Execute();
}

DMXInSetupPage *CreateDMXInSetupPage(TPropertySheet *sheet, EnginePass &pass, TModule *module)
{
    return new DMXInSetupPage(sheet, pass, module);
}
