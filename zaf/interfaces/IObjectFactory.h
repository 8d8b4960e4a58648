#pragma once
// The framework's class registry and the class-object interfaces it keeps.

#include "platform/OrxString.h"
#include "zaf/interfaces/IPersistObject.h"

struct IZAFClassObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{3517B907-7817-4DAA-899E-5F53BD7BE8B7}");
    virtual HRESULT GetClassId(ClassId *id) = 0;
    virtual HRESULT GetCategory(const GUID **category) = 0;
    virtual HRESULT GetClassName(ORX::String *name) = 0;
};

struct IGenericClassObject : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{86122BBB-9B90-4593-A15A-BEA73EB818BB}");
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) = 0;
};

struct IPersistClassObject : IGenericClassObject
{
    static constexpr IID iid = MakeGuid("{1DEC588A-D0B7-4A4D-A41E-68E4E4D599CB}");
    virtual HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) = 0;
};

struct IEnumClassObjects : IUnknown
{
    static constexpr IID iid = MakeGuid("{42D2BAC6-6A8F-476D-A95D-F63FAA61E24D}");
    virtual HRESULT Next(ULONG count, IZAFClassObject **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumClassObjects **out) = 0;
};

struct IObjectFactory : IUnknown
{
    static constexpr IID iid = MakeGuid("{6449F16C-71A9-4A28-BEFD-2EA04B833807}");
    virtual HRESULT CreateInstance(IUnknown *outer, ClassId id, REFIID iid, void **out) = 0;
    virtual HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) = 0;
    virtual HRESULT GetClassObject(ClassId id, REFIID iid, void **out) = 0;
    virtual HRESULT RegisterClassObject(IUnknown *classObject) = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT RegisterClassObjects(IEnumClassObjects *classObjects) = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT EnumClassObjects(const GUID *category, IEnumClassObjects **out) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT BeginExtension(ORX::String name) = 0;
    virtual HRESULT EndExtension() = 0;
    virtual HRESULT GetExtensionOf(ClassId id, DWORD *index) = 0;
    virtual HRESULT GetExtensionName(DWORD index, ORX::String *name) = 0;
    virtual HRESULT CountClassObjects(const GUID *category, DWORD *count) = 0;
};

// The registry's list of the class objects an extension brought, whatever their categories: what the
// configuration page shows under each extension. The framework object answers it beside IObjectFactory.
struct IClassRegistryListing : IUnknown
{
    static constexpr IID iid = MakeGuid("{40D2589E-B101-4D8A-8E26-AEEA6B318632}");
    // Every class object registered while an extension of that name was being loaded, by class id; an
    // empty list for a name no extension had.
    virtual HRESULT EnumExtensionClassObjects(const ORX::String &extension, IEnumClassObjects **out) = 0;
};
