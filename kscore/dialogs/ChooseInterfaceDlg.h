#pragma once
// The windows of choosing one DMX interface: the type, then the settings the type needs (an interface
// number, a COM port, a remote node's address and port, or an Art-Net port address). Each dialog writes
// its caller's values only on OK. DialogInterfaceChooser asks the questions of a choice through them; the
// rules of the choice are ChooseInterface's (kscore/devices/InterfaceChoice.h).

#include "kscore/devices/InterfaceChoice.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"

#include <cstdint>
#include <vector>

class IntEdit;
class IPAddressEdit;

namespace InterfaceDialogId {
inline constexpr int ChooseType = 247;
inline constexpr int ChooseNumber = 248;
inline constexpr int RemoteSettings = 253;
inline constexpr int ArtNetSettings = 254;

inline constexpr int Type = 1250;
inline constexpr int Number = 1251;
inline constexpr int Address = 1267;
inline constexpr int Port = 103;
inline constexpr int Net = 103;
inline constexpr int SubNet = 106;
inline constexpr int Universe = 1268;
} // namespace InterfaceDialogId

// "Choose DMX Interface": the types in the order given, the first selected. OK stores the selected
// entry's position; with none selected the position stays as it was.
class ChooseInterfaceDialog : public TDialog
{
public:
    ChooseInterfaceDialog(TWindow *parent, const std::vector<InterfaceTypeEntry> &types, std::size_t &chosen,
                          TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    const std::vector<InterfaceTypeEntry> &mTypes;
    std::size_t &mChosen;
    TComboBox *mList;
};

// "Choose Kestrane Interface Number": "1" to "32" with the caller's index selected. OK stores the selected
// position 0..31, or -1 with none selected.
class ChooseKestraneInterface : public TDialog
{
public:
    static constexpr int kNumbers = 32;
    ChooseKestraneInterface(TWindow *parent, int &index, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    int &mIndex;
    TComboBox *mList;
};

// "Remote DMX Node Settings": an IPv4 address (first byte most significant) and a UDP port 0..65535. A
// text that is not a whole address, or a port out of range, keeps the dialog open.
class SetKestraneRemoteSettings : public TDialog
{
public:
    static constexpr long kMaxPort = 65535;
    SetKestraneRemoteSettings(TWindow *parent, std::uint32_t &address, long &port, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    std::uint32_t &mAddress;
    long &mPort;
    IPAddressEdit *mAddressEdit;
    IntEdit *mPortEdit;
};

// "Art Net Output Settings": an Art-Net port address shown as its net (bits 8 to 14, 0..127), sub net
// (bits 4 to 7) and universe (bits 0 to 3), each refused outside its range.
class SetARTNETOutputSettings : public TDialog
{
public:
    SetARTNETOutputSettings(TWindow *parent, std::uint16_t &portAddress, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    std::uint16_t &mPortAddress;
    IntEdit *mNet;
    IntEdit *mSubNet;
    IntEdit *mUniverse;
};

// The questions of a choice, each a dialog over the parent; a question is answered when its dialog ends
// with OK.
class DialogInterfaceChooser final : public IInterfaceChooser
{
public:
    explicit DialogInterfaceChooser(TWindow *parent, TModule *module = nullptr)
        : mParent(parent), mModule(module)
    {
    }
    bool ChooseType(const std::vector<InterfaceTypeEntry> &types, std::size_t &chosen) override;
    bool ChooseInterfaceNumber(int &index) override;
    bool ChooseCOMPort(int &port) override;
    bool ChooseRemoteNode(std::uint32_t &address, long &port) override;
    bool ChooseArtNetAddress(int &net, int &subNet, int &universe) override;

private:
    TWindow *mParent;
    TModule *mModule;
};

// The user picks a type and its settings through the dialogs; true fills the record (type id, the
// settings text as first parameter, two empty parameters, index 0), false leaves it as it was.
bool ChooseInterface(TWindow *parent, DMXInterfaceSpec &record,
                     const DMXDriverRegistry &registry = DMXDriverRegistry::Global(),
                     TModule *module = nullptr);
