#include "kscore/lib/keys/SettingsKey.h"

#include "platform/ComRuntime.h"

#include <atomic>

namespace {
std::atomic<ISRKeyClass *> gSettingsKeyClass{nullptr};

// Fetches the object factory of the framework class object published in this process.
COMPtr<IObjectFactory> FrameworkObjectFactory()
{
    COMPtr<IObjectFactory> factory;
    CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, IObjectFactory::iid, factory.putVoid());
    return factory;
}

// Runs one creating slot of the key class and keeps the key it made.
template <class Key, class Create> COMPtr<ISettingsRegistrarKey> MakeKey(Create create)
{
    ISRKeyClass *keyClass = GetSettingsKeyClass();
    if (!keyClass)
        return {};
    Key *key = nullptr;
    if (FAILED(create(keyClass, &key)))
        return {};
    return COMPtr<ISettingsRegistrarKey>::adopt(key);
}
} // namespace

ISRKeyClass *GetSettingsKeyClass()
{
    if (ISRKeyClass *cached = gSettingsKeyClass.load())
        return cached;
    const COMPtr<IObjectFactory> factory = FrameworkObjectFactory();
    if (!factory)
        return nullptr;
    ISRKeyClass *keyClass = nullptr;
    if (FAILED(factory->GetClassObject(ZafClass::SettingsKeys, ISRKeyClass::iid,
                                       reinterpret_cast<void **>(&keyClass))) ||
        !keyClass)
        return nullptr;
    keyClass->Release();
    gSettingsKeyClass.store(keyClass);
    return keyClass;
}

SettingsKey::SettingsKey(ZAFId id, const ORX::String &text, const GUID *category)
{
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
