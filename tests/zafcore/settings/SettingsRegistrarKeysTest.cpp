/*
 * Pins down how the five kinds of settings keys describe themselves, which interfaces they answer
 * and which bytes they write. A key is made with its fields and a category, written through
 * IPersistObject and rebuilt by the stream through the key class, after which its fields are
 * fixed. Since equality leaves the category out, the round-trip test compares it separately. The
 * exact texts and byte sequences here are a contract: changing them changes what stored keys look
 * like.
 */
#include "zafcore/settings/SettingsRegistrarKeys.h"

#include "tests/zafcore/settings/SettingsTestSupport.h"
#include "tests/zafcore/stream/StreamTestSupport.h"
#include "zafcore/settings/KeyOrder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {
constexpr GUID kKeysFamily = MakeGuid("{5E7A1D3C-0104-4000-8000-00000000F00D}");

class SettingsRegistrarKeys : public testing::Test
{
protected:
    void SetUp() override { World(); }
};

// A failed GetDescription is reported here but does not stop the test; the caller then compares
// whatever text was left.
ORX::String DescriptionOf(ISettingsRegistrarKey *key)
{
    ORX::String text;
    EXPECT_EQ(key->GetDescription(&text), S_OK);
    return text;
}

TEST_F(SettingsRegistrarKeys, DescriptionsNameTheKindAndTheFields)
{
    const WORD category = FrameworkCategoryOf(kKeysFamily);
    // An id holds its category in the upper 16 bits and its own number in the lower ones: category
    // 0x8001 with 0x1A would give 0x8001001A.
    const ZAFId dynamicId = (static_cast<DWORD>(category) << 16) | 0x1A;
    const std::string family = "{5E7A1D3C-0104-4000-8000-00000000F00D}";
    // The framework writes the category in hexadecimal digits.
    char categoryText[8];
    // A 16-bit category has at most four hexadecimal digits, so eight characters hold it with its
    // terminator.
    std::snprintf(categoryText, sizeof categoryText, "%x", static_cast<unsigned>(category));
    // For a dynamic id the description shows the family GUID with the category in brackets, where
    // a fixed id shows the category number alone. Both end in a space.
    const std::string dynamicText = "{" + family + " (" + categoryText + "), 1a} ";
    struct Case
    {
        const char *name;
        std::function<COMPtr<ISettingsRegistrarKey>()> make;
        std::string expected;
    };
    // Ids print in hexadecimal as upper half and lower half, so 0x80110003 becomes {8011, 3}. The
    // space that ends an id stays in front of the comma that follows it, hence "} , ". Numbers
    // print as hexadecimal without leading zeros, 255 as 0xff and 0 as 0x0.
    const Case cases[] = {
        {"id", [] { return IdKey(0x80110003); }, "ZAFId: {8011, 3} "},
        {"dynamic id", [&] { return IdKey(dynamicId); }, "ZAFId: " + dynamicText},
        {"text", [] { return StringKey("Grid Columns"); }, "String: Grid Columns"},
        {"id and number", [] { return IdNumberKey(0x80110003, 255); }, "ZAFId, uint32: {8011, 3} 0xff"},
        {"id and number 0", [] { return IdNumberKey(0x80110003, 0); }, "ZAFId, uint32: {8011, 3} 0x0"},
        {"two ids and number", [] { return TwoIdsNumberKey(0x80110003, 0x80120004, 0xABCDEF01); },
         "ZAFId, ZAFId, uint32: {8011, 3} , {8012, 4} , 0xabcdef01"},
        {"id and text", [] { return IdStringKey(0x80110003, "Layout"); },
         "ZAFId, String: {8011, 3} , Layout"},
    };
    for (const Case &c : cases)
    {
        COMPtr<ISettingsRegistrarKey> key = c.make();
        EXPECT_EQ(DescriptionOf(key.get()).narrow(), c.expected) << c.name;
    }
}

