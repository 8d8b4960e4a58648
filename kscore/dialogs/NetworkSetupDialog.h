#pragma once
// "Network Setup": whether the show's command server runs, its port and the name the beacon announces.
// OK hands the three to the show's remote-server record, which stops, starts or renames the server; the
// port cannot be changed while the server runs. Ports are 1 to 65535; Cancel changes nothing.

#include "platform/owl/TDialog.h"

class IntEdit;
class RemoteServerRecord;
class StringEdit;
class TCheckBox;

namespace NetworkSetupId {
inline constexpr int Available = 1187;
inline constexpr int Port = 103;
inline constexpr int Name = 106;
} // namespace NetworkSetupId

class NetworkSetupDialog : public TDialog
{
public:
    static constexpr long kLowestPort = 1;
    static constexpr long kHighestPort = 65535;

    NetworkSetupDialog(TWindow *parent, RemoteServerRecord *record, TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    RemoteServerRecord *mRecord;
    TCheckBox *mAvailable;
    IntEdit *mPort;
    StringEdit *mName;
};

// Answers the dialog's result (IDOK or IDCANCEL).
int RunNetworkSetupDialog(TWindow *parent, RemoteServerRecord *record, TModule *module = nullptr);
