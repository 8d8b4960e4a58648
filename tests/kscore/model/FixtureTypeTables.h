#pragma once
// A fixture type made from a table of attributes, as the tests of a type whose attributes change write it.

#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "platform/com/ComPart.h"

#include <vector>

// One attribute of a type: its type number, width and first DMX offset (a 16-bit one takes the next too).
struct TableAttribute
{
    DWORD type;
    DWORD impl;
    DWORD dmx;
};

// A type of that name with exactly those attributes; of that id, or of a new one when none is given.
inline COMPtr<FixtureClass> FixtureTypeOfTable(const char *name, const std::vector<TableAttribute> &table,
                                               const GUID *id = nullptr)
{
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    type->Name().SetText(ORX::String(name), true);
    if (id)
        type->SetGuid(*id);
    type->Attributes().Empty();
    for (const TableAttribute &a : table)
    {
        AttributeSlot *slot = type->Attributes().Slot(a.type);
        slot->impl = a.impl;
        slot->dmx[0] = a.dmx;
        slot->dmx[1] = a.impl == kImpl16 ? a.dmx + 1 : 0;
    }
    type->Attributes().AssignByteOffsets();
    return type;
}
