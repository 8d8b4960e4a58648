/*
 * Tests a macro recorder, first alone and then as a processor in front of a message target.
 * Recording writes straight into the list the caller passes to StartRecording; BeginBlock moves
 * the writing into a nested list and EndBlock moves it back out, while StopRecording hands back
 * the outermost list. In the processor tests a message passes the recorder on its way to the
 * target, and its flags, the Shift state and whether a recording runs decide if it is recorded,
 * delivered or both.
 */
#include "host/macros/MacroRecorder.h"

#include "tests/host/macros/MacroTestSupport.h"

#include <gtest/gtest.h>

using namespace macrotest;

namespace {
class MacroRecorderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Framework(), nullptr);
        // Shift is asked through a function that reads the field below, so a test changes the key
        // state without a keyboard, even after the recorder is built.
        recorder = COMPtr<MacroRecorder>(new MacroRecorder([this] { return shiftDown; }));
        list = MakeList();
    }

    // An idle recorder answers 0xFFFFFFFF, one recording into the macro itself 0, and each open
    // block adds one.
    DWORD depth()
    {
        DWORD value = 0;
        EXPECT_EQ(recorder->GetBlockDepth(&value), S_OK);
        return value;
    }

    SHORT recording()
    {
        // Starts at 1 so that an answer never written matches neither -1 nor 0.
        SHORT value = 1;
        EXPECT_EQ(recorder->IsRecording(&value), S_OK);
        return value;
    }

    bool shiftDown = false;
    COMPtr<MacroRecorder> recorder;
    COMPtr<IMessageContainer> list;
};

TEST_F(MacroRecorderTest, StartingTwiceFailsAndStoppingHandsOutTheMacrosList)
{
    EXPECT_EQ(depth(), 0xFFFFFFFFu);
    EXPECT_EQ(recording(), 0);
    ASSERT_EQ(recorder->StartRecording(list.get()), S_OK);
    EXPECT_EQ(recording(), -1);
    EXPECT_EQ(depth(), 0u);
    // The refused start must not replace the running recording: the stop below still returns the
    // first list.
    EXPECT_EQ(recorder->StartRecording(MakeList().get()), E_FAIL);

    COMPtr<IMessageContainer> stopped;
    ASSERT_EQ(recorder->StopRecording(stopped.put()), S_OK);
    // The very list that was passed in comes back, not a copy.
    EXPECT_EQ(stopped.get(), list.get());
    EXPECT_EQ(recording(), 0);
    EXPECT_EQ(depth(), 0xFFFFFFFFu);
    EXPECT_EQ(recorder->StopRecording(stopped.put()), E_FAIL);
    // After a failed stop the pointer is null and no longer names the earlier list.
    EXPECT_EQ(stopped.get(), nullptr);
}

// New messages are added behind what is there, so a macro can be extended by recording into its
// list again.
TEST_F(MacroRecorderTest, StartingKeepsWhatTheListHeldInFront)
{
    list->Add(MakeMessage(1).get());
    recorder->StartRecording(list.get());
    recorder->HandleMessage(MakeMessage(2).get());
    ASSERT_EQ(CountOf(list.get()), 2u);
    EXPECT_EQ(IdOf(At(list.get(), 0).get()), 1u);
    EXPECT_EQ(IdOf(At(list.get(), 1).get()), 2u);
}

TEST_F(MacroRecorderTest, BlocksNestAndMessagesLandInTheOpenBlock)
{
    recorder->StartRecording(list.get());
    COMPtr<IMessage> block = MakeBlock(0x80010018);
    ASSERT_EQ(recorder->BeginBlock(block.get()), S_OK);
    EXPECT_EQ(depth(), 1u);
    recorder->HandleMessage(MakeMessage(1).get());
    recorder->HandleMessage(MakeMessage(2).get());
    recorder->EndBlock();
    EXPECT_EQ(depth(), 0u);
    recorder->HandleMessage(MakeMessage(3).get());

    // The list holds the block as a single item plus message 3; messages 1 and 2 are found only
    // inside the block.
    ASSERT_EQ(CountOf(list.get()), 2u);
    EXPECT_EQ(At(list.get(), 0).get(), block.get());
    EXPECT_EQ(IdOf(At(list.get(), 1).get()), 3u);
    ASSERT_EQ(CountOf(block.get()), 2u);
    EXPECT_EQ(IdOf(At(block.get(), 0).get()), 1u);
    EXPECT_EQ(IdOf(At(block.get(), 1).get()), 2u);
}

