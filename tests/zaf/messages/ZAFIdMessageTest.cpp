/*
 * Checks ZAFIdMessage, the message base that carries an id, flags, a sender, an optional view
 * target and an optional settings key. Flag bits 0x40 and 0x20 tie the parts together: they are
 * set when a view target or a key is given, they decide which interfaces QueryInterface answers,
 * and 0x40 decides whether the view target is written to a stream. The tests make messages through
 * one helper, change or copy them through their interfaces, and read the result from getters,
 * saved bytes and reference counts.
 */
#include "zaf/messages/ZAFIdMessage.h"

#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <cstring>
#include <string>

namespace {
constexpr ClassId kIdMessageClass = 0x8F000002;
constexpr ZAFId kId = 0x80110001;
constexpr ZAFId kView = 0x80120002;

// The id message alone: it adds nothing to its base.
class IdMessage final : public ZAFIdMessage
{
public:
    // A view id of 0 means no view target and a null key means no settings key, so the defaults
    // give a plain message.
    IdMessage(ZAFId id, DWORD flags, ZAFId viewId = 0, DWORD viewValue = 0, IUnknown *key = nullptr)
        : ZAFIdMessage(id, flags, viewId, viewValue, key)
    {
    }
    ZAFIdMessage *Duplicate() const override { return new IdMessage(*this); }
    ClassId GetStaticClassId() const override { return kIdMessageClass; }

private:
    IdMessage(const IdMessage &source) = default;
    ~IdMessage() override = default;
};

COMPtr<IMessage> make(ZAFId id, DWORD flags, ZAFId viewId = 0, DWORD viewValue = 0, IUnknown *key = nullptr)
{
    TestFramework();
    return COMPtr<IMessage>(new IdMessage(id, flags, viewId, viewValue, key));
}

// Asks for an interface and drops it at once, so the question leaves the object's count unchanged.
// Success with a null pointer counts as no.
bool answers(IUnknown *object, REFIID iid)
{
    COMPtr<IUnknown> face;
    return SUCCEEDED(object->QueryInterface(iid, face.putVoid())) && face;
}

DWORD flagsOf(IMessage *message)
{
    DWORD flags = 0;
    message->GetFlags(&flags);
    return flags;
}

// The buffer is one character longer than the length passed on and filled with '#', so its last
// character shows a write past the end. The length goes in as the room available and comes back as
// the method left it.
std::string textOf(IMessage *message, DWORD length, HRESULT *result, DWORD *lengthOut)
{
    COMPtr<IMessageDescription> description = QueryAs<IMessageDescription>(message);
    std::string buffer(length + 1, '#');
    *lengthOut = length;
    *result = description->GetMessageText(buffer.data(), lengthOut);
    return buffer;
}

// Expected texts are built with the id factory, so the tests do not depend on how it spells an id.
ORX::String idText(ZAFId id)
{
    ORX::String text;
    GetDynamicIdFactory()->GetIdText(id, &text);
    return text;
}
} // namespace

TEST(ZAFIdMessage, AViewTargetAndAKeyAddTheirFlags)
{
    COMPtr<IUnknown> key = NewTestKey(9);
    struct Case
    {
        const char *name;
        DWORD flags;
        ZAFId viewId;
        IUnknown *key;
        DWORD expected;
    };
    // A view target adds 0x40 and a key adds 0x20 to the flags passed in: 0x10 becomes 0x50, 0x1
    // becomes 0x21, and 0 with both becomes 0x60.
    const Case cases[] = {
        {"plain", 0x10, 0, nullptr, 0x10},
        {"view", 0x10, kView, nullptr, 0x50},
        {"key", 0x1, 0, key.get(), 0x21},
        {"view and key", 0, kView, key.get(), 0x60},
    };
    for (const Case &c : cases)
    {
        // The view value 7 is passed in all four cases, so the plain row shows that the view id,
        // not the value, brings the 0x40 flag.
        COMPtr<IMessage> message = make(kId, c.flags, c.viewId, 7, c.key);
        EXPECT_EQ(flagsOf(message.get()), c.expected) << c.name;
        EXPECT_EQ(answers(message.get(), IViewSpecificMessage::iid), (c.expected & 0x40) != 0) << c.name;
        EXPECT_EQ(answers(message.get(), ISettingsMessage::iid), (c.expected & 0x20) != 0) << c.name;
        EXPECT_EQ(answers(message.get(), ISettingsRegistrarKey::iid), (c.expected & 0x20) != 0) << c.name;
        // The message does not answer this interface itself, even with a key; it belongs to the
        // key object that GetSettingsKey hands out.
        EXPECT_FALSE(answers(message.get(), ISettingsRegistrarKey_PersistID::iid)) << c.name;
    }
}

