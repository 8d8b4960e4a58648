/*
 * Makes settings keys from their parts and rebuilds them from streams. The creating methods go
 * through MakeKey, which turns the category GUID into a 16-bit id, calls the method's lambda to
 * construct the key and hands it out with a reference. Reading goes through EmptyKey instead: the
 * kind word picks the class, and the new key then loads itself.
 */
#include "zafcore/settings/SRKeyFactory.h"

#include "zaf/client/FrameworkServices.h"
#include "zafcore/settings/SettingsRegistrarKeys.h"

namespace {
// The dynamic id of a category GUID, 0 for none.
HRESULT CategoryOf(const GUID *family, WORD *category)
{
    *category = 0;
    // No family is a valid request and never touches the id factory, so keys without a category
    // can be made even when the framework cannot be reached.
    if (!family)
        return S_OK;
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    if (!ids)
        return E_FAIL;
    return ids->GetId(family, category);
}

// Makes a key of the category with make(category) and hands it out through its key interface.
template <class Out, class Make> HRESULT MakeKey(const GUID *family, Out **out, Make make)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The category is resolved before make runs, so a failure here leaves no key to free.
    WORD category = 0;
    const HRESULT hr = CategoryOf(family, &category);
    if (FAILED(hr))
        return hr;
    Out *key = make(category);
    // A new key starts without a reference; this one becomes the caller's.
    key->AddRef();
    *out = key;
    return S_OK;
}

// A new empty key of a kind, handed out through IPersistObject with one reference; null for a kind
// outside 1 to 5.
COMPtr<IPersistObject> EmptyKey(DWORD kind)
{
    // These numbers are read from streams and are the same kinds that KeyOrder.cpp switches on, so
    // an existing number must keep its class.
    switch (kind)
    {
    case 1:
        return COMPtr<IPersistObject>(new SettingsRegistrarKey_PersistID);
    case 2:
        // RegistrarString serves as key and as value: the settings registrar also stores its
        // strings in this class, so kind 2 brings back both.
        return COMPtr<IPersistObject>(new RegistrarString);
    case 3:
        return COMPtr<IPersistObject>(new SettingsRegistrarKey_PersistIDAndUint32);
    case 4:
        return COMPtr<IPersistObject>(new SettingsRegistrarKey_PersistIDPersistIDAndUint32);
    case 5:
        return COMPtr<IPersistObject>(new SettingsRegistrarKey_PersistIDAndString);
    default:
        return {};
    }
}
} // namespace

// Constructed on the first call, which the language does once even when several threads arrive
// together.
SRKeyFactory &SRKeyFactory::Instance()
{
    static SRKeyFactory instance;
    return instance;
}

HRESULT SRKeyFactory::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::SettingsKeys;
    return S_OK;
}

HRESULT SRKeyFactory::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT SRKeyFactory::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("ZAF Settings Registrar Key");
    return S_OK;
}

HRESULT SRKeyFactory::CreateInstance(IUnknown *, REFIID, void **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT SRKeyFactory::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!stream)
        return E_POINTER;
    // The format word is read to reach the kind word behind it; its value decides nothing. A kind
    // word of 4, for example, selects the key with two ids and a number.
    DWORD format = 0;
    DWORD kind = 0;
    stream->ReadUInt32(&format);
    if (FAILED(stream->ReadUInt32(&kind)))
        return E_FAIL;
    COMPtr<IPersistObject> key = EmptyKey(kind);
    if (!key)
        return E_FAIL;
    // The key is still held by the local reference, so a half-loaded one is freed on failure and
    // out stays null.
    const HRESULT hr = key->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = key.detach();
    return S_OK;
}

HRESULT SRKeyFactory::CreatePersistIDAndStringKey(ZAFId id, IAutoORXString *text, const GUID *category,
                                                  ISettingsRegistrarKey_PersistIDAndString **out)
{
    // MakeKey would clear out too, but the text test below returns before reaching it. A null out
    // with a valid text is left for MakeKey to refuse.
    if (out)
        *out = nullptr;
    if (!text)
        return E_POINTER;
    // The lambda runs inside this call, so capturing the arguments by reference holds; c is the
    // resolved category.
    return MakeKey(category, out,
                   [&](WORD c) { return new SettingsRegistrarKey_PersistIDAndString(id, *text, c); });
}

HRESULT
SRKeyFactory::CreatePersistIDPersistIDAndUint32Key(ZAFId first, ZAFId second, DWORD number,
                                                   const GUID *category,
                                                   ISettingsRegistrarKey_PersistIDPersistIDAndUint32 **out)
{
    // KeyLess compares the parts in this order: (5, 2, 9) comes before (5, 3, 0), because the
    // second id decides before the number is looked at.
    return MakeKey(category, out, [&](WORD c) {
        return new SettingsRegistrarKey_PersistIDPersistIDAndUint32(first, second, number, c);
    });
}

HRESULT SRKeyFactory::CreatePersistIDAndUint32Key(ZAFId id, DWORD number, const GUID *category,
                                                  ISettingsRegistrarKey_PersistIDAndUint32 **out)
{
    return MakeKey(category, out,
                   [&](WORD c) { return new SettingsRegistrarKey_PersistIDAndUint32(id, number, c); });
}

HRESULT SRKeyFactory::CreatePersistIDKey(ZAFId id, const GUID *category,
                                         ISettingsRegistrarKey_PersistID **out)
{
    // The category takes no part in key equality. Two keys with the same id but different
    // categories are one entry to the settings registrar, and setting the second replaces the
    // first.
    return MakeKey(category, out, [&](WORD c) { return new SettingsRegistrarKey_PersistID(id, c); });
}

HRESULT SRKeyFactory::CreateStringKey(IAutoORXString *text, const GUID *category,
                                      ISettingsRegistrarKey_String **out)
{
    if (out)
        *out = nullptr;
    // A null text is refused here, unlike in the standard message factory, where it stands for the
    // empty string; the lambda below dereferences it.
    if (!text)
        return E_POINTER;
    return MakeKey(category, out, [&](WORD c) { return new RegistrarString(*text, c); });
}
