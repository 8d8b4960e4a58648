/*
 * Makes settings keys through the framework's key class object, which is fetched once and then
 * cached. Each constructor hands MakeKey a lambda that calls the one creating slot for its kind of
 * key. A failure to fetch the class object or to create the key leaves mKey null, so callers have
 * to test the result.
 */
#include "kscore/lib/keys/SettingsKey.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
FrameworkCache<ISRKeyClass> gSettingsKeyClass;

// Runs one creating slot of the key class and keeps the key it made.
template <class Key, class Create> COMPtr<ISettingsRegistrarKey> MakeKey(Create create)
{
    ISRKeyClass *keyClass = GetSettingsKeyClass();
    if (!keyClass)
        return {};
    // Typed as the concrete key because the slot's out parameter needs exactly that type; adopt
    // then takes over the reference the slot returned, without adding another.
    Key *key = nullptr;
    if (FAILED(create(keyClass, &key)))
        return {};
    return COMPtr<ISettingsRegistrarKey>::adopt(key);
}
} // namespace

ISRKeyClass *GetSettingsKeyClass()
{
    if (ISRKeyClass *cached = gSettingsKeyClass.Load())
        return cached;
    ISRKeyClass *keyClass = nullptr;
    if (FAILED(GetZAFClassObject(ZafClass::SettingsKeys, ISRKeyClass::iid,
                                 reinterpret_cast<void **>(&keyClass))) ||
        !keyClass)
        return nullptr;
    // The fetched reference is given back at once, so the cached pointer must not be released by
    // those who receive it.
    keyClass->Release();
    gSettingsKeyClass.Store(keyClass);
    return keyClass;
}

SettingsKey::SettingsKey(ZAFId id, const ORX::String &text, const GUID *category)
{
    // The slot takes a pointer to the string, so it gets a local copy and the caller's text stays
    // untouched.
    ORX::String copy(text);
    mKey = MakeKey<ISettingsRegistrarKey_PersistIDAndString>(
        [&](ISRKeyClass *c, auto **out) { return c->CreatePersistIDAndStringKey(id, &copy, category, out); });
}

SettingsKey::SettingsKey(ZAFId first, ZAFId second, DWORD number, const GUID *category)
{
    mKey = MakeKey<ISettingsRegistrarKey_PersistIDPersistIDAndUint32>([&](ISRKeyClass *c, auto **out) {
        return c->CreatePersistIDPersistIDAndUint32Key(first, second, number, category, out);
    });
}

SettingsKey::SettingsKey(ZAFId id, DWORD number, const GUID *category)
{
    mKey = MakeKey<ISettingsRegistrarKey_PersistIDAndUint32>([&](ISRKeyClass *c, auto **out) {
        return c->CreatePersistIDAndUint32Key(id, number, category, out);
    });
}

SettingsKey::SettingsKey(ZAFId id, const GUID *category)
{
    mKey = MakeKey<ISettingsRegistrarKey_PersistID>(
        [&](ISRKeyClass *c, auto **out) { return c->CreatePersistIDKey(id, category, out); });
}

SettingsKey::SettingsKey(const ORX::String &text, const GUID *category)
{
    ORX::String copy(text);
    mKey = MakeKey<ISettingsRegistrarKey_String>(
        [&](ISRKeyClass *c, auto **out) { return c->CreateStringKey(&copy, category, out); });
}
