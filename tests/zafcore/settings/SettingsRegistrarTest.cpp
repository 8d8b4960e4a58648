/*
 * Tests the settings registrar, a store of persistable values under settings keys. An entry is
 * held twice, in the table for lookups and in the list of its key's category for enumeration, and
 * both must change together. Lookups and enumerations that find nothing here go on to the parents,
 * with limits the tests spell out. Further tests cover aggregation into an outer object, typed
 * reads of plain values and messages, cloning, and saving and loading, including damaged streams.
 * Reference counts are checked throughout, because they show who still holds a key, value or
 * parent.
 */
#include "zafcore/settings/SettingsRegistrar.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/settings/SettingsTestSupport.h"
#include "tests/zafcore/stream/StreamTestSupport.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/ISettingsRegistrarData.h"
#include "zafcore/messages/StandardMsgClass.h"
#include "zafcore/settings/SimpleData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// An interface that only the outer objects of these tests answer, so reaching it from a registrar
// proves that the query went through the outer object.
constexpr IID kOuterInterface = MakeGuid("{5E7A1D3C-0008-4000-8000-00000000F00D}");

// An outer object that aggregates a registrar blindly, as the framework singleton does.
class Outer final : public IUnknown
{
public:
    // The registrar receives this object as its outer while the constructor still runs. The count
    // below is declared before mInner and is therefore already initialised at that point.
    Outer() : mInner(CreateFrameworkSettingsRegistrar(this)) {}
    // Gives back the registrar's own inner reference, which is separate from the count kept by
    // this object.
    ~Outer() { mInner->Release(); }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // IUnknown must be answered here and not by the registrar, so that the pair has a single
        // identity.
        if (iid == IID_IUnknown || iid == kOuterInterface)
        {
            *out = this;
            AddRef();
            return S_OK;
        }
        // Interfaces fetched this way belong to the registrar, but their references are counted on
        // this object.
        return mInner->QueryInterface(iid, out);
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, since the tests keep this object on the stack.
    ULONG Release() override { return --refs; }
    ULONG refs = 0;

private:
    IUnknown *mInner;
};

// The cast gives access to EntryCount and Parents, which the tests read through the class; it
// holds only for registrars implemented by SettingsRegistrar.
SettingsRegistrar *impl(ISettingsRegistrar *r)
{
    return static_cast<SettingsRegistrar *>(r);
}

COMPtr<IPersistObject> ValueOf(ISettingsRegistrar *r, IUnknown *key)
{
    // The result code is dropped, so an absent key and a stored null both come back as an empty
    // pointer. Tests that must tell them apart call GetValue themselves.
    COMPtr<IPersistObject> value;
    r->GetValue(key, value.put());
    return value;
}

DWORD UInt32Of(ISettingsRegistrar *r, IUnknown *key)
{
    // A failed read ends as 0, which is why the tests that use this helper store numbers other
    // than 0.
    DWORD value = 0;
    r->GetUint32(key, &value);
    return value;
}

// The values an enumeration hands out, one Next at a time.
std::vector<COMPtr<IPersistObject>> Drain(IEnumData *values)
{
    std::vector<COMPtr<IPersistObject>> all;
    IPersistObject *next = nullptr;
    // Next hands over a reference, and adopt takes it without adding another. The loop looks at
    // the result code alone, so a stored null is collected as an empty pointer and does not end
    // it.
    while (values->Next(1, &next, nullptr) == S_OK)
        all.push_back(COMPtr<IPersistObject>::adopt(next));
    return all;
}

// The u32 values of a category, in enumeration order.
std::vector<DWORD> CategoryNumbers(ISettingsRegistrar *r, WORD category)
{
    COMPtr<IEnumData> values;
    EXPECT_EQ(r->EnumCategory(category, values.put()), S_OK);
    std::vector<DWORD> numbers;
    for (const auto &value : Drain(values.get()))
    {
        // A value that is null or not a uint32 is listed as 0 and not left out, so the length of
        // the result still matches the enumeration.
        DWORD number = 0;
        if (auto data = QueryAs<ISettingsRegistrarData_uint32>(value.get()))
            data->GetValue(&number);
        numbers.push_back(number);
    }
    return numbers;
}

COMPtr<IPersistObject> NewUInt32(DWORD value)
{
    // A new value has no references yet; the pointer returned here holds the first.
    return COMPtr<IPersistObject>(new UInt32Data(value));
}

class SettingsRegistrarTest : public testing::Test
{
protected:
    void SetUp() override { World(); }
    // Googletest builds a new fixture for every test, so each one starts with an empty registrar
    // without parents.
    COMPtr<ISettingsRegistrar> r = SettingsRegistrar::CreateStandalone();
};

TEST_F(SettingsRegistrarTest, AStandaloneRegistrarIsItsOwnIdentity)
{
    EXPECT_EQ(CountOf(r.get()), 1u);
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(r.get());
    ASSERT_TRUE(persist);
    COMPtr<ISettingsRegistrar> back = QueryAs<ISettingsRegistrar>(persist.get());
    EXPECT_EQ(back.get(), r.get());
    // Two interfaces of one object must agree on IUnknown; without an outer object this is the
    // registrar's own.
    COMPtr<IUnknown> a(r.get(), IID_IUnknown), b(persist.get(), IID_IUnknown);
    EXPECT_EQ(a.get(), b.get());
    // A standalone registrar has no factory to offer, unlike one that sits inside a larger object.
    EXPECT_FALSE(QueryAs<IObjectFactory>(r.get()));
    ClassId id = 0;
    EXPECT_EQ(persist->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::SettingsRegistrar);
}

TEST_F(SettingsRegistrarTest, AnAggregatedRegistrarAnswersThroughItsOuterObject)
{
    // Declared first and so destroyed last, after the interface pointers below have given back the
    // references counted on it.
    Outer outer;
    COMPtr<ISettingsRegistrar> aggregated;
    ASSERT_EQ(outer.QueryInterface(ISettingsRegistrar::iid, aggregated.putVoid()), S_OK);
    // The reference for the registrar's interface was counted on the outer object.
    EXPECT_EQ(outer.refs, 1u);
    void *out = nullptr;
    ASSERT_EQ(aggregated->QueryInterface(kOuterInterface, &out), S_OK);
    EXPECT_EQ(out, &outer);
    // Balances the reference from the query above, whose result is a plain pointer.
    outer.Release();
    COMPtr<IUnknown> identity(aggregated.get(), IID_IUnknown);
    EXPECT_EQ(identity.get(), &outer);
}

TEST_F(SettingsRegistrarTest, AValueIsStoredUnderItsKeyAndHandedOutWithAReference)
{
    COMPtr<ISettingsRegistrarKey> key = IdKey(0x80110001);
    COMPtr<IPersistObject> value = NewUInt32(5);
    ASSERT_EQ(r->SetValue(key.get(), value.get()), S_OK);
    // Held by the entries and by the category's pairs.
    EXPECT_EQ(CountOf(value.get()), 3u);
    EXPECT_EQ(CountOf(key.get()), 3u);

    IPersistObject *got = nullptr;
    ASSERT_EQ(r->GetValue(IdKey(0x80110001).get(), &got), S_OK); // an equal key, another object
    EXPECT_EQ(got, value.get());
    EXPECT_EQ(CountOf(value.get()), 4u);
    got->Release();

    // A left-over pointer goes in so that the null afterwards proves that a failed lookup clears
    // its output.
    got = value.get();
    EXPECT_EQ(r->GetValue(IdKey(0x80110002).get(), &got), E_FAIL);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(r->GetValue(key.get(), nullptr), E_POINTER);

    // Destroying the registrar must let go of both places where the pair is held, leaving the
    // test's own references.
    r.reset();
    EXPECT_EQ(CountOf(value.get()), 1u);
    EXPECT_EQ(CountOf(key.get()), 1u);
}

