/*
 * Checks SettingsKey, the holder of a settings key, against a fake key class instead of the real
 * framework. A fake object factory is registered as the framework's class object; the holder gets
 * the key class through it, and each constructor then asks that class for one kind of key. The
 * fakes record what they were given, count calls and references and track live keys, which is how
 * the tests see ownership. The fake framework is shared by the whole process, so call counts and
 * category numbers carry over from one test to the next.
 */
#include "kscore/lib/keys/SettingsKey.h"

#include "platform/ComRuntime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr GUID kCategoryA = MakeGuid("{0A1B2C3D-0000-4000-8000-000000000001}");
constexpr GUID kCategoryB = MakeGuid("{0A1B2C3D-0000-4000-8000-000000000002}");

// Goes up in a fake key's constructor and down in its destructor. Tests that expect an exact
// number rely on the holders of earlier tests having gone out of scope.
int gLiveKeys = 0;

// What a fake key was made from.
struct KeyRecord
{
    // 1 is an id, 2 a text, 3 an id and a number, 4 two ids and a number, 5 an id and a text, as
    // the creating methods below fill it in. Parts that a kind lacks stay zero or empty.
    LONG kind = 0;
    ZAFId id = 0;
    ZAFId second = 0;
    DWORD number = 0;
    ORX::String text;
    DWORD category = 0;
};

template <class I> class FakeKey : public I
{
public:
    explicit FakeKey(KeyRecord r) : record(std::move(r)) { ++gLiveKeys; }
    // Virtual because Release deletes through this base while the object is one of the derived key
    // structs.
    virtual ~FakeKey() { --gLiveKeys; }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != ISettingsRegistrarKey::iid && iid != I::iid)
            return E_NOINTERFACE;
        *out = static_cast<I *>(this);
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // Kept in a local because the member is gone once the object is deleted.
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetKind(LONG *kind) override
    {
        *kind = record.kind;
        return S_OK;
    }
    HRESULT GetDescription(IAutoORXString *text) override
    {
        *text = "fake key";
        return S_OK;
    }
    HRESULT GetCategory(DWORD *category) override
    {
        *category = record.category;
        return S_OK;
    }

    KeyRecord record;
    // A new key starts with the reference that belongs to whoever asked for it, so Make hands the
    // pointer out without AddRef.
    ULONG refs = 1;
};

struct FakeIdKey final : FakeKey<ISettingsRegistrarKey_PersistID>
{
    using FakeKey::FakeKey;
    HRESULT GetId(ZAFId *id) override
    {
        *id = record.id;
        return S_OK;
    }
};

struct FakeStringKey final : FakeKey<ISettingsRegistrarKey_String>
{
    using FakeKey::FakeKey;
    HRESULT GetString(IAutoORXString *text) override
    {
        *text = record.text;
        return S_OK;
    }
};

struct FakeIdNumberKey final : FakeKey<ISettingsRegistrarKey_PersistIDAndUint32>
{
    using FakeKey::FakeKey;
    HRESULT GetId(ZAFId *id) override
    {
        *id = record.id;
        return S_OK;
    }
    HRESULT GetUint32Part(DWORD *number) override
    {
        *number = record.number;
        return S_OK;
    }
};

struct FakeTwoIdNumberKey final : FakeKey<ISettingsRegistrarKey_PersistIDPersistIDAndUint32>
{
    using FakeKey::FakeKey;
    HRESULT GetParts(ZAFId *first, ZAFId *second, DWORD *number) override
    {
        *first = record.id;
        *second = record.second;
        *number = record.number;
        return S_OK;
    }
};

struct FakeIdStringKey final : FakeKey<ISettingsRegistrarKey_PersistIDAndString>
{
    using FakeKey::FakeKey;
    HRESULT GetParts(ZAFId *id, IAutoORXString *text) override
    {
        *id = record.id;
        *text = record.text;
        return S_OK;
    }
};