TEST(ZAFIdMessage, TheMessageFaceIsItsIdentity)
{
    COMPtr<IMessage> message = make(kId, 0);
    EXPECT_EQ(CountOf(message.get()), 1u);
    COMPtr<IUnknown> identity(message.get(), IID_IUnknown);
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(message.get());
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(message.get()));
    EXPECT_EQ(static_cast<IUnknown *>(persist.get()), identity.get());
    COMPtr<IModifyMessage> modify = QueryAs<IModifyMessage>(message.get());
    ASSERT_TRUE(modify);
    EXPECT_EQ(COMPtr<IUnknown>(modify.get(), IID_IUnknown).get(), identity.get());
    EXPECT_FALSE(answers(message.get(), IObjInfo::iid));
    // Every face counts on the one message.
    EXPECT_EQ(CountOf(message.get()), 4u);
}

TEST(ZAFIdMessage, FlagsAddedLaterMakeTheirInterfacesAppear)
{
    COMPtr<IMessage> message = make(kId, 0x4);
    COMPtr<IModifyMessage> modify = QueryAs<IModifyMessage>(message.get());
    EXPECT_FALSE(answers(message.get(), IViewSpecificMessage::iid));
    // The flag alone opens the view interface although no view target was given, so the target
    // reads as zeros. Both variables start at 1 to prove that the call writes them.
    modify->SetFlags(0x40);
    COMPtr<IViewSpecificMessage> view = QueryAs<IViewSpecificMessage>(message.get());
    ASSERT_TRUE(view);
    DWORD viewId = 1;
    DWORD viewValue = 1;
    EXPECT_EQ(view->GetViewTarget(&viewId, &viewValue), S_OK);
    EXPECT_EQ(viewId, 0u);
    EXPECT_EQ(viewValue, 0u);

    ASSERT_FALSE(answers(message.get(), ISettingsMessage::iid));
    // Turns the message into a settings message without a key. It must then supply a key of its
    // own, built from its id, with kind 1 and category 0.
    modify->SetFlags(0x20);
    COMPtr<ISettingsMessage> setting = QueryAs<ISettingsMessage>(message.get());
    ASSERT_TRUE(setting);
    IUnknown *given = nullptr;
    ASSERT_EQ(setting->GetSettingsKey(&given), S_OK);
    // GetSettingsKey returns a counted reference; adopt takes it over without adding another.
    COMPtr<IUnknown> key = COMPtr<IUnknown>::adopt(given);
    COMPtr<ISettingsRegistrarKey_PersistID> ownKey = QueryAs<ISettingsRegistrarKey_PersistID>(key.get());
    ASSERT_TRUE(ownKey);
    ZAFId id = 0;
    LONG kind = 0;
    ORX::String description;
    DWORD category = 5;
    EXPECT_EQ(ownKey->GetId(&id), S_OK);
    EXPECT_EQ(id, kId);
    EXPECT_EQ(ownKey->GetKind(&kind), S_OK);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ownKey->GetDescription(&description), S_OK);
    EXPECT_EQ(description, "ZAFId: " + idText(kId));
    EXPECT_EQ(ownKey->GetCategory(&category), S_OK);
    EXPECT_EQ(category, 0u);
    // Bits accumulate: 0x4, then 0x40, then 0x20 give 0x64.
    EXPECT_EQ(flagsOf(message.get()), 0x64u);
}

