// The show's cue-list edits and cue tools as the cue window calls them on the show: each carried out is one
// step of the show's undo history that Undo takes back whole and Redo does again; an edit that finds
// nothing to do answers 1 and leaves the history alone; a locked show refuses every one of them with the
// protection message.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "tests/kscore/document/RecordingShow.h"
#include "tests/kscore/model/FakeCompartment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Numbers = std::vector<LONG>;

// A percentage stored in 16 bits.
DWORD Percent16(LONG percent)
{
    // The attribute reference works on storage it is handed, so a zeroed two-byte buffer matching
    // the 16-bit form serves as scratch. Only the number SetPercent returns is used; the buffer
    // goes away with the call.
    BYTE value[2] = {};
    return AttributeValueRef(kImpl16, value).SetPercent(percent);
}

// The edits in the case tables receive a ShowCueEditsTest reference, while each TEST_F body
// belongs to a class derived from this one. C++ refuses protected access through a reference to
// the base, so the members the tables need are made public here.
class ShowCueEditsTest : public RecordingShow
{
public:
    using RecordingShow::document;
    using RecordingShow::MakeCue;
    using RecordingShow::show;
};

// Runs each edit against a freshly filled list, compares the resulting cue numbers, then undoes
// and redoes it. Numbers are in hundredths, so 150 is cue 1.5.
TEST_F(ShowCueEditsTest, EachCueListEditIsOneUndoStep)
{
    // One edit with the cue numbers before and after it. For a refused or empty edit, after
    // repeats before.
    struct Case
    {
        const char *name;
        Numbers before;
        std::function<HRESULT(ShowCueEditsTest &)> edit;
        HRESULT result;
        Numbers after;
        // Null means the edit must leave the undo history empty; otherwise it is the name the
        // single undo step must carry.
        const char *undoName;
    };
    // Positions count from 0, and -1 appends a new cue. A number that does not fit between its
    // neighbours is replaced: 700 put between 200 and 300 becomes 250, while 350 between 300 and
    // 400 stays. A move's target is the row the cue ends up in, and the moved cue is renumbered to
    // suit: moving row 0 of 100, 200, 300 to row 2 leaves 200, 300 and turns 100 into 400. Between
    // 101 and 102 no hundredth is free, so the insert answers S_FALSE.
    const Case cases[] = {
        {"a new cue at position 1 of 1, 2 is 1.5",
         {100, 200},
         [](ShowCueEditsTest &t) { return t.show->InsertNewCue(1, SceneCueClass::SceneCueClassId()); },
         S_OK,
         {100, 150, 200},
         "Insert Cue"},
        {"a new cue after the last of 1, 2 is 3",
         {100, 200},
         [](ShowCueEditsTest &t) { return t.show->InsertNewCue(-1, SceneCueClass::SceneCueClassId()); },
         S_OK,
         {100, 200, 300},
         "Insert Cue"},
        {"a new cue in an empty list is 1",
         {},
         [](ShowCueEditsTest &t) { return t.show->InsertNewCue(0, SceneCueClass::SceneCueClassId()); },
         S_OK,
         {100},
         "Insert Cue"},
        {"cue 7 inserted between 2 and 3 becomes 2.5",
         {100, 200, 300},
         [](ShowCueEditsTest &t) { return t.show->InsertCue(2, t.MakeCue(700).get()); },
         S_OK,
         {100, 200, 250, 300},
         "Insert Cue"},
        {"cue 3.5 inserted between 3 and 4 keeps its number",
         {300, 400},
         [](ShowCueEditsTest &t) { return t.show->InsertCue(1, t.MakeCue(350).get()); },
         S_OK,
         {300, 350, 400},
         "Insert Cue"},
        {"delete positions given out of order, twice and past the end",
         {100, 200, 300, 400},
         [](ShowCueEditsTest &t) {
             // Positions refer to the list as it stood before the call: 2 is cue 300 and 0 is cue
             // 100. The second 2 and the 9, past the four cues, are ignored, which leaves 200 and
             // 400.
             return t.show->DeleteCues({2, 0, 2, 9});
         },
         S_OK,
         {200, 400},
         "Delete Cues"},
        {"move the first cue to the last place",
         {100, 200, 300},
         [](ShowCueEditsTest &t) { return t.show->MoveCue(0, 2); },
         S_OK,
         {200, 300, 400},
         "Move Cue"},
        {"move the last cue to the first place",
         {100, 200, 300},
         [](ShowCueEditsTest &t) { return t.show->MoveCue(2, 0); },
         S_OK,
         {50, 100, 200},
         "Move Cue"},
        {"move a row down by one",
         {100, 200, 300},
         [](ShowCueEditsTest &t) { return t.show->MoveCue(1, 2); },
         S_OK,
         {100, 300, 400},
         "Move Cue"},
        {"no number between 1.01 and 1.02",
         {101, 102},
         [](ShowCueEditsTest &t) { return t.show->InsertNewCue(1, SceneCueClass::SceneCueClassId()); },
         S_FALSE,
         {101, 102},
         nullptr},
        {"a class that makes no cue",
         {100},
         [](ShowCueEditsTest &t) { return t.show->InsertNewCue(1, 0x7FFF0001); },
         E_INVALIDARG,
         {100},
         nullptr},
        {"an insert past the end of the list",
         {100},
         [](ShowCueEditsTest &t) { return t.show->InsertCue(3, t.MakeCue(700).get()); },
         E_INVALIDARG,
         {100},
         nullptr},
        {"delete nothing",
         {100, 200},
         [](ShowCueEditsTest &t) { return t.show->DeleteCues({}); },
         S_FALSE,
         {100, 200},
         nullptr},
        {"delete only past the end",
         {100, 200},
         [](ShowCueEditsTest &t) {
             // With two cues the valid rows are 0 and 1, so 2 is the first row past the end. Here
             // -1 does not mean the last cue, unlike the append position of InsertNewCue.
             return t.show->DeleteCues({2, -1});
         },
         S_FALSE,
         {100, 200},
         nullptr},
        {"move a cue onto itself",
         {100, 200},
         [](ShowCueEditsTest &t) { return t.show->MoveCue(1, 1); },
         S_FALSE,
         {100, 200},
         nullptr},
        {"move past the end",
         {100, 200},
         [](ShowCueEditsTest &t) { return t.show->MoveCue(0, 2); },
         E_INVALIDARG,
         {100, 200},
         nullptr},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        // The cases share one document, so each starts by emptying the list the previous one left
        // behind.
        cues->Clear();
        for (LONG number : c.before)
            AddCue(number);
        // Cleared after the list is filled, so that the history length and notices checked below
        // can come from the edit alone.
        history->Clear();
        notices.clear();

        EXPECT_EQ(c.edit(*this), c.result) << c.name;
        EXPECT_EQ(CueNumbers(), c.after) << c.name;
        // Even the refused edits stay silent: an invalid position is reported through the result,
        // not through a message to the user.
        EXPECT_TRUE(notices.empty()) << c.name;
        if (!c.undoName)
        {
            EXPECT_EQ(HistoryLength(), 0) << c.name;
            continue;
        }
        // Asserted rather than expected, because the undo and redo below make sense only when the
        // edit is the one step in the history.
        ASSERT_EQ(HistoryLength(), 1) << c.name;
        EXPECT_EQ(UndoName(), c.undoName) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        // Comparing numbers as well as order matters for moves: undo must also give the moved cue
        // its former number back, such as 400 to 100.
        EXPECT_EQ(CueNumbers(), c.before) << c.name << ", undone";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(CueNumbers(), c.after) << c.name << ", redone";
    }
}

