#include "kscore/model/FixtureAttributes.h"

#include <utility>

const AttributeSlot FixtureAttributes::kEmptySlot{};

FixtureAttributes::FixtureAttributes()
{
    AttributeSlot &intensity = hold(kAttributeIntensity).slot;
    intensity.byteOffset = 0;
    intensity.impl = kImpl8;
}

FixtureAttributes::FixtureAttributes(const FixtureAttributes &other) : mUsed(other.mUsed)
{
    mEntries.reserve(other.mEntries.size());
    for (const std::unique_ptr<Entry> &entry : other.mEntries)
    {
        auto copy = std::make_unique<Entry>();
        copy->type = entry->type;
        copy->slot = entry->slot;
        copy->values = entry->values;
        if (entry->control)
            copy->control = std::make_unique<ControlEntry>(*entry->control);
        mEntries.push_back(std::move(copy));
    }
}

FixtureAttributes &FixtureAttributes::operator=(const FixtureAttributes &other)
{
    if (this != &other)
        *this = FixtureAttributes(other);
    return *this;
}

FixtureAttributes::FixtureAttributes(FixtureAttributes &&other) noexcept
    : mEntries(std::move(other.mEntries)), mUsed(other.mUsed)
{
    other.mEntries.clear();
    other.mUsed.reset();
}

FixtureAttributes &FixtureAttributes::operator=(FixtureAttributes &&other) noexcept
{
    if (this == &other)
        return *this;
    mEntries = std::move(other.mEntries);
    mUsed = other.mUsed;
    other.mEntries.clear();
    other.mUsed.reset();
    return *this;
}

FixtureAttributes::~FixtureAttributes() = default;

FixtureAttributes::Entry &FixtureAttributes::hold(DWORD type)
{
    const DWORD at = rank(type);
    if (mUsed.test(type))
        return *mEntries[at];
    auto entry = std::make_unique<Entry>();
    entry->type = type;
    Entry &made = *entry;
    mEntries.insert(mEntries.begin() + at, std::move(entry));
    mUsed.set(type);
    return made;
}

AttributeSlot *FixtureAttributes::Slot(DWORD type)
{
    return type < kAttributeTypeCount ? &hold(type).slot : nullptr;
}

void FixtureAttributes::Empty()
{
    for (const std::unique_ptr<Entry> &entry : mEntries)
        entry->slot = AttributeSlot{};
    ForgetUnusedTypes();
}

void FixtureAttributes::ForgetUnusedTypes()
{
    std::erase_if(mEntries, [this](const std::unique_ptr<Entry> &entry) {
        if (!isEmpty(*entry))
            return false;
        mUsed.reset(entry->type);
        return true;
    });
}

DWORD FixtureAttributes::ValueBytes() const
{
    DWORD bytes = 0;
    for (const std::unique_ptr<Entry> &entry : mEntries)
        if (IsLaidOut(entry->type))
            bytes += ImplSize(entry->slot.impl);
    return bytes;
}

DWORD FixtureAttributes::AssignByteOffsets()
{
    DWORD offset = 0;
    for (const std::unique_ptr<Entry> &entry : mEntries)
    {
        const DWORD type = entry->type;
        if (type == 0)
            continue;
        AttributeSlot &slot = entry->slot;
        if (type == kAttributeCheckSum || type == kAttributeCheckSum2)
            slot.byteOffset = AttributeSlot::kNoOffset;
        if (!IsLaidOut(type))
            continue;
        slot.byteOffset = offset;
        offset += ImplSize(slot.impl);
    }
    return offset;
}

DWORD FixtureAttributes::CountImplemented() const
{
    DWORD count = 0;
    for (const std::unique_ptr<Entry> &entry : mEntries)
        if (entry->slot.impl != kImplNone)
            ++count;
    return count;
}

void FixtureAttributes::SetNamedValues(DWORD type, ADJ::DiscreteData *values)
{
    if (type >= kAttributeTypeCount)
        return;
    // Taking a list away from a type the table does not hold leaves it so.
    if (!values && !mUsed.test(type))
        return;
    hold(type).values = UTIL::RefPtr<ADJ::DiscreteData>(values);
}

void FixtureAttributes::SetControlEntry(DWORD type, const ORX::String &kind, const ORX::String &parameters)
{
    if (type >= kAttributeTypeCount)
        return;
    hold(type).control = std::make_unique<ControlEntry>(ControlEntry{kind, parameters});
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
