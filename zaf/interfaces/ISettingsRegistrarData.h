#pragma once
// The typed values that a settings registrar makes for its typed setters and reads back in its typed
// reads. Each value persists itself; slot 6 hands out its value.

#include "platform/OrxString.h"
#include "zaf/interfaces/IPersistObject.h"

struct ISettingsRegistrarData_uint32 : IPersistObject
{
    static constexpr IID iid = MakeGuid("{2D43F272-EBAF-11D1-B36C-008048E6CE18}");
    virtual HRESULT GetValue(DWORD *value) = 0;
};

struct ISettingsRegistrarData_int32 : IPersistObject
{
    static constexpr IID iid = MakeGuid("{F5A57891-003D-11D2-B37D-008048E6CE18}");
    virtual HRESULT GetValue(LONG *value) = 0;
};

struct ISettingsRegistrarData_double : IPersistObject
{
    static constexpr IID iid = MakeGuid("{2D43F273-EBAF-11D1-B36C-008048E6CE18}");
    virtual HRESULT GetValue(double *value) = 0;
};

// Answered by the string key, which is also the registrar's string value; the caller's string receives
// a copy.
struct ISettingsRegistrarData_String : IPersistObject
{
    static constexpr IID iid = MakeGuid("{2D43F271-EBAF-11D1-B36C-008048E6CE18}");
    virtual HRESULT GetString(IAutoORXString *text) = 0;
};