// Cue 1 lights mover A red and pointed left, and the dimmer at half; cue 2 has mover A dark, the dimmer at
// full and nothing else.
TEST_F(ShowCueEditsTest, CopyAttributesGivesTheNextCueEverythingButEachChannelsFirstValue)
{
    AddCues({100, 200});
    // Pan 0x0100 and tilt 0x8000 have an empty low byte, so a copy that carried just that byte
    // would show up as 0.
    const std::vector<Value> first = {{kDimmer, kAttributeIntensity, 128},
                                      {kMoverA, kAttributeIntensity, 255},
                                      {kMoverA, kAttributeRed, 255},
                                      {kMoverA, kAttributePan, 0x0100},
                                      {kMoverA, kAttributeTilt, 0x8000}};
    SetRaw(0, first);
    // Cue 2's dimmer level differs from cue 1's 128, so the check can tell a kept value from a
    // copied one.
    SetRaw(1, {{kDimmer, kAttributeIntensity, 255}});
    history->Clear();

    ASSERT_EQ(show->CopyCueAttributes(0, 1), S_OK);
    struct Case
    {
        DWORD channel;
        DWORD type;
        DWORD copied;
    };
    // The values expected in cue 2 after the copy. Intensity is the first value of both channels,
    // so the dimmer keeps its 255 and mover A stays dark at 0, although cue 1 has it at 255.
    const Case cases[] = {
        {kDimmer, kAttributeIntensity, 255}, {kMoverA, kAttributeIntensity, 0}, {kMoverA, kAttributeRed, 255},
        {kMoverA, kAttributePan, 0x0100},    {kMoverA, kAttributeTilt, 0x8000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Raw(1, c.channel, c.type), c.copied) << "channel " << c.channel << " type " << c.type;
    EXPECT_EQ(Raw(0, kMoverA, kAttributeRed), 255u) << "the source keeps its values";
    ASSERT_EQ(HistoryLength(), 1);
    EXPECT_EQ(UndoName(), "Copy Cue Attributes");

    ASSERT_EQ(history->Undo(), S_OK);
    // Before the copy cue 2 held nothing but the dimmer at 255, so every other value must fall
    // back to 0.
    for (const Case &c : cases)
        EXPECT_EQ(Raw(1, c.channel, c.type),
                  c.type == kAttributeIntensity && c.channel == kDimmer ? 255u : 0u)
            << "undone: channel " << c.channel << " type " << c.type;
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(Raw(1, kMoverA, kAttributePan), 0x0100u);
}

// Builds a list of two scene cues and one cue of another type at row 2, then tries source and
// target pairs that do not name two different scene cues.
TEST_F(ShowCueEditsTest, CopyAttributesWithoutTwoSceneCuesChangesNothing)
{
    AddCues({100, 200});
    // Gives cue 1 a value that would be visible in cue 2 if a copy were carried out.
    SetRaw(0, {{kMoverA, kAttributeRed, 255}});
    COMPtr<OtherCue> other(new OtherCue(300));
    COMPtr<IContainer> cues;
    document->GetCueManager()->GetCues(cues.put());
    // Appended straight to the container, which puts the foreign cue at row 2 and makes 3 the
    // first row past the end.
    cues->Append(static_cast<ICue *>(other.get()));
    history->Clear();
    struct Case
    {
        const char *name;
        LONG source;
        LONG target;
    };
    const Case cases[] = {
        {"a target past the end", 0, 3},    {"a source past the end", 5, 1},
        {"a target of another type", 0, 2}, {"a source of another type", 2, 1},
        {"the cue onto itself", 0, 0},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(show->CopyCueAttributes(c.source, c.target), S_FALSE) << c.name;
        EXPECT_EQ(Raw(1, kMoverA, kAttributeRed), 0u) << c.name;
        EXPECT_EQ(HistoryLength(), 0) << c.name;
    }
}

// Three cues; each mover's intensity, pan and tilt per cue. Minimise Moves goes from the last listed cue
// to the first: a mover dark in a cue takes the position it is next lit at in a later listed cue, or its
// type's home when no later listed cue lights it; a lit mover stays where it is.
TEST_F(ShowCueEditsTest, MinimiseMovesPresetsDarkMoversWhereTheyAreNextUsed)
{
    // Mover B's type homes at 30 % pan and 70 % tilt, the others' at 50 %.
    COMPtr<IFixtureClass> moverBType;
    lights[kMoverB]->GetFixtureClass(moverBType.put());
    ASSERT_TRUE(moverBType);
    // Puts the type's home position back when the test ends. It is done in the destructor because
    // a failing ASSERT returns from the body early, and the changed home would otherwise stay on
    // the fixture type.
    struct Home
    {
        // Not counted as a reference. It stays valid because home is declared after moverBType and
        // is therefore destroyed before it.
        IFixtureClass *type;
        DWORD pan = 50;
        DWORD tilt = 50;
        ~Home() { type->SetHomePanTilt(pan, tilt); }
    } home{moverBType.get()};
    // Must come before the new home is set, or the guard would save and restore 30 and 70 instead
    // of the original position.
    moverBType->GetHomePanTilt(&home.pan, &home.tilt);
    ASSERT_EQ(moverBType->SetHomePanTilt(30, 70), S_OK);

    struct Mover
    {
        DWORD level;
        DWORD pan;
        DWORD tilt;
    };
    // Mover values per cue before and after the call, with positions as the list of rows handed to
    // Minimise Moves.
    struct Case
    {
        const char *name;
        DWORD channel;
        Mover cues[3];
        std::vector<LONG> positions;
        Mover expected[3];
    };
    // Distinct positions, so a result shows which cue it was taken from. P and T together use four
    // different byte values, which exposes a lost or swapped byte.
    constexpr DWORD P = 0x1234, T = 0xABCD, Q = 0x4000, U = 0x2000;
    const DWORD kHalf = Percent16(50), kPan30 = Percent16(30), kTilt70 = Percent16(70);
    // In the case of two dark cues, the walk meets cue 3 lit at P, T, hands that to cue 2 and then
    // to cue 1, replacing 2, 2 and 1, 1. With rows 0 and 1 listed, the same cue 3 is not seen, so
    // both go to the home position. In the 16-bit case, level 0x0100 has a zero low byte but still
    // counts as lit, so cue 1 takes its position and cue 3 goes home.
    const Case cases[] = {
        {"dark in cue 2, lit at P in cue 3: cue 2 takes P",
         kMoverA,
         {{255, Q, U}, {0, 0, 0}, {255, P, T}},
         {0, 1, 2},
         {{255, Q, U}, {0, P, T}, {255, P, T}}},
        {"dark in the last listed cue: home",
         kMoverA,
         {{255, Q, U}, {255, P, T}, {0, Q, U}},
         {0, 1, 2},
         {{255, Q, U}, {255, P, T}, {0, kHalf, kHalf}}},
        {"dark in two cues before a lit one: both take its position",
         kMoverA,
         {{0, 1, 1}, {0, 2, 2}, {255, P, T}},
         {0, 1, 2},
         {{0, P, T}, {0, P, T}, {255, P, T}}},
        {"a type's own home position",
         kMoverB,
         {{255, Q, U}, {0, P, T}, {0, Q, U}},
         {0, 1, 2},
         {{255, Q, U}, {0, kPan30, kTilt70}, {0, kPan30, kTilt70}}},
        {"cues not listed are neither changed nor looked at",
         kMoverA,
         {{0, 1, 1}, {0, 2, 2}, {255, P, T}},
         {0, 1},
         {{0, kHalf, kHalf}, {0, kHalf, kHalf}, {255, P, T}}},
        {"a 16-bit intensity lit only in its high byte counts as lit",
         kWideMover,
         {{0, 1, 1}, {0x0100, P, T}, {0, 3, 3}},
         {0, 1, 2},
         {{0, P, T}, {0x0100, P, T}, {0, kHalf, kHalf}}},
        {"an empty list changes nothing",
         kMoverA,
         {{0, 1, 1}, {0, 2, 2}, {255, P, T}},
         {},
         {{0, 1, 1}, {0, 2, 2}, {255, P, T}}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        AddCues({100, 200, 300});
        // The dimmer is set to 77 in every cue as a bystander: the tool must leave other channels
        // alone.
        for (LONG k = 0; k < 3; ++k)
            SetRaw(k, {{c.channel, kAttributeIntensity, c.cues[k].level},
                       {c.channel, kAttributePan, c.cues[k].pan},
                       {c.channel, kAttributeTilt, c.cues[k].tilt},
                       {kDimmer, kAttributeIntensity, 77}});
        history->Clear();

        ASSERT_EQ(show->MinimiseMoves(c.positions), S_OK) << c.name;
        // Records whether the case expects a pan or tilt to differ from its start. Without such a
        // difference the undo check below would pass even if undo did nothing.
        bool changed = false;
        for (LONG k = 0; k < 3; ++k)
        {
            const Mover &e = c.expected[k];
            EXPECT_EQ(Raw(k, c.channel, kAttributeIntensity), e.level) << c.name << ", cue " << k + 1;
            EXPECT_EQ(Raw(k, c.channel, kAttributePan), e.pan) << c.name << ", cue " << k + 1;
            EXPECT_EQ(Raw(k, c.channel, kAttributeTilt), e.tilt) << c.name << ", cue " << k + 1;
            EXPECT_EQ(Raw(k, kDimmer, kAttributeIntensity), 77u) << c.name << ", cue " << k + 1;
            changed = changed || e.pan != c.cues[k].pan || e.tilt != c.cues[k].tilt;
        }
        // An empty list still answers S_OK, but must not leave a step in the history. There is
        // nothing to undo, so the rest is skipped.
        if (c.positions.empty())
        {
            EXPECT_EQ(HistoryLength(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(HistoryLength(), 1) << c.name;
        EXPECT_EQ(UndoName(), "Minimise Moves") << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        for (LONG k = 0; k < 3; ++k)
        {
            EXPECT_EQ(Raw(k, c.channel, kAttributePan), c.cues[k].pan) << c.name << ", undone, cue " << k + 1;
            EXPECT_EQ(Raw(k, c.channel, kAttributeTilt), c.cues[k].tilt)
                << c.name << ", undone, cue " << k + 1;
        }
        EXPECT_TRUE(changed) << c.name;
    }
}

// A locked show refuses every edit of its cue list and its recorded cues, telling the user why; a show
// whose rig alone is locked takes them all.
TEST_F(ShowCueEditsTest, ALockedShowRefusesEveryCueEditWithTheMessage)
{
    const std::string kMessage =
        "This action can not be carried out because it is disabled by document protection";
    struct Case
    {
        const char *name;
        std::function<HRESULT(ShowCueEditsTest &)> edit;
    };
    // Each of these edits is valid on the unlocked two-cue show, so a refusal can come from the
    // protection level alone. The run at level 1 confirms this by carrying every one out.
    const Case cases[] = {
        {"InsertNewCue",
         [](ShowCueEditsTest &t) { return t.show->InsertNewCue(1, SceneCueClass::SceneCueClassId()); }},
        {"InsertCue", [](ShowCueEditsTest &t) { return t.show->InsertCue(1, t.MakeCue(150).get()); }},
        {"DeleteCues", [](ShowCueEditsTest &t) { return t.show->DeleteCues({0}); }},
        {"MoveCue", [](ShowCueEditsTest &t) { return t.show->MoveCue(0, 1); }},
        {"CopyCueAttributes", [](ShowCueEditsTest &t) { return t.show->CopyCueAttributes(0, 1); }},
        {"MinimiseMoves",
         [](ShowCueEditsTest &t) {
             return t.show->MinimiseMoves({0, 1});
         }},
    };
    // Level 1 locks the rig and must let cue edits through; level 2 locks the show and must refuse
    // them.
    for (DWORD level : {1u, 2u})
        for (const Case &c : cases)
        {
            const std::string label = std::string(c.name) + " at level " + std::to_string(level);
            COMPtr<IContainer> cues;
            document->GetCueManager()->GetCues(cues.put());
            cues->Clear();
            AddCues({100, 200});
            // Chosen so that both cue tools would leave a trace in cue 2: copying attributes would
            // bring red 200, and minimising moves would send the dark mover's pan from 0 to its
            // home.
            SetRaw(0, {{kMoverA, kAttributeIntensity, 255}, {kMoverA, kAttributeRed, 200}});
            history->Clear();
            notices.clear();
            // The lock goes on after the list is built and comes off right after the edit, so
            // setup for every case runs on an unlocked show.
            document->SetProtectionLevel(level);

            const HRESULT result = c.edit(*this);
            document->SetProtectionLevel(0);
            if (level == 2)
            {
                EXPECT_EQ(result, 1) << label;
                // Exactly one message per refused edit; a repeated notice fails as well as a
                // missing one.
                EXPECT_EQ(notices, std::vector<std::string>{kMessage}) << label;
                EXPECT_EQ(CueNumbers(), (Numbers{100, 200})) << label;
                EXPECT_EQ(Raw(1, kMoverA, kAttributeRed), 0u) << label;
                EXPECT_EQ(Raw(1, kMoverA, kAttributePan), 0u) << label;
                EXPECT_EQ(HistoryLength(), 0) << label;
            }
            else
            {
                EXPECT_EQ(result, S_OK) << label;
                EXPECT_TRUE(notices.empty()) << label;
                // One step shows that the edit really took place, which a result of S_OK alone
                // would not prove.
                EXPECT_EQ(HistoryLength(), 1) << label;
            }
        }
}

} // namespace
