// Positions: a new position, its record written and read back, a newer record refused with the show
// reader's error, a record cut short, the silent and the undoable rename, and its class object.

#include "kscore/document/objects/Position.h"

#include "kscore/model/CheckedRecordClass.h"
#include "platform/com/COMPtr.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"

#include <gtest/gtest.h>

namespace {

// Each test drives a real Position and judges it from outside through two helpers: Saved for the
// bytes it writes and NameOf for the name it answers.
class PositionTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works without the
    // framework.
    void SetUp() override { ASSERT_NE(TestFramework(), nullptr); }

    // Writes the position into a fresh memory stream and returns what landed there. A failed Save
    // is reported but does not stop the caller, which then compares whatever bytes were written.
    static Bytes Saved(Position &position)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(position.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    static std::string NameOf(IPosition &position)
    {
        // Starts from a text no test expects, so a GetName that answers S_OK without writing the
        // name shows up as "unchanged".
        ORX::String name("unchanged");
        EXPECT_EQ(position.GetName(&name), S_OK);
        return name.narrow();
    }
};

TEST_F(PositionTest, ANewPositionIsUnnamedOfTypeSeven)
{
    COMPtr<Position> position(new Position);
    EXPECT_EQ(NameOf(*position.get()), "<Un-named>");
    EXPECT_EQ(position->GetObjectType(), 7);
    // A record is a four-byte version, low byte first, followed by the name; a new position
    // already writes its placeholder name as ordinary text.
    EXPECT_BYTES(Saved(*position.get()), Hex("01 00 00 00") + stringForm("<Un-named>"));
    ClassId id = 0;
    EXPECT_EQ(position->GetClassId(&id), S_OK);
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The class id carries the category in its high 16 bits and the object type in its low 16: a
    // category of 3 would give 0x00030007. The category is asked for at run time, so the test does
    // not depend on its value.
    EXPECT_EQ(id, (static_cast<ClassId>(category) << 16) | 7u);
    // The queries start from the IPosition face, so each of the listed interfaces must be
    // reachable from that one.
    IPosition *face = position.get();
    for (const IID &iid : {IPersistObject::iid, IObjectLifeTime::iid, INameableObject::iid, IKSObject::iid,
                           IAdjusterSite::iid})
    {
        COMPtr<IUnknown> answered;
        EXPECT_EQ(face->QueryInterface(iid, answered.putVoid()), S_OK);
    }
}

TEST_F(PositionTest, RecordsReadBackWithTheirNames)
{
    struct Case
    {
        const char *name;
        Bytes record;
        const char *expected;
    };
    const Case cases[] = {
        {"boom", U32(1) + stringForm("Stage left boom"), "Stage left boom"},
        {"empty name", U32(1) + stringForm(""), ""},
        {"version 0 reads like 1", U32(0) + stringForm("FOH truss"), "FOH truss"},
    };
    for (const Case &c : cases)
    {
        const Bytes stream = StreamOf(c.record);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        // This constructor reads the record itself and cannot return a result, so the outcome is
        // kept for ReadResult.
        COMPtr<Position> position(new Position(in.get()));
        EXPECT_EQ(position->ReadResult(), S_OK) << c.name;
        EXPECT_EQ(NameOf(*position.get()), c.expected) << c.name;
        // Saving writes version 1 whatever version was read: the "FOH truss" record comes in with
        // 0 and goes out with 1.
        EXPECT_BYTES(Saved(*position.get()), U32(1) + stringForm(c.expected));
    }
}

TEST_F(PositionTest, ANewerRecordThrowsTheShowReadersErrorAndAShortOneChangesNothing)
{
    // The position has a name of its own beforehand, so a refused or partial load that touched it
    // would be seen.
    COMPtr<Position> position(new Position(ORX::String("LX1")));
    const Bytes newer = StreamOf(U32(2) + stringForm("Later"));
    COMPtr<IBinInStream> in = InputStream(newer);
    ASSERT_TRUE(in);
    try
    {
        position->Load(in.get());
        // Reached only when Load returns instead of throwing; the failure is not fatal, so the
        // name is still checked below.
        ADD_FAILURE() << "version 2 was read";
    }
    catch (const XORX &error)
    {
        EXPECT_EQ(static_cast<DWORD>(error.hr), 0x80048205u);
    }
    EXPECT_EQ(NameOf(*position.get()), "LX1");

    const Bytes full = U32(1) + stringForm("Stage left boom");
    // The cuts leave nothing at all, three of the version's four bytes, the version without a
    // name, and all but the record's last byte. One position takes all four loads, so each must
    // leave "LX1" in place for the next.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{4}, full.size() - 1})
    {
        const Bytes stream = StreamOf(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        COMPtr<IBinInStream> shortIn = InputStream(stream);
        ASSERT_TRUE(shortIn) << cut;
        // Unlike a newer version, a short record is answered with a failure code; an exception
        // here would fail the test.
        EXPECT_TRUE(FAILED(position->Load(shortIn.get()))) << cut;
        EXPECT_EQ(NameOf(*position.get()), "LX1") << cut;
    }
}

TEST_F(PositionTest, SetNameRenamesAtOnceAndTheRenameActionUndoes)
{
    COMPtr<Position> position(new Position);
    ORX::String name("LX2");
    EXPECT_EQ(position->SetName(&name), S_OK);
    EXPECT_EQ(NameOf(*position.get()), "LX2");

    ORX::String renamed("LX2 extension");
    COMPtr<IAction> rename(position->MakeRenameAction(&renamed));
    ASSERT_TRUE(rename);
    SHORT flags = 0;
    EXPECT_EQ(rename->Execute(&flags), S_OK);
    EXPECT_EQ(NameOf(*position.get()), "LX2 extension");
    EXPECT_TRUE(SUCCEEDED(rename->Undo(&flags)));
    // Undo returns to the name held just before the action, "LX2", and not to the placeholder the
    // position began with.
    EXPECT_EQ(NameOf(*position.get()), "LX2");
}

TEST_F(PositionTest, TheClassObjectRebuildsAPositionOnlyFromAWholeRecord)
{
    COMPtr<CheckedRecordClass<Position>> positionClass(
        new CheckedRecordClass<Position>(Position::PositionClassId()));
    const Bytes stream = StreamOf(U32(1) + stringForm("Pipe 3"));
    COMPtr<IBinInStream> in = InputStream(stream);
    COMPtr<IPersistObject> made;
    ASSERT_EQ(positionClass->CreateFromStream(Position::PositionClassId(), in.get(), made.put()), S_OK);
    COMPtr<IPosition> position = QueryAs<IPosition>(made.get());
    ASSERT_TRUE(position);
    EXPECT_EQ(NameOf(*position.get()), "Pipe 3");

    // The version alone, with no name after it: creation must fail and hand out no half-read
    // object.
    const Bytes cut = StreamOf(U32(1));
    COMPtr<IBinInStream> shortIn = InputStream(cut);
    COMPtr<IPersistObject> none;
    EXPECT_TRUE(
        FAILED(positionClass->CreateFromStream(Position::PositionClassId(), shortIn.get(), none.put())));
    EXPECT_FALSE(none);

    COMPtr<IUnknown> aggregated;
    // Any non-null outer object asks for aggregation, which the class refuses; the position made
    // above merely serves as one.
    EXPECT_EQ(positionClass->CreateInstance(made.get(), IPosition::iid, aggregated.putVoid()), E_FAIL);
    COMPtr<IPosition> plain;
    EXPECT_EQ(positionClass->CreateInstance(nullptr, IPosition::iid, plain.putVoid()), S_OK);
    ASSERT_TRUE(plain);
    EXPECT_EQ(NameOf(*plain.get()), "<Un-named>");
}

// The rename command asks through the prompt the dialogs install, with the Part's caption, prompt, present
// name and width; OK takes the text, Cancel keeps the name; the states of the commands are 1 and 2 and an
// unknown command's state is left as it was.
TEST_F(PositionTest, ItsRenameCommandAsksForTheNameAndTakesItOnOk)
{
    struct Asked
    {
        std::string caption, prompt, text;
        DWORD width = 0;
    };
    // The prompt lambda captures nothing, so what it records and what it answers live in statics
    // that each case sets anew.
    static Asked asked;
    static int answer = 1;
    static const char *typed = "";
    SetPositionNamePrompt(
        [](HWND, const ORX::String &caption, const ORX::String &prompt, ORX::String &text, DWORD width) {
            // The offered text is noted before it is overwritten with the typed one. The typed
            // text is handed back on Cancel too, so the position has to go by the answer and not
            // by the text.
            asked = {caption.narrow(), prompt.narrow(), text.narrow(), width};
            text = ORX::String(typed);
            return answer;
        });
    struct Case
    {
        const char *name;
        DWORD command;
        int answer;
        const char *typed;
        HRESULT result;
        std::string after;
        bool asked;
    };
    const Case cases[] = {
        {"OK", 0, 1, "LX3", S_OK, "LX3", true},
        {"Cancel", 0, 2, "Boom", S_FALSE, "LX1", true},
        {"another command", 1, 1, "Boom", S_FALSE, "LX1", false},
    };
    for (const Case &c : cases)
    {
        COMPtr<Position> position(new Position(ORX::String("LX1")));
        COMPtr<IObjectCommands> commands = QueryAs<IObjectCommands>(static_cast<IPosition *>(position.get()));
        ASSERT_TRUE(commands) << c.name;
        // Cleared for each case, or the last row would still see the caption and width recorded by
        // the one before.
        asked = {};
        answer = c.answer;
        typed = c.typed;
        EXPECT_EQ(commands->ExecuteCommand(c.command, nullptr), c.result) << c.name;
        EXPECT_EQ(NameOf(*position.get()), c.after) << c.name;
        EXPECT_EQ(asked.caption, c.asked ? "Rename Position" : "") << c.name;
        EXPECT_EQ(asked.prompt, c.asked ? "Position Name:" : "") << c.name;
        EXPECT_EQ(asked.text, c.asked ? "LX1" : "") << c.name;
        EXPECT_EQ(asked.width, c.asked ? 32u : 0u) << c.name;
    }
    // Removes the prompt for the check that follows, and so that no later test calls into this
    // one's statics.
    SetPositionNamePrompt(nullptr);
    COMPtr<Position> position(new Position);
    EXPECT_EQ(position->ExecuteCommand(0, nullptr), E_NOTIMPL) << "without a prompt";
    struct State
    {
        DWORD command;
        DWORD state;
    };
    for (const State &s :
         {State{0, IObjectCommands::kAvailable}, State{1, IObjectCommands::kUnavailable}, State{2, 77u}})
    {
        // 77 is neither of the two real states, so command 2 shows that the value was left alone
        // even though the call answers S_OK.
        DWORD state = 77;
        EXPECT_EQ(position->GetCommandState(s.command, &state), S_OK);
        EXPECT_EQ(state, s.state) << s.command;
    }
}

} // namespace
