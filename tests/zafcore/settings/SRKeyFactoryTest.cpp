/*
 * Exercises the key factory as a registered class object, as the maker of the five key kinds and
 * as the reader of keys from a stream. Keys made directly go through one creation method per kind,
 * which takes the key's fields and a family GUID that becomes the key's category. Keys from a
 * stream go through CreateFromStream, which picks the kind from a word in the data. The tests
 * share one factory instance and one World, whose framework hands out categories and whose Write
 * and Open supply the streams.
 */
#include "zafcore/settings/SRKeyFactory.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/settings/SettingsTestSupport.h"
#include "tests/zafcore/stream/StreamTestSupport.h"
#include "zafcore/settings/KeyOrder.h"

#include <gtest/gtest.h>

namespace {
constexpr GUID kFamily = MakeGuid("{5E7A1D3C-0105-4000-8000-00000000F00D}");
constexpr GUID kOtherFamily = MakeGuid("{5E7A1D3C-0106-4000-8000-00000000F00D}");

class SRKeyFactoryTest : public testing::Test
{
protected:
    // The first use of World happens before the test body, so the framework is there when a family
    // GUID has to be turned into a category. The reference below is bound earlier, when the
    // fixture is constructed.
    void SetUp() override { World(); }
    SRKeyFactory &keys = SRKeyFactory::Instance();
};

// The start value 0xFFFF makes a GetCategory that writes nothing show up, since 0 is the valid
// answer for a key without a category.
DWORD CategoryOfKey(ISettingsRegistrarKey *key)
{
    DWORD category = 0xFFFF;
    key->GetCategory(&category);
    return category;
}

TEST_F(SRKeyFactoryTest, IsTheKeyClassObjectOfTheFramework)
{
    // Comparing addresses proves that the framework's factory hands out this very instance and not
    // a second key class object.
    ISRKeyClass *registered = nullptr;
    ASSERT_EQ(World().Factory()->GetClassObject(ZafClass::SettingsKeys, ISRKeyClass::iid,
                                                reinterpret_cast<void **>(&registered)),
              S_OK);
    EXPECT_EQ(registered, static_cast<ISRKeyClass *>(&keys));
    // Both calls answer 1, so the count of the class object does not follow its references;
    // nothing here has to release the pointer fetched above.
    EXPECT_EQ(keys.AddRef(), 1u);
    EXPECT_EQ(keys.Release(), 1u);

    ClassId id = 0;
    EXPECT_EQ(keys.GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::SettingsKeys);
    ORX::String name;
    EXPECT_EQ(keys.GetClassName(&name), S_OK);
    EXPECT_EQ(name, "ZAF Settings Registrar Key");
    // Starts out non-null so that the null afterwards can only have been written by GetCategory:
    // the class object answers S_OK but belongs to no category.
    const GUID *category = &kFamily;
    EXPECT_EQ(keys.GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);

    // All four interfaces must lead to the same address, IUnknown included, which gives the object
    // one COM identity.
    for (const IID &iid : {IID_IUnknown, IZAFClassObject::iid, IPersistClassObject::iid, ISRKeyClass::iid})
    {
        void *out = nullptr;
        EXPECT_EQ(keys.QueryInterface(iid, &out), S_OK) << GuidToString(iid);
        EXPECT_EQ(out, static_cast<ISRKeyClass *>(&keys));
    }
    // The variable points at itself just to be non-null; the refused CreateInstance has to
    // overwrite it with null.
    void *out = &out;
    EXPECT_EQ(keys.CreateInstance(nullptr, ISettingsRegistrarKey::iid, &out), E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
}

TEST_F(SRKeyFactoryTest, EachSlotMakesItsKindWithTheCategoryOfItsGuid)
{
    // The number the framework gives a family is asked for, not written down. It must differ from
    // 0, because 0 is what a key made without a GUID reports and the comparison below would then
    // prove nothing.
    const DWORD category = FrameworkCategoryOf(kFamily);
    ASSERT_NE(category, 0u);
    ORX::String text("Layout");

    COMPtr<ISettingsRegistrarKey_PersistIDAndString> idText;
    ASSERT_EQ(keys.CreatePersistIDAndStringKey(0x00050001, &text, &kFamily, idText.put()), S_OK);
    COMPtr<ISettingsRegistrarKey_PersistIDPersistIDAndUint32> twoIds;
    ASSERT_EQ(keys.CreatePersistIDPersistIDAndUint32Key(1, 2, 3, &kFamily, twoIds.put()), S_OK);
    COMPtr<ISettingsRegistrarKey_PersistIDAndUint32> idNumber;
    ASSERT_EQ(keys.CreatePersistIDAndUint32Key(1, 2, &kFamily, idNumber.put()), S_OK);
    COMPtr<ISettingsRegistrarKey_PersistID> id;
    ASSERT_EQ(keys.CreatePersistIDKey(1, &kFamily, id.put()), S_OK);
    COMPtr<ISettingsRegistrarKey_String> string;
    ASSERT_EQ(keys.CreateStringKey(&text, &kFamily, string.put()), S_OK);

    // Kind numbers follow the key type, not the order of the creation methods: id is 1, text 2, id
    // and number 3, two ids and number 4, id and text 5.
    const struct
    {
        const char *name;
        ISettingsRegistrarKey *key;
        LONG kind;
    } made[] = {{"id and text", idText.get(), 5},
                {"two ids and number", twoIds.get(), 4},
                {"id and number", idNumber.get(), 3},
                {"id", id.get(), 1},
                {"text", string.get(), 2}};
    for (const auto &m : made)
    {
        EXPECT_EQ(KeyKind(m.key), m.kind) << m.name;
        EXPECT_EQ(CategoryOfKey(m.key), category) << m.name;
        // A count of 1 is the caller's own pointer, so the factory keeps no reference to what it
        // makes.
        EXPECT_EQ(CountOf(m.key), 1u) << m.name;
    }
    ZAFId first = 0, second = 0;
    DWORD number = 0;
    // The three parts were made as 1, 2 and 3, so two parts stored in swapped places would be
    // noticed.
    twoIds->GetParts(&first, &second, &number);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(number, 3u);
    ORX::String back;
    string->GetString(&back);
    EXPECT_EQ(back, "Layout");
}

TEST_F(SRKeyFactoryTest, ANullGuidGivesNoCategoryAndTheCategoryTakesNoPartInEquality)
{
    // Three keys with one id and three different categories: none, kFamily's and kOtherFamily's.
    // They must still count as the same key.
    COMPtr<ISettingsRegistrarKey_PersistID> plain, inFamily, inOther;
    ASSERT_EQ(keys.CreatePersistIDKey(0x80110003, nullptr, plain.put()), S_OK);
    ASSERT_EQ(keys.CreatePersistIDKey(0x80110003, &kFamily, inFamily.put()), S_OK);
    ASSERT_EQ(keys.CreatePersistIDKey(0x80110003, &kOtherFamily, inOther.put()), S_OK);
    EXPECT_EQ(CategoryOfKey(plain.get()), 0u);
    EXPECT_NE(CategoryOfKey(inFamily.get()), CategoryOfKey(inOther.get()));
    EXPECT_TRUE(KeyEqual(plain.get(), inFamily.get()));
    EXPECT_TRUE(KeyEqual(inFamily.get(), inOther.get()));
    // Neither key sorts before the other, so an ordered container using KeyLess treats them as one
    // key, in agreement with KeyEqual.
    EXPECT_FALSE(KeyLess(inFamily.get(), inOther.get()));
    EXPECT_FALSE(KeyLess(inOther.get(), inFamily.get()));
}

TEST_F(SRKeyFactoryTest, MissingArgumentsAreRefused)
{
    ORX::String text("x");
    COMPtr<ISettingsRegistrarKey_String> string;
    EXPECT_EQ(keys.CreateStringKey(nullptr, nullptr, string.put()), E_POINTER);
    EXPECT_FALSE(string);
    COMPtr<ISettingsRegistrarKey_PersistIDAndString> idText;
    EXPECT_EQ(keys.CreatePersistIDAndStringKey(1, nullptr, nullptr, idText.put()), E_POINTER);
    EXPECT_FALSE(idText);
    EXPECT_EQ(keys.CreateStringKey(&text, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(keys.CreatePersistIDKey(1, &kFamily, nullptr), E_POINTER);
    // The null stream is refused whether or not there is a place for the result.
    IPersistObject *read = nullptr;
    EXPECT_EQ(keys.CreateFromStream(ZafClass::SettingsKeys, nullptr, &read), E_POINTER);
    EXPECT_EQ(keys.CreateFromStream(ZafClass::SettingsKeys, nullptr, nullptr), E_POINTER);
}
} // namespace

namespace {
TEST_F(SRKeyFactoryTest, CreateFromStreamReadsTheKindsOneToFiveOnly)
{
    struct Case
    {
        const char *name;
        DWORD kind;
        bool complete;
        HRESULT expected;
    };
    // Kinds 1 and 4 stand for the readable range, 0 and 6 are its neighbours on either side, and
    // 0xFFFFFFFF is -1 when taken as signed. The last case has a good kind but ends right after
    // it.
    const Case cases[] = {
        {"kind 1", 1, true, S_OK},
        {"kind 4", 4, true, S_OK},
        {"kind 0", 0, true, E_FAIL},
        {"kind 6", 6, true, E_FAIL},
        {"kind 9", 9, true, E_FAIL},
        {"kind -1", 0xFFFFFFFF, true, E_FAIL},
        {"fields missing", 1, false, E_FAIL},
    };
    for (const Case &c : cases)
    {
        const std::string written = World().Write([&](IBinOutStream *out) {
            out->WriteUInt32(7); // the format word is not checked
            out->WriteUInt32(c.kind);
            if (!c.complete)
                return;
            // Reserved word, category, two ids and a number: enough for kind 4, the longest of the
            // two readable cases. Kind 1 needs just the first id and leaves the rest unread.
            out->WriteUInt32(0);
            out->WriteDynamicId(0x8001);
            out->WriteId(0x80110003);
            out->WriteId(0x80110004);
            out->WriteUInt32(5);
        });
        COMPtr<IBinInStream> in = World().Open(written);
        ASSERT_TRUE(in) << c.name;
        // A non-null start value shows that a failed read clears the result. It is compared with
        // null and never used as an object.
        IPersistObject *read = reinterpret_cast<IPersistObject *>(&keys);
        EXPECT_EQ(keys.CreateFromStream(ZafClass::SettingsKeys, in.get(), &read), c.expected) << c.name;
        EXPECT_EQ(read != nullptr, c.expected == S_OK) << c.name;
        if (!read)
            continue;
        // The smart pointer queries for its own reference first; only then is the one from
        // CreateFromStream given back, so the key stays alive in between.
        COMPtr<ISettingsRegistrarKey> key(read, ISettingsRegistrarKey::iid);
        read->Release();
        EXPECT_EQ(KeyKind(key.get()), static_cast<LONG>(c.kind)) << c.name;
        DWORD category = 0;
        key->GetCategory(&category);
        EXPECT_EQ(category, 0x8001u) << c.name;
    }
}

TEST_F(SRKeyFactoryTest, AKeyOfAnUnknownKindIsSkippedOnTheStreamAndTheNextObjectReads)
{
    COMPtr<ISettingsRegistrarKey> key = IdKey(0x80110003);
    COMPtr<ISettingsRegistrarKey> next = StringKey("next");
    // Both keys go into one stream because the point is what happens to the second when the first
    // cannot be made.
    std::string written = World().Write([&](IBinOutStream *out) {
        out->WriteSharedPersistObject(QueryAs<IPersistObject>(key.get()).get());
        out->WriteSharedPersistObject(QueryAs<IPersistObject>(next.get()).get());
    });
    // Tag at 16, class id at 20, format at 24, kind at 28.
    ASSERT_EQ(WordAt(written, 28), 1u);
    // Turns the first key's kind from 1 into 9, which CreateFromStream refuses, and leaves the
    // rest of the object's bytes intact.
    PutWord(written, 28, 9);
    COMPtr<IBinInStream> in = World().Open(written);
    ASSERT_TRUE(in);
    COMPtr<ISettingsRegistrarKey> read;
    EXPECT_EQ(in->ReadSharedObject(ISettingsRegistrarKey::iid, read.putVoid()),
              static_cast<HRESULT>(0x80048209));
    EXPECT_FALSE(read);
    // The second read succeeds only if the failed one moved the stream past the whole damaged
    // object.
    ASSERT_EQ(in->ReadSharedObject(ISettingsRegistrarKey::iid, read.putVoid()), S_OK);
    EXPECT_TRUE(KeyEqual(read.get(), next.get()));
}
} // namespace
