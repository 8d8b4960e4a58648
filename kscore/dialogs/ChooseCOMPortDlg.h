#pragma once
// The "Choose COM port" dialog: a drop-down list of "Com 1" to "Com 32" with the caller's port selected
// (none for a number outside 1..32). OK stores the selected entry's number in the caller's port; with no
// entry selected that is 0. Cancel leaves the port as it was.

#include "kscore/devices/IComPortChooser.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"

namespace ComPortDialogId {
inline constexpr int Resource = 209;
inline constexpr int Port = 1175;
} // namespace ComPortDialogId

class ChooseCOMPortDlg : public TDialog
{
public:
    static constexpr int kPorts = 32;

    ChooseCOMPortDlg(TWindow *parent, int &port);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    int &mPort;
    TComboBox *mPorts;
};

// Runs the dialog over the parent; answers its result (IDOK when the user confirmed). The port changes
// only on OK.
int ChooseCOMPort(TWindow *parent, int &port);

// The chooser the serial wing is configured with, over the dialog.
class DialogComPortChooser final : public IComPortChooser
{
public:
    explicit DialogComPortChooser(TWindow *parent) : mParent(parent) {}
    bool ChooseComPort(int &port) override { return ChooseCOMPort(mParent, port) == IDOK; }

private:
    TWindow *mParent;
};
