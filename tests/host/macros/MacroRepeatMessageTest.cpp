/*
 * Checks the repeat step of a macro as a message object: what Create gives it, what survives a
 * write to and read from a stream, what a clone shares with its source, and what its class object
 * hands out. The fixture makes sure before each test that the class is known to the framework,
 * because roundTrip and the class object test find it there by its id. The helpers build a repeat
 * with its steps in one call and read its count back; the tests then look at both that count and
 * the list of inner steps.
 */
#include "host/macros/MacroRepeatMessage.h"

#include "tests/host/macros/MacroTestSupport.h"
#include "zaf/client/ZAFClassObject.h"
#include "zaf/interfaces/IBinStream.h"

#include <gtest/gtest.h>

using namespace macrotest;

namespace {
// The repeat message class, made by the host's static record; registered again when a cleanup of the
// framework (the end of another test's world) let go of it.
bool registerRepeatClass()
{
    // Asks the framework first, so that a class still known from an earlier test is not registered
    // a second time.
    COMPtr<IZAFClassObject> registered;
    if (SUCCEEDED(Framework()->GetClassObject(kMacroRepeatMessageClassId, IZAFClassObject::iid,
                                              registered.putVoid())) &&
        registered)
        return true;
    // The records form a linked list, and the wanted one is found by making each record's class
    // object and asking it for its class id. The walk ends at the first match, and the result is
    // then that of the registration itself.
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
    {
        COMPtr<IZAFClassObject> object = QueryAs<IZAFClassObject>(record->CreateClassObject());
        ClassId id = 0;
        if (object && SUCCEEDED(object->GetClassId(&id)) && id == kMacroRepeatMessageClassId)
            return SUCCEEDED(Framework()->RegisterClassObject(object.get()));
    }
    // No record carries the id. SetUp asserts on this answer, so the test's body does not run.
    return false;
}

// Writes the message as an object into a block, then reads it back through the class registry.
COMPtr<IMessage> roundTrip(IMessage *message)
{
    // 65536 zeroed bytes. Both streams are given the size of the whole block, not the number of
    // bytes written, so the reader has to find the object's end from the data itself.
    std::vector<char> block(1 << 16, 0);
    {
        // The inner scope lets go of the output stream before an input stream is opened over the
        // same block.
        COMPtr<IBinOutStreamClass> outputs;
        Framework()->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, outputs.putVoid());
        COMPtr<IBinOutStream> out;
        outputs->CreateOnBuffer(block.data(), static_cast<DWORD>(block.size()), out.put());
        EXPECT_EQ(out->WriteObject(message), S_OK);
    }
    COMPtr<IBinInStreamClass> inputs;
    Framework()->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, inputs.putVoid());
    COMPtr<IBinInStream> in;
    inputs->CreateOnBuffer(block.data(), static_cast<DWORD>(block.size()), in.put());
    COMPtr<IMessage> read;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. A caller has to test the result for null before using it.
    EXPECT_EQ(in->ReadObject(IMessage::iid, read.putVoid()), S_OK);
    return read;
}

// Callers pass raw pointers from temporaries such as MakeMessage(3).get(), which live only to the
// end of the calling expression. The steps therefore have to be added before this returns.
COMPtr<IMessage> repeat(DWORD count, std::initializer_list<IMessage *> steps)
{
    COMPtr<IMessage> message;
    EXPECT_EQ(MacroRepeatMessage::Create(count, message.put()), S_OK);
    COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(message.get());
    for (IMessage *step : steps)
        inner->Add(step);
    return message;
}

// The cast is unchecked: the message must really be a MacroRepeatMessage. This is the number of
// repetitions, while CountOf gives the number of inner steps; repeat(3, {}) has 3 of the one and 0
// of the other.
DWORD countOf(IMessage *message)
{
    return static_cast<MacroRepeatMessage *>(message)->Count();
}

class MacroRepeatMessageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Framework(), nullptr);
        ASSERT_TRUE(registerRepeatClass());
    }
};

