/*
 * Checks how ZAFMessageSender turns an id, with or without a record, into a message from the
 * framework's factory and passes it through the processor to a target. The fixture sets up the
 * fake framework first and then a target with one test reference. After a send, the factory's
 * list, the processor's list and the log show how far the message got. The other tests cover the
 * sending switch, the message's lifetime and the counting of the target.
 */
#include "zaf/client/ZAFMessageSender.h"

#include "FakeFramework.h"
#include "RecordingHandler.h"

#include <gtest/gtest.h>

class ZAFMessageSenderTest : public FrameworkTest
{
protected:
    std::vector<std::string> log;
    RecordingHandler *target = nullptr;
    void SetUp() override
    {
        FrameworkTest::SetUp();
        target = new RecordingHandler(&log, "target");
        target->AddRef();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the target's life lies inside that of the fake
        // framework.
        target->Release();
        FrameworkTest::TearDown();
    }
};

TEST_F(ZAFMessageSenderTest, SendDataDeliversAStandardMessageWithACopyOfTheRecord)
{
    ZAFMessageSender sender(target, false);
    BinStruct record(0x1);
    record.SetUInt32(0, 7);
    EXPECT_EQ(sender.SendData(sender.Target(), 0x80110005, record, 0x10), S_OK);
    ASSERT_EQ(fw.messages.made.size(), 1u);
    const FakeMessage &made = *fw.messages.made[0].get();
    EXPECT_EQ(made.id, 0x80110005u);
    EXPECT_EQ(made.flags, 0x10u);
    EXPECT_EQ(made.data.TypeWord(), 1u);
    EXPECT_EQ(made.data.GetUInt32(0), 7u);
    EXPECT_EQ(made.refs, 1u) << "only the factory's bookkeeping still holds it";
    EXPECT_EQ(fw.processor.targets, (std::vector<IMessageHandler *>{target}));
    EXPECT_EQ(log, (std::vector<std::string>{"target"}));
}

TEST_F(ZAFMessageSenderTest, SendIdDeliversAMessageWithAnEmptyRecord)
{
    ZAFMessageSender sender(target, false);
    EXPECT_EQ(sender.SendId(sender.Target(), 0x800E0001, 0), S_OK);
    ASSERT_EQ(fw.messages.made.size(), 1u);
    EXPECT_EQ(fw.messages.made[0]->id, 0x800E0001u);
    EXPECT_EQ(fw.messages.made[0]->data.TypeWord(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"target"}));
}

TEST_F(ZAFMessageSenderTest, ADisabledSenderMakesAndDeliversNothing)
{
    ZAFMessageSender sender(target, false);
    sender.EnableSending(false);
    EXPECT_EQ(sender.SendId(target, 0x800E0001, 0), E_FAIL);
    EXPECT_EQ(sender.SendData(target, 0x800E0001, BinStruct(), 0), E_FAIL);
    const BinStruct empty;
    COMPtr<IMessage> m(new FakeMessage(1, 0, empty.Data()));
    // The switch also stops a message that the caller made, not just those the sender would have
    // to make.
    EXPECT_EQ(sender.SendMessageObject(target, m.get()), E_FAIL);
    EXPECT_TRUE(fw.messages.made.empty());
    EXPECT_TRUE(fw.processor.messages.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ZAFMessageSenderTest, TheMessageIsHeldWhileItIsSent)
{
    ZAFMessageSender sender(target, false);
    const BinStruct empty;
    // The raw pointer holds no reference. Sending takes the first one, and giving it back destroys
    // the message, so m must not be used after the call. The count of live messages is read once m
    // exists, hence one fewer afterwards.
    auto *m = new FakeMessage(1, 0, empty.Data());
    const int before = FakeMessage::alive;
    EXPECT_EQ(sender.SendMessageObject(target, m), S_OK)
        << "a message with no reference survives its sending";
    EXPECT_EQ(FakeMessage::alive, before - 1) << "and is released afterwards";
}

TEST_F(ZAFMessageSenderTest, SetTargetHoldsAndReleasesAsAsked)
{
    auto *other = new RecordingHandler(&log, "other");
    other->AddRef();
    {
        ZAFMessageSender sender(target, true);
        EXPECT_EQ(target->refs, 2u);
        // The old target is released because it was held, 2 to 1, and the new one is stored
        // uncounted, so other stays at 1.
        sender.SetTarget(other, false);
        EXPECT_EQ(target->refs, 1u);
        EXPECT_EQ(other->refs, 1u);
        sender.SetTarget(other, true);
        EXPECT_EQ(other->refs, 2u);
        // A null target cannot be held, so the request to hold is dropped and HoldsTarget answers
        // false.
        sender.SetTarget(nullptr, true);
        EXPECT_FALSE(sender.HoldsTarget());
        EXPECT_EQ(other->refs, 1u);
        // Held once more so that the end of this scope tests the sender's destructor.
        sender.SetTarget(other, true);
    }
    EXPECT_EQ(other->refs, 1u) << "the sender's reference went with it";
    other->Release();
}
