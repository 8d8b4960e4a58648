#pragma once
// Settings-registrar keys and the framework class object that makes them (class id 0x8000000A).
// A key addresses one value in an ISettingsRegistrar; clients hand it over as IUnknown.

#include "platform/OrxString.h"
#include "zaf/interfaces/IObjectFactory.h"

struct ISettingsRegistrarKey : IUnknown
{
    static constexpr IID iid = MakeGuid("{8C9C3420-CD9C-11D1-B2EA-00600894D72A}");
    // 0 custom, 1 id, 2 string, 3 id and number, 4 two ids and number, 5 id and string.
    virtual HRESULT GetKind(LONG *kind) = 0;
    virtual HRESULT GetDescription(IAutoORXString *text) = 0;
    // The 16-bit dynamic id of the key's category GUID, zero-extended; 0 for no category.
    virtual HRESULT GetCategory(DWORD *category) = 0;
};

struct ISettingsRegistrarKey_Custom : ISettingsRegistrarKey
{
    static constexpr IID iid = MakeGuid("{35490442-EB1B-11D1-B36B-008048E6CE18}");
    // Not used by the framework; kept so the comparisons stay in their slots.
    virtual HRESULT Reserved6() = 0;
    // Nonzero results mean true.
    virtual HRESULT IsEqual(ISettingsRegistrarKey *other, SHORT *result) = 0;
    virtual HRESULT IsLess(ISettingsRegistrarKey *other, SHORT *result) = 0;
};

struct ISettingsRegistrarKey_PersistID : ISettingsRegistrarKey
{
    static constexpr IID iid = MakeGuid("{35490443-EB1B-11D1-B36B-008048E6CE18}");
    virtual HRESULT GetId(ZAFId *id) = 0;
};

struct ISettingsRegistrarKey_String : ISettingsRegistrarKey
{
    static constexpr IID iid = MakeGuid("{35490444-EB1B-11D1-B36B-008048E6CE18}");
    virtual HRESULT GetString(IAutoORXString *text) = 0;
};

struct ISettingsRegistrarKey_PersistIDAndUint32 : ISettingsRegistrarKey
{
    static constexpr IID iid = MakeGuid("{D05201A0-699F-11D3-80B2-005004AD3C53}");
    virtual HRESULT GetId(ZAFId *id) = 0;
    virtual HRESULT GetUint32Part(DWORD *number) = 0;
};

struct ISettingsRegistrarKey_PersistIDPersistIDAndUint32 : ISettingsRegistrarKey
{
    static constexpr IID iid = MakeGuid("{4A4BCB30-DDD9-11D3-80E6-005004AD3C53}");
    virtual HRESULT GetParts(ZAFId *first, ZAFId *second, DWORD *number) = 0;
};

struct ISettingsRegistrarKey_PersistIDAndString : ISettingsRegistrarKey
{
    static constexpr IID iid = MakeGuid("{25DA3917-372A-4056-97C1-2173624DCFF9}");
    virtual HRESULT GetParts(ZAFId *id, IAutoORXString *text) = 0;
};

// The key class object. Each creating slot turns the category GUID into the key's category (a
// null GUID gives 0) and hands the new key out with one reference.
struct ISRKeyClass : IPersistClassObject
{
    static constexpr IID iid = MakeGuid("{9D2010C0-F064-11D1-B370-008048E6CE18}");
    virtual HRESULT CreatePersistIDAndStringKey(ZAFId id, IAutoORXString *text, const GUID *category,
                                                ISettingsRegistrarKey_PersistIDAndString **out) = 0;
    virtual HRESULT
    CreatePersistIDPersistIDAndUint32Key(ZAFId first, ZAFId second, DWORD number, const GUID *category,
                                         ISettingsRegistrarKey_PersistIDPersistIDAndUint32 **out) = 0;
    virtual HRESULT CreatePersistIDAndUint32Key(ZAFId id, DWORD number, const GUID *category,
                                                ISettingsRegistrarKey_PersistIDAndUint32 **out) = 0;
    virtual HRESULT CreatePersistIDKey(ZAFId id, const GUID *category,
                                       ISettingsRegistrarKey_PersistID **out) = 0;
    virtual HRESULT CreateStringKey(IAutoORXString *text, const GUID *category,
                                    ISettingsRegistrarKey_String **out) = 0;
};
