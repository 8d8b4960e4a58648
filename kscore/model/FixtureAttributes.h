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
#include <cstddef>
#include <cstdint>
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
    // A table that holds no type at all, type 1 included: what a reader fills.
    static FixtureAttributes WithoutTypes() { return FixtureAttributes(NoTypes{}); }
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
    bool IsLaidOut(DWORD type) const { return isLaidOutType(type) && HasAttribute(type); }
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
    std::bitset<kAttributeTypeCount> UsedTypes() const;
    // Counts as used (and holds room for) only the types that hold something: after a read or an edit that
    // handed out slots it left empty. The slots kept may move.
    void ForgetUnusedTypes();
    // Room for that many more types, taken at once: a reader that knows how many slots it hands out.
    void Reserve(std::size_t types);
    // Calls visit(type, slot, values, control) for each type the table holds (UsedTypes), in rising type
    // order; values and control null when it has none.
    template <class Visit> void ForEachHeld(Visit &&visit) const
    {
        const std::size_t count = heldCount();
        for (std::size_t at = 0; at < count; ++at)
        {
            const Entry &entry = *entryAt(at);
            visit(entry.type, entry.slot, entry.values(), entry.control());
        }
    }
    bool HasAttribute(DWORD type) const { return Impl(type) != kImplNone; }
    // The type's own name for an attribute it has: the name its text form gives it (the table name, or
    // "Attr" and the type number above the table); empty for one it lacks.
    ORX::String AttributeName(DWORD type) const;

    // Null when the type has none (no reference added). Inline, as the control entries', so a writer that
    // walks every type of tens of thousands of tables costs no call for each.
    ADJ::DiscreteData *GetNamedValues(DWORD type) const
    {
        const Entry *entry = type < kAttributeTypeCount ? find(type) : nullptr;
        return entry ? entry->values() : nullptr;
    }
    // The slot keeps a reference on the list and lets the old one go; ignored outside the table.
    void SetNamedValues(DWORD type, ADJ::DiscreteData *values);
    // Replaces the type's entry; ignored outside the table.
    void SetControlEntry(DWORD type, const ORX::String &kind, const ORX::String &parameters);
    const ControlEntry *GetControlEntry(DWORD type) const
    {
        const Entry *entry = type < kAttributeTypeCount ? find(type) : nullptr;
        return entry ? entry->control() : nullptr;
    }
    // The entry's kind, else "ComboBox" for a type with named values, else "HorzontalSlider".
    ORX::String GetControlKind(DWORD type) const;
    // The entry's parameters, else empty.
    ORX::String GetControlParameters(DWORD type) const;

private:
    struct NoTypes
    {
    };
    explicit FixtureAttributes(NoTypes) {}

    // What a few types have besides their slot.
    struct Extras
    {
        UTIL::RefPtr<ADJ::DiscreteData> values;
        std::unique_ptr<ControlEntry> control;
    };
    // What the table holds for one type.
    struct Entry
    {
        AttributeSlot slot;
        DWORD type = 0;
        std::unique_ptr<Extras> extras;

        ADJ::DiscreteData *values() const { return extras ? extras->values.get() : nullptr; }
        const ControlEntry *control() const { return extras ? extras->control.get() : nullptr; }
        Extras &extrasMade()
        {
            if (!extras)
                extras = std::make_unique<Extras>();
            return *extras;
        }
    };
    static const AttributeSlot kEmptySlot;
    // Whether a type present is laid out (see IsLaidOut).
    static bool isLaidOutType(DWORD type)
    {
        return type != 0 && type != kAttributeCheckSum && type != kAttributeCheckSum2;
    }
    static constexpr std::size_t kWords = kAttributeTypeCount / 64;

    // How many held types are below the type: its entry's rank (entryAt).
    DWORD rank(DWORD type) const
    {
        const std::size_t word = type / 64;
        DWORD below = 0;
        for (std::size_t i = 0; i < word; ++i)
            below += bitCount(mUsed[i]);
        const std::uint64_t part = mUsed[word] & ((std::uint64_t(1) << (type % 64)) - 1);
        return below + bitCount(part);
    }
    bool holds(DWORD type) const { return (mUsed[type / 64] >> (type % 64)) & 1u; }
    // Set bits of a word, without a call: the build targets processors that may lack the instruction.
    static DWORD bitCount(std::uint64_t bits)
    {
        bits = bits - ((bits >> 1) & 0x5555555555555555ull);
        bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
        bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<DWORD>((bits * 0x0101010101010101ull) >> 56);
    }
    // The held types' entries by rank: the first block itself while it is all there is, in type order.
    std::size_t heldCount() const { return mIndex.empty() ? mFirst.size() : mIndex.size(); }
    const Entry *entryAt(std::size_t at) const { return mIndex.empty() ? &mFirst[at] : mIndex[at]; }
    Entry *entryAt(std::size_t at) { return mIndex.empty() ? &mFirst[at] : mIndex[at]; }
    const Entry *find(DWORD type) const { return holds(type) ? entryAt(rank(type)) : nullptr; }
    // The type's entry, made (empty) when the table holds none.
    Entry &hold(DWORD type);
    // A new entry in the blocks, where it stays.
    Entry &newEntry();
    // Holds no type.
    void clear();
    // Lists the entries of an in-order first block, before an entry comes in out of order or a block after
    // it.
    void makeIndex();
    bool isEmpty(const Entry &entry) const
    {
        return entry.slot == AttributeSlot{} && !entry.values() && !entry.control();
    }

    // The entries, in blocks that never grow past the room they were made with, so that an entry handed out
    // stays where it is while others come in (a block that is full is followed by a new one). Most tables are
    // one block of exactly their types in type order, read or copied so: one allocation. An entry let go
    // stays in its block until the table is tidied (ForgetUnusedTypes).
    std::vector<Entry> mFirst;
    std::vector<std::vector<Entry>> mMore;
    // The held types' entries in type order (one for each set bit of mUsed); empty while mFirst holds them
    // all in type order and mMore is empty.
    std::vector<Entry *> mIndex;
    std::uint64_t mUsed[kWords] = {};
};