TEST_F(MacroRepeatMessageTest, ARepeatForACountHasItsIdAndAnEmptyInnerList)
{
    COMPtr<IMessage> message = repeat(3, {});
    EXPECT_EQ(IdOf(message.get()), 0x80010018u);
    // Starts at 1 so that a GetFlags that wrote nothing would fail the comparison with 0 below.
    DWORD flags = 1;
    ClassId classId = 0;
    message->GetFlags(&flags);
    message->GetClassId(&classId);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(classId, 0x80000006u);
    EXPECT_EQ(countOf(message.get()), 3u);
    EXPECT_EQ(CountOf(message.get()), 0u);
}

TEST_F(MacroRepeatMessageTest, SavedAndLoadedItKeepsItsCountAndNestedStepsInOrder)
{
    COMPtr<IMessage> inner = repeat(2, {MakeMessage(3).get()});
    // A block inside a block: five rounds of step 1, the inner repeat of step 3, and step 4 with
    // flags 0x2. The nested repeat stands in the middle, so a wrong end of its data would also
    // disturb the step behind it.
    COMPtr<IMessage> outer = repeat(5, {MakeMessage(1).get(), inner.get(), MakeMessage(4, 0x2).get()});
    COMPtr<IMessage> read = roundTrip(outer.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(IdOf(read.get()), 0x80010018u);
    EXPECT_EQ(countOf(read.get()), 5u);
    ASSERT_EQ(CountOf(read.get()), 3u);
    EXPECT_EQ(IdOf(At(read.get(), 0).get()), 1u);
    COMPtr<IMessage> readInner = At(read.get(), 1);
    EXPECT_EQ(IdOf(readInner.get()), 0x80010018u);
    EXPECT_EQ(countOf(readInner.get()), 2u);
    ASSERT_EQ(CountOf(readInner.get()), 1u);
    EXPECT_EQ(IdOf(At(readInner.get(), 0).get()), 3u);
    DWORD flags = 0;
    At(read.get(), 2)->GetFlags(&flags);
    EXPECT_EQ(flags, 0x2u);
}

TEST_F(MacroRepeatMessageTest, AClonesStepsAreItsOwn)
{
    COMPtr<IMessage> source = repeat(4, {MakeMessage(1).get()});
    COMPtr<IMessage> clone;
    ASSERT_EQ(source->Clone(clone.put()), S_OK);
    EXPECT_EQ(IdOf(clone.get()), 0x80010018u);
    EXPECT_EQ(countOf(clone.get()), 4u);
    // Adding to the clone alone tells a copied list from a shared one: the clone goes from 1 step
    // to 2, while a shared list would show 2 on the source as well.
    QueryAs<IMessageContainer>(clone.get())->Add(MakeMessage(2).get());
    EXPECT_EQ(CountOf(clone.get()), 2u);
    EXPECT_EQ(CountOf(source.get()), 1u);
}

TEST_F(MacroRepeatMessageTest, TheClassObjectMakesEmptyRepeatsAndRefusesAggregation)
{
    COMPtr<IPersistClassObject> repeats;
    ASSERT_EQ(
        Framework()->GetClassObject(kMacroRepeatMessageClassId, IPersistClassObject::iid, repeats.putVoid()),
        S_OK);
    ORX::String name;
    repeats->GetClassName(&name);
    EXPECT_EQ(name, "class MacroRepeatMessage");
    COMPtr<IMessage> empty;
    ASSERT_EQ(repeats->CreateInstance(nullptr, IMessage::iid, empty.putVoid()), S_OK);
    // An instance straight from the class object is blank: its id is 0, not the 0x80010018 that
    // repeats from Create carry, and its count is 0.
    EXPECT_EQ(IdOf(empty.get()), 0u);
    EXPECT_EQ(countOf(empty.get()), 0u);
    COMPtr<IMessage> aggregated;
    // Any non-null outer object would do here; the empty repeat just made is at hand.
    EXPECT_EQ(repeats->CreateInstance(empty.get(), IMessage::iid, aggregated.putVoid()), E_FAIL);
}
} // namespace
