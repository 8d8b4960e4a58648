#pragma once
// The dialog of a message-box step: the message, the icon (warning, information or stop, each a
// picture with a radio button to its right; clicking the picture chooses it too, and one choice
// clears the others) and whether the box
// offers Cancel. It opens empty with the warning icon; OK writes the record.

#include "host/macros/MacroSystemDialogs.h"
#include "platform/owl/TDialog.h"

namespace MacroMessageDlgId {
inline constexpr int Text = 512;
inline constexpr int ShowCancel = 511;
inline constexpr int WarningRadio = 504;
inline constexpr int InformationRadio = 500;
inline constexpr int StopRadio = 502;
inline constexpr int WarningIcon = 5060;
inline constexpr int InformationIcon = 5063;
inline constexpr int StopIcon = 5062;
} // namespace MacroMessageDlgId

class MacroMessageDlg : public TDialog
{
public:
    MacroMessageDlg(TWindow *parent, MacroMessageBoxData *data, TModule *module = nullptr);

    void CmOk() override;

    DECLARE_RESPONSE_TABLE(MacroMessageDlg);

protected:
    void SetupWindow() override;

private:
    void choose(int radio);
    void WarningClicked() { choose(MacroMessageDlgId::WarningRadio); }
    void InformationClicked() { choose(MacroMessageDlgId::InformationRadio); }
    void StopClicked() { choose(MacroMessageDlgId::StopRadio); }

    MacroMessageBoxData *mData;
};
