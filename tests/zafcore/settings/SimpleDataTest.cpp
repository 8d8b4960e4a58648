/*
 * Checks the three numeric settings values, an unsigned and a signed 32-bit integer and a double,
 * both as COM objects and as stream data. The values are made directly with new or through the
 * world's object factory, then read back through the value interface each one answers. The stream
 * tests compare the raw bytes first and then load those same bytes, so layout and round trip are
 * checked on one stream. SetUp calls World() before each test body, and the factory and the
 * streams all come from that world.
 */
#include "zafcore/settings/SimpleData.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/settings/SettingsTestSupport.h"
#include "tests/zafcore/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {
class SimpleDataTest : public testing::Test
{
protected:
    // The returned reference is dropped; the call is there so that the framework is in place
    // before a test makes values with new.
    void SetUp() override { World(); }
};

TEST_F(SimpleDataTest, EachValueAnswersItsOwnInterfaceAndClassId)
{
    COMPtr<IPersistObject> u32(new UInt32Data(0xFFFFFFFF));
    COMPtr<IPersistObject> i32(new Int32Data(-2));
    COMPtr<IPersistObject> d(new DoubleData(-0.5));
    struct Case
    {
        const char *name;
        IPersistObject *value;
        ClassId id;
        IID face;
    };
    const Case cases[] = {
        {"uint32", u32.get(), 0x8000000B, ISettingsRegistrarData_uint32::iid},
        {"int32", i32.get(), 0x8000000C, ISettingsRegistrarData_int32::iid},
        {"double", d.get(), 0x8000000D, ISettingsRegistrarData_double::iid},
    };
    // Each value is asked for all six interfaces and may answer just one of them, so a double that
    // also answered the int32 interface, or a value that passed for a key, would fail here.
    const IID faces[] = {ISettingsRegistrarData_uint32::iid, ISettingsRegistrarData_int32::iid,
                         ISettingsRegistrarData_double::iid, ISettingsRegistrarData_String::iid,
                         ISettingsRegistrarKey::iid,         IObjInfo::iid};
    for (const Case &c : cases)
    {
        ClassId id = 0;
        EXPECT_EQ(c.value->GetClassId(&id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
        for (const IID &face : faces)
            EXPECT_EQ(static_cast<bool>(COMPtr<IUnknown>(c.value, face)), face == c.face)
                << c.name << " " << GuidToString(face);
        // COM identity: asking for IUnknown must give the very pointer that the IPersistObject
        // base converts to.
        COMPtr<IUnknown> identity(c.value, IID_IUnknown);
        EXPECT_EQ(identity.get(), static_cast<IUnknown *>(c.value)) << c.name;
    }
    DWORD u = 0;
    LONG i = 0;
    double x = 0;
    QueryAs<ISettingsRegistrarData_uint32>(u32.get())->GetValue(&u);
    QueryAs<ISettingsRegistrarData_int32>(i32.get())->GetValue(&i);
    QueryAs<ISettingsRegistrarData_double>(d.get())->GetValue(&x);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(x, -0.5);
    EXPECT_EQ(QueryAs<ISettingsRegistrarData_uint32>(u32.get())->GetValue(nullptr), E_POINTER);
}

TEST_F(SimpleDataTest, TheValueClassesMakeZeroValuesAndRefuseAggregation)
{
    IObjectFactory *factory = World().Factory();
    COMPtr<ISettingsRegistrarData_double> d;
    ASSERT_EQ(factory->CreateInstance(nullptr, ZafClass::SettingsDouble, ISettingsRegistrarData_double::iid,
                                      d.putVoid()),
              S_OK);
    double x = 1.0;
    d->GetValue(&x);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(CountOf(d.get()), 1u);

    TestController outer;
    // Starts non-null, so the nullptr check below proves that the refused creation cleared it.
    void *out = &out;
    EXPECT_EQ(factory->CreateInstance(&outer, ZafClass::SettingsUInt32, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(
        factory->CreateInstance(nullptr, ZafClass::SettingsInt32, ISettingsRegistrarData_uint32::iid, &out),
        E_NOINTERFACE);

    COMPtr<IZAFClassObject> cls;
    ASSERT_EQ(factory->GetClassObject(ZafClass::SettingsInt32, IZAFClassObject::iid, cls.putVoid()), S_OK);
    // Only the start of the class name is compared; whatever follows the first template argument
    // is left open.
    ORX::String name;
    cls->GetClassName(&name);
    EXPECT_TRUE(name.StartsWith("class SimpleData<int")) << name.narrow();
}
} // namespace

namespace {
TEST_F(SimpleDataTest, AValueWritesItsBytesAloneAndReadsThemBack)
{
    // Eight different bytes, so a wrong byte order or swapped halves would show. The value is
    // compared as bits at the end for the same reason.
    const double pattern = std::bit_cast<double>(std::uint64_t{0x0102030405060708});
    COMPtr<IPersistObject> values[] = {COMPtr<IPersistObject>(new UInt32Data(0xA1B2C3D4)),
                                       COMPtr<IPersistObject>(new Int32Data(-2)),
                                       COMPtr<IPersistObject>(new DoubleData(pattern))};
    // Data starts at 0x10, after the header. The first tag stands there and its class id at 0x14,
    // which is what the first trailer holds; the 16-byte objects put the next class ids at 0x24
    // and 0x34.
    const std::string written = World().Write([&](IBinOutStream *out) {
        for (const auto &value : values)
            out->WritePersistObject(value.get());
    });
    // Each object: tag, class id, the value's bytes, trailer.
    EXPECT_TRUE(
        SameBytes(DataOf(written), Hex("01 00 00 80 0b 00 00 80 d4 c3 b2 a1 14 00 00 00 "
                                       "02 00 00 80 0c 00 00 80 fe ff ff ff 24 00 00 00 "
                                       "03 00 00 80 0d 00 00 80 08 07 06 05 04 03 02 01 34 00 00 00")));

    COMPtr<IBinInStream> in = World().Open(written);
    ASSERT_TRUE(in);
    COMPtr<ISettingsRegistrarData_uint32> u32;
    COMPtr<ISettingsRegistrarData_int32> i32;
    COMPtr<ISettingsRegistrarData_double> d;
    ASSERT_EQ(in->ReadObject(ISettingsRegistrarData_uint32::iid, u32.putVoid()), S_OK);
    ASSERT_EQ(in->ReadObject(ISettingsRegistrarData_int32::iid, i32.putVoid()), S_OK);
    ASSERT_EQ(in->ReadObject(ISettingsRegistrarData_double::iid, d.putVoid()), S_OK);
    DWORD u = 0;
    LONG i = 0;
    double x = 0;
    u32->GetValue(&u);
    i32->GetValue(&i);
    d->GetValue(&x);
    EXPECT_EQ(u, 0xA1B2C3D4u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::uint64_t{0x0102030405060708});
}

TEST_F(SimpleDataTest, AValueCutShortFailsToLoad)
{
    const std::string written = World().Write([](IBinOutStream *out) { out->WriteUInt32(0x01020304); });
    COMPtr<IBinInStream> in = World().Open(written);
    ASSERT_TRUE(in);
    // The stream holds four data bytes and a double needs eight. The failure has to show in the
    // result of Load and also stay in the stream's status.
    COMPtr<IPersistObject> value(new DoubleData(1.0));
    EXPECT_EQ(value->Load(in.get()), E_FAIL);
    EXPECT_EQ(in->GetStatus(), E_FAIL);
}
} // namespace
