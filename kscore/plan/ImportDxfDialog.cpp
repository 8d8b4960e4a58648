/*
 * Lets the user pick the unit code of a DXF import from a drop-down list. The list is filled in
 * code order, so an entry's index is its code and no table is needed between them.
 */
#include "kscore/plan/ImportDxfDialog.h"

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/owl/TComboBox.h"

namespace {
constexpr DWORD kUnitCodes = 4;
const DialogItem kImportItems[] = {
    {"static", -1, "Drawing units in imported DXF:", 7, 9, 110, 10, SS_LEFT},
    {"combobox", ImportDxfDialogId::Units, "", 120, 7, 80, 60, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {"button", IDOK, "OK", 96, 30, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 150, 30, 50, 14, WS_TABSTOP},
};
const DialogResource kImportDialog{
    "Import DXF Options", 0, 0, 207, 51, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kImportItems};
} // namespace

ImportDxfDialog::ImportDxfDialog(TWindow *parent, DWORD &units, TModule *module)
    : TDialog(parent, kImportDialog, module), mUnits(units),
      mList(new TComboBox(this, ImportDxfDialogId::Units))
{
}

void ImportDxfDialog::SetupWindow()
{
    TDialog::SetupWindow();
    for (DWORD code = 0; code < kUnitCodes; ++code)
        mList->AddString(UnitsName(code));
    // A code past the last entry starts on the first one: with four codes, 7 selects index 0.
    mList->SetSelIndex(mUnits < kUnitCodes ? static_cast<int>(mUnits) : 0);
}

void ImportDxfDialog::CmOk()
{
    // Read before the base class ends the dialog; a negative index, meaning no selection, leaves
    // the caller's units alone.
    const int chosen = mList->GetSelIndex();
    TDialog::CmOk();
    if (IsModalEnded() && GetModalResult() == IDOK && chosen >= 0)
        mUnits = static_cast<DWORD>(chosen);
}

bool ImportDXFOptions(TWindow *parent, DWORD &units, TModule *module)
{
    ImportDxfDialog dialog(parent, units, module);
    return dialog.Execute() == IDOK;
}
