#include "kscore/model/FixtureAttributes.h"

#include <algorithm>
#include <utility>

const AttributeSlot FixtureAttributes::kEmptySlot{};

namespace {
// The room of a block made for one more entry beyond the blocks there are: a table being filled a slot at a
// time takes a few blocks, not one for each slot.
constexpr std::size_t kFirstBlockRoom = 4;
} // namespace

FixtureAttributes::FixtureAttributes()
{
    AttributeSlot &intensity = hold(kAttributeIntensity).slot;
    intensity.byteOffset = 0;
    intensity.impl = kImpl8;
}

FixtureAttributes::FixtureAttributes(const FixtureAttributes &other)
{
    std::copy(std::begin(other.mUsed), std::end(other.mUsed), std::begin(mUsed));
    // The copy is one block in type order.
    const std::size_t count = other.heldCount();
    mFirst.reserve(count);
    for (std::size_t at = 0; at < count; ++at)
    {
        const Entry &entry = *other.entryAt(at);
        Entry &copy = mFirst.emplace_back();
        copy.type = entry.type;
        copy.slot = entry.slot;
        if (entry.extras)
        {
            Extras &extras = copy.extrasMade();
            extras.values = entry.extras->values;
            if (entry.control())
                extras.control = std::make_unique<ControlEntry>(*entry.control());
        }
    }
}

FixtureAttributes &FixtureAttributes::operator=(const FixtureAttributes &other)
{
    if (this != &other)
        *this = FixtureAttributes(other);
    return *this;
}

FixtureAttributes::FixtureAttributes(FixtureAttributes &&other) noexcept
    : mFirst(std::move(other.mFirst)), mMore(std::move(other.mMore)), mIndex(std::move(other.mIndex))
{
    std::copy(std::begin(other.mUsed), std::end(other.mUsed), std::begin(mUsed));
    other.clear();
}

FixtureAttributes &FixtureAttributes::operator=(FixtureAttributes &&other) noexcept
{
    if (this == &other)
        return *this;
    // Moved vectors keep their storage: every entry stays where it was.
    mFirst = std::move(other.mFirst);
    mMore = std::move(other.mMore);
    mIndex = std::move(other.mIndex);
    std::copy(std::begin(other.mUsed), std::end(other.mUsed), std::begin(mUsed));
    other.clear();
    return *this;
}

FixtureAttributes::~FixtureAttributes() = default;

void FixtureAttributes::clear()
{
    mFirst.clear();
    mMore.clear();
    mIndex.clear();
    std::fill(std::begin(mUsed), std::end(mUsed), 0);
}

std::bitset<kAttributeTypeCount> FixtureAttributes::UsedTypes() const
{
    std::bitset<kAttributeTypeCount> used;
    ForEachHeld([&used](DWORD type, const AttributeSlot &, const ADJ::DiscreteData *, const ControlEntry *) {
        used.set(type);
    });
    return used;
}

void FixtureAttributes::Reserve(std::size_t types)
{
    if (types == 0)
        return;
    // A table that holds nothing takes its first block at once.
    if (heldCount() == 0)
    {
        clear();
        mFirst.reserve(types);
        return;
    }
    std::vector<Entry> &last = mMore.empty() ? mFirst : mMore.back();
    if (last.capacity() - last.size() >= types)
        return;
    makeIndex();
    mMore.emplace_back().reserve(types);
}

void FixtureAttributes::makeIndex()
{
    if (!mIndex.empty())
        return;
    mIndex.reserve(mFirst.size() + 1);
    for (Entry &entry : mFirst)
        mIndex.push_back(&entry);
}

FixtureAttributes::Entry &FixtureAttributes::newEntry()
{
    std::vector<Entry> *block = mMore.empty() ? &mFirst : &mMore.back();
    if (block->capacity() == 0)
        block->reserve(kFirstBlockRoom);
    else if (block->size() == block->capacity())
    {
        block = &mMore.emplace_back();
        block->reserve(std::max(kFirstBlockRoom, heldCount()));
    }
    // The block has room: it is never moved, so neither is any entry in it.
    return block->emplace_back();
}

