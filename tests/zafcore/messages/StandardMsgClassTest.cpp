/*
 * Checks the one class object that builds standard messages and reads them from streams. The
 * creators are run against the type word of the record they should produce, and their extra
 * arguments against the faces of the result: a view id gives a view-specific message, a key object
 * a settings message. Further tests cover the class object's own interfaces, its lookup through
 * the object factory and the stream versions it accepts. The helper factory() sets up the
 * process's framework before it hands out the instance.
 */
#include "zafcore/messages/StandardMsgClass.h"

#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/BinStruct.h"

namespace {
constexpr ZAFId kFactoryMessageId = 0x80110001;

StandardMsgClass &factory()
{
    TestFramework();
    return StandardMsgClass::Instance();
}

// The type word tells the number and kinds of the fields, one hex digit each, the first field
// lowest.
DWORD typeWordOf(IMessage *message)
{
    void *data = nullptr;
    message->GetData(&data);
    return BinStruct::CopyOf(data).TypeWord();
}
} // namespace

TEST(StandardMsgClass, AnswersTheFactoryAndThePersistFacesAndOnlyCounts)
{
    StandardMsgClass &messages = factory();
    // Naming one base picks which IUnknown the queries below start from.
    IUnknown *primary = static_cast<IStandardMsgFactory *>(&messages);
    for (REFIID iid : {IID_IUnknown, IZAFClassObject::iid, IStandardMsgFactory::iid, IPersistClassObject::iid,
                       IGenericClassObject::iid})
    {
        COMPtr<IUnknown> face;
        EXPECT_EQ(primary->QueryInterface(iid, face.putVoid()), S_OK);
    }
    COMPtr<IUnknown> none;
    EXPECT_EQ(primary->QueryInterface(IMessage::iid, none.putVoid()), E_NOINTERFACE);

    ClassId id = 0;
    ORX::String name;
    // Set to a real address so that the null expected below must have been written by the call.
    const GUID *category = &IID_IUnknown;
    EXPECT_EQ(messages.GetClassId(&id), S_OK);
    EXPECT_EQ(id, 0x80000007u);
    EXPECT_EQ(messages.GetClassName(&name), S_OK);
    EXPECT_EQ(name, "ZAF Standard Message");
    EXPECT_EQ(messages.GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);
    // Points at itself to be non-null: a refused creation has to clear it.
    void *out = &out;
    EXPECT_EQ(messages.CreateInstance(nullptr, IMessage::iid, &out), E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
}

TEST(StandardMsgClass, TheObjectFactoryReadsStandardMessagesThroughIt)
{
    IObjectFactory *registry = TestFramework();
    COMPtr<IPersistClassObject> persist;
    // Found by id in the framework's registry, where the message classes were registered on first
    // use.
    EXPECT_EQ(registry->GetClassObject(0x80000007, IPersistClassObject::iid, persist.putVoid()), S_OK);
    EXPECT_TRUE(persist);
}

TEST(StandardMsgClass, EachCreatorBuildsItsRecord)
{
    StandardMsgClass &messages = factory();
    ORX::String text = "A";
    struct Case
    {
        const char *name;
        std::function<HRESULT(IMessage **)> create;
        DWORD typeWord;
    };
    // Reading the expected words from the lowest digit: 0x31 is a u32 then a double, 0x711 two
    // u32s then a string; 0 means no fields. A swapped 0x13 would put the double first.
    const Case cases[] = {
        {"empty",
         [&](IMessage **out) {
             return messages.CreateEmptyMessage(kFactoryMessageId, 0, 0, 0, nullptr, out);
         },
         0},
        {"uint32",
         [&](IMessage **out) {
             return messages.CreateUInt32Message(kFactoryMessageId, 0, 0, 0, nullptr, 7, out);
         },
         0x1},
        {"int32",
         [&](IMessage **out) {
             return messages.CreateInt32Message(kFactoryMessageId, 0, 0, 0, nullptr, -7, out);
         },
         0x2},
        {"pair",
         [&](IMessage **out) {
             return messages.CreateUInt32PairMessage(kFactoryMessageId, 0, 0, 0, nullptr, 1, 2, out);
         },
         0x11},
        {"double",
         [&](IMessage **out) {
             return messages.CreateDoubleMessage(kFactoryMessageId, 0, 0, 0, nullptr, 2.5, out);
         },
         0x3},
        {"uint32 double",
         [&](IMessage **out) {
             return messages.CreateUInt32DoubleMessage(kFactoryMessageId, 0, 0, 0, nullptr, 1, 2.5, out);
         },
         0x31},
        {"string",
         [&](IMessage **out) {
             return messages.CreateStringMessage(kFactoryMessageId, 0, 0, 0, nullptr, &text, out);
         },
         0x7},
        {"uint32 string",
         [&](IMessage **out) {
             return messages.CreateUInt32StringMessage(kFactoryMessageId, 0, 0, 0, nullptr, 7, &text, out);
         },
         0x71},
        {"pair string",
         [&](IMessage **out) {
             return messages.CreateUInt32PairStringMessage(kFactoryMessageId, 0, 0, 0, nullptr, 1, 2, &text,
                                                           out);
         },
         0x711},
        {"blob",
         [&](IMessage **out) {
             return messages.CreateBlobMessage(kFactoryMessageId, 0, 0, 0, nullptr, 2, "xy", out);
         },
         0xA},
    };
    for (const Case &c : cases)
    {
        COMPtr<IMessage> message;
        ASSERT_EQ(c.create(message.put()), S_OK) << c.name;
        ASSERT_TRUE(message) << c.name;
        // The creator hands over exactly one reference, which the pointer owns; a second would
        // keep the message alive after the test.
        EXPECT_EQ(CountOf(message.get()), 1u) << c.name;
        EXPECT_EQ(typeWordOf(message.get()), c.typeWord) << c.name;
    }
}

TEST(StandardMsgClass, CreateMessageCopiesTheRecordAndRefusesNone)
{
    StandardMsgClass &messages = factory();
    BinStruct record(0x71);
    record.SetUInt32(0, 7);
    record.SetString(1, "B");
    COMPtr<IMessage> message;
    ASSERT_EQ(messages.CreateMessage(kFactoryMessageId, 0, 0, 0, nullptr, record.Data(), message.put()),
              S_OK);
    // Changing the source after the creation shows whether the message shares it; it must still
    // read "B".
    record.SetString(1, "changed");
    void *data = nullptr;
    message->GetData(&data);
    EXPECT_NE(data, record.Data());
    EXPECT_EQ(*BinStruct::CopyOf(data).GetString(1), "B");

    COMPtr<IMessage> none;
    // A null record is an error here, unlike CreateEmptyMessage, which makes a message with type
    // word 0.
    EXPECT_EQ(messages.CreateMessage(kFactoryMessageId, 0, 0, 0, nullptr, nullptr, none.put()), E_POINTER);
    EXPECT_FALSE(none);
}

TEST(StandardMsgClass, AViewIdMakesTheMessageViewSpecific)
{
    StandardMsgClass &messages = factory();
    BinStruct record(0x1);
    struct Case
    {
        const char *name;
        DWORD viewId;
        DWORD flags;
    };
    // Both cases pass flags 0 and view value 8. View id 5 alone brings in flag 0x40 and the view
    // interface; with view id 0 the value 8 has no effect on either.
    for (const Case &c : {Case{"view 5", 5, 0x40}, Case{"no view", 0, 0}})
    {
        COMPtr<IMessage> message;
        ASSERT_EQ(
            messages.CreateMessage(kFactoryMessageId, 0, c.viewId, 8, nullptr, record.Data(), message.put()),
            S_OK);
        DWORD flags = 0;
        message->GetFlags(&flags);
        EXPECT_EQ(flags, c.flags) << c.name;
        COMPtr<IViewSpecificMessage> view = QueryAs<IViewSpecificMessage>(message.get());
        EXPECT_EQ(bool(view), c.viewId != 0) << c.name;
        if (view)
        {
            DWORD viewId = 0;
            DWORD viewValue = 0;
            view->GetViewTarget(&viewId, &viewValue);
            EXPECT_EQ(viewId, 5u);
            EXPECT_EQ(viewValue, 8u);
        }
    }
}

TEST(StandardMsgClass, AKeyMakesASettingsMessageOfThatKey)
{
    COMPtr<IUnknown> key = NewTestKey(4);
    COMPtr<IMessage> message;
    ASSERT_EQ(factory().CreateUInt32Message(kFactoryMessageId, 0, 0, 0, key.get(), 1, message.put()), S_OK);
    COMPtr<ISettingsMessage> setting = QueryAs<ISettingsMessage>(message.get());
    ASSERT_TRUE(setting);
    // GetSettingsKey returns a counted reference in a raw pointer; adopt takes it over without
    // adding one. The key is the same object, not a copy.
    IUnknown *given = nullptr;
    setting->GetSettingsKey(&given);
    EXPECT_EQ(COMPtr<IUnknown>::adopt(given).get(), key.get());
}

TEST(StandardMsgClass, AStreamOfVersionTwoIsRefused)
{
    factory();
    struct Case
    {
        const char *name;
        DWORD version;
        HRESULT result;
    };
    // 0x10000 has zero in its low 16 bits, so a check of those bits alone would miss it.
    const Case cases[] = {
        {"version 1", 1, S_OK},
        {"version 2", 2, static_cast<HRESULT>(0x80048206)},
        {"version 0x10000", 0x10000, static_cast<HRESULT>(0x80048206)},
    };
    for (const Case &c : cases)
    {
        // Version, data size 4, the 14-byte id part and the type word 0: a record without fields
        // is just its type word, hence the 4.
        const Bytes bytes = StreamOf(U32(c.version) + U32(4) + Hex("0100") + U32(kFactoryMessageId) + U32(0) +
                                     U32(0) + U32(0));
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        COMPtr<IPersistObject> out;
        EXPECT_EQ(StandardMsgClass::Instance().CreateFromStream(0x80000007, in.get(), out.put()), c.result)
            << c.name;
        EXPECT_EQ(bool(out), c.result == S_OK) << c.name;
    }
}