TEST_F(SettingsRegistrarTest, SetValueRefusesWhatIsNoKeyOrNoPersistableValue)
{
    // Claims any kind number it is given, to try the limits that SetValue puts on GetKind.
    struct OddKindKey final : ComObject<ISettingsRegistrarKey>
    {
        explicit OddKindKey(LONG k) : kind(k) {}
        HRESULT GetKind(LONG *out) override
        {
            *out = kind;
            return S_OK;
        }
        HRESULT GetDescription(IAutoORXString *) override { return E_NOTIMPL; }
        HRESULT GetCategory(DWORD *category) override
        {
            *category = 0;
            return S_OK;
        }
        LONG kind;
    };
    // A key whose GetKind does not answer counts as kind 6.
    struct SilentKey final : ComObject<ISettingsRegistrarKey>
    {
        HRESULT GetKind(LONG *) override { return E_NOTIMPL; }
        HRESULT GetDescription(IAutoORXString *) override { return E_NOTIMPL; }
        HRESULT GetCategory(DWORD *) override { return E_NOTIMPL; }
    };
    COMPtr<ISettingsRegistrarKey> key = IdKey(1);
    COMPtr<IPersistObject> value = NewUInt32(1);
    TestController notAKey;
    struct Case
    {
        const char *name;
        std::function<COMPtr<IUnknown>()> key;
        std::function<COMPtr<IUnknown>()> value;
    };
    // The refusals have three causes: something that is not a key, a key whose kind lies outside
    // the accepted range, and a value that cannot be persisted. In the last case the key is good,
    // so the value alone must cause the failure.
    const Case cases[] = {
        {"null key", [] { return COMPtr<IUnknown>(); }, [&] { return COMPtr<IUnknown>(value.get()); }},
        {"object that is no key", [&] { return COMPtr<IUnknown>(&notAKey); },
         [&] { return COMPtr<IUnknown>(value.get()); }},
        {"kind 6", [] { return COMPtr<IUnknown>(new OddKindKey(6)); },
         [&] { return COMPtr<IUnknown>(value.get()); }},
        {"kind -1", [] { return COMPtr<IUnknown>(new OddKindKey(-1)); },
         [&] { return COMPtr<IUnknown>(value.get()); }},
        {"no kind", [] { return COMPtr<IUnknown>(new SilentKey); },
         [&] { return COMPtr<IUnknown>(value.get()); }},
        {"value that is not persistable", [&] { return COMPtr<IUnknown>(key.get()); },
         [&] { return COMPtr<IUnknown>(&notAKey); }},
    };
    for (const Case &c : cases)
    {
        COMPtr<IUnknown> k = c.key();
        COMPtr<IUnknown> v = c.value();
        EXPECT_EQ(r->SetValue(k.get(), v.get()), E_FAIL) << c.name;
        // A refused call must not leave an entry behind, not even one with a missing value.
        EXPECT_EQ(impl(r.get())->EntryCount(), 0u) << c.name;
    }
    // The value took part in several refused calls, and none of them kept a reference.
    EXPECT_EQ(CountOf(value.get()), 1u);
    // Kind 0 is accepted here although the key factory cannot read it from a stream. The failures
    // above are therefore due to the numbers -1 and 6, not to the test class.
    EXPECT_EQ(r->SetValue(COMPtr<IUnknown>(new OddKindKey(0)).get(), value.get()), S_OK);
}

TEST_F(SettingsRegistrarTest, TheSameKeyTwiceKeepsOneEntryWithTheSecondValueAndTheNewKey)
{
    // Two objects with the same fields and category, so they are equal as keys but can be told
    // apart by their counts.
    COMPtr<ISettingsRegistrarKey> first = IdNumberKey(0x80110001, 4, 3);
    COMPtr<ISettingsRegistrarKey> second = IdNumberKey(0x80110001, 4, 3);
    COMPtr<IPersistObject> one = NewUInt32(1), two = NewUInt32(2);
    ASSERT_EQ(r->SetValue(first.get(), one.get()), S_OK);
    ASSERT_EQ(r->SetValue(second.get(), two.get()), S_OK);
    EXPECT_EQ(impl(r.get())->EntryCount(), 1u);
    EXPECT_EQ(ValueOf(r.get(), first.get()).get(), two.get());
    // One number and not two: the pair in the category list was replaced along with the entry.
    EXPECT_EQ(CategoryNumbers(r.get(), 3), std::vector<DWORD>{2});
    // The old key and value are no longer held.
    EXPECT_EQ(CountOf(first.get()), 1u);
    EXPECT_EQ(CountOf(one.get()), 1u);
    // The test's reference plus the two places in the registrar, so the stored key is the new
    // object and not the equal one from before.
    EXPECT_EQ(CountOf(second.get()), 3u);
}

TEST_F(SettingsRegistrarTest, ANullValueIsStoredAndReadsAsNoValue)
{
    COMPtr<ISettingsRegistrarKey> key = StringKey("empty");
    ASSERT_EQ(r->SetValue(key.get(), nullptr), S_OK);
    DWORD number = 7;
    // The address of an unrelated variable serves as a non-null marker; it is overwritten and
    // never followed.
    IPersistObject *got = reinterpret_cast<IPersistObject *>(&number);
    // S_OK with a null value separates a stored null from an absent key, which gives E_FAIL.
    EXPECT_EQ(r->GetValue(key.get(), &got), S_OK);
    EXPECT_EQ(got, nullptr);
    // A typed read has no use for a null value and fails as it does for an absent key, setting the
    // output to 0.
    EXPECT_EQ(r->GetUint32(key.get(), &number), E_FAIL);
    EXPECT_EQ(number, 0u);
    ISettingsMessage *message = reinterpret_cast<ISettingsMessage *>(&number);
    EXPECT_EQ(r->GetMessage(key.get(), &message), E_FAIL);
    EXPECT_EQ(message, nullptr);
    COMPtr<IEnumData> values;
    ASSERT_EQ(r->EnumCategory(0, values.put()), S_OK);
    IPersistObject *next = reinterpret_cast<IPersistObject *>(&number);
    // The enumeration counts the null as an item, so callers have to check the pointer even after
    // S_OK.
    EXPECT_EQ(values->Next(1, &next, nullptr), S_OK);
    EXPECT_EQ(next, nullptr);
}

