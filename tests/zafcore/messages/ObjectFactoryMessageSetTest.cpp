/*
 * Checks a message set that keeps settings messages by key: an equal key replaces, a walk goes in
 * key order, a message without a setting is refused, and a failing handler ends the walk. The
 * tests fill a fresh set through HandleMessage, then have ForEach hand its contents to a Recorder,
 * whose list of (id, value) pairs is compared. Messages come from the framework's standard
 * factory, so the helpers call TestFramework first.
 */
#include "zafcore/messages/ObjectFactoryMessageSet.h"

#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"

namespace {
COMPtr<IMessageSet> newSet()
{
    TestFramework();
    COMPtr<IGenericClassObject> sets(new MessageSetClass(0x80000002));
    COMPtr<IMessageSet> set;
    sets->CreateInstance(nullptr, IMessageSet::iid, set.putVoid());
    return set;
}

// A settings message whose own id is its key (flag 0x20, no key object), carrying a value.
COMPtr<IMessage> setting(ZAFId id, DWORD value)
{
    TestFramework();
    COMPtr<IMessage> message;
    GetStandardMsgFactory()->CreateUInt32Message(id, 0x20, 0, 0, nullptr, value, message.put());
    return message;
}

// Records what it is handed: (id, value) of each message; answers a fixed result.
class Recorder final : public ISimpleMessageHandler
{
public:
    explicit Recorder(HRESULT answer = S_OK) : mAnswer(answer) {}
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The recorders live on the stack of a test, so counting has no effect and Release must not
    // delete.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT HandleMessage(IMessage *message) override
    {
        ZAFId id = 0;
        void *data = nullptr;
        message->GetId(&id);
        message->GetData(&data);
        DWORD value = 0;
        // The data begins with a 4-byte type word; the u32 value follows it, hence the offset of
        // 4.
        std::memcpy(&value, static_cast<BYTE *>(data) + 4, sizeof value);
        seen.emplace_back(id, value);
        return mAnswer;
    }
    std::vector<std::pair<ZAFId, DWORD>> seen;

private:
    HRESULT mAnswer;
};
} // namespace

TEST(ObjectFactoryMessageSet, ANewerMessageReplacesTheOneWithAnEqualKey)
{
    COMPtr<IMessageSet> set = newSet();
    ASSERT_TRUE(set);
    // The temporary message ends with this statement, so a reference held by the set has to keep
    // it for ForEach.
    EXPECT_EQ(set->HandleMessage(setting(0x80110001, 1).get()), S_OK);
    EXPECT_EQ(set->HandleMessage(setting(0x80110001, 2).get()), S_OK);
    Recorder recorder;
    EXPECT_EQ(set->ForEach(&recorder), S_OK);
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<ZAFId, DWORD>>{{0x80110001, 2}}));
}

TEST(ObjectFactoryMessageSet, MessagesComeOutInKeyOrder)
{
    COMPtr<IMessageSet> set = newSet();
    // Inserted as 3, 1, 2; the low digit of the id becomes the value, so 0x80110003 carries 3.
    for (ZAFId id : {0x80110003u, 0x80110001u, 0x80110002u})
        set->HandleMessage(setting(id, id & 0xF).get());
    Recorder recorder;
    set->ForEach(&recorder);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::pair<ZAFId, DWORD>>{{0x80110001, 1}, {0x80110002, 2}, {0x80110003, 3}}));
}

TEST(ObjectFactoryMessageSet, AMessageWithoutASettingIsRefused)
{
    COMPtr<IMessageSet> set = newSet();
    COMPtr<IMessage> plain;
    // Flags 0 and no key object: nothing here names a setting.
    GetStandardMsgFactory()->CreateUInt32Message(0x80110001, 0, 0, 0, nullptr, 1, plain.put());
    EXPECT_EQ(set->HandleMessage(plain.get()), E_NOINTERFACE);
    Recorder recorder;
    EXPECT_EQ(set->ForEach(&recorder), S_OK);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST(ObjectFactoryMessageSet, ForEachStopsAtTheFirstFailureAndOtherwiseAnswersTheLastAnswer)
{
    COMPtr<IMessageSet> set = newSet();
    set->HandleMessage(setting(0x80110001, 1).get());
    set->HandleMessage(setting(0x80110002, 2).get());
    Recorder failing(E_ABORT);
    EXPECT_EQ(set->ForEach(&failing), E_ABORT);
    EXPECT_EQ(failing.seen.size(), 1u);
    // S_FALSE is a success code, so the walk goes on to the second message and returns that last
    // answer.
    Recorder declining(S_FALSE);
    EXPECT_EQ(set->ForEach(&declining), S_FALSE);
    EXPECT_EQ(declining.seen.size(), 2u);
}

TEST(ObjectFactoryMessageSet, ItsClassRefusesAggregationAndTheSetHoldsAReferenceEach)
{
    COMPtr<IGenericClassObject> sets(new MessageSetClass(0x80000002));
    TestController outer;
    void *out = &out;
    EXPECT_EQ(sets->CreateInstance(&outer, IMessageSet::iid, &out), E_FAIL);
    COMPtr<IMessage> message = setting(0x80110001, 1);
    {
        COMPtr<IMessageSet> set = newSet();
        set->HandleMessage(message.get());
        // One reference is the test's own; above one means the set holds the message too, until
        // the block ends.
        EXPECT_GT(CountOf(message.get()), 1u);
    }
    EXPECT_EQ(CountOf(message.get()), 1u);
}
