#pragma once
// The framework's typed key/value store, with parent registrars consulted for keys it does not hold.
// It lives alone or aggregated into an outer object (the framework singleton aggregates one for the
// process-wide settings; root documents aggregate theirs).
//
// Until the settings keys and values exist, the store holds no entries: the slots that take a key or
// a category, and persistence, answer E_NOTIMPL (out values set to zero). Parents, RemoveAll and Clone work.

#include "kscore/lib/client/COMPtr.h"
#include "zafcore/core/PolyObject.h"
#include "zafcore/interfaces/IObjectFactory.h"
#include "zafcore/interfaces/ISettingsRegistrar.h"

#include <vector>

class SettingsRegistrar final : public PolyObject, public ISettingsRegistrar, public IPersistObject
{
public:
    // A null outer makes a standalone registrar.
    explicit SettingsRegistrar(IUnknown *outer) : PolyObject(outer) {}

    // A new standalone registrar, handed out with one reference.
    static COMPtr<ISettingsRegistrar> CreateStandalone();

    HRESULT QueryInterface(REFIID iid, void **out) override { return Controller()->QueryInterface(iid, out); }
    ULONG AddRef() override { return Controller()->AddRef(); }
    ULONG Release() override { return Controller()->Release(); }

    // ISettingsRegistrar
    HRESULT SetValue(IUnknown *key, IUnknown *value) override;
    HRESULT GetValue(IUnknown *key, IPersistObject **out) override;
    HRESULT SetString(IUnknown *key, IAutoORXString *text) override;
    HRESULT SetDouble(IUnknown *key, double value) override;
    HRESULT SetInt32(IUnknown *key, LONG value) override;
    HRESULT SetUint32(IUnknown *key, DWORD value) override;
    HRESULT GetString(IUnknown *key, IAutoORXString *out) override;
    HRESULT GetDouble(IUnknown *key, double *out) override;
    HRESULT GetInt32(IUnknown *key, LONG *out) override;
    HRESULT GetUint32(IUnknown *key, DWORD *out) override;
    HRESULT Reserved13(IUnknown *, void *) override { return E_NOTIMPL; }
    HRESULT Reserved14(IUnknown *, void *) override { return E_NOTIMPL; }
    HRESULT SetWideString(IUnknown *key, const wchar_t *text) override;
    HRESULT GetWideString(IUnknown *key, wchar_t **out) override;
    HRESULT SetUnsigned(IUnknown *key, DWORD value) override { return SetUint32(key, value); }
    HRESULT GetUnsigned(IUnknown *key, DWORD *out) override { return GetUint32(key, out); }
    HRESULT SetSigned(IUnknown *key, LONG value) override { return SetInt32(key, value); }
    HRESULT GetSigned(IUnknown *key, LONG *out) override { return GetInt32(key, out); }
    HRESULT SetMessage(ISettingsMessage *message) override;
    HRESULT GetMessage(IUnknown *key, ISettingsMessage **out) override;
    HRESULT Remove(IUnknown *key) override;
    // A new standalone registrar with the same parents (and, once there are entries, the same entries).
    HRESULT Clone(ISettingsRegistrar **out) override;
    HRESULT EnumCategory(WORD category, IEnumData **out) override;
    // Appends the parent with one reference; no test for duplicates or cycles.
    HRESULT AddParent(ISettingsRegistrar *parent) override;
    // Removes the first occurrence; E_FAIL when it is not a parent.
    HRESULT RemoveParent(ISettingsRegistrar *parent) override;
    // Empties entries and categories; the parents stay.
    HRESULT RemoveAll() override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    const std::vector<COMPtr<ISettingsRegistrar>> &Parents() const { return mParents; }

private:
    IUnknown *FindInterface(REFIID iid) override;

    std::vector<COMPtr<ISettingsRegistrar>> mParents;
};

// The registrar's class object (class id 0x80000001). It is never freed: AddRef and Release answer 1.
class SettingsRegistrarClass final : public IPersistClassObject
{
public:
    static SettingsRegistrarClass &Instance();

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // With an outer object only IUnknown may be asked for (CLASS_E_NOAGGREGATION otherwise): the outer
    // object gets the new registrar's inner IUnknown.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // E_NOTIMPL until the framework's binary streams exist.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

private:
    SettingsRegistrarClass() = default;
};

// The registrar that the framework singleton aggregates: its inner IUnknown with one reference.
IUnknown *CreateFrameworkSettingsRegistrar(IUnknown *outer);