TEST_F(SettingsRegistrarKeys, EveryKeyAnswersItsKindItsFaceAndPersistsAsTheKeyClass)
{
    struct Case
    {
        const char *name;
        std::function<COMPtr<ISettingsRegistrarKey>()> make;
        LONG kind;
        IID face;
    };
    // Each key is made with category 3, whatever its kind, so one expected value serves the whole
    // table.
    const Case cases[] = {
        {"id", [] { return IdKey(1, 3); }, 1, ISettingsRegistrarKey_PersistID::iid},
        {"text", [] { return StringKey("a", 3); }, 2, ISettingsRegistrarKey_String::iid},
        {"id and number", [] { return IdNumberKey(1, 2, 3); }, 3,
         ISettingsRegistrarKey_PersistIDAndUint32::iid},
        {"two ids and number", [] { return TwoIdsNumberKey(1, 2, 3, 3); }, 4,
         ISettingsRegistrarKey_PersistIDPersistIDAndUint32::iid},
        {"id and text", [] { return IdStringKey(1, "a", 3); }, 5,
         ISettingsRegistrarKey_PersistIDAndString::iid},
    };
    // The five typed interfaces plus the custom one. A key must answer exactly the interface of
    // its own kind, and so none of these keys answers the custom one.
    const IID faces[] = {
        ISettingsRegistrarKey_PersistID::iid,          ISettingsRegistrarKey_String::iid,
        ISettingsRegistrarKey_PersistIDAndUint32::iid, ISettingsRegistrarKey_PersistIDPersistIDAndUint32::iid,
        ISettingsRegistrarKey_PersistIDAndString::iid, ISettingsRegistrarKey_Custom::iid};
    for (const Case &c : cases)
    {
        COMPtr<ISettingsRegistrarKey> key = c.make();
        LONG kind = -1;
        EXPECT_EQ(key->GetKind(&kind), S_OK) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        DWORD category = 0;
        EXPECT_EQ(key->GetCategory(&category), S_OK) << c.name;
        EXPECT_EQ(category, 3u) << c.name;
        for (const IID &face : faces)
        {
            // This constructor queries for the given interface and stays empty when the object
            // does not have it.
            COMPtr<IUnknown> asked(key.get(), face);
            EXPECT_EQ(static_cast<bool>(asked), face == c.face) << c.name << " " << GuidToString(face);
        }
        COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(key.get());
        ASSERT_TRUE(persist) << c.name;
        ClassId id = 0;
        EXPECT_EQ(persist->GetClassId(&id), S_OK);
        // All kinds persist under one class id, so a reader learns the kind from the data and not
        // from the class.
        EXPECT_EQ(id, ZafClass::SettingsKeys) << c.name;
        // COM identity: asking for IUnknown must give the same pointer whichever interface the
        // question starts from.
        COMPtr<IUnknown> one(key.get(), IID_IUnknown), other(persist.get(), IID_IUnknown);
        EXPECT_EQ(one.get(), other.get()) << c.name;
        // The way back from the persistence interface must also end at the pointer the key started
        // with.
        EXPECT_EQ(COMPtr<ISettingsRegistrarKey>(persist.get(), ISettingsRegistrarKey::iid).get(), key.get())
            << c.name;
        EXPECT_FALSE(QueryAs<IObjInfo>(key.get())) << c.name;
    }
}

TEST_F(SettingsRegistrarKeys, TheTextKeyIsAlsoTheStringValue)
{
    COMPtr<ISettingsRegistrarKey> key = StringKey("Layout");
    COMPtr<ISettingsRegistrarData_String> value = QueryAs<ISettingsRegistrarData_String>(key.get());
    ASSERT_TRUE(value);
    // The old content shows whether GetString replaces the text or leaves it.
    ORX::String text("stale");
    EXPECT_EQ(value->GetString(&text), S_OK);
    EXPECT_EQ(text, "Layout");
    // The persistence interface reached from the key is the base of the string value, so saving
    // the object as a key or as a value runs the same code.
    EXPECT_EQ(QueryAs<IPersistObject>(key.get()).get(), static_cast<IPersistObject *>(value.get()));
    // Only the text key doubles as a value; an id key does not.
    EXPECT_FALSE(QueryAs<ISettingsRegistrarData_String>(IdKey(1).get()));
}

