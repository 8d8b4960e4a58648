#pragma once
// A fixture type made from a table of attributes, as the tests of a type whose attributes change write it.

#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "platform/com/ComPart.h"

#include <algorithm>
#include <map>
#include <vector>

// One attribute of a type: its type number, width and first DMX offset (a 16-bit one takes the next too).
struct TableAttribute
{
    DWORD type;
    DWORD impl;
    DWORD dmx;
};

// Gives the type exactly those attributes (as a library type changed in place is given them).
inline void SetTypeTable(FixtureClass &type, const std::vector<TableAttribute> &table)
{
    type.Attributes().Empty();
    for (const TableAttribute &a : table)
    {
        AttributeSlot *slot = type.Attributes().Slot(a.type);
        slot->impl = a.impl;
        slot->dmx[0] = a.dmx;
        slot->dmx[1] = a.impl == kImpl16 ? a.dmx + 1 : 0;
    }
    type.Attributes().AssignByteOffsets();
}

// A type of that name with exactly those attributes; of that id, or of a new one when none is given.
inline COMPtr<FixtureClass> FixtureTypeOfTable(const char *name, const std::vector<TableAttribute> &table,
                                               const GUID *id = nullptr)
{
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    type->Name().SetText(ORX::String(name), true);
    if (id)
        type->SetGuid(*id);
    SetTypeTable(*type.get(), table);
    return type;
}

// The value the tests record for each attribute type (Intensity, Colour, Pan, Tilt), at each width.
inline DWORD RecordedTableValue(DWORD type, DWORD impl)
{
    static const std::map<DWORD, std::pair<DWORD, DWORD>> values = {
        {kAttributeIntensity, {255, 0xFFFF}},
        {2, {0x5A, 0x5A77}},
        {kAttributePan, {0xC8, 0x1234}},
        {kAttributeTilt, {0x3C, 0xABCD}},
    };
    const auto &both = values.at(type);
    return impl == kImpl16 ? both.second : both.first;
}

// The bytes a light of the table now sends, DMX offset by DMX offset, for the values recorded by another
// table (RecordedTableValue): each attribute both tables lay out at its offsets now, a value recorded at
// another width widened (an 8-bit v as 257 x v) or narrowed (a 16-bit value's high byte); an attribute the
// recorded table lacks sends 0.
inline std::map<DWORD, BYTE> SentByTable(const std::vector<TableAttribute> &recorded,
                                         const std::vector<TableAttribute> &now)
{
    std::map<DWORD, BYTE> sent;
    for (const TableAttribute &a : now)
    {
        const auto was = std::find_if(recorded.begin(), recorded.end(),
                                      [&](const TableAttribute &r) { return r.type == a.type; });
        const DWORD width = ImplSize(a.impl);
        for (DWORD k = 0; k < width; ++k)
            sent[a.dmx + k] = 0;
        if (was == recorded.end())
            continue;
        const DWORD value = RecordedTableValue(was->type, was->impl);
        if (a.impl == was->impl)
            for (DWORD k = 0; k < width; ++k)
                sent[a.dmx + k] = static_cast<BYTE>(value >> (8 * k));
        else if (a.impl == kImpl16)
            sent[a.dmx] = sent[a.dmx + 1] = static_cast<BYTE>(value);
        else
            sent[a.dmx] = static_cast<BYTE>(value >> 8);
    }
    return sent;
}
