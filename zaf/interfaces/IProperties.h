#pragma once
// Objects whose named values are read and written by id (views, model objects), and the description of
// those values that property pages show.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

class PropertyValue;

// What an object says of its properties: for each property id its label, its value type (a
// PropertyValue type code), the adjuster class and parameter text that edit it, the kind of control
// that shows it and the group under whose heading property lists show it.
struct IPropertiesDescription : IUnknown
{
    static constexpr IID iid = MakeGuid("{AD65B27E-A898-4D0B-AC0C-974F59B86DD4}");
    // Writes up to maximum property ids, in the order described, and their number to count.
    virtual HRESULT GetPropertyIds(DWORD maximum, DWORD *ids, DWORD *count) = 0;
    // The description of the first record with the id; S_FALSE, every output 0 or empty, when none has it.
    virtual HRESULT GetPropertyDescription(DWORD id, DWORD *valueType, ORX::String *name,
                                           ORX::String *parameters, DWORD *adjusterClassId,
                                           DWORD *controlKind) = 0;
    // The group of the first record with the id (empty for a property of no group); S_FALSE and an empty
    // group when none has it.
    virtual HRESULT GetPropertyGroup(DWORD id, ORX::String *group) = 0;
};

struct IProperties : IUnknown
{
    static constexpr IID iid = MakeGuid("{D759A9C9-2D31-428C-B0A6-B972EDEA726F}");
    // S_FALSE when the object has no such property.
    virtual HRESULT SetProperty(DWORD id, const PropertyValue *value) = 0;
    // S_FALSE and an empty value when the object has no such property.
    virtual HRESULT GetProperty(DWORD id, PropertyValue *value) = 0;
    // Null and S_FALSE when the object describes none.
    virtual HRESULT GetPropertiesDescription(IPropertiesDescription **out) = 0;
};
