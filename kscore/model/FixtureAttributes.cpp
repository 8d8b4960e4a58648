#include "kscore/model/FixtureAttributes.h"

FixtureAttributes::FixtureAttributes()
{
    mSlots[kAttributeIntensity].byteOffset = 0;
    mSlots[kAttributeIntensity].impl = kImpl8;
}

FixtureAttributes::FixtureAttributes(const FixtureAttributes &other)
    : mSlots(other.mSlots), mNamedValues(other.mNamedValues)
{
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        if (other.mControls[type])
            mControls[type] = std::make_unique<ControlEntry>(*other.mControls[type]);
}

FixtureAttributes &FixtureAttributes::operator=(const FixtureAttributes &other)
{
    if (this == &other)
        return *this;
    mSlots = other.mSlots;
    mNamedValues = other.mNamedValues;
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        mControls[type] =
            other.mControls[type] ? std::make_unique<ControlEntry>(*other.mControls[type]) : nullptr;
    return *this;
}

void FixtureAttributes::Empty()
{
    mSlots.fill(AttributeSlot{});
}

DWORD FixtureAttributes::ValueBytes() const
{
    DWORD bytes = 0;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
        if (IsLaidOut(type))
            bytes += ImplSize(mSlots[type].impl);
    return bytes;
}

DWORD FixtureAttributes::AssignByteOffsets()
{
    DWORD offset = 0;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        AttributeSlot &slot = mSlots[type];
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
    for (const AttributeSlot &slot : mSlots)
        if (slot.impl != kImplNone)
            ++count;
    return count;
}

ADJ::DiscreteData *FixtureAttributes::GetNamedValues(DWORD type) const
{
    return type < kAttributeTypeCount ? mNamedValues[type].get() : nullptr;
}

void FixtureAttributes::SetNamedValues(DWORD type, ADJ::DiscreteData *values)
{
    if (type < kAttributeTypeCount)
        mNamedValues[type] = UTIL::RefPtr<ADJ::DiscreteData>(values);
}

void FixtureAttributes::SetControlEntry(DWORD type, const ORX::String &kind, const ORX::String &parameters)
{
    if (type < kAttributeTypeCount)
        mControls[type] = std::make_unique<ControlEntry>(ControlEntry{kind, parameters});
}

const FixtureAttributes::ControlEntry *FixtureAttributes::GetControlEntry(DWORD type) const
{
    return type < kAttributeTypeCount ? mControls[type].get() : nullptr;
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