TEST_F(SettingsRegistrarTest, TypedSettersAndReadsMatchOnlyTheirOwnType)
{
    COMPtr<ISettingsRegistrarKey> key = IdKey(0x80110009);
    ORX::String text("Grid");
    // The answer for a value that is there but of another type, as opposed to E_FAIL for no value.
    const HRESULT mismatch = E_NOINTERFACE;
    struct Case
    {
        const char *name;
        std::function<HRESULT()> set;
        DWORD u32;
        LONG i32;
        double d;
        const char *string;
        HRESULT u32Result, i32Result, dResult, stringResult;
    };
    // The unsigned and signed calls store the same types as the uint32 and int32 calls, so each
    // pair reads what the other wrote. Nothing is converted: 0xFFFFFFFE stored as uint32 is not
    // readable as int32.
    const Case cases[] = {
        {"uint32", [&] { return r->SetUint32(key.get(), 0xFFFFFFFE); }, 0xFFFFFFFE, 0, 0.0, "", S_OK,
         mismatch, mismatch, mismatch},
        {"unsigned", [&] { return r->SetUnsigned(key.get(), 12); }, 12, 0, 0.0, "", S_OK, mismatch, mismatch,
         mismatch},
        {"int32", [&] { return r->SetInt32(key.get(), -5); }, 0, -5, 0.0, "", mismatch, S_OK, mismatch,
         mismatch},
        {"signed", [&] { return r->SetSigned(key.get(), -6); }, 0, -6, 0.0, "", mismatch, S_OK, mismatch,
         mismatch},
        {"double", [&] { return r->SetDouble(key.get(), 2.5e-7); }, 0, 0, 2.5e-7, "", mismatch, mismatch,
         S_OK, mismatch},
        {"string", [&] { return r->SetString(key.get(), &text); }, 0, 0, 0.0, "Grid", mismatch, mismatch,
         mismatch, S_OK},
        {"wide string", [&] { return r->SetWideString(key.get(), L"Gr\u00fcn"); }, 0, 0, 0.0, "Gr\u00fcn",
         mismatch, mismatch, mismatch, S_OK},
    };
    for (const Case &c : cases)
    {
        // Each case writes to the same key, so it also replaces a value of the previous type.
        ASSERT_EQ(c.set(), S_OK) << c.name;
        // The outputs start with values that no case expects, which shows that a mismatching read
        // resets them to zero or to an empty text.
        DWORD u32 = 99, unsignedValue = 99;
        LONG i32 = 99, signedValue = 99;
        double d = 99.0;
        ORX::String string("stale");
        EXPECT_EQ(r->GetUint32(key.get(), &u32), c.u32Result) << c.name;
        EXPECT_EQ(r->GetUnsigned(key.get(), &unsignedValue), c.u32Result) << c.name;
        EXPECT_EQ(r->GetInt32(key.get(), &i32), c.i32Result) << c.name;
        EXPECT_EQ(r->GetSigned(key.get(), &signedValue), c.i32Result) << c.name;
        EXPECT_EQ(r->GetDouble(key.get(), &d), c.dResult) << c.name;
        EXPECT_EQ(r->GetString(key.get(), &string), c.stringResult) << c.name;
        EXPECT_EQ(u32, c.u32) << c.name;
        EXPECT_EQ(unsignedValue, c.u32) << c.name;
        EXPECT_EQ(i32, c.i32) << c.name;
        EXPECT_EQ(signedValue, c.i32) << c.name;
        EXPECT_EQ(d, c.d) << c.name;
        EXPECT_EQ(string.narrow(), c.string) << c.name;
    }
    // After all the cases the key still has one entry; a change of type does not add a second.
    EXPECT_EQ(impl(r.get())->EntryCount(), 1u);
}

TEST_F(SettingsRegistrarTest, TypedReadsOfAnAbsentKeyFailWithZero)
{
    COMPtr<ISettingsRegistrarKey> key = IdKey(1);
    double d = 1.0;
    EXPECT_EQ(r->GetDouble(key.get(), &d), E_FAIL);
    EXPECT_EQ(d, 0.0);
    ORX::String text("stale");
    EXPECT_EQ(r->GetString(key.get(), &text), E_FAIL);
    EXPECT_TRUE(text.empty());
    // Again just a non-null marker, to show that the failed call sets the pointer to null.
    wchar_t *wide = reinterpret_cast<wchar_t *>(&d);
    EXPECT_EQ(r->GetWideString(key.get(), &wide), E_FAIL);
    EXPECT_EQ(wide, nullptr);
    EXPECT_EQ(r->GetUint32(key.get(), nullptr), E_POINTER);
    EXPECT_EQ(r->GetWideString(key.get(), nullptr), E_POINTER);
    EXPECT_EQ(r->SetString(key.get(), nullptr), E_POINTER);
    EXPECT_EQ(r->SetWideString(key.get(), nullptr), E_POINTER);
    EXPECT_EQ(r->Reserved13(key.get(), nullptr), E_NOTIMPL);
    EXPECT_EQ(r->Reserved14(key.get(), nullptr), E_NOTIMPL);
}

TEST_F(SettingsRegistrarTest, AWideStringIsACopyTheCallerFrees)
{
    COMPtr<ISettingsRegistrarKey> key = StringKey("title");
    ORX::String text("K\u00e9");
    // Stored through one string call and read through the other, so both must use the same kind of
    // value.
    ASSERT_EQ(r->SetString(key.get(), &text), S_OK);
    wchar_t *first = nullptr, *second = nullptr;
    ASSERT_EQ(r->GetWideString(key.get(), &first), S_OK);
    ASSERT_EQ(r->GetWideString(key.get(), &second), S_OK);
    EXPECT_EQ(std::wstring(first), L"K\u00e9");
    // Two reads give two buffers, so freeing one leaves the other and the stored text alone.
    EXPECT_NE(first, second);
    // The buffers have to go back through free; they are neither shared with the registrar nor
    // made with new.
    std::free(first);
    std::free(second);
}

TEST_F(SettingsRegistrarTest, AStringValueIsATextOfNoCategory)
{
    // The key has category 9, so a category passed on from the key to the value would be noticed.
    COMPtr<ISettingsRegistrarKey> key = IdKey(1, 9);
    ORX::String text("Grid");
    ASSERT_EQ(r->SetString(key.get(), &text), S_OK);
    COMPtr<IPersistObject> value = ValueOf(r.get(), key.get());
    // The registrar stores a text as an object that is also a text key, which is why the value can
    // be asked for a category at all.
    COMPtr<ISettingsRegistrarKey> asKey = QueryAs<ISettingsRegistrarKey>(value.get());
    ASSERT_TRUE(asKey);
    DWORD category = 99;
    asKey->GetCategory(&category);
    EXPECT_EQ(category, 0u);
}

TEST_F(SettingsRegistrarTest, ASettingsMessageIsStoredUnderItsKeyAndReadThroughItsRecord)
{
    COMPtr<ISettingsRegistrarKey> key = IdKey(0x80110004);
    COMPtr<ISettingsMessage> message(new FakeSettingsMessage(key.get(), RecordOfUInt32(42)));
    // SetMessage takes no key argument; it gets the key from the message, which is stored as the
    // value.
    ASSERT_EQ(r->SetMessage(message.get()), S_OK);
    ISettingsMessage *got = nullptr;
    ASSERT_EQ(r->GetMessage(IdKey(0x80110004).get(), &got), S_OK);
    EXPECT_EQ(got, message.get());
    got->Release();
    // A typed read opens the message and takes the number from its record, so callers need not
    // know whether a plain value or a message is stored.
    EXPECT_EQ(UInt32Of(r.get(), key.get()), 42u);
    LONG wrongType = 5;
    // The wrong type inside a message gives E_FAIL, where a plain value of the wrong type gives
    // E_NOINTERFACE.
    EXPECT_EQ(r->GetInt32(key.get(), &wrongType), E_FAIL);
    EXPECT_EQ(wrongType, 0);
    EXPECT_EQ(r->SetMessage(nullptr), E_POINTER);

    // A message whose key is null cannot be stored.
    COMPtr<ISettingsMessage> keyless(new FakeSettingsMessage(nullptr, RecordOfUInt32(1)));
    EXPECT_EQ(r->SetMessage(keyless.get()), E_FAIL);
}