TEST(ZAFIdMessage, AMessageHoldingAKeyHandsOutThatKey)
{
    COMPtr<IUnknown> key = NewTestKey(3);
    // The starting count is measured, not assumed, so the checks speak of the message's one extra
    // reference.
    const ULONG keyRefs = CountOf(key.get());
    {
        COMPtr<IMessage> message = make(kId, 0, 0, 0, key.get());
        EXPECT_EQ(CountOf(key.get()), keyRefs + 1);
        COMPtr<ISettingsMessage> setting = QueryAs<ISettingsMessage>(message.get());
        ASSERT_TRUE(setting);
        IUnknown *given = nullptr;
        ASSERT_EQ(setting->GetSettingsKey(&given), S_OK);
        // Adopting matters for the final check: a reference left over here would keep the count
        // above its starting value.
        COMPtr<IUnknown> held = COMPtr<IUnknown>::adopt(given);
        EXPECT_EQ(held.get(), key.get());
    }
    EXPECT_EQ(CountOf(key.get()), keyRefs);
}

TEST(ZAFIdMessage, WithoutTheSettingFlagTheSettingsKeyIsNull)
{
    COMPtr<IMessage> message = make(kId, 0);
    // The settings face is not answered without the flag; its slot is reached through the class.
    IUnknown *key = message.get();
    auto *setting = static_cast<ISettingsMessage *>(static_cast<IdMessage *>(message.get()));
    // The key variable starts non-null, so the null found afterwards must have been written by the
    // call, which still reports success.
    EXPECT_EQ(setting->GetSettingsKey(&key), S_OK);
    EXPECT_EQ(key, nullptr);
}

TEST(ZAFIdMessage, SetFlagsNeverClearsABit)
{
    COMPtr<IMessage> message = make(kId, 0x1);
    COMPtr<IModifyMessage> modify = QueryAs<IModifyMessage>(message.get());
    // Flags are or-ed in, so 0x1 and 0x2 give 0x3 and a later 0 changes nothing. SetId, by
    // contrast, replaces the old id outright.
    modify->SetFlags(0x2);
    modify->SetFlags(0);
    EXPECT_EQ(flagsOf(message.get()), 0x3u);
    modify->SetId(0x80110009);
    ZAFId id = 0;
    message->GetId(&id);
    EXPECT_EQ(id, 0x80110009u);
    EXPECT_EQ(modify->EditData(nullptr, nullptr, nullptr), E_NOTIMPL);
}

TEST(ZAFIdMessage, MessageTextNeedsRoomForItsTerminator)
{
    COMPtr<IMessage> message = make(0x8011ABCD, 0);
    // The text is 15 characters long, with lower-case hex digits and a trailing space, so a buffer
    // needs 16 characters to hold it with its terminator.
    const std::string text = "Id: 0x8011abcd ";
    const DWORD size = static_cast<DWORD>(text.size());
    struct Case
    {
        const char *name;
        DWORD length;
        HRESULT result;
        std::string start;
        DWORD lengthOut;
    };
    // When the text does not fit, nothing is cut to size: the buffer gets just a terminator, or
    // nothing at length 0, and the length comes back as 15. That figure leaves out the terminator,
    // so a caller has to add one. On success the length stays as passed in.
    const Case cases[] = {
        {"room to spare", size + 5, S_OK, text + '\0', size + 5},
        {"room for the terminator", size + 1, S_OK, text + '\0', size + 1},
        {"as long as the text", size, S_FALSE, std::string(1, '\0'), size},
        {"one character", 1, S_FALSE, std::string(1, '\0'), size},
        {"no room at all", 0, S_FALSE, "#", size},
    };
    for (const Case &c : cases)
    {
        HRESULT result = E_FAIL;
        DWORD lengthOut = 0;
        const std::string buffer = textOf(message.get(), c.length, &result, &lengthOut);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(buffer.substr(0, c.start.size()), c.start) << c.name;
        EXPECT_EQ(lengthOut, c.lengthOut) << c.name;
        EXPECT_EQ(buffer.back(), '#') << c.name << ": written past the length";
    }
}