FixtureAttributes::Entry &FixtureAttributes::hold(DWORD type)
{
    const DWORD at = rank(type);
    if (holds(type))
        return *entryAt(at);
    mUsed[type / 64] |= std::uint64_t(1) << (type % 64);
    // The next type up, into the first block's room while it holds every entry in type order.
    if (mIndex.empty() && at == mFirst.size() &&
        (mFirst.capacity() == 0 || mFirst.size() < mFirst.capacity()))
    {
        if (mFirst.capacity() == 0)
            mFirst.reserve(kFirstBlockRoom);
        Entry &made = mFirst.emplace_back();
        made.type = type;
        return made;
    }
    makeIndex();
    Entry &made = newEntry();
    made.type = type;
    mIndex.insert(mIndex.begin() + at, &made);
    return made;
}

AttributeSlot *FixtureAttributes::Slot(DWORD type)
{
    return type < kAttributeTypeCount ? &hold(type).slot : nullptr;
}

void FixtureAttributes::Empty()
{
    for (std::size_t at = 0; at < heldCount(); ++at)
        entryAt(at)->slot = AttributeSlot{};
    ForgetUnusedTypes();
}

void FixtureAttributes::ForgetUnusedTypes()
{
    const std::size_t held = heldCount();
    std::size_t kept = 0;
    for (std::size_t at = 0; at < held; ++at)
        if (!isEmpty(*entryAt(at)))
            ++kept;
    // One block of exactly its types in type order is as tidy as a table gets.
    if (kept == held && mIndex.empty() && mFirst.size() == mFirst.capacity())
        return;
    // The entries kept, into one block of exactly their number in type order; the others go.
    std::vector<Entry> block;
    block.reserve(kept);
    for (std::size_t at = 0; at < held; ++at)
        if (Entry &entry = *entryAt(at); !isEmpty(entry))
            block.push_back(std::move(entry));
    clear();
    for (const Entry &entry : block)
        mUsed[entry.type / 64] |= std::uint64_t(1) << (entry.type % 64);
    mFirst = std::move(block);
}

DWORD FixtureAttributes::ValueBytes() const
{
    DWORD bytes = 0;
    ForEachHeld(
        [&bytes](DWORD type, const AttributeSlot &slot, const ADJ::DiscreteData *, const ControlEntry *) {
            if (slot.impl != kImplNone && isLaidOutType(type))
                bytes += ImplSize(slot.impl);
        });
    return bytes;
}

DWORD FixtureAttributes::AssignByteOffsets()
{
    DWORD offset = 0;
    for (std::size_t at = 0; at < heldCount(); ++at)
    {
        Entry *entry = entryAt(at);
        const DWORD type = entry->type;
        if (type == 0)
            continue;
        AttributeSlot &slot = entry->slot;
        if (type == kAttributeCheckSum || type == kAttributeCheckSum2)
            slot.byteOffset = AttributeSlot::kNoOffset;
        if (slot.impl == kImplNone || !isLaidOutType(type))
            continue;
        slot.byteOffset = offset;
        offset += ImplSize(slot.impl);
    }
    return offset;
}

DWORD FixtureAttributes::CountImplemented() const
{
    DWORD count = 0;
    ForEachHeld([&count](DWORD, const AttributeSlot &slot, const ADJ::DiscreteData *, const ControlEntry *) {
        if (slot.impl != kImplNone)
            ++count;
    });
    return count;
}

void FixtureAttributes::SetNamedValues(DWORD type, ADJ::DiscreteData *values)
{
    if (type >= kAttributeTypeCount)
        return;
    // Taking a list away from a type the table does not hold leaves it so.
    if (!values && !holds(type))
        return;
    Entry &entry = hold(type);
    if (values || entry.extras)
        entry.extrasMade().values = UTIL::RefPtr<ADJ::DiscreteData>(values);
}

void FixtureAttributes::SetControlEntry(DWORD type, const ORX::String &kind, const ORX::String &parameters)
{
    if (type >= kAttributeTypeCount)
        return;
    hold(type).extrasMade().control = std::make_unique<ControlEntry>(ControlEntry{kind, parameters});
}

ORX::String FixtureAttributes::AttributeName(DWORD type) const
{
    return HasAttribute(type) ? AttributeTypeName(type) : ORX::String();
}

ORX::String FixtureAttributes::GetControlKind(DWORD type) const
{
    if (const ControlEntry *entry = GetControlEntry(type))
        return entry->kind;
    return GetNamedValues(type) ? "ComboBox" : "HorzontalSlider";
}

ORX::String FixtureAttributes::GetControlParameters(DWORD type) const
{
    if (const ControlEntry *entry = GetControlEntry(type))
        return entry->parameters;
    return {};
}
