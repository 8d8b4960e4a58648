#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/ObjectFactoryImpl.h"
#include "zafcore/interfaces/IMessage.h"
#include "zafcore/settings/SettingsClasses.h"
#include "zafcore/settings/SettingsRegistrar.h"

#include <gtest/gtest.h>

namespace {
constexpr IID kOuterInterface = MakeGuid("{5E7A1D3C-0008-4000-8000-00000000F00D}");

// An outer object that aggregates a registrar blindly, as the framework singleton does.
class Outer final : public IUnknown
{
public:
    Outer() : mInner(CreateFrameworkSettingsRegistrar(this)) {}
    ~Outer() { mInner->Release(); }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == kOuterInterface)
        {
            *out = this;
            AddRef();
            return S_OK;
        }
        return mInner->QueryInterface(iid, out);
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 0;

private:
    IUnknown *mInner;
};

SettingsRegistrar *impl(ISettingsRegistrar *r)
{
    return static_cast<SettingsRegistrar *>(r);
}

TEST(SettingsRegistrarTest, AStandaloneRegistrarIsItsOwnIdentity)
{
    COMPtr<ISettingsRegistrar> r = SettingsRegistrar::CreateStandalone();
    EXPECT_EQ(CountOf(r.get()), 1u);
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(r.get());
    ASSERT_TRUE(persist);
    COMPtr<ISettingsRegistrar> back = QueryAs<ISettingsRegistrar>(persist.get());
    EXPECT_EQ(back.get(), r.get());
    COMPtr<IUnknown> a(r.get(), IID_IUnknown), b(persist.get(), IID_IUnknown);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(QueryAs<IObjectFactory>(r.get()));
    ClassId id = 0;
    EXPECT_EQ(persist->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::SettingsRegistrar);
}

TEST(SettingsRegistrarTest, AnAggregatedRegistrarAnswersThroughItsOuterObject)
{
    Outer outer;
    COMPtr<ISettingsRegistrar> r;
    ASSERT_EQ(outer.QueryInterface(ISettingsRegistrar::iid, r.putVoid()), S_OK);
    EXPECT_EQ(outer.refs, 1u);
    void *out = nullptr;
    ASSERT_EQ(r->QueryInterface(kOuterInterface, &out), S_OK);
    EXPECT_EQ(out, &outer);
    outer.Release();
    COMPtr<IUnknown> identity(r.get(), IID_IUnknown);
    EXPECT_EQ(identity.get(), &outer);
}

TEST(SettingsRegistrarTest, ParentsAreKeptInOrderWithAReferenceEach)
{
    COMPtr<ISettingsRegistrar> r = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> p1 = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> p2 = SettingsRegistrar::CreateStandalone();
    EXPECT_EQ(r->AddParent(p1.get()), S_OK);
    EXPECT_EQ(r->AddParent(p2.get()), S_OK);
    EXPECT_EQ(r->AddParent(p1.get()), S_OK); // no test for duplicates
    EXPECT_EQ(CountOf(p1.get()), 3u);
    EXPECT_EQ(r->RemoveParent(p1.get()), S_OK); // the first occurrence
    ASSERT_EQ(impl(r.get())->Parents().size(), 2u);
    EXPECT_EQ(impl(r.get())->Parents()[0].get(), p2.get());
    EXPECT_EQ(impl(r.get())->Parents()[1].get(), p1.get());
    COMPtr<ISettingsRegistrar> stranger = SettingsRegistrar::CreateStandalone();
    EXPECT_EQ(r->RemoveParent(stranger.get()), E_FAIL);
    EXPECT_EQ(r->AddParent(nullptr), E_POINTER);

    EXPECT_EQ(r->RemoveAll(), S_OK);
    EXPECT_EQ(impl(r.get())->Parents().size(), 2u);

    r.reset();
    EXPECT_EQ(CountOf(p1.get()), 1u);
    EXPECT_EQ(CountOf(p2.get()), 1u);
}

TEST(SettingsRegistrarTest, CloneIsANewStandaloneRegistrarWithTheSameParents)
{
    Outer outer;
    COMPtr<ISettingsRegistrar> r;
    outer.QueryInterface(ISettingsRegistrar::iid, r.putVoid());
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    r->AddParent(parent.get());

    COMPtr<ISettingsRegistrar> clone;
    ASSERT_EQ(r->Clone(clone.put()), S_OK);
    EXPECT_NE(clone.get(), r.get());
    EXPECT_EQ(CountOf(clone.get()), 1u);
    EXPECT_FALSE(QueryAs<IObjectFactory>(clone.get()));
    void *out = nullptr;
    EXPECT_EQ(clone->QueryInterface(kOuterInterface, &out), E_NOINTERFACE);
    ASSERT_EQ(impl(clone.get())->Parents().size(), 1u);
    EXPECT_EQ(impl(clone.get())->Parents()[0].get(), parent.get());
    EXPECT_EQ(CountOf(parent.get()), 3u);
    EXPECT_EQ(r->Clone(nullptr), E_POINTER);
}

