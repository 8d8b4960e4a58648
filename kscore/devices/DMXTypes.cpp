/*
 * Maps DMX interface types to their keys and display names through one constant table.
 * DMXTypeIdFromKey scans it from the top for a key inside the text, while the other two functions
 * look up the id with find.
 */
#include "kscore/devices/DMXTypes.h"

#include <array>

namespace {
struct TypeName
{
    std::uint32_t id;
    const char *key;
    const char *displayName;
};

// In the order keys are searched for: "KESTRANE-REMDMX" and "KESTRANE-WINUSB" before "KESTRANE",
// "QT-ENTEC-OUT" before "ENTEC-OUT".
constexpr std::array<TypeName, 9> kTypes = {{
    {kDMXTypeRemote, "KESTRANE-REMDMX", "Kestrane Remote Mode"},
    {kDMXTypeWinUSB, "KESTRANE-WINUSB", "Kestrane Interface (WinUSB)"},
    {kDMXTypeKestrane, "KESTRANE", "Kestrane Interface"},
    {kDMXTypeQtEnttecOut, "QT-ENTEC-OUT", "Qt Entec"},
    {kDMXTypeEnttecOut, "ENTEC-OUT", "Enttec USB interface - Out Node"},
    {kDMXTypeEnttecIn, "ENTEC-IN", "Enttec USB interface - In Node"},
    {kDMXTypeArtNet, "ART-NET-OUTPUT", "ART-NET Output"},
    {kDMXTypeLibUSB, "KSv2-LibUSB", "Kestrane v2 / RadarAvivez interface (LibUSB)"},
    {kDMXTypeRaDmx, "RA-DMX", ""},
}};

const TypeName *find(std::uint32_t typeId)
{
    for (const TypeName &type : kTypes)
    {
        if (type.id == typeId)
            return &type;
    }
    return nullptr;
}
} // namespace

std::uint32_t DMXTypeIdFromKey(const ORX::String &text)
{
    for (const TypeName &type : kTypes)
    {
        if (text.Find(ORX::String(type.key)) != ORX::String::npos)
            return type.id;
    }
    // Text without a known key also gives type 0, so callers cannot tell it from text that names
    // "KESTRANE".
    return kDMXTypeKestrane;
}

ORX::String DMXTypeKey(std::uint32_t typeId)
{
    const TypeName *type = find(typeId);
    return type ? ORX::String(type->key) : ORX::String();
}

// RA-DMX has an empty name in the table, so an empty answer does not prove that the id is unknown.
ORX::String DMXTypeDisplayName(std::uint32_t typeId)
{
    const TypeName *type = find(typeId);
    return type ? ORX::String(type->displayName) : ORX::String();
}
