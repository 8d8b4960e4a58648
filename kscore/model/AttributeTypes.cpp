/*
 * Translates between attribute type numbers and names, and scales normalised values by a level.
 * Both name functions share one table, and types beyond it use the "Attr" form with a number.
 */
#include "kscore/model/AttributeTypes.h"

#include <cstdlib>
#include <string>

// The position in the table is the type number, so entries must keep their places: "Pan" stands at
// 3 to match kAttributePan and "CheckSum" at 80 to match kAttributeCheckSum. A new name belongs at
// the end, together with a larger kNamedAttributeTypeCount.
const AttributeTypeEntry AttributeTypeTable[kNamedAttributeTypeCount] = {
    {"Undefined", 0}, {"Intensity", 0}, {"Colour", 2},    {"Pan", 1},       {"Tilt", 1},
    {"Iris", 1},      {"Focus", 3},     {"Prism", 1},     {"Gobo", 3},      {"RGobo", 3},
    {"Diffuser", 3},  {"Cyan", 2},      {"Magenta", 2},   {"Yellow", 2},    {"Red", 2},
    {"Green", 2},     {"Blue", 2},      {"Speed", 1},     {"Speed2", 1},    {"Speed3", 1},
    {"Reset", 1},     {"Reset2", 1},    {"Reset3", 1},    {"Index", 1},     {"Index2", 1},
    {"Index3", 1},    {"Gobo2", 1},     {"Gobo3", 1},     {"Gobo4", 1},     {"RGobo2", 1},
    {"RGobo3", 1},    {"RGobo4", 1},    {"Prism2", 1},    {"Prism3", 1},    {"Prism4", 1},
    {"Fx", 1},        {"Fx2", 1},       {"Fx3", 1},       {"Diffuser2", 3}, {"Diffuser3", 3},
    {"Diffuser4", 3}, {"Strobe", 1},    {"Strobe2", 1},   {"Strobe3", 1},   {"Colour2", 2},
    {"Colour3", 2},   {"Colour4", 2},   {"Iris2", 1},     {"Iris3", 1},     {"Iris4", 1},
    {"Focus2", 3},    {"Focus3", 3},    {"Focus4", 3},    {"Zoom", 1},      {"Zoom2", 1},
    {"Zoom3", 1},     {"X", 1},         {"Y", 1},         {"Z", 1},         {"Theta", 1},
    {"Smoke", 1},     {"Smoke2", 1},    {"Slide", 1},     {"Slide2", 1},    {"Shutter", 1},
    {"Shutter2", 1},  {"Shutter3", 1},  {"Shutter4", 1},  {"Shutter1A", 1}, {"Shutter1B", 1},
    {"Shutter2A", 1}, {"Shutter2B", 1}, {"Shutter3A", 1}, {"Shutter3B", 1}, {"Shutter4A", 1},
    {"Shutter4B", 1}, {"AutoP1", 1},    {"AutoP2", 1},    {"AutoP3", 1},    {"AutoP4", 1},
    {"CheckSum", 1},  {"Checksum2", 1}, {"User1", 1},     {"User2", 1},     {"User3", 1},
    {"User4", 1},     {"Movement", 1},  {"White", 2},     {"RotX", 1},      {"RotY", 1},
    {"RotZ", 1},      {"Patterns", 1},
};

DWORD AttributeTypeFromName(const ORX::String &name)
{
    const std::string text = name.narrow();
    // Tested before the table, so a table name starting with "Attr" would never be found. "Attr12"
    // gives 12, while "Attr" without digits gives 0.
    if (text.compare(0, 4, "Attr") == 0)
    {
        // atoi's reading, kept in a wide integer so that long digit runs cannot overflow.
        const long long number = std::strtoll(text.c_str() + 4, nullptr, 10);
        // "Attr256" and "Attr-1" fall outside the types and give 0, the undefined type. A digit
        // run too long even for long long is held at its maximum by strtoll and ends here too.
        return number < 0 || number >= static_cast<long long>(kAttributeTypeCount)
                   ? 0
                   : static_cast<DWORD>(number);
    }
    for (std::size_t type = 0; type < kNamedAttributeTypeCount; ++type)
        if (text == AttributeTypeTable[type].name)
            return static_cast<DWORD>(type);
    return kAttributeUndefined;
}

ORX::String AttributeTypeName(DWORD type)
{
    if (type < kNamedAttributeTypeCount)
        return AttributeTypeTable[type].name;
    // Type 92 becomes "Attr92", which AttributeTypeFromName turns back into 92.
    return ORX::String("Attr" + std::to_string(type));
}

DWORD ScaleByLevel(DWORD n, BYTE level)
{
    // Level 51 gives the factor 0.2, so n = 1004 becomes 200.8 and is cut to 200.
    return ScaleByFactor(n, level / 255.0);
}
