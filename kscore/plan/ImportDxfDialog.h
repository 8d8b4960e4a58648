#pragma once
// The options of a DXF import: the units the file's numbers are in (metres, centimetres, millimetres or
// feet), chosen from a list before the drawing is read.

#include "platform/owl/TDialog.h"

class TComboBox;

namespace ImportDxfDialogId {
inline constexpr int Units = 1228;
} // namespace ImportDxfDialogId

class ImportDxfDialog : public TDialog
{
public:
    // Starts on the code's entry; OK stores the chosen entry's code.
    ImportDxfDialog(TWindow *parent, DWORD &units, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    DWORD &mUnits;
    TComboBox *mList;
};

// True when the dialog ended with OK (units then holds the code chosen).
bool ImportDXFOptions(TWindow *parent, DWORD &units, TModule *module = nullptr);