TEST(ZAFIdMessage, TheSenderIsATokenComparedByIdentity)
{
    COMPtr<IMessage> message = make(kId, 0);
    // An invented address: the message stores and compares it, and the test relies on it not being
    // dereferenced.
    auto *sender = reinterpret_cast<IMessageHandler *>(0x1000);
    SHORT answer = 5;
    EXPECT_EQ(message->IsFromSender(nullptr, &answer), S_OK);
    // A new message has a null sender, so null matches. The answers are -1 for a match and 0 for
    // none, the values of VARIANT_BOOL.
    EXPECT_EQ(answer, -1);
    message->SetSender(sender);
    message->IsFromSender(sender, &answer);
    EXPECT_EQ(answer, -1);
    message->IsFromSender(nullptr, &answer);
    EXPECT_EQ(answer, 0);
}

TEST(ZAFIdMessage, DescribeNamesTheIdAndHasNoData)
{
    COMPtr<IMessage> message = make(kId, 0);
    ORX::String text;
    EXPECT_EQ(message->Describe(&text), S_OK);
    EXPECT_EQ(text, "Message id: " + idText(kId));
    // Starts non-null because the call has to clear the pointer even though it answers E_NOTIMPL.
    void *data = &text;
    EXPECT_EQ(message->GetData(&data), E_NOTIMPL);
    EXPECT_EQ(data, nullptr);
    ClassId id = 0;
    EXPECT_EQ(message->GetClassId(&id), S_OK);
    EXPECT_EQ(id, kIdMessageClass);
}

TEST(ZAFIdMessage, SavesVersionIdFlagsViewTargetAndKey)
{
    COMPtr<IMessage> viewed = make(kId, 0x10, kView, 5);
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    ASSERT_EQ(viewed->Save(stream.get()), S_OK);
    // In order: version 1, id, flags 0x50 (0x10 with the view bit), view id 0x80120002, view value
    // 5, and a zero for the absent key, 22 bytes in all. The plain message below lacks the view
    // bit and so leaves out the two view fields, which makes 14.
    EXPECT_BYTES(DataBytes(stream.get()), Hex("0100 01001180 50000000 02001280 05000000 00000000"));

    COMPtr<IMessage> plain = make(kId, 0x10);
    COMPtr<IBinOutStream> second = NewMemoryStream();
    ASSERT_EQ(plain->Save(second.get()), S_OK);
    EXPECT_BYTES(DataBytes(second.get()), Hex("0100 01001180 10000000 00000000"));
}

TEST(ZAFIdMessage, LoadsWhatItSavedKeyIncluded)
{
    COMPtr<IUnknown> key = NewTestKey(0x80110042);
    COMPtr<IMessage> source = make(kId, 0x11, kView, 5, key.get());
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(source->Save(out), S_OK); });

    // Made empty, so the id, flags, view target and key checked below can come from nowhere but
    // the stream.
    COMPtr<IMessage> loaded = make(0, 0);
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    ASSERT_EQ(loaded->Load(in.get()), S_OK);
    ZAFId id = 0;
    loaded->GetId(&id);
    EXPECT_EQ(id, kId);
    // The 0x11 given at the start has gained 0x40 for the view target and 0x20 for the key.
    EXPECT_EQ(flagsOf(loaded.get()), 0x71u);
    DWORD viewId = 0;
    DWORD viewValue = 0;
    QueryAs<IViewSpecificMessage>(loaded.get())->GetViewTarget(&viewId, &viewValue);
    EXPECT_EQ(viewId, kView);
    EXPECT_EQ(viewValue, 5u);
    IUnknown *given = nullptr;
    QueryAs<ISettingsMessage>(loaded.get())->GetSettingsKey(&given);
    COMPtr<IUnknown> loadedKey = COMPtr<IUnknown>::adopt(given);
    COMPtr<ISettingsRegistrarKey_PersistID> keyId = QueryAs<ISettingsRegistrarKey_PersistID>(loadedKey.get());
    ASSERT_TRUE(keyId);
    keyId->GetId(&id);
    // The key is compared by the id it persists, not by its address. The variable held kId before,
    // so a call that wrote nothing would fail here.
    EXPECT_EQ(id, 0x80110042u);
}

