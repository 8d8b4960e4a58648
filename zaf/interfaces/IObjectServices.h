/*
 * Declares how a caller walks a subject's objects and how components are published and found
 * again: EnumObjects yields an enumerator whose items answer IObjInfo, while the registry pairs a
 * setter with a getter for GUID ids and again for names.
 */
#pragma once
// The broadcast subject's object list and the process-wide running-component registry.

#include "platform/OrxString.h"
#include "zaf/interfaces/IZAFEventMap.h"

// Per-object diagnostics face: the object's diagnostic name.
struct IObjInfo : IUnknown
{
    static constexpr IID iid = MakeGuid("{060D6820-41D5-4BAD-892F-A929C205146C}");
    virtual HRESULT GetName(const char **name) = 0;
};

struct IEnumObjects : IUnknown
{
    static constexpr IID iid = MakeGuid("{2C1C7E2E-2D0E-4059-831E-1E6F82335C2E}");
    // The array at out needs room for count pointers; fetched tells how many were filled.
    virtual HRESULT Next(ULONG count, IObjInfo **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumObjects **out) = 0;
};

struct IObjectServices : IUnknown
{
    static constexpr IID iid = MakeGuid("{36F096B8-BC39-4E82-A299-4A8F08ECD364}");
    virtual HRESULT EnumObjects(IEnumObjects **out) = 0;
    virtual HRESULT GetSubject(ISubject **out) = 0;
    // Holds slot 5, counting QueryInterface as 0; without it TouchAll would leave slot 6.
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT TouchAll() = 0;
};

struct IRunningComponentRegistry : IUnknown
{
    static constexpr IID iid = MakeGuid("{359847C0-0F9E-11D1-8CC5-00C0D1570D74}");
    virtual HRESULT Register(REFGUID id, IUnknown *component) = 0;
    virtual HRESULT Get(REFGUID id, IUnknown **out) = 0;
    virtual HRESULT RegisterByName(IAutoORXString *name, IUnknown *component) = 0;
    virtual HRESULT GetByName(IAutoORXString *name, IUnknown **out) = 0;
    virtual HRESULT RemoveAll() = 0;
};
