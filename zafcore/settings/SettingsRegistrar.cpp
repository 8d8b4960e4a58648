#include "zafcore/settings/SettingsRegistrar.h"

#include <algorithm>

namespace {
template <class T> HRESULT notYet(T *out)
{
    if (out)
        *out = T{};
    return E_NOTIMPL;
}
} // namespace

COMPtr<ISettingsRegistrar> SettingsRegistrar::CreateStandalone()
{
    return COMPtr<ISettingsRegistrar>(new SettingsRegistrar(nullptr));
}

IUnknown *SettingsRegistrar::FindInterface(REFIID iid)
{
    if (iid == ISettingsRegistrar::iid)
        return static_cast<ISettingsRegistrar *>(this);
    if (iid == IPersistObject::iid)
        return static_cast<IPersistObject *>(this);
    return nullptr;
}

// The key-based slots wait for the settings keys and values.
HRESULT SettingsRegistrar::SetValue(IUnknown *, IUnknown *)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::GetValue(IUnknown *, IPersistObject **out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::SetString(IUnknown *, IAutoORXString *)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::SetDouble(IUnknown *, double)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::SetInt32(IUnknown *, LONG)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::SetUint32(IUnknown *, DWORD)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::GetString(IUnknown *, IAutoORXString *out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::GetDouble(IUnknown *, double *out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::GetInt32(IUnknown *, LONG *out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::GetUint32(IUnknown *, DWORD *out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::SetWideString(IUnknown *, const wchar_t *)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::GetWideString(IUnknown *, wchar_t **out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::SetMessage(ISettingsMessage *)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::GetMessage(IUnknown *, ISettingsMessage **out)
{
    return notYet(out);
}
HRESULT SettingsRegistrar::Remove(IUnknown *)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::EnumCategory(WORD, IEnumData **out)
{
    return notYet(out);
}

HRESULT SettingsRegistrar::Clone(ISettingsRegistrar **out)
{
    if (!out)
        return E_POINTER;
    auto *copy = new SettingsRegistrar(nullptr);
    copy->mParents = mParents;
    *out = copy;
    copy->AddRef();
    return S_OK;
}

HRESULT SettingsRegistrar::AddParent(ISettingsRegistrar *parent)
{
    if (!parent)
        return E_POINTER;
    mParents.emplace_back(parent);
    return S_OK;
}

HRESULT SettingsRegistrar::RemoveParent(ISettingsRegistrar *parent)
{
    auto at =
        std::find_if(mParents.begin(), mParents.end(), [&](const auto &p) { return p.get() == parent; });
    if (at == mParents.end())
        return E_FAIL;
    // Released once the list is consistent again.
    COMPtr<ISettingsRegistrar> removed = std::move(*at);
    mParents.erase(at);
    return S_OK;
}

HRESULT SettingsRegistrar::RemoveAll()
{
    return S_OK;
}

// Persistence waits for the framework's binary streams.
HRESULT SettingsRegistrar::Load(IBinInStream *)
{
    return E_NOTIMPL;
}
HRESULT SettingsRegistrar::Save(IBinOutStream *)
{
    return E_NOTIMPL;
}

HRESULT SettingsRegistrar::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::SettingsRegistrar;
    return S_OK;
}

SettingsRegistrarClass &SettingsRegistrarClass::Instance()
{
    static SettingsRegistrarClass instance;
    return instance;
}

HRESULT SettingsRegistrarClass::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IZAFClassObject::iid && iid != IGenericClassObject::iid &&
        iid != IPersistClassObject::iid)
        return E_NOINTERFACE;
    *out = static_cast<IPersistClassObject *>(this);
    return S_OK;
}

HRESULT SettingsRegistrarClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::SettingsRegistrar;
    return S_OK;
}

HRESULT SettingsRegistrarClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT SettingsRegistrarClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("SettingsRegistrar");
    return S_OK;
}

HRESULT SettingsRegistrarClass::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    // The inner reference keeps the new registrar alive while it is asked; it dies here when it does
    // not answer the interface.
    COMPtr<IUnknown> inner((new SettingsRegistrar(outer))->InnerUnknown());
    return inner->QueryInterface(iid, out);
}

HRESULT SettingsRegistrarClass::CreateFromStream(ClassId, IBinInStream *, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return E_NOTIMPL;
}

IUnknown *CreateFrameworkSettingsRegistrar(IUnknown *outer)
{
    IUnknown *inner = (new SettingsRegistrar(outer))->InnerUnknown();
    inner->AddRef();
    return inner;
}
