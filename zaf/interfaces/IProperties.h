#pragma once
// Objects whose named values are read and written by id (views, model objects), and the description of
// those values that property pages show.

#include "platform/Unknown.h"

class PropertyValue;

struct IPropertiesDescription : IUnknown
{
    static constexpr IID iid = MakeGuid("{AD65B27E-A898-4D0B-AC0C-974F59B86DD4}");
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
