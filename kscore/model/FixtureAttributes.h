#pragma once
// The attribute table of a fixture type: for each of the 256 attribute types it has, a slot saying whether
// the type is present (its Impl code), where its value sits in the fixture's block of values, which DMX
// channel offsets it drives; optional named values (choices with texts) and control overrides. Only the
// types the table holds take memory (a type uses a dozen or so of the 256): a library of tens of thousands
// of types costs what their attributes hold, not 256 slots each.

#include "kscore/lib/adjust/DiscreteData.h"
#include "kscore/lib/adjust/RefCountBase.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/OrxString.h"

#include <bitset>
#include <memory>
#include <vector>

struct AttributeSlot
{
    // Offset of the value inside the fixture's block; kNoOffset until laid out.
    static constexpr DWORD kNoOffset = 0xFFFFFFFF;
    DWORD byteOffset = kNoOffset;
    // 0 when the type is not present.
    DWORD impl = kImplNone;
    // DMX0..DMX3, relative to the fixture's start address.
    DWORD dmx[4] = {0, 0, 0, 0};

    bool operator==(const AttributeSlot &) const = default;
};

class FixtureAttributes
{
public:
    // The control that edits one attribute instead of the default one.
    struct ControlEntry
    {
        ORX::String kind;
        ORX::String parameters;
    };

    // A fresh table: every slot empty except type 1, an 8-bit intensity at offset 0 driven by DMX0 = 0.
    FixtureAttributes();
    // Named-value lists are shared (one more reference each); control entries are copied.
    FixtureAttributes(const FixtureAttributes &other);
    FixtureAttributes &operator=(const FixtureAttributes &other);
    // The other is left empty (no slot at all, type 1 included).
    FixtureAttributes(FixtureAttributes &&other) noexcept;
    FixtureAttributes &operator=(FixtureAttributes &&other) noexcept;
    ~FixtureAttributes();

    // Every slot empty, type 1 included (named values and control entries stay).
    void Empty();

    // The slot of a type, for writing; types outside 0..255 have none (null). The type counts as used from
    // then on (see UsedTypes), whatever the caller does with the slot, and the table holds room for it: a
    // caller that only reads asks the const form. The address stays valid while other slots are handed
    // out; ForgetUnusedTypes, Empty and assignment may drop it.
    AttributeSlot *Slot(DWORD type);
    // The slot of a type for reading: an empty one (shared by all tables) for a type the table does not
    // hold; null outside 0..255.
    const AttributeSlot *Slot(DWORD type) const
    {
        if (type >= kAttributeTypeCount)
            return nullptr;
        const Entry *entry = find(type);
        return entry ? &entry->slot : &kEmptySlot;
    }
    // The present slot's Impl code, 0 for an absent type or one outside the table.
    DWORD Impl(DWORD type) const
    {
        const Entry *entry = type < kAttributeTypeCount ? find(type) : nullptr;
        return entry ? entry->slot.impl : kImplNone;
    }

    // Whether the type's value is laid out in the fixture's block: present, one of types 1..255, and
    // neither CheckSum (80) nor Checksum2 (81), which the channel map never gives a descriptor. Every
    // reader and writer of values (the channel layout, value sizes, value views, the cross-patch) packs
    // exactly these types, in type order, without gaps.
    bool IsLaidOut(DWORD type) const
    {
        return type != 0 && type != kAttributeCheckSum && type != kAttributeCheckSum2 && HasAttribute(type);
    }
    // The bytes of the laid-out types' values.
    DWORD ValueBytes() const;
    // Gives every laid-out slot, in type order, the running offset and answers the block size in bytes
    // (ValueBytes). The two check-sum slots take no bytes and get kNoOffset; slot 0 and absent slots
    // keep their offsets.
    DWORD AssignByteOffsets();
    // Present slots among 0..255.
    DWORD CountImplemented() const;
    // The types that may hold something: a slot that may differ from an empty one (every slot handed out
    // for writing counts), named values or a control entry. Every other type has an empty slot and neither,
    // so a writer of tens of thousands of tables looks at these alone rather than at all 256 of each. They
    // are the types the table holds room for.
    const std::bitset<kAttributeTypeCount> &UsedTypes() const { return mUsed; }
    // Counts as used (and holds room for) only the types that hold something: after a read or an edit that
    // handed out slots it left empty.
    void ForgetUnusedTypes();
    bool HasAttribute(DWORD type) const { return Impl(type) != kImplNone; }
    // The type's own name for an attribute it has: the name its text form gives it (the table name, or
    // "Attr" and the type number above the table); empty for one it lacks.
    ORX::String AttributeName(DWORD type) const;

    // Null when the type has none (no reference added). Inline, as the control entries', so a writer that
    // walks every type of tens of thousands of tables costs no call for each.
    ADJ::DiscreteData *GetNamedValues(DWORD type) const
    {
        const Entry *entry = type < kAttributeTypeCount ? find(type) : nullptr;
        return entry ? entry->values.get() : nullptr;
    }
    // The slot keeps a reference on the list and lets the old one go; ignored outside the table.
    void SetNamedValues(DWORD type, ADJ::DiscreteData *values);
    // Replaces the type's entry; ignored outside the table.
    void SetControlEntry(DWORD type, const ORX::String &kind, const ORX::String &parameters);
    const ControlEntry *GetControlEntry(DWORD type) const
    {
        const Entry *entry = type < kAttributeTypeCount ? find(type) : nullptr;
        return entry ? entry->control.get() : nullptr;
    }
    // The entry's kind, else "ComboBox" for a type with named values, else "HorzontalSlider".
    ORX::String GetControlKind(DWORD type) const;
    // The entry's parameters, else empty.
    ORX::String GetControlParameters(DWORD type) const;

private:
    // What the table holds for one type.
    struct Entry
    {
        DWORD type = 0;
        AttributeSlot slot;
        UTIL::RefPtr<ADJ::DiscreteData> values;
        std::unique_ptr<ControlEntry> control;
    };
    static const AttributeSlot kEmptySlot;

    // How many held types are below the type: where its entry stands in mEntries.
    DWORD rank(DWORD type) const
    {
        return static_cast<DWORD>((mUsed << (kAttributeTypeCount - type)).count());
    }
    const Entry *find(DWORD type) const { return mUsed.test(type) ? mEntries[rank(type)].get() : nullptr; }
    // The type's entry, made (empty) when the table holds none.
    Entry &hold(DWORD type);
    bool isEmpty(const Entry &entry) const
    {
        return entry.slot == AttributeSlot{} && !entry.values && !entry.control;
    }

    // One entry for each held type (each set bit of mUsed), in type order; each entry on its own, so a slot
    // handed out stays where it is while others come in.
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::bitset<kAttributeTypeCount> mUsed;
};