TEST_F(SettingsRegistrarTest, TypedReadsOfMessagesNeedExactlyOneFieldOfTheWantedType)
{
    // The descriptor packs one type per four bits: the low four describe the first field, the next
    // four the second.
    BinStruct twoFields(BinStruct::UInt32 | (BinStruct::UInt32 << 4));
    // With 3 in the first field, a read that took it without checking for a single field would
    // return 3 and not the expected 0.
    twoFields.SetUInt32(0, 3);
    struct Case
    {
        const char *name;
        std::optional<BinStruct> record;
        HRESULT u32Result, i32Result, dResult, stringResult;
        DWORD u32;
        LONG i32;
        double d;
        const char *string;
    };
    // One case per readable type, then a record with too many fields and a message without a
    // record. In the last two all four reads fail, even the uint32 read that would suit the first
    // field.
    const Case cases[] = {
        {"type 1", RecordOfUInt32(7), S_OK, E_FAIL, E_FAIL, E_FAIL, 7, 0, 0.0, ""},
        {"type 2", RecordOfInt32(-7), E_FAIL, S_OK, E_FAIL, E_FAIL, 0, -7, 0.0, ""},
        {"type 3", RecordOfDouble(0.125), E_FAIL, E_FAIL, S_OK, E_FAIL, 0, 0, 0.125, ""},
        {"type 7", RecordOfString("Wash"), E_FAIL, E_FAIL, E_FAIL, S_OK, 0, 0, 0.0, "Wash"},
        {"two fields", twoFields, E_FAIL, E_FAIL, E_FAIL, E_FAIL, 0, 0, 0.0, ""},
        {"no record", std::nullopt, E_FAIL, E_FAIL, E_FAIL, E_FAIL, 0, 0, 0.0, ""},
    };
    for (const Case &c : cases)
    {
        COMPtr<ISettingsRegistrarKey> key = IdKey(0x80110005);
        COMPtr<ISettingsMessage> message(new FakeSettingsMessage(key.get(), c.record));
        // The key is the same in every case, so each message replaces the one before it.
        ASSERT_EQ(r->SetMessage(message.get()), S_OK) << c.name;
        DWORD u32 = 99;
        LONG i32 = 99;
        double d = 99.0;
        ORX::String string("stale");
        EXPECT_EQ(r->GetUint32(key.get(), &u32), c.u32Result) << c.name;
        EXPECT_EQ(r->GetInt32(key.get(), &i32), c.i32Result) << c.name;
        EXPECT_EQ(r->GetDouble(key.get(), &d), c.dResult) << c.name;
        EXPECT_EQ(r->GetString(key.get(), &string), c.stringResult) << c.name;
        EXPECT_EQ(u32, c.u32) << c.name;
        EXPECT_EQ(i32, c.i32) << c.name;
        EXPECT_EQ(d, c.d) << c.name;
        EXPECT_EQ(string.narrow(), c.string) << c.name;
    }
}

TEST_F(SettingsRegistrarTest, GetMessageOfAValueThatIsNoMessageFails)
{
    COMPtr<ISettingsRegistrarKey> key = IdKey(1);
    r->SetUint32(key.get(), 1);
    ISettingsMessage *message = reinterpret_cast<ISettingsMessage *>(key.get());
    // The key is present but holds a plain number, hence E_NOINTERFACE; the absent key two lines
    // further down gives E_FAIL.
    EXPECT_EQ(r->GetMessage(key.get(), &message), E_NOINTERFACE);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(r->GetMessage(IdKey(2).get(), &message), E_FAIL);
    EXPECT_EQ(r->GetMessage(key.get(), nullptr), E_POINTER);
}

TEST_F(SettingsRegistrarTest, LookupsFallBackToTheParentsDepthFirstInOrder)
{
    COMPtr<ISettingsRegistrar> first = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> grand = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> second = SettingsRegistrar::CreateStandalone();
    // The search tree: r has the parents first and second in that order, and first has the parent
    // grand.
    first->AddParent(grand.get());
    r->AddParent(first.get());
    r->AddParent(second.get());
    COMPtr<ISettingsRegistrarKey> shared = IdKey(1), own = IdKey(2), deep = IdKey(3);
    grand->SetUint32(shared.get(), 30);
    second->SetUint32(shared.get(), 20);
    second->SetUint32(deep.get(), 21);
    r->SetUint32(own.get(), 10);
    first->SetUint32(own.get(), 11);

    EXPECT_EQ(UInt32Of(r.get(), own.get()), 10u);    // own entry shadows the parent's
    // Neither r nor first holds this key. The search goes from first up to grand, finds 30 and
    // never gets to the 20 in second.
    EXPECT_EQ(UInt32Of(r.get(), shared.get()), 30u); // the first parent's parent before the second parent
    EXPECT_EQ(UInt32Of(r.get(), deep.get()), 21u);
    DWORD none = 5;
    EXPECT_EQ(r->GetUint32(IdKey(4).get(), &none), E_FAIL);
    EXPECT_EQ(none, 0u);

    // Removing here leaves the parents alone; the parent's value then shows.
    EXPECT_EQ(r->Remove(own.get()), S_OK);
    EXPECT_EQ(UInt32Of(r.get(), own.get()), 11u);
    // The key is not in r itself, so nothing is removed and the call still answers S_OK; the entry
    // in grand remains.
    EXPECT_EQ(r->Remove(shared.get()), S_OK);
    EXPECT_EQ(UInt32Of(r.get(), shared.get()), 30u);
}

TEST_F(SettingsRegistrarTest, ACycleOfParentsEndsTheSearchInsteadOfRecursingForever)
{
    COMPtr<ISettingsRegistrar> other = SettingsRegistrar::CreateStandalone();
    // Two loops at once: r and other are parents of each other, and r is also its own parent.
    r->AddParent(other.get());
    other->AddParent(r.get());
    r->AddParent(r.get());
    COMPtr<ISettingsRegistrarKey> absent = IdKey(9), there = IdKey(8);
    other->SetUint32(there.get(), 8);
    IPersistObject *value = nullptr;
    // An absent key is the hard case, because no hit ends the search early; it has to notice the
    // registrars it has already visited.
    EXPECT_EQ(r->GetValue(absent.get(), &value), E_FAIL);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(UInt32Of(r.get(), there.get()), 8u);
    EXPECT_EQ(UInt32Of(other.get(), there.get()), 8u);
    r->SetUint32(IdKey(7, 2).get(), 7);
    other->SetUint32(IdKey(6, 2).get(), 6);
    // Enumeration follows the parents too and must list each value once, although r can be reached
    // along several paths.
    EXPECT_EQ(CategoryNumbers(r.get(), 2), (std::vector<DWORD>{6, 7}));
    // The cycle of references is the owner's to break.
    r->RemoveParent(r.get());
    // The line above takes r out of its own parents and this one takes it out of other's. Without
    // both, the registrars would keep each other alive after the test.
    other->RemoveParent(r.get());
}