// The framework's key class as far as the holder uses it: it numbers category GUIDs from 1 in
// the order it first sees them and counts the calls of each creating slot.
class FakeKeyClass final : public ISRKeyClass
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IZAFClassObject::iid && iid != IGenericClassObject::iid &&
            iid != IPersistClassObject::iid && iid != ISRKeyClass::iid)
            return E_NOINTERFACE;
        *out = static_cast<ISRKeyClass *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Only counts: the object is a member of the static FakeFramework, so reaching zero must not
    // delete it.
    ULONG Release() override { return --refs; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = ZafClass::SettingsKeys;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = "ZAF Settings Registrar Key";
        return S_OK;
    }
    HRESULT CreateInstance(IUnknown *, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT CreateFromStream(ClassId, IBinInStream *, IPersistObject **) override { return E_NOTIMPL; }

    HRESULT CreatePersistIDAndStringKey(ZAFId id, IAutoORXString *text, const GUID *category,
                                        ISettingsRegistrarKey_PersistIDAndString **out) override
    {
        // The call is counted before Make can refuse, and Category runs while the record is being
        // built, so a refused call still counts and still numbers a new GUID.
        ++calls[8];
        return Make<FakeIdStringKey>({5, id, 0, 0, *text, Category(category)}, out);
    }
    HRESULT
    CreatePersistIDPersistIDAndUint32Key(ZAFId first, ZAFId second, DWORD number, const GUID *category,
                                         ISettingsRegistrarKey_PersistIDPersistIDAndUint32 **out) override
    {
        ++calls[9];
        return Make<FakeTwoIdNumberKey>({4, first, second, number, {}, Category(category)}, out);
    }
    HRESULT CreatePersistIDAndUint32Key(ZAFId id, DWORD number, const GUID *category,
                                        ISettingsRegistrarKey_PersistIDAndUint32 **out) override
    {
        ++calls[10];
        return Make<FakeIdNumberKey>({3, id, 0, number, {}, Category(category)}, out);
    }
    HRESULT CreatePersistIDKey(ZAFId id, const GUID *category, ISettingsRegistrarKey_PersistID **out) override
    {
        ++calls[11];
        return Make<FakeIdKey>({1, id, 0, 0, {}, Category(category)}, out);
    }
    HRESULT CreateStringKey(IAutoORXString *text, const GUID *category,
                            ISettingsRegistrarKey_String **out) override
    {
        ++calls[12];
        return Make<FakeStringKey>({2, 0, 0, 0, *text, Category(category)}, out);
    }

    // Starts at zero, unlike a key's count, so its value is just the references that others hold.
    ULONG refs = 0;
    int calls[13] = {};
    bool refuse = false;

private:
    // Key is the concrete fake, and Out is the interface deduced from the caller's pointer, to
    // which the new key converts. On refusal the caller's pointer is null and no key is made.
    template <class Key, class Out> HRESULT Make(KeyRecord record, Out **out)
    {
        *out = nullptr;
        if (refuse)
            return E_FAIL;
        *out = new Key(std::move(record));
        return S_OK;
    }
    DWORD Category(const GUID *category)
    {
        if (!category)
            return 0;
        for (std::size_t i = 0; i < categories.size(); ++i)
        {
            if (categories[i] == *category)
                return static_cast<DWORD>(i + 1);
        }
        // With GUID A seen first and B second, A becomes 1 and B becomes 2; A again is found at
        // index 0 and gives 1 once more. Zero is left to mean no category.
        categories.push_back(*category);
        return static_cast<DWORD>(categories.size());
    }
    std::vector<GUID> categories;
};