TEST_F(MacroRecorderTest, AnObjectThatIsNoListOpensNoBlock)
{
    recorder->StartRecording(list.get());
    EXPECT_EQ(recorder->BeginBlock(MakeMessage(1).get()), E_FAIL);
    EXPECT_EQ(depth(), 0u);
    // The refusal comes before anything is added, so the rejected object does not end up in the
    // macro as a plain message.
    EXPECT_EQ(CountOf(list.get()), 0u);
}

TEST_F(MacroRecorderTest, EndBlockWithNoBlockOpenKeepsRecordingIntoTheMacro)
{
    recorder->StartRecording(list.get());
    EXPECT_EQ(recorder->EndBlock(), S_OK);
    // The depth stays at 0. Going one lower would wrap to 0xFFFFFFFF, the answer of an idle
    // recorder.
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(recording(), -1);
    recorder->HandleMessage(MakeMessage(1).get());
    EXPECT_EQ(CountOf(list.get()), 1u);
}

TEST_F(MacroRecorderTest, StoppingWithABlockOpenReturnsTheMacroWithTheBlockSoFar)
{
    recorder->StartRecording(list.get());
    COMPtr<IMessage> outer = MakeBlock(0x80010018);
    COMPtr<IMessage> inner = MakeBlock(0x80010018);
    recorder->BeginBlock(outer.get());
    recorder->HandleMessage(MakeMessage(1).get());
    // The inner block goes into the outer one when it is opened, not when it is closed, which is
    // why it is found there although EndBlock is never called.
    recorder->BeginBlock(inner.get());
    EXPECT_EQ(depth(), 2u);
    recorder->HandleMessage(MakeMessage(2).get());

    COMPtr<IMessageContainer> stopped;
    ASSERT_EQ(recorder->StopRecording(stopped.put()), S_OK);
    EXPECT_EQ(depth(), 0xFFFFFFFFu);
    // The result is the macro and not the innermost list: it holds the outer block, which holds
    // message 1 and the inner block, which holds message 2.
    ASSERT_EQ(CountOf(stopped.get()), 1u);
    ASSERT_EQ(CountOf(outer.get()), 2u);
    EXPECT_EQ(At(outer.get(), 1).get(), inner.get());
    EXPECT_EQ(CountOf(inner.get()), 1u);
}

TEST_F(MacroRecorderTest, AnswersItsThreeInterfacesAndNoOther)
{
    for (const IID &iid : {IID_IUnknown, IMacroRecorder::iid, IZAFClassObject::iid, IMessageHandler::iid})
    {
        COMPtr<IUnknown> face;
        EXPECT_EQ(recorder->QueryInterface(iid, face.putVoid()), S_OK);
    }
    COMPtr<IUnknown> other;
    // The recorder handles messages but is not one itself.
    EXPECT_EQ(recorder->QueryInterface(IMessage::iid, other.putVoid()), E_NOINTERFACE);
    ClassId id = 0;
    ORX::String name;
    recorder->GetClassId(&id);
    recorder->GetClassName(&name);
    EXPECT_EQ(id, 0x80000022u);
    EXPECT_EQ(name, "MacroRecorder");
}

// The recorder in the framework's processor chain, a target behind it.
class RecorderInProcessorTest : public MacroRecorderTest
{
protected:
    void SetUp() override
    {
        // Must come first, because it creates the recorder that is added to the chain here.
        MacroRecorderTest::SetUp();
        ASSERT_EQ(GetMessageProcessor()->AddProcessor(recorder.get()), S_OK);
    }
    // The processor outlives the test, so a recorder left in the chain would go on receiving the
    // messages of later tests.
    void TearDown() override { GetMessageProcessor()->RemoveProcessor(recorder.get()); }