TEST(ZAFIdMessage, VersionZeroLoadsAndVersionTwoIsRefusedUnread)
{
    struct Case
    {
        const char *name;
        WORD version;
        HRESULT result;
        ZAFId id;
    };
    const Case cases[] = {
        {"version 0", 0, S_OK, kId},
        {"version 1", 1, S_OK, kId},
        {"version 2", 2, static_cast<HRESULT>(0x80048206), 0x80119999},
    };
    for (const Case &c : cases)
    {
        // A version word with a zero high byte, then id, flags and a zero for no key. Versions 0
        // and 1 load from the same layout here.
        const Bytes bytes = StreamOf(Bytes{BYTE(c.version), 0} + U32(kId) + U32(0x10) + U32(0));
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        // The message starts with an id that differs from the stream's, so the version 2 row can
        // show that a refused load leaves it alone.
        COMPtr<IMessage> message = make(0x80119999, 0x2);
        EXPECT_EQ(message->Load(in.get()), c.result) << c.name;
        ZAFId id = 0;
        message->GetId(&id);
        EXPECT_EQ(id, c.id) << c.name;
        DWORD position = 0;
        in->GetPosition(&position);
        // The message's bytes begin at position 16. A full load reads 2 + 4 + 4 + 4 = 14 more,
        // while a refused version stops after its own 2 bytes.
        EXPECT_EQ(position, c.result == S_OK ? 16u + 14u : 16u + 2u) << c.name;
    }
}

TEST(ZAFIdMessage, AShortStreamFailsTheLoadAndChangesNothing)
{
    const Bytes whole = StreamOf(Hex("0100") + U32(kId) + U32(0x50) + U32(kView));
    // The flags 0x50 promise a view target, but the stream now ends in the middle of the view id.
    // Id and flags are complete by then and must still not reach the message, so a load may store
    // its values only once the reads have succeeded.
    const Bytes bytes(whole.begin(), whole.end() - 2);
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<IMessage> message = make(0x80119999, 0x2);
    EXPECT_TRUE(FAILED(message->Load(in.get())));
    ZAFId id = 0;
    message->GetId(&id);
    EXPECT_EQ(id, 0x80119999u);
    EXPECT_EQ(flagsOf(message.get()), 0x2u);
}

TEST(ZAFIdMessage, CloneCopiesEveryPartAndSharesTheKey)
{
    COMPtr<IUnknown> key = NewTestKey(1);
    COMPtr<IMessage> source = make(kId, 0x10, kView, 9, key.get());
    auto *sender = reinterpret_cast<IMessageHandler *>(0x2000);
    source->SetSender(sender);
    // Taken while the source already holds the key, so the clone accounts for exactly one more
    // reference: the key is shared, not copied.
    const ULONG keyRefs = CountOf(key.get());
    COMPtr<IMessage> clone;
    ASSERT_EQ(source->Clone(clone.put()), S_OK);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), source.get());
    // The clone starts its own count at 1 and does not inherit the source's.
    EXPECT_EQ(CountOf(clone.get()), 1u);
    EXPECT_EQ(CountOf(key.get()), keyRefs + 1);
    ZAFId id = 0;
    clone->GetId(&id);
    EXPECT_EQ(id, kId);
    EXPECT_EQ(flagsOf(clone.get()), 0x70u);
    SHORT fromSender = 0;
    clone->IsFromSender(sender, &fromSender);
    // The sender travels with the copy, so a clone of a message barred from its sender can still
    // be recognised by that sender.
    EXPECT_EQ(fromSender, -1);
    DWORD viewId = 0;
    DWORD viewValue = 0;
    QueryAs<IViewSpecificMessage>(clone.get())->GetViewTarget(&viewId, &viewValue);
    EXPECT_EQ(viewId, kView);
    EXPECT_EQ(viewValue, 9u);
    // Destroying the clone gives back its reference on the key and leaves the source's in place.
    clone.reset();
    EXPECT_EQ(CountOf(key.get()), keyRefs);
}
