/*
 * Asks for a DMX interface's type and settings, one small modal dialog per question. Each dialog
 * holds references to its caller's values, shows them in SetupWindow and writes them back in CmOk
 * once the base class has accepted the fields. DialogInterfaceChooser runs these dialogs and turns
 * their results into true or false. The ChooseInterface at the end hands that chooser to the
 * overload that decides which questions to ask.
 */
#include "kscore/dialogs/ChooseInterfaceDlg.h"

#include "kscore/dialogs/ChooseCOMPortDlg.h"
#include "kscore/lib/windows/IPAddressEdit.h"
#include "kscore/lib/windows/NumericEdit.h"

#include <string>

namespace {
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr int kFontPoints = 8;

const DialogItem kTypeItems[] = {
    {"static", -1, "Interface Type:", 7, 9, 60, 8, SS_LEFT},
    {"combobox", InterfaceDialogId::Type, "", 70, 7, 170, 120, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"button", IDOK, "OK", 136, 30, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 190, 30, 50, 14, WS_TABSTOP},
};
const DialogResource kTypeDialog{"Choose DMX Interface", 0,           0,         248, 52,
                                 kDialogStyle,           kFontPoints, kTypeItems};

// This combo box is CBS_DROPDOWN, so text can be typed into it, unlike the type list.
const DialogItem kNumberItems[] = {
    {"static", -1, "Interface Number:", 7, 9, 62, 8, SS_LEFT},
    {"combobox", InterfaceDialogId::Number, "", 72, 7, 60, 120, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN},
    {"button", IDOK, "OK", 28, 30, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 82, 30, 50, 14, WS_TABSTOP},
};
const DialogResource kNumberDialog{
    "Choose Kestrane Interface Number", 0, 0, 170, 52, kDialogStyle, kFontPoints, kNumberItems};

const DialogItem kRemoteItems[] = {
    {"static", -1, "IP Address:", 7, 9, 50, 8, SS_LEFT},
    {"edit", InterfaceDialogId::Address, "", 60, 7, 80, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Port Number:", 7, 27, 50, 8, SS_LEFT},
    {"edit", InterfaceDialogId::Port, "", 60, 25, 50, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 36, 46, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 90, 46, 50, 14, WS_TABSTOP},
};
const DialogResource kRemoteDialog{
    "Remote DMX Node Settings", 0, 0, 148, 68, kDialogStyle, kFontPoints, kRemoteItems};

// Net has the same control id as the remote dialog's Port. Ids need to differ just within one
// dialog.
const DialogItem kArtNetItems[] = {
    {"static", -1, "Net:", 7, 9, 40, 8, SS_LEFT},
    {"edit", InterfaceDialogId::Net, "", 50, 7, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Sub Net:", 7, 27, 40, 8, SS_LEFT},
    {"edit", InterfaceDialogId::SubNet, "", 50, 25, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Universe:", 7, 45, 40, 8, SS_LEFT},
    {"edit", InterfaceDialogId::Universe, "", 50, 43, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 100, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 100, 25, 50, 14, WS_TABSTOP},
};
const DialogResource kArtNetDialog{
    "Art Net Output Settings", 0, 0, 158, 64, kDialogStyle, kFontPoints, kArtNetItems};

// Both limits are all ones in binary (7 and 4 bits), so they serve as the fields' upper bounds and
// as bit masks.
constexpr int kMaxNet = 127;
constexpr int kMaxNibble = 15;
} // namespace

// The list and the result are kept by reference, so both must outlive the dialog.
ChooseInterfaceDialog::ChooseInterfaceDialog(TWindow *parent, const std::vector<InterfaceTypeEntry> &types,
                                             std::size_t &chosen, TModule *module)
    : TDialog(parent, kTypeDialog, module), mTypes(types), mChosen(chosen),
      mList(new TComboBox(this, InterfaceDialogId::Type))
{
}

void ChooseInterfaceDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // Added in the order given to an unsorted list, so a position in the list is also an index
    // into mTypes.
    for (const InterfaceTypeEntry &type : mTypes)
        mList->AddString(type.displayName);
    mList->SetSelIndex(mTypes.empty() ? -1 : 0);
}

void ChooseInterfaceDialog::CmOk()
{
    // The base goes first because it settles whether the dialog may end; a modal result other than
    // IDOK means that the caller's value must stay untouched.
    TDialog::CmOk();
    if (GetModalResult() == IDOK && mList->GetSelIndex() >= 0)
        mChosen = static_cast<std::size_t>(mList->GetSelIndex());
}

ChooseKestraneInterface::ChooseKestraneInterface(TWindow *parent, int &index, TModule *module)
    : TDialog(parent, kNumberDialog, module), mIndex(index),
      mList(new TComboBox(this, InterfaceDialogId::Number))
{
}

void ChooseKestraneInterface::SetupWindow()
{
    TDialog::SetupWindow();
    for (int number = 1; number <= kNumbers; ++number)
        mList->AddString(ORX::String(std::to_string(number)));
    // The index is zero-based while the entries count from 1: index 4 selects "5". An index
    // outside 0..31 selects nothing.
    mList->SetSelIndex(mIndex >= 0 && mIndex < kNumbers ? mIndex : -1);
}

void ChooseKestraneInterface::CmOk()
{
    TDialog::CmOk();
    // Typed text that names no entry is not read: the position of the entry chosen from the list counts.
    if (GetModalResult() == IDOK)
        mIndex = mList->GetSelIndex();
}

SetKestraneRemoteSettings::SetKestraneRemoteSettings(TWindow *parent, std::uint32_t &address, long &port,
                                                     TModule *module)
    : TDialog(parent, kRemoteDialog, module), mAddress(address), mPort(port),
      mAddressEdit(new IPAddressEdit(this, InterfaceDialogId::Address)),
      mPortEdit(new IntEdit(this, InterfaceDialogId::Port, 0, kMaxPort))
{
}

void SetKestraneRemoteSettings::SetupWindow()
{
    TDialog::SetupWindow();
    mAddressEdit->SetAddress(mAddress);
    // The cast loses nothing for a port within 0..65535.
    mPortEdit->SetValue(static_cast<int>(mPort));
}

void SetKestraneRemoteSettings::CmOk()
{
    TDialog::CmOk();
    // A refused field leaves the dialog open, and neither value is written, so address and port
    // change together.
    if (GetModalResult() != IDOK)
        return;
    // The validators have accepted both texts, so the address is whole.
    mAddress = mAddressEdit->GetAddress().value_or(0);
    // The field's own limits keep this within 0..kMaxPort.
    mPort = mPortEdit->GetValue();
}

SetARTNETOutputSettings::SetARTNETOutputSettings(TWindow *parent, std::uint16_t &portAddress, TModule *module)
    : TDialog(parent, kArtNetDialog, module), mPortAddress(portAddress),
      mNet(new IntEdit(this, InterfaceDialogId::Net, 0, kMaxNet)),
      mSubNet(new IntEdit(this, InterfaceDialogId::SubNet, 0, kMaxNibble)),
      mUniverse(new IntEdit(this, InterfaceDialogId::Universe, 0, kMaxNibble))
{
}

void SetARTNETOutputSettings::SetupWindow()
{
    TDialog::SetupWindow();
    // The shift binds tighter than the mask. 0x1234 shows as net 18, sub net 3 and universe 4. Bit
    // 15 is not shown.
    mNet->SetValue(mPortAddress >> 8 & kMaxNet);
    mSubNet->SetValue(mPortAddress >> 4 & kMaxNibble);
    mUniverse->SetValue(mPortAddress & kMaxNibble);
}

void SetARTNETOutputSettings::CmOk()
{
    TDialog::CmOk();
    if (GetModalResult() != IDOK)
        return;
    // Packs the fields back: 18, 3 and 4 give 4608 + 48 + 4 = 4660, which is 0x1234. Bit 15 comes
    // out as 0, whatever it was before.
    mPortAddress = static_cast<std::uint16_t>((mNet->GetValue() & kMaxNet) << 8 |
                                              (mSubNet->GetValue() & kMaxNibble) << 4 |
                                              (mUniverse->GetValue() & kMaxNibble));
}

bool DialogInterfaceChooser::ChooseType(const std::vector<InterfaceTypeEntry> &types, std::size_t &chosen)
{
    // Nothing chosen (an empty list) leaves the position past the list, which the choice takes as a cancel.
    chosen = types.size();
    // The dialog writes through to the caller's variable, so after a cancel it still holds the
    // position past the end.
    ChooseInterfaceDialog dialog(mParent, types, chosen, mModule);
    return dialog.Execute() == IDOK;
}

bool DialogInterfaceChooser::ChooseInterfaceNumber(int &index)
{
    ChooseKestraneInterface dialog(mParent, index, mModule);
    return dialog.Execute() == IDOK;
}

bool DialogInterfaceChooser::ChooseCOMPort(int &port)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes other arguments.
    return ::ChooseCOMPort(mParent, port) == IDOK;
}

bool DialogInterfaceChooser::ChooseRemoteNode(std::uint32_t &address, long &port)
{
    SetKestraneRemoteSettings dialog(mParent, address, port, mModule);
    return dialog.Execute() == IDOK;
}

bool DialogInterfaceChooser::ChooseArtNetAddress(int &net, int &subNet, int &universe)
{
    // The three numbers are packed into one address for the dialog. The masks cut an out-of-range
    // number to its low bits, so net 130 would open as 2.
    std::uint16_t portAddress = static_cast<std::uint16_t>((net & kMaxNet) << 8 | (subNet & kMaxNibble) << 4 |
                                                           (universe & kMaxNibble));
    SetARTNETOutputSettings dialog(mParent, portAddress, mModule);
    // Returning here leaves the caller's three numbers as they came, unmasked.
    if (dialog.Execute() != IDOK)
        return false;
    net = portAddress >> 8 & kMaxNet;
    subNet = portAddress >> 4 & kMaxNibble;
    universe = portAddress & kMaxNibble;
    return true;
}

bool ChooseInterface(TWindow *parent, DMXInterfaceSpec &record, const DMXDriverRegistry &registry,
                     TModule *module)
{
    DialogInterfaceChooser chooser(parent, module);
    // The chooser as first argument selects the overload that works through the IInterfaceChooser
    // interface and needs no window of its own.
    return ChooseInterface(chooser, record, registry);
}
