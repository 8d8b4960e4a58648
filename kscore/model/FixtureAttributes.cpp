#include "kscore/model/FixtureAttributes.h"

FixtureAttributes::FixtureAttributes()
{
    mSlots[kAttributeIntensity].byteOffset = 0;
    mSlots[kAttributeIntensity].impl = kImpl8;
    mUsed.set(kAttributeIntensity);
}

FixtureAttributes::FixtureAttributes(const FixtureAttributes &other)
    : mSlots(other.mSlots), mNamedValues(other.mNamedValues), mUsed(other.mUsed)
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
    mUsed = other.mUsed;
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        mControls[type] =
            other.mControls[type] ? std::make_unique<ControlEntry>(*other.mControls[type]) : nullptr;
    return *this;
}

void FixtureAttributes::Empty()
{
    mSlots.fill(AttributeSlot{});
    ForgetUnusedTypes();
}

void FixtureAttributes::ForgetUnusedTypes()
{
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        if (mUsed.test(type) && mSlots[type] == AttributeSlot{} && !mNamedValues[type] && !mControls[type])
            mUsed.reset(type);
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

void FixtureAttributes::SetNamedValues(DWORD type, ADJ::DiscreteData *values)
{
    if (type >= kAttributeTypeCount)
        return;
    mNamedValues[type] = UTIL::RefPtr<ADJ::DiscreteData>(values);
    if (values)
        mUsed.set(type);
}

void FixtureAttributes::SetControlEntry(DWORD type, const ORX::String &kind, const ORX::String &parameters)
{
    if (type >= kAttributeTypeCount)
        return;
    mControls[type] = std::make_unique<ControlEntry>(ControlEntry{kind, parameters});
    mUsed.set(type);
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