TEST_F(SettingsRegistrarKeys, PartsComeBackAsMade)
{
    COMPtr<ISettingsRegistrarKey> key = TwoIdsNumberKey(0x00050001, 0x80110002, 77);
    auto parts = QueryAs<ISettingsRegistrarKey_PersistIDPersistIDAndUint32>(key.get());
    ZAFId first = 0, second = 0;
    DWORD number = 0;
    ASSERT_EQ(parts->GetParts(&first, &second, &number), S_OK);
    EXPECT_EQ(first, 0x00050001u);
    EXPECT_EQ(second, 0x80110002u);
    EXPECT_EQ(number, 77u);
    // One missing output is enough for the whole call to be refused.
    EXPECT_EQ(parts->GetParts(&first, nullptr, &number), E_POINTER);

    COMPtr<ISettingsRegistrarKey> named = IdStringKey(0x00050001, "Layout");
    auto idText = QueryAs<ISettingsRegistrarKey_PersistIDAndString>(named.get());
    ORX::String text;
    ZAFId id = 0;
    ASSERT_EQ(idText->GetParts(&id, &text), S_OK);
    EXPECT_EQ(id, 0x00050001u);
    EXPECT_EQ(text, "Layout");
}
} // namespace

namespace {
// The data of a stream holding the key written once (header and tables left out).
std::string BodyOf(ISettingsRegistrarKey *key)
{
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(key);
    // Written as a single object, so the data starts with this key's tag and nothing else comes
    // before it.
    const std::string written =
        World().Write([&](IBinOutStream *out) { out->WritePersistObject(persist.get()); });
    return DataOf(written);
}

TEST_F(SettingsRegistrarKeys, AKeyWritesFormatKindReservedCategoryAndItsFields)
{
    // Tag of object 0, class id 0x8000000A, format 1, kind, reserved 0, category, fields, trailer (the
    // position of the class id, 20). A category with bit 15 set is written as 0x80000000 | category.
    const std::string head = "01 00 00 80 0a 00 00 80 01 00 00 00 ";
    struct Case
    {
        const char *name;
        std::function<COMPtr<ISettingsRegistrarKey>()> make;
        std::string expected;
    };
    // Words are stored low byte first. In the first case category 0x8001 becomes the word
    // 0x80008001, bytes 01 80 00 80, and id 0x80110003 becomes 03 00 11 80. A text is its length
    // in 16-bit units and then the units without a terminator: "ab" gives 02 00 00 00 61 00 62 00.
    // The trailer 14 is 20 in decimal, the position of the class id.
    const Case cases[] = {
        {"id", [] { return IdKey(0x80110003, 0x8001); },
         head + "01 00 00 00 00 00 00 00 01 80 00 80 03 00 11 80 14 00 00 00"},
        {"text", [] { return StringKey("ab", 0x8002); },
         head + "02 00 00 00 00 00 00 00 02 80 00 80 02 00 00 00 61 00 62 00 14 00 00 00"},
        {"id and number", [] { return IdNumberKey(0x80110003, 255, 0x8003); },
         head + "03 00 00 00 00 00 00 00 03 80 00 80 03 00 11 80 ff 00 00 00 14 00 00 00"},
        {"two ids and number", [] { return TwoIdsNumberKey(0x80110003, 0x80120004, 0x01020304, 0x8004); },
         head + "04 00 00 00 00 00 00 00 04 80 00 80 03 00 11 80 04 00 12 80 04 03 02 01 14 00 00 00"},
        {"id and text", [] { return IdStringKey(0x80110003, "c", 0x8005); },
         head + "05 00 00 00 00 00 00 00 05 80 00 80 03 00 11 80 01 00 00 00 63 00 14 00 00 00"},
    };
    for (const Case &c : cases)
    {
        COMPtr<ISettingsRegistrarKey> key = c.make();
        EXPECT_TRUE(SameBytes(BodyOf(key.get()), Hex(c.expected))) << c.name;
    }
}

TEST_F(SettingsRegistrarKeys, EveryKindReadsBackEqualWithItsCategory)
{
    const WORD category = WorldCategoryOf(kKeysFamily);
    const ZAFId dynamicId = (static_cast<DWORD>(category) << 16) | 7;
    // The set mixes ids in a dynamic category with fixed ones, a text outside ASCII, an empty
    // text, and keys with category 0x8001 and with none.
    const COMPtr<ISettingsRegistrarKey> keys[] = {
        IdKey(dynamicId, category),
        StringKey("Gr\u00fcn", category),
        IdNumberKey(0x80110003, 255, category),
        TwoIdsNumberKey(dynamicId, 0x80120004, 9, 0x8001),
        IdStringKey(0x80110003, "", 0),
    };
    const std::string written = World().Write([&](IBinOutStream *out) {
        // Keys are written in array order, and the loop below reads them back in that same order.
        for (const auto &key : keys)
            out->WriteSharedPersistObject(QueryAs<IPersistObject>(key.get()).get());
    });
    COMPtr<IBinInStream> in = World().Open(written);
    ASSERT_TRUE(in);
    for (const auto &key : keys)
    {
        const std::string name = DescriptionOf(key.get()).narrow();
        COMPtr<ISettingsRegistrarKey> back;
        ASSERT_EQ(in->ReadSharedObject(ISettingsRegistrarKey::iid, back.putVoid()), S_OK) << name;
        ASSERT_TRUE(back) << name;
        // The stream builds a new object; equality must come from the fields and not from getting
        // the same key back.
        EXPECT_NE(back.get(), key.get()) << name;
        EXPECT_EQ(KeyKind(back.get()), KeyKind(key.get())) << name;
        EXPECT_TRUE(KeyEqual(back.get(), key.get())) << name;
        EXPECT_EQ(DescriptionOf(back.get()).narrow(), name);
        // The two start values differ, so the test cannot pass when neither GetCategory call
        // writes anything. KeyEqual would not notice a lost category.
        DWORD want = 0, got = 0xFFFF;
        key->GetCategory(&want);
        back->GetCategory(&got);
        EXPECT_EQ(got, want) << name;
    }
}

TEST_F(SettingsRegistrarKeys, AKeyReadsItsFieldsOnceAndNeverAgain)
{
    COMPtr<ISettingsRegistrarKey> made = IdNumberKey(1, 2, 0x8003);
    const std::string written = World().Write([&](IBinOutStream *out) {
        // The complete key comes first, and then loose words with other values that a second Load
        // could take as fields.
        out->WritePersistObject(QueryAs<IPersistObject>(made.get()).get());
        // What a key's own Load reads: reserved word, category, id, number.
        out->WriteUInt32(0);
        out->WriteDynamicId(0x8009);
        out->WriteId(0x80110009);
        out->WriteUInt32(99);
    });
    COMPtr<IBinInStream> in = World().Open(written);
    ASSERT_TRUE(in);
    COMPtr<ISettingsRegistrarKey> read;
    ASSERT_EQ(in->ReadObject(ISettingsRegistrarKey::iid, read.putVoid()), S_OK);
    // Neither a key read from a stream nor a key made with its fields changes any more.
    for (ISettingsRegistrarKey *key : {read.get(), made.get()})
    {
        // When the first key is asked, the stream stands at a full set of fields, so the refusal
        // comes from the key and not from missing data.
        EXPECT_EQ(QueryAs<IPersistObject>(key)->Load(in.get()), E_FAIL);
        auto parts = QueryAs<ISettingsRegistrarKey_PersistIDAndUint32>(key);
        DWORD number = 0;
        parts->GetUint32Part(&number);
        // Had Load run, the number would now be 99.
        EXPECT_EQ(number, 2u);
    }
}
} // namespace