// The framework's object factory, answering only the key class.
class FakeObjectFactory final : public IObjectFactory
{
public:
    explicit FakeObjectFactory(FakeKeyClass &keyClass) : mKeyClass(keyClass) {}

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IObjectFactory::iid)
            return E_NOINTERFACE;
        *out = static_cast<IObjectFactory *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown *, ClassId, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT CreateFromStream(ClassId, IBinInStream *, IPersistObject **) override { return E_NOTIMPL; }
    HRESULT GetClassObject(ClassId id, REFIID iid, void **out) override
    {
        ++classObjectRequests;
        *out = nullptr;
        return id == ZafClass::SettingsKeys ? mKeyClass.QueryInterface(iid, out) : E_FAIL;
    }
    HRESULT RegisterClassObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT RegisterClassObjects(IEnumClassObjects *) override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT EnumClassObjects(const GUID *, IEnumClassObjects **) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }
    HRESULT BeginExtension(ORX::String) override { return E_NOTIMPL; }
    HRESULT EndExtension() override { return E_NOTIMPL; }
    HRESULT GetExtensionOf(ClassId, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetExtensionName(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT CountClassObjects(const GUID *, DWORD *) override { return E_NOTIMPL; }

    ULONG refs = 0;
    int classObjectRequests = 0;

private:
    FakeKeyClass &mKeyClass;
};

// Published as the framework class object for the whole test process, since the holder keeps
// the key class it fetched for the life of the process.
struct FakeFramework
{
    FakeFramework()
    {
        CoRegisterClassObject(CLSID_ZAFFrameWork, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie);
    }
    // The body runs before the members are destroyed, so the registration is withdrawn while the
    // factory still exists.
    ~FakeFramework() { CoRevokeClassObject(cookie); }

    // Declared before factory, which is initialised with a reference to it; members are built in
    // this order and destroyed in reverse.
    FakeKeyClass keyClass;
    FakeObjectFactory factory{keyClass};
    DWORD cookie = 0;
};

FakeFramework &Framework()
{
    static FakeFramework framework;
    return framework;
}

// The number of references on a key besides the caller's.
ULONG References(IUnknown *key)
{
    // A key with one holder goes from 1 to 2 and back, and Release reports the 1.
    key->AddRef();
    return key->Release();
}

class SettingsKeyTest : public testing::Test
{
protected:
    // Calling Framework() here publishes the fakes before a test body can construct a SettingsKey.
    FakeKeyClass &keyClass = Framework().keyClass;
};

TEST_F(SettingsKeyTest, EachKindComesFromItsOwnSlotWithItsValues)
{
    // The counts add up across tests, so the checks below look at the difference from this
    // snapshot.
    const std::vector<int> before(std::begin(keyClass.calls), std::end(keyClass.calls));
    {
        SCOPED_TRACE("id and text");
        const SettingsKey key(0x00020005, ORX::String("Layout"), nullptr);
        ASSERT_TRUE(key);
        // The queried pointer has a reference of its own and, being declared after the key, is
        // destroyed before it.
        const auto parts = QueryAs<ISettingsRegistrarKey_PersistIDAndString>(key.Get());
        ASSERT_TRUE(parts);
        ZAFId id = 0;
        ORX::String text;
        parts->GetParts(&id, &text);
        EXPECT_EQ(id, 0x00020005u);
        EXPECT_EQ(text, "Layout");
        EXPECT_EQ(keyClass.calls[8] - before[8], 1);
    }
    {
        SCOPED_TRACE("two ids and a number");
        const SettingsKey key(0x00020005, 0x00030001, 77, nullptr);
        const auto parts = QueryAs<ISettingsRegistrarKey_PersistIDPersistIDAndUint32>(key.Get());
        ASSERT_TRUE(parts);
        ZAFId first = 0, second = 0;
        DWORD number = 0;
        parts->GetParts(&first, &second, &number);
        EXPECT_EQ(first, 0x00020005u);
        EXPECT_EQ(second, 0x00030001u);
        EXPECT_EQ(number, 77u);
        EXPECT_EQ(keyClass.calls[9] - before[9], 1);
    }
    {
        SCOPED_TRACE("id and a number");
        const SettingsKey key(0x00020005, 9, nullptr);
        const auto parts = QueryAs<ISettingsRegistrarKey_PersistIDAndUint32>(key.Get());
        ASSERT_TRUE(parts);
        ZAFId id = 0;
        DWORD number = 0;
        parts->GetId(&id);
        parts->GetUint32Part(&number);
        EXPECT_EQ(id, 0x00020005u);
        EXPECT_EQ(number, 9u);
        EXPECT_EQ(keyClass.calls[10] - before[10], 1);
    }
    {
        SCOPED_TRACE("id");
        const SettingsKey key(0x00020006, nullptr);
        const auto parts = QueryAs<ISettingsRegistrarKey_PersistID>(key.Get());
        ASSERT_TRUE(parts);
        ZAFId id = 0;
        parts->GetId(&id);
        EXPECT_EQ(id, 0x00020006u);
        EXPECT_EQ(keyClass.calls[11] - before[11], 1);
    }
    {
        SCOPED_TRACE("text");
        const SettingsKey key(ORX::String("Grid Columns"), nullptr);
        const auto parts = QueryAs<ISettingsRegistrarKey_String>(key.Get());
        ASSERT_TRUE(parts);
        ORX::String text;
        parts->GetString(&text);
        EXPECT_EQ(text, "Grid Columns");
        EXPECT_EQ(keyClass.calls[12] - before[12], 1);
    }
    // Each block has dropped its holder and its queried pointer by now; a reference left over from
    // either would keep a key alive.
    EXPECT_EQ(gLiveKeys, 0);
}

TEST_F(SettingsKeyTest, TheCategoryComesFromTheGuidOrIsZero)
{
    const SettingsKey none(0x00020005, nullptr);
    const SettingsKey a(0x00020005, &kCategoryA);
    const SettingsKey a2(ORX::String("x"), &kCategoryA);
    const SettingsKey b(0x00020005, 1, &kCategoryB);
    // Starting from 99 shows that the zero was really written; the others start from 0 so that a
    // number has to be written.
    DWORD cNone = 99, cA = 0, cA2 = 0, cB = 0;
    none.Get()->GetCategory(&cNone);
    a.Get()->GetCategory(&cA);
    a2.Get()->GetCategory(&cA2);
    b.Get()->GetCategory(&cB);
    EXPECT_EQ(cNone, 0u);
    EXPECT_NE(cA, 0u);
    // A text key and an id key with the same GUID get the same number, as the numbering takes no
    // account of the kind of key.
    EXPECT_EQ(cA2, cA);
    EXPECT_NE(cB, 0u);
    EXPECT_NE(cB, cA);
}

TEST_F(SettingsKeyTest, TheHolderOwnsOneReference)
{
    {
        const SettingsKey key(0x00020005, nullptr);
        EXPECT_EQ(gLiveKeys, 1);
        // The key was born with this reference; a holder that added one of its own would show 2
        // here and leak the key.
        EXPECT_EQ(References(key.Get()), 1u);
    }
    EXPECT_EQ(gLiveKeys, 0);
}

TEST_F(SettingsKeyTest, CopiesShareTheKeyAndReassignmentReleasesIt)
{
    SettingsKey first(0x00020005, nullptr);
    SettingsKey copy = first;
    EXPECT_EQ(copy.Get(), first.Get());
    EXPECT_EQ(References(first.Get()), 2u);
    EXPECT_EQ(gLiveKeys, 1);

    // The old key drops from 2 references to 1 as first lets go of it, and the temporary's own
    // reference is gone by the end of the statement, so both keys are alive.
    first = SettingsKey(ORX::String("other"), nullptr);
    EXPECT_NE(first.Get(), copy.Get());
    EXPECT_EQ(References(copy.Get()), 1u);
    EXPECT_EQ(gLiveKeys, 2);

    // This was the old key's last reference, so it is deleted and only the new one remains, shared
    // by both holders.
    copy = first;
    EXPECT_EQ(gLiveKeys, 1);
    EXPECT_EQ(References(first.Get()), 2u);
}

TEST_F(SettingsKeyTest, TheKeyClassIsFetchedOnceAndKeptWithoutAReference)
{
    EXPECT_EQ(GetSettingsKeyClass(), static_cast<ISRKeyClass *>(&keyClass));
    const SettingsKey one(1, nullptr);
    const SettingsKey two(2, nullptr);
    EXPECT_EQ(GetSettingsKeyClass(), static_cast<ISRKeyClass *>(&keyClass));
    // Holds in whatever order the tests run: the first use in the process made the one request,
    // and later uses get the kept pointer.
    EXPECT_EQ(Framework().factory.classObjectRequests, 1);
    // The query inside GetClassObject raised the count to 1, so zero means that the reference was
    // given back after the fetch.
    EXPECT_EQ(keyClass.refs, 0u);
}

TEST_F(SettingsKeyTest, AKeyTheFrameworkRefusesLeavesTheHolderEmpty)
{
    // The flag is shared with the other tests, so it is switched back right after the one
    // construction it is meant for.
    keyClass.refuse = true;
    const SettingsKey key(0x00020005, 3, nullptr);
    keyClass.refuse = false;
    EXPECT_FALSE(key);
    EXPECT_EQ(key.Get(), nullptr);
    EXPECT_EQ(gLiveKeys, 0);
}
} // namespace