TEST_F(SettingsRegistrarTest, EnumerationShowsTheChildsEntryOverTheParentsSortedByKey)
{
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> later = SettingsRegistrar::CreateStandalone();
    r->AddParent(parent.get());
    r->AddParent(later.get());
    constexpr WORD kCategory = 4;
    parent->SetUint32(IdKey(5, kCategory).get(), 105);
    parent->SetUint32(IdKey(1, kCategory).get(), 101);
    parent->SetUint32(IdKey(9, 0).get(), 900); // another category
    later->SetUint32(IdKey(1, kCategory).get(), 201);
    later->SetUint32(IdKey(7, kCategory).get(), 207);
    // Shadows the 105 that the first parent holds under the same key.
    r->SetUint32(IdKey(5, kCategory).get(), 5);
    r->SetUint32(StringKey("a", kCategory).get(), 1000);
    r->SetUint32(IdKey(3, kCategory).get(), 3);

    // Ids come in ascending order with the text key last. Id 1 gives 101 because the first parent
    // wins over the 201 of the later one, 3 and 5 are r's own, 7 comes from the later parent, and
    // 1000 belongs to the text "a". The 900 lies in category 0 and is left out.
    EXPECT_EQ(CategoryNumbers(r.get(), kCategory), (std::vector<DWORD>{101, 3, 5, 207, 1000}));
    // Asked directly, the parent still shows its own 105; shadowing does not touch its entries.
    EXPECT_EQ(CategoryNumbers(parent.get(), kCategory), (std::vector<DWORD>{101, 105}));
}

TEST_F(SettingsRegistrarTest, ACategoryThisRegistrarNeverFiledIsEmptyWhateverItsParentsHold)
{
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    r->AddParent(parent.get());
    parent->SetUint32(IdKey(1, 6).get(), 1);
    // Enumeration differs from lookup here: GetValue would reach the parent's entry, but a
    // category unknown to the registrar itself gives an empty list.
    EXPECT_TRUE(CategoryNumbers(r.get(), 6).empty());
    // Once filed (even if emptied again) the category consults the parents.
    r->SetUint32(IdKey(2, 6).get(), 2);
    r->Remove(IdKey(2, 6).get());
    // Remove leaves the emptied category on file, so now the parent's entry is found.
    EXPECT_EQ(CategoryNumbers(r.get(), 6), std::vector<DWORD>{1});
}