    // Sends one message with the flags to the target; answers the processor's result.
    HRESULT send(DWORD flags)
    {
        return GetMessageProcessor()->ProcessMessage(MakeMessage(0x42, flags).get(), &target);
    }

    NotingHandler target;
};

// Flag 0x1 keeps a message out of the macro, and 0x4 does so unless Shift is down. 0x2 and 0x40000
// hold back delivery, but just while recording. Together, 0x1 cancels the effect of 0x2, so the
// message is delivered; it does not cancel 0x40000, and neither does 0x4 with Shift up cancel 0x2:
// those messages are neither recorded nor delivered.
TEST_F(RecorderInProcessorTest, FlagsDecideWhatIsRecordedAndWhatIsDelivered)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        bool shift;
        bool recording;
        bool recorded;
        bool delivered;
    };
    const Case cases[] = {
        {"plain", 0, false, true, true, true},
        {"plain while idle", 0, false, false, false, true},
        {"never recorded", 0x1, false, true, false, true},
        {"record only", 0x2, false, true, true, false},
        {"record only while idle", 0x2, false, false, false, true},
        {"shift up", 0x4, false, true, false, true},
        {"shift down", 0x4, true, true, true, true},
        {"shift up, record only", 0x4 | 0x2, false, true, false, false},
        {"shift down, record only", 0x4 | 0x2, true, true, true, false},
        {"not while recording", 0x40000, false, true, true, false},
        {"never recorded, not while recording", 0x1 | 0x40000, false, true, false, false},
        {"never recorded, not while recording, idle", 0x1 | 0x40000, false, false, false, true},
        {"never recorded, record only", 0x1 | 0x2, false, true, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so the count below is 0 or 1 whatever ran before; in the
        // idle cases it is never given to the recorder.
        COMPtr<IMessageContainer> macro = MakeList();
        target.ids.clear();
        shiftDown = c.shift;
        if (c.recording)
        {
            ASSERT_EQ(recorder->StartRecording(macro.get()), S_OK);
        }
        const HRESULT hr = send(c.flags);
        if (c.recording)
        {
            // Stops before the checks, since a recording left running would make the next case's
            // start fail.
            COMPtr<IMessageContainer> stopped;
            recorder->StopRecording(stopped.put());
        }
        EXPECT_EQ(CountOf(macro.get()), c.recorded ? 1u : 0u);
        EXPECT_EQ(target.ids.size(), c.delivered ? 1u : 0u);
        // A message held back gives 1, which is still a success code, so a caller testing for
        // failure sees none.
        EXPECT_EQ(hr, c.delivered ? S_OK : 1);
    }
}

TEST_F(RecorderInProcessorTest, RecordsTheMessageObjectItself)
{
    recorder->StartRecording(list.get());
    COMPtr<IMessage> message = MakeMessage(7);
    GetMessageProcessor()->ProcessMessage(message.get(), &target);
    // The list keeps the same object that was sent, so its identity and not just its id is
    // compared.
    EXPECT_EQ(At(list.get(), 0).get(), message.get());
}

TEST(MacroRecorderRegistrationTest, TheRegisteredRecorderIsFoundByItsClassId)
{
    IObjectFactory *factory = Framework();
    ASSERT_NE(factory, nullptr);
    // Starts as a failure, so a result that was never filled in does not pass for a successful
    // registration.
    HRESULT registration = E_FAIL;
    IMacroRecorder *registered = ProcessRecorder(&registration);
    ASSERT_EQ(registration, S_OK);
    ASSERT_NE(registered, nullptr);
    COMPtr<IMacroRecorder> found;
    ASSERT_EQ(factory->GetClassObject(ZafClass::MacroRecorder, IMacroRecorder::iid, found.putVoid()), S_OK);
    EXPECT_EQ(found.get(), registered);
    // A second recorder is refused: the class id is taken.
    EXPECT_EQ(RegisterMacroRecorder(factory, nullptr), E_FAIL);
}
} // namespace
