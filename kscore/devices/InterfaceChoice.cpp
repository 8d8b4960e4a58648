/*
 * Leads the user from a list of driver types to a filled interface record. ChooseInterface takes
 * the list from the registry, has a type picked, and lets chooseSettings ask what that type needs
 * and turn the answer into text. The record is assigned in one step after both answers were
 * accepted, so a cancel midway changes nothing in it.
 */
#include "kscore/devices/InterfaceChoice.h"

#include <string>

namespace {
constexpr int kInterfaceNumbers = 32;
constexpr int kMaxArtNetNet = 127;
constexpr int kMaxArtNetNibble = 15;
// The port is a UDP port: anything above cannot name one.
constexpr long kMaxRemotePort = 65535;

// The settings text of a type through the chooser; false on cancel or an answer the type refuses.
bool chooseSettings(IInterfaceChooser &chooser, std::uint32_t typeId, ORX::String &parameter)
{
    switch (typeId)
    {
    case kDMXTypeKestrane:
    case kDMXTypeWinUSB: {
        int index = 0;
        // An index of -1, for nothing selected, is accepted and becomes "0"; positions 0 to 31
        // become "1" to "32".
        if (!chooser.ChooseInterfaceNumber(index) || index < -1 || index >= kInterfaceNumbers)
            return false;
        parameter = InterfaceNumberParameter(index);
        return true;
    }
    case kDMXTypeEnttecOut:
    case kDMXTypeEnttecIn: {
        int port = 1;
        if (!chooser.ChooseCOMPort(port))
            return false;
        parameter = ORX::String(std::to_string(port));
        return true;
    }
    case kDMXTypeRemote: {
        std::uint32_t address = 0;
        long port = 0;
        // Both ends of the port range count, so 0 and 65535 are accepted.
        if (!chooser.ChooseRemoteNode(address, port) || port < 0 || port > kMaxRemotePort)
            return false;
        parameter = RemoteNodeParameter(address, port);
        return true;
    }
    case kDMXTypeArtNet: {
        int net = 0;
        int subNet = 0;
        int universe = 0;
        // One part out of range fails the whole choice: net 127 passes, 128 does not, and no value
        // is clamped.
        if (!chooser.ChooseArtNetAddress(net, subNet, universe) || net < 0 || net > kMaxArtNetNet ||
            subNet < 0 || subNet > kMaxArtNetNibble || universe < 0 || universe > kMaxArtNetNibble)
            return false;
        parameter = ArtNetAddressParameter(net, subNet, universe);
        return true;
    }
    default:
        // A type without settings.
        parameter = ORX::String();
        return true;
    }
}
} // namespace

std::vector<InterfaceTypeEntry> InterfaceTypes(const DMXDriverRegistry &registry)
{
    std::vector<InterfaceTypeEntry> types;
    // Entries keep the registry's order, and ChooseInterface looks the answer up in the same list
    // it showed, so the position needs no translation.
    for (const DMXDriverClass *driverClass : registry.GetClasses())
    {
        InterfaceTypeEntry entry;
        driverClass->GetDisplayName(entry.displayName);
        entry.typeId = driverClass->GetTypeId();
        types.push_back(entry);
    }
    return types;
}

ORX::String InterfaceNumberParameter(int index)
{
    return ORX::String(std::to_string(index + 1));
}

ORX::String RemoteNodeParameter(std::uint32_t address, long port)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += std::to_string((address >> shift) & 0xFF) + (shift ? "." : ":");
    return ORX::String(text + std::to_string(port));
}

ORX::String ArtNetAddressParameter(int net, int subNet, int universe)
{
    return ORX::String(std::to_string(net) + ", " + std::to_string(subNet) + ", " + std::to_string(universe));
}

bool ChooseInterface(IInterfaceChooser &chooser, DMXInterfaceSpec &record, const DMXDriverRegistry &registry)
{
    const std::vector<InterfaceTypeEntry> types = InterfaceTypes(registry);
    std::size_t chosen = 0;
    // No type selected counts as a cancel: there is nothing to fill the record with.
    if (types.empty() || !chooser.ChooseType(types, chosen) || chosen >= types.size())
        return false;
    // The type id goes into the record, not the list position, so the record does not depend on
    // the order of registration.
    const std::uint32_t typeId = types[chosen].typeId;
    ORX::String parameter;
    if (!chooseSettings(chooser, typeId, parameter))
        return false;
    record = DMXInterfaceSpec(typeId, parameter, ORX::String(), ORX::String(), 0);
    return true;
}