TEST(SettingsRegistrarTest, SlotsThatNeedKeysAreNotImplementedYetAndClearTheirOutValues)
{
    COMPtr<ISettingsRegistrar> r = SettingsRegistrar::CreateStandalone();
    TestController key;
    IPersistObject *value = reinterpret_cast<IPersistObject *>(&key);
    EXPECT_EQ(r->GetValue(&key, &value), E_NOTIMPL);
    EXPECT_EQ(value, nullptr);
    ORX::String text("stale");
    EXPECT_EQ(r->GetString(&key, &text), E_NOTIMPL);
    EXPECT_TRUE(text.empty());
    double d = 1.5;
    EXPECT_EQ(r->GetDouble(&key, &d), E_NOTIMPL);
    EXPECT_EQ(d, 0.0);
    LONG i = 3;
    EXPECT_EQ(r->GetSigned(&key, &i), E_NOTIMPL);
    EXPECT_EQ(i, 0);
    DWORD u = 3;
    EXPECT_EQ(r->GetUnsigned(&key, &u), E_NOTIMPL);
    EXPECT_EQ(u, 0u);
    wchar_t *wide = reinterpret_cast<wchar_t *>(&key);
    EXPECT_EQ(r->GetWideString(&key, &wide), E_NOTIMPL);
    EXPECT_EQ(wide, nullptr);
    IEnumData *values = reinterpret_cast<IEnumData *>(&key);
    EXPECT_EQ(r->EnumCategory(1, &values), E_NOTIMPL);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(r->SetValue(&key, nullptr), E_NOTIMPL);
    EXPECT_EQ(r->SetUint32(&key, 1), E_NOTIMPL);
    EXPECT_EQ(r->Remove(&key), E_NOTIMPL);
    EXPECT_EQ(r->Reserved13(&key, nullptr), E_NOTIMPL);
    EXPECT_EQ(r->Reserved14(&key, nullptr), E_NOTIMPL);
}

TEST(SettingsRegistrarTest, TheClassObjectMakesStandaloneAndAggregatedRegistrars)
{
    SettingsRegistrarClass &cls = SettingsRegistrarClass::Instance();
    EXPECT_EQ(cls.AddRef(), 1u);
    EXPECT_EQ(cls.Release(), 1u);
    ClassId id = 0;
    cls.GetClassId(&id);
    EXPECT_EQ(id, ZafClass::SettingsRegistrar);
    ORX::String name;
    cls.GetClassName(&name);
    EXPECT_EQ(name, "SettingsRegistrar");

    COMPtr<ISettingsRegistrar> alone;
    ASSERT_EQ(cls.CreateInstance(nullptr, ISettingsRegistrar::iid, alone.putVoid()), S_OK);
    EXPECT_EQ(CountOf(alone.get()), 1u);
    void *out = &out;
    EXPECT_EQ(cls.CreateInstance(nullptr, kOuterInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    TestController outer;
    EXPECT_EQ(cls.CreateInstance(&outer, ISettingsRegistrar::iid, &out), CLASS_E_NOAGGREGATION);
    IUnknown *inner = nullptr;
    ASSERT_EQ(cls.CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void **>(&inner)), S_OK);
    ISettingsRegistrar *part = nullptr;
    ASSERT_EQ(inner->QueryInterface(ISettingsRegistrar::iid, reinterpret_cast<void **>(&part)), S_OK);
    EXPECT_EQ(outer.refs, 1u);
    part->Release();
    EXPECT_EQ(inner->Release(), 0u);

    IPersistObject *read = reinterpret_cast<IPersistObject *>(&outer);
    EXPECT_EQ(cls.CreateFromStream(ZafClass::SettingsRegistrar, nullptr, &read), E_NOTIMPL);
    EXPECT_EQ(read, nullptr);
}

TEST(SettingsRegistrarTest, TheSettingsClassesRegisterTheRegistrarClass)
{
    TestController controller;
    ObjectFactoryImpl factory(&controller);
    RegisterSettingsClasses(&factory);
    COMPtr<ISettingsRegistrar> r;
    EXPECT_EQ(
        factory.CreateInstance(nullptr, ZafClass::SettingsRegistrar, ISettingsRegistrar::iid, r.putVoid()),
        S_OK);
    COMPtr<IPersistClassObject> cls;
    EXPECT_EQ(factory.GetClassObject(ZafClass::SettingsRegistrar, IPersistClassObject::iid, cls.putVoid()),
              S_OK);
}
} // namespace
