/*
 * Stores values under key objects, either as whole objects through SetValue and GetValue or
 * through setter and getter pairs for single types. EnumCategory lists one category's values as
 * IPersistObject, without their keys. Registrars can also be cloned and linked to parents.
 */
#pragma once
// The framework's typed key/value store. Keys are objects answering ISettingsRegistrarKey,
// passed as IUnknown.

#include "platform/OrxString.h"
#include "zaf/interfaces/IPersistObject.h"

struct ISettingsMessage;

struct IEnumData : IUnknown
{
    static constexpr IID iid = MakeGuid("{4A4BCB31-DDD9-11D3-80E6-005004AD3C53}");
    virtual HRESULT Next(ULONG count, IPersistObject **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumData **out) = 0;
};

struct ISettingsRegistrar : IUnknown
{
    static constexpr IID iid = MakeGuid("{8C9C3423-CD9C-11D1-B2EA-00600894D72A}");
    virtual HRESULT SetValue(IUnknown *key, IUnknown *value) = 0;
    // A value goes in as plain IUnknown but comes back as IPersistObject, the face that can load
    // and save it.
    virtual HRESULT GetValue(IUnknown *key, IPersistObject **out) = 0;
    virtual HRESULT SetString(IUnknown *key, IAutoORXString *text) = 0;
    virtual HRESULT SetDouble(IUnknown *key, double value) = 0;
    virtual HRESULT SetInt32(IUnknown *key, LONG value) = 0;
    virtual HRESULT SetUint32(IUnknown *key, DWORD value) = 0;
    virtual HRESULT GetString(IUnknown *key, IAutoORXString *out) = 0;
    virtual HRESULT GetDouble(IUnknown *key, double *out) = 0;
    virtual HRESULT GetInt32(IUnknown *key, LONG *out) = 0;
    virtual HRESULT GetUint32(IUnknown *key, DWORD *out) = 0;
    // This and the next hold slots 13 and 14, so that SetWideString stays at 15.
    virtual HRESULT Reserved13(IUnknown *, void *) = 0;
    virtual HRESULT Reserved14(IUnknown *, void *) = 0;
    virtual HRESULT SetWideString(IUnknown *key, const wchar_t *text) = 0;
    virtual HRESULT GetWideString(IUnknown *key, wchar_t **out) = 0;
    virtual HRESULT SetUnsigned(IUnknown *key, DWORD value) = 0;
    virtual HRESULT GetUnsigned(IUnknown *key, DWORD *out) = 0;
    virtual HRESULT SetSigned(IUnknown *key, LONG value) = 0;
    virtual HRESULT GetSigned(IUnknown *key, LONG *out) = 0;
    // Takes no key argument, unlike the other setters, so the key has to come from the message.
    virtual HRESULT SetMessage(ISettingsMessage *message) = 0;
    virtual HRESULT GetMessage(IUnknown *key, ISettingsMessage **out) = 0;
    virtual HRESULT Remove(IUnknown *key) = 0;
    virtual HRESULT Clone(ISettingsRegistrar **out) = 0;
    // A key's GetCategory gives the 16-bit id zero-extended to a DWORD, so narrowing 0x00001234 to
    // 0x1234 for this call loses nothing.
    virtual HRESULT EnumCategory(WORD category, IEnumData **out) = 0;
    virtual HRESULT AddParent(ISettingsRegistrar *parent) = 0;
    virtual HRESULT RemoveParent(ISettingsRegistrar *parent) = 0;
    virtual HRESULT RemoveAll() = 0;
};
