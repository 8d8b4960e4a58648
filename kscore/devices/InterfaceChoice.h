#pragma once
// Choosing one DMX interface: first its type among the registered driver classes, then the settings that
// type needs, ending in an interface record whose first parameter carries the settings text. The questions
// go to an IInterfaceChooser, so the interface dialogs ask them through windows and tests through a
// script; the rules for what each answer means and which answers are accepted live here.

#include "kscore/devices/DMXInterfaceSpec.h"
#include "kscore/devices/DMXTypes.h"

#include <cstdint>
#include <vector>

// One entry of the type list: a registered class's display name and type id.
struct InterfaceTypeEntry
{
    ORX::String displayName;
    std::uint32_t typeId = 0;
};

// The questions of a choice. Each answers false when the user cancels; the values passed in are the ones
// to show first.
class IInterfaceChooser
{
public:
    virtual ~IInterfaceChooser() = default;

    // The types in registration order, the first selected; chosen is a position in the list.
    virtual bool ChooseType(const std::vector<InterfaceTypeEntry> &types, std::size_t &chosen) = 0;
    // An interface number, as a position 0..31 in the list "1".."32"; -1 when none is selected.
    virtual bool ChooseInterfaceNumber(int &index) = 0;
    // A COM port number.
    virtual bool ChooseCOMPort(int &port) = 0;
    // A remote node's IPv4 address (first byte most significant) and UDP port.
    virtual bool ChooseRemoteNode(std::uint32_t &address, long &port) = 0;
    // An Art-Net net (0..127), sub-net (0..15) and universe (0..15).
    virtual bool ChooseArtNetAddress(int &net, int &subNet, int &universe) = 0;
};

// The registered classes, in registration order.
std::vector<InterfaceTypeEntry> InterfaceTypes(const DMXDriverRegistry &registry);

// The settings texts of the types, as the first parameter of a record.
ORX::String InterfaceNumberParameter(int index);                       // index + 1: "3"
ORX::String RemoteNodeParameter(std::uint32_t address, long port);     // "10.0.0.5:6000"
ORX::String ArtNetAddressParameter(int net, int subNet, int universe); // "0, 1, 15"

// Asks for a type and its settings. True when the user confirmed both: the record then holds the type id,
// the settings text as its first parameter, two empty parameters and index 0. False (cancel, an answer out
// of range, or no registered type) leaves the record as it was.
bool ChooseInterface(IInterfaceChooser &chooser, DMXInterfaceSpec &record,
                     const DMXDriverRegistry &registry = DMXDriverRegistry::Global());