TEST_F(SettingsRegistrarTest, TheEnumeratorWalksASnapshotThatOutlivesTheRegistrar)
{
    for (DWORD i = 1; i <= 4; ++i)
        r->SetUint32(IdKey(i, 2).get(), i);
    COMPtr<IEnumData> values;
    ASSERT_EQ(r->EnumCategory(2, values.put()), S_OK);
    // Entries and registrar are gone before the first Next; the values live on through the
    // references the enumerator holds.
    r->RemoveAll();
    r.reset();

    IPersistObject *three[3] = {};
    // By the rule of COM enumerators the fetched count may be null only when a single item is
    // asked for.
    EXPECT_EQ(values->Next(3, three, nullptr), E_POINTER);
    EXPECT_EQ(values->Next(1, nullptr, nullptr), E_POINTER);
    ULONG fetched = 0;
    // All of the first three values arrive, so the refused calls before did not move the position.
    ASSERT_EQ(values->Next(3, three, &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    for (IPersistObject *value : three)
        value->Release();

    COMPtr<IEnumData> clone;
    ASSERT_EQ(values->Clone(clone.put()), S_OK);
    EXPECT_EQ(values->Clone(nullptr), E_POINTER);
    // The clone takes over the position after three of the four values, leaving one. Draining it
    // does not move the original.
    EXPECT_EQ(Drain(clone.get()).size(), 1u);
    // One value is left, so skipping two runs past the end and answers S_FALSE.
    EXPECT_EQ(values->Skip(2), S_FALSE);
    EXPECT_EQ(values->Reset(), S_OK);
    // Skipping exactly to the end still counts as success; only the Next that follows finds
    // nothing.
    EXPECT_EQ(values->Skip(4), S_OK);
    IPersistObject *none = nullptr;
    EXPECT_EQ(values->Next(1, &none, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    values->Reset();
    EXPECT_EQ(Drain(values.get()).size(), 4u);
}

TEST_F(SettingsRegistrarTest, RemoveTakesTheKeyOutOfItsCategoryAndAnswersOkWhenAbsent)
{
    r->SetUint32(IdKey(1, 3).get(), 1);
    r->SetUint32(IdKey(2, 3).get(), 2);
    EXPECT_EQ(r->Remove(IdKey(1, 3).get()), S_OK);
    EXPECT_EQ(CategoryNumbers(r.get(), 3), std::vector<DWORD>{2});
    EXPECT_EQ(impl(r.get())->EntryCount(), 1u);
    // The second removal of the same key finds nothing and still answers S_OK. E_FAIL is kept for
    // arguments that are not keys.
    EXPECT_EQ(r->Remove(IdKey(1, 3).get()), S_OK);
    TestController notAKey;
    EXPECT_EQ(r->Remove(&notAKey), E_FAIL);
    EXPECT_EQ(r->Remove(nullptr), E_FAIL);
}

// The category takes no part in key equality, so an equal key may name another category than the
// key stored; the pair still leaves the category it was filed under.
TEST_F(SettingsRegistrarTest, AnEqualKeyOfAnotherCategoryMovesOrRemovesThePairWhereItWasFiled)
{
    r->SetUint32(IdKey(1, 3).get(), 1);
    r->SetUint32(IdKey(2, 3).get(), 2);
    // Equal to the first key but with category 4: the entry gets the new value and its pair moves
    // from category 3 to 4, so two entries remain and not three.
    r->SetUint32(IdKey(1, 4).get(), 10);
    EXPECT_EQ(CategoryNumbers(r.get(), 3), std::vector<DWORD>{2});
    EXPECT_EQ(CategoryNumbers(r.get(), 4), std::vector<DWORD>{10});
    EXPECT_EQ(impl(r.get())->EntryCount(), 2u);

    // Category 5 was never used. The pair has to be found through the stored key, which names
    // category 3.
    EXPECT_EQ(r->Remove(IdKey(2, 5).get()), S_OK);
    EXPECT_TRUE(CategoryNumbers(r.get(), 3).empty());
    EXPECT_EQ(impl(r.get())->EntryCount(), 1u);
}

TEST_F(SettingsRegistrarTest, ParentsAreKeptInOrderWithAReferenceEach)
{
    COMPtr<ISettingsRegistrar> p1 = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> p2 = SettingsRegistrar::CreateStandalone();
    EXPECT_EQ(r->AddParent(p1.get()), S_OK);
    EXPECT_EQ(r->AddParent(p2.get()), S_OK);
    EXPECT_EQ(r->AddParent(p1.get()), S_OK); // no test for duplicates
    // The test's own reference plus one for each of the two places in the list of parents.
    EXPECT_EQ(CountOf(p1.get()), 3u);
    EXPECT_EQ(r->RemoveParent(p1.get()), S_OK); // the first occurrence
    ASSERT_EQ(impl(r.get())->Parents().size(), 2u);
    // The list was p1, p2, p1. Removing the first p1 leaves p2 in front, which changes the order
    // in which parents are searched.
    EXPECT_EQ(impl(r.get())->Parents()[0].get(), p2.get());
    EXPECT_EQ(impl(r.get())->Parents()[1].get(), p1.get());
    COMPtr<ISettingsRegistrar> stranger = SettingsRegistrar::CreateStandalone();
    EXPECT_EQ(r->RemoveParent(stranger.get()), E_FAIL);
    EXPECT_EQ(r->AddParent(nullptr), E_POINTER);

    r.reset();
    // The registrar gives up its parents when it is destroyed, including the p1 that is still
    // listed.
    EXPECT_EQ(CountOf(p1.get()), 1u);
    EXPECT_EQ(CountOf(p2.get()), 1u);
}

TEST_F(SettingsRegistrarTest, RemoveAllEmptiesEntriesAndCategoriesButKeepsParents)
{
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    parent->SetUint32(IdKey(1, 2).get(), 100);
    r->AddParent(parent.get());
    COMPtr<IPersistObject> value = NewUInt32(1);
    r->SetValue(IdKey(1, 2).get(), value.get());
    r->SetUint32(IdKey(2, 2).get(), 2);
    EXPECT_EQ(r->RemoveAll(), S_OK);
    EXPECT_EQ(impl(r.get())->EntryCount(), 0u);
    // Only the test's reference is left, so the value is gone from the entry table and from the
    // category list.
    EXPECT_EQ(CountOf(value.get()), 1u);
    // With the own entry gone, the lookup reaches the parent's 100 under the same id.
    EXPECT_EQ(UInt32Of(r.get(), IdKey(1).get()), 100u);
    // RemoveAll also forgets that category 2 was ever filed, so the parent's entry does not show.
    // Removing the keys one by one would have kept the category.
    EXPECT_TRUE(CategoryNumbers(r.get(), 2).empty());
    EXPECT_EQ(impl(r.get())->Parents().size(), 1u);
}

TEST_F(SettingsRegistrarTest, CloneIsANewStandaloneRegistrarSharingKeysValuesAndParents)
{
    // The clone is taken from an aggregated registrar to show that the tie to the outer object is
    // not copied.
    Outer outer;
    COMPtr<ISettingsRegistrar> aggregated;
    outer.QueryInterface(ISettingsRegistrar::iid, aggregated.putVoid());
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    aggregated->AddParent(parent.get());
    COMPtr<IPersistObject> value = NewUInt32(3);
    aggregated->SetValue(IdKey(3, 1).get(), value.get());

    COMPtr<ISettingsRegistrar> clone;
    ASSERT_EQ(aggregated->Clone(clone.put()), S_OK);
    EXPECT_NE(clone.get(), aggregated.get());
    EXPECT_EQ(CountOf(clone.get()), 1u);
    void *out = nullptr;
    // The aggregated source would answer this interface through its outer object; the clone has
    // none.
    EXPECT_EQ(clone->QueryInterface(kOuterInterface, &out), E_NOINTERFACE);
    ASSERT_EQ(impl(clone.get())->Parents().size(), 1u);
    EXPECT_EQ(impl(clone.get())->Parents()[0].get(), parent.get());
    // The same value object, not a copy: a clone has entries of its own but shares the keys and
    // values they point to.
    EXPECT_EQ(ValueOf(clone.get(), IdKey(3).get()).get(), value.get());
    EXPECT_EQ(CategoryNumbers(clone.get(), 1), std::vector<DWORD>{3});

    // Afterwards each goes its own way.
    clone->SetUint32(IdKey(4, 1).get(), 4);
    // The removal empties the category of the source, while the clone keeps 3 next to the 4 it got
    // on its own.
    aggregated->Remove(IdKey(3).get());
    EXPECT_EQ(CategoryNumbers(clone.get(), 1), (std::vector<DWORD>{3, 4}));
    EXPECT_TRUE(CategoryNumbers(aggregated.get(), 1).empty());
    EXPECT_EQ(aggregated->Clone(nullptr), E_POINTER);
}

TEST_F(SettingsRegistrarTest, TheClassObjectMakesStandaloneAndAggregatedRegistrars)
{
    SettingsRegistrarClass &cls = SettingsRegistrarClass::Instance();
    // As with the key class, the constant answer 1 shows that this object does not count its
    // references.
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
    // A failed query after creation must clear the output, which starts out pointing at itself.
    EXPECT_EQ(cls.CreateInstance(nullptr, kOuterInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    TestController outer;
    // COM rule for aggregation: a new part may be asked for nothing but IUnknown, because any
    // other interface would already count on the outer object.
    EXPECT_EQ(cls.CreateInstance(&outer, ISettingsRegistrar::iid, &out), CLASS_E_NOAGGREGATION);
    IUnknown *inner = nullptr;
    ASSERT_EQ(cls.CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void **>(&inner)), S_OK);
    ISettingsRegistrar *part = nullptr;
    ASSERT_EQ(inner->QueryInterface(ISettingsRegistrar::iid, reinterpret_cast<void **>(&part)), S_OK);
    // Fetching the registrar interface from the inner IUnknown counts on the outer object and not
    // on the part.
    EXPECT_EQ(outer.refs, 1u);
    part->Release();
    // The inner IUnknown keeps its own count, and giving back this last reference ends the
    // registrar.
    EXPECT_EQ(inner->Release(), 0u);

    IPersistObject *read = reinterpret_cast<IPersistObject *>(&outer);
    EXPECT_EQ(cls.CreateFromStream(ZafClass::SettingsRegistrar, nullptr, &read), E_POINTER);
    EXPECT_EQ(read, nullptr);
}
} // namespace

namespace {
constexpr GUID kRegistrarFamily = MakeGuid("{5E7A1D3C-0108-4000-8000-00000000F00D}");
// The stream's answer when an object could not be built and was passed over; reading can go on
// after it.
constexpr HRESULT kObjectSkipped = static_cast<HRESULT>(0x80048209);

// A persistable value of a class that no class object creates.
class UnregisteredValue final : public ComObject<IPersistObject>
{
public:
    // Loading is never reached, because a reader finds no class for the id below; saving writes
    // one word as the object's data.
    HRESULT Load(IBinInStream *) override { return S_OK; }
    HRESULT Save(IBinOutStream *stream) override { return stream->WriteUInt32(0x0BADC0DE); }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = 0x8000FF01;
        return S_OK;
    }
};

std::string Saved(ISettingsRegistrar *registrar)
{
    // Calls Save directly, without the tag and class id that an object written through the stream
    // gets. The version is therefore the first word of the data.
    return World().Write(
        [&](IBinOutStream *out) { EXPECT_EQ(QueryAs<IPersistObject>(registrar)->Save(out), S_OK); });
}

// The registrar's Load over a stream of the bytes; E_FAIL when the stream refuses them.
HRESULT LoadInto(ISettingsRegistrar *registrar, const std::string &bytes)
{
    // Opening or loading damaged bytes may throw XORX. Turning it into its result code lets the
    // callers compare a plain HRESULT for any kind of damage.
    try
    {
        COMPtr<IBinInStream> in = World().Open(bytes);
        if (!in)
            return E_FAIL;
        return QueryAs<IPersistObject>(registrar)->Load(in.get());
    }
    catch (const XORX &damagedTable)
    {
        return damagedTable.hr;
    }
}

// Offsets in a stream holding one saved registrar: version, count, then the first key's tag.
constexpr std::size_t kVersionAt = 16;
// The version takes four bytes, so the count follows at 20 and the first key at 24.
constexpr std::size_t kCountAt = 20;
constexpr std::size_t kFirstKeyAt = 24;

TEST_F(SettingsRegistrarTest, ARegistrarRoundTripsThroughAMemoryStream)
{
    const WORD category = WorldCategoryOf(kRegistrarFamily);
    ORX::String text("Wash \u00e9");
    // A registrar is itself persistable, so it can be a value inside another one.
    COMPtr<ISettingsRegistrar> nested = SettingsRegistrar::CreateStandalone();
    nested->SetInt32(IdKey(1).get(), -1);
    COMPtr<ISettingsRegistrarKey> textKey = StringKey("Layout", category);
    r->SetUint32(IdKey(0x80110001, category).get(), 0xFFFFFFFF);
    r->SetInt32(IdNumberKey(0x80110001, 2, category).get(), -20);
    r->SetDouble(TwoIdsNumberKey(0x80110001, 0x80110002, 3, 0x8001).get(), 1.0 / 3.0);
    // This key has the category only in the upper half of its id and not as its own category, so
    // it is not listed when the category is enumerated below.
    r->SetString(IdStringKey((static_cast<DWORD>(category) << 16) | 4, "x").get(), &text);
    r->SetValue(textKey.get(), textKey.get()); // a key that is its own value is written once
    r->SetValue(StringKey("none").get(), nullptr);
    r->SetValue(StringKey("nested").get(), QueryAs<IPersistObject>(nested.get()).get());
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    r->AddParent(parent.get());

    const std::string written = Saved(r.get());
    // Version 1 and then seven entries, the stored null included.
    EXPECT_TRUE(
        SameBytes(written.substr(kVersionAt, kFirstKeyAt - kVersionAt), Hex("01 00 00 00 07 00 00 00")));

    COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
    back->SetUint32(IdKey(99).get(), 99); // replaced by what is read
    ASSERT_EQ(LoadInto(back.get(), written), S_OK);
    EXPECT_EQ(impl(back.get())->EntryCount(), 7u);
    // The original has a parent, but parents are not part of the saved form.
    EXPECT_TRUE(impl(back.get())->Parents().empty());
    EXPECT_EQ(back->GetUint32(IdKey(99).get(), nullptr), E_POINTER);
    DWORD u = 0;
    LONG i = 0;
    double d = 0;
    ORX::String s;
    // The entry made before the load is gone, so loading replaces the content and does not merge.
    EXPECT_EQ(back->GetUint32(IdKey(99).get(), &u), E_FAIL);
    EXPECT_EQ(back->GetUint32(IdKey(0x80110001).get(), &u), S_OK);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    // The lookup key has no category; equality ignores it, so it still finds the entry saved with
    // one.
    EXPECT_EQ(back->GetInt32(IdNumberKey(0x80110001, 2).get(), &i), S_OK);
    EXPECT_EQ(i, -20);
    EXPECT_EQ(back->GetDouble(TwoIdsNumberKey(0x80110001, 0x80110002, 3).get(), &d), S_OK);
    EXPECT_EQ(d, 1.0 / 3.0);
    EXPECT_EQ(back->GetString(IdStringKey((static_cast<DWORD>(category) << 16) | 4, "x").get(), &s), S_OK);
    EXPECT_EQ(s, text);
    EXPECT_EQ(back->GetString(StringKey("Layout").get(), &s), S_OK);
    EXPECT_EQ(s, "Layout");
    IPersistObject *none = reinterpret_cast<IPersistObject *>(&u);
    // The stored null comes back as a stored null and does not turn into an absent key.
    EXPECT_EQ(back->GetValue(StringKey("none").get(), &none), S_OK);
    EXPECT_EQ(none, nullptr);
    COMPtr<IPersistObject> nestedBack = ValueOf(back.get(), StringKey("nested").get());
    COMPtr<ISettingsRegistrar> nestedRegistrar = QueryAs<ISettingsRegistrar>(nestedBack.get());
    ASSERT_TRUE(nestedRegistrar);
    EXPECT_EQ(nestedRegistrar->GetInt32(IdKey(1).get(), &i), S_OK);
    EXPECT_EQ(i, -1);

    // The categories are rebuilt from the keys read: an id, the text "Layout", an id and a number.
    COMPtr<IEnumData> values;
    ASSERT_EQ(back->EnumCategory(category, values.put()), S_OK);
    const auto listed = Drain(values.get());
    ASSERT_EQ(listed.size(), 3u);
    // The text key that was its own value is one object again.
    COMPtr<IPersistObject> layout = ValueOf(back.get(), StringKey("Layout").get());
    // In key order the plain id comes before the text and the id with a number last, which puts
    // the text in second place.
    EXPECT_EQ(listed[1].get(), layout.get());
    COMPtr<ISettingsRegistrarKey> layoutKey = QueryAs<ISettingsRegistrarKey>(layout.get());
    DWORD layoutCategory = 0;
    layoutKey->GetCategory(&layoutCategory);
    // A text stored through SetString would have category 0. This one has the key's category
    // because the value and the key are the same object.
    EXPECT_EQ(layoutCategory, category);
}

// A framework message that carries a setting and holds no key object is its own key (its id).
TEST_F(SettingsRegistrarTest, AFrameworkSettingsMessageIsItsOwnKeyAndSurvivesARoundTrip)
{
    COMPtr<IMessage> message;
    // The message is created with id 0x80110010, the Setting flag and the number 42. The flag is
    // what makes it usable as a setting.
    ASSERT_EQ(StandardMsgClass::Instance().CreateUInt32Message(0x80110010, MsgFlag::Setting, 0, 0, nullptr,
                                                               42, message.put()),
              S_OK);
    COMPtr<ISettingsMessage> setting = QueryAs<ISettingsMessage>(message.get());
    ASSERT_TRUE(setting);
    ASSERT_EQ(r->SetMessage(setting.get()), S_OK);
    // Found with an ordinary id key, so the message filed under itself compares equal to a key
    // made from its id.
    EXPECT_EQ(UInt32Of(r.get(), IdKey(0x80110010).get()), 42u);

    const std::string written = Saved(r.get());
    COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
    ASSERT_EQ(LoadInto(back.get(), written), S_OK);
    EXPECT_EQ(UInt32Of(back.get(), IdKey(0x80110010).get()), 42u);
    COMPtr<ISettingsMessage> read;
    ASSERT_EQ(back->GetMessage(IdKey(0x80110010).get(), read.put()), S_OK);
    ZAFId id = 0;
    read->GetId(&id);
    EXPECT_EQ(id, 0x80110010u);
    // The message was rebuilt from the stream and is not the original found again.
    EXPECT_NE(read.get(), setting.get());
}

TEST_F(SettingsRegistrarTest, AStreamOfVersionTwoIsRefusedAndLeavesTheRegistrarEmpty)
{
    r->SetUint32(IdKey(1).get(), 1);
    std::string written = Saved(r.get());
    PutWord(written, kVersionAt, 2);
    COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
    back->SetUint32(IdKey(2).get(), 2);
    EXPECT_EQ(LoadInto(back.get(), written), E_FAIL);
    // The entry that was there before is gone as well: a refused load does not restore the old
    // content.
    EXPECT_EQ(impl(back.get())->EntryCount(), 0u);
}

TEST_F(SettingsRegistrarTest, ACountBeyondTheDataEndsTheLoadWithAFailureKeepingWhatWasRead)
{
    r->SetUint32(IdKey(1).get(), 1);
    r->SetUint32(IdKey(2).get(), 2);
    std::string written = Saved(r.get());
    // One more than the two entries present, then the largest positive number, then all bits set.
    // The load must stop where the data ends and not trust the count.
    for (DWORD count : {3u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    {
        PutWord(written, kCountAt, count);
        COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
        EXPECT_TRUE(FAILED(LoadInto(back.get(), written))) << count;
        // The two complete entries stay although the load as a whole reports a failure.
        EXPECT_EQ(impl(back.get())->EntryCount(), 2u) << count;
    }
}

TEST_F(SettingsRegistrarTest, EntriesWhoseKeyOrValueCannotBeReadAreDroppedAndTheRestKept)
{
    // Entry 1 has a good key and a value whose class is unknown. Entry 3 will get a damaged key
    // below, so only entry 2 is whole.
    COMPtr<IPersistObject> unregistered(new UnregisteredValue);
    r->SetValue(IdKey(1).get(), unregistered.get());
    r->SetUint32(IdKey(2).get(), 2);
    r->SetUint32(IdKey(3).get(), 3);
    std::string written = Saved(r.get());
    // The key of the third entry (id 3) gets a kind that the key class refuses: find its kind word after
    // the second entry's bytes by its id.
    const std::size_t idAt = DataEnd(written) - 4 - 16 - 4;
    ASSERT_EQ(WordAt(written, idAt), 3u);
    // The kind lies three words before the id, with the reserved word and the category between
    // them.
    PutWord(written, idAt - 12, 9);

    COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
    // Dropped entries do not make the load fail; S_OK therefore does not mean that every saved
    // entry is present.
    ASSERT_EQ(LoadInto(back.get(), written), S_OK);
    EXPECT_EQ(impl(back.get())->EntryCount(), 1u);
    EXPECT_EQ(UInt32Of(back.get(), IdKey(2).get()), 2u);
}

TEST_F(SettingsRegistrarTest, KeysThatCannotPersistThemselvesAreLeftOutOfTheSavedForm)
{
    r->SetUint32(COMPtr<ISettingsRegistrarKey>(new CustomKey(1)).get(), 1);
    r->SetUint32(IdKey(2).get(), 2);
    const std::string written = Saved(r.get());
    // The count covers just the entries that are written. Counting the custom key too would send
    // the reader looking for a second entry.
    EXPECT_EQ(WordAt(written, kCountAt), 1u);
    COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
    ASSERT_EQ(LoadInto(back.get(), written), S_OK);
    EXPECT_EQ(UInt32Of(back.get(), IdKey(2).get()), 2u);
}

TEST_F(SettingsRegistrarTest, ARegistrarIsReadBackAsAnObjectOfItsClassUnlessItIsDamaged)
{
    r->SetUint32(IdKey(1).get(), 1);
    COMPtr<ISettingsRegistrar> damaged = SettingsRegistrar::CreateStandalone();
    damaged->SetUint32(IdKey(2).get(), 2);
    std::string written = World().Write([&](IBinOutStream *out) {
        out->WriteSharedPersistObject(QueryAs<IPersistObject>(r.get()).get());
        out->WriteSharedPersistObject(QueryAs<IPersistObject>(damaged.get()).get());
        // A marker behind both objects, to see where the stream stands after the damaged one.
        out->WriteUInt32(0x5A5A5A5A);
    });
    // The second registrar's version word: after the first object's tag, class id, version, count,
    // key (tag, class id, 5 words, trailer), value (tag, class id, u32, trailer) and trailer.
    const std::size_t secondVersionAt = 16 + 4 * (4 + 8 + 4 + 1) + 8;
    ASSERT_EQ(WordAt(written, secondVersionAt), 1u);
    PutWord(written, secondVersionAt, 2);

    COMPtr<IBinInStream> in = World().Open(written);
    ASSERT_TRUE(in);
    COMPtr<ISettingsRegistrar> first, second;
    ASSERT_EQ(in->ReadSharedObject(ISettingsRegistrar::iid, first.putVoid()), S_OK);
    EXPECT_EQ(UInt32Of(first.get(), IdKey(1).get()), 1u);
    EXPECT_EQ(CountOf(first.get()), 2u); // this reference and the stream's
    // The version is refused by the registrar's Load; the stream passes over the object and hands
    // out nothing.
    EXPECT_EQ(in->ReadSharedObject(ISettingsRegistrar::iid, second.putVoid()), kObjectSkipped);
    EXPECT_FALSE(second);
    DWORD after = 0;
    in->ReadUInt32(&after);
    // The marker is read correctly, so the stream moved to the end of the damaged object and not
    // just to the point of failure.
    EXPECT_EQ(after, 0x5A5A5A5Au);
}

TEST_F(SettingsRegistrarTest, EveryTruncationAndEveryDamagedByteEndsInAnAnswerNeverACrash)
{
    ORX::String text("Layout");
    // The three entries mix a dynamic category, a text, a double and a null, so the damage below
    // meets different kinds of fields.
    r->SetString(IdStringKey(0x80110001, "a", WorldCategoryOf(kRegistrarFamily)).get(), &text);
    r->SetDouble(TwoIdsNumberKey(1, 2, 3).get(), 2.5);
    r->SetValue(StringKey("none").get(), nullptr);
    const std::string written = Saved(r.get());

    // Every proper prefix has to fail, including those that lose nothing but the end of the
    // stream's tables.
    for (std::size_t length = 0; length < written.size(); ++length)
    {
        const std::string cut = written.substr(0, length);
        COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
        EXPECT_TRUE(FAILED(LoadInto(back.get(), cut))) << "cut to " << length;
    }
    // Only the registrar's data is damaged here; the header before it and whatever follows the
    // data stay as written.
    for (std::size_t at = kVersionAt; at < DataEnd(written); ++at)
    {
        // Flips the lowest bit, the highest bit or all bits: byte 0x03 becomes 0x02, 0x83 or 0xFC.
        for (unsigned char damage : {0x01, 0x80, 0xFF})
        {
            std::string bytes = written;
            bytes[at] = static_cast<char>(bytes[at] ^ damage);
            COMPtr<ISettingsRegistrar> back = SettingsRegistrar::CreateStandalone();
            const HRESULT hr = LoadInto(back.get(), bytes);
            // Some damage just changes a value and loads well, so S_OK is allowed. Other success
            // codes such as S_FALSE are not.
            EXPECT_TRUE(hr == S_OK || FAILED(hr)) << "byte " << at << " ^ " << int(damage);
            // Three entries were saved, and a damaged count must not make more of them.
            EXPECT_LE(impl(back.get())->EntryCount(), 3u);
        }
    }
}
} // namespace
