// Editing a step's parameters through the message editor: each parameter's adjuster takes its field,
// the dialog (here a stand-in that acts as the user) changes the adjusters, and OK writes them back
// into the record in place; Cancel, an unknown id and an adjuster that cannot be made change nothing.

#include "host/macros/MessageEditor.h"
#include "tests/host/macros/FakeAdjusters.h"
#include "zaf/client/BinStruct.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace macrotest;

namespace {
constexpr ZAFId kCue = 0x80060001, kLevel = 0x80060002, kBroken = 0x80060003, kPlain = 0x80060004;

// Each spec is "type,label,adjuster,control", and its position in the list is the index of the
// field it edits in the record.
COMPtr<MessageParams> Params(std::initializer_list<const char *> specs)
{
    COMPtr<MessageParams> params(new MessageParams);
    for (const char *spec : specs)
    {
        ORX::String text(spec);
        params->AddParam(&text);
    }
    return params;
}

struct Editing
{
    std::vector<std::string> seen;
    // May stay empty: the dialog tests it before calling, because calling an empty std::function
    // throws.
    std::function<void(const std::vector<MacroStepParamRow> &)> act;
    bool confirm = true;
    int runs = 0;
};

// The first constructor argument, the step chooser, stays empty because these tests only edit. The
// second is the dialog: it gets the rows and returns true for OK or false for Cancel.
COMPtr<MessageEditor> Editor(Editing &editing)
{
    COMPtr<MessageEditor> editor(
        new MessageEditor({}, [&editing](HWND, const std::vector<MacroStepParamRow> &rows) {
            ++editing.runs;
            for (const MacroStepParamRow &row : rows)
            {
                // The texts are read before act runs, so seen holds what was loaded from the
                // record and not what the user typed.
                ORX::String text;
                row.adjuster->GetText(&text);
                editing.seen.push_back(row.label.narrow() + "=" + text.narrow() + " kind " +
                                       std::to_string(static_cast<int>(row.kind)));
            }
            if (editing.act)
                editing.act(rows);
            return editing.confirm;
        }));
    // The types String, uint32 and double have the codes 7, 1 and 3, so a record for this command
    // has the type word 0x317, with the first field in the lowest hex digit.
    editor->RegisterMessage(
        kCue, "Go To Cue", "", "Cue List", TRUE,
        Params({"String,Cue,SADJ,Edit", "uint32,Fade,IADJ(0,255),Spinner", "double,Rate,DADJ,SliderEdit"})
            .get());
    editor->RegisterMessage(kLevel, "Set Level", "", "Channels", TRUE,
                            Params({"int32,Offset,IADJ(-10,10),Edit", "uint32,Mode,DISC,ComboBox"}).get());
    // Editing this command gives S_FALSE without a dialog run, so the adjusters must exist for the
    // whole list before the user sees a row.
    editor->RegisterMessage(kBroken, "Broken", "", "", TRUE,
                            Params({"uint32,A,IADJ,Edit", "uint32,B,NONE,Edit"}).get());
    editor->RegisterMessage(kPlain, "Plain", "", "", TRUE, nullptr);
    return editor;
}

TEST(MessageEditorEditTest, OkWritesEveryAdjustersValueBackIntoTheRecord)
{
    Editing editing;
    COMPtr<MessageEditor> editor = Editor(editing);
    FakeAdjusterFactory adjusters;
    // 0x317 read from the lowest digit: field 0 is a String (7), field 1 a uint32 (1), field 2 a
    // double (3).
    BinStruct record(0x317);
    record.SetString(0, ORX::String("12.5"));
    record.SetUInt32(1, 3);
    record.SetDouble(2, 0.5);
    editing.act = [](const std::vector<MacroStepParamRow> &rows) {
        rows[0].adjuster->SetText(ORX::String("14"), 1);
        rows[1].adjuster->SetText(ORX::String("40"), 1);
        rows[2].adjuster->SetText(ORX::String("2.25"), 1);
    };
    EXPECT_EQ(editor->EditMessage(nullptr, &adjusters, kCue, record.Data()), S_OK);
    // The kinds are the control codes: Edit is 1, Spinner 2 and SliderEdit 5.
    EXPECT_EQ(editing.seen,
              (std::vector<std::string>{"Cue=12.5 kind 1", "Fade=3 kind 2", "Rate=0.5 kind 5"}));
    EXPECT_EQ(record.GetString(0)->narrow(), "14");
    EXPECT_EQ(record.GetUInt32(1), 40u);
    // 2.25 has an exact binary form, so comparing the double with == is sound here.
    EXPECT_EQ(record.GetDouble(2), 2.25);
    // The adjusters were made from the specs with ids from 1.
    ASSERT_EQ(adjusters.made.size(), 3u);
    EXPECT_EQ(adjusters.made[0]->GetId(), 1u);
    EXPECT_EQ(adjusters.made[2]->GetId(), 3u);
    EXPECT_EQ(adjusters.made[1]->spec.narrow(), "IADJ(0,255)");
}

TEST(MessageEditorEditTest, SignedFieldsAndChoicesCrossBothWays)
{
    Editing editing;
    COMPtr<MessageEditor> editor = Editor(editing);
    FakeAdjusterFactory adjusters;
    // Digit 2 is int32 for field 0 and digit 1 is uint32 for field 1, matching the specs of
    // kLevel.
    BinStruct record(0x12);
    record.SetInt32(0, -4);
    record.SetUInt32(1, 20);
    editing.act = [](const std::vector<MacroStepParamRow> &rows) {
        // Starts at -1, so a call that wrote no index would fail the check below.
        LONG chosen = -1;
        rows[1].adjuster->GetSelectedIndex(&chosen);
        EXPECT_EQ(chosen, 1);
        rows[0].adjuster->SetText(ORX::String("-7"), 1);
        rows[1].adjuster->SelectIndex(2);
    };
    EXPECT_EQ(editor->EditMessage(nullptr, &adjusters, kLevel, record.Data()), S_OK);
    EXPECT_EQ(editing.seen[0], "Offset=-4 kind 1");
    EXPECT_EQ(record.GetInt32(0), -7);
    // A choice is stored as its value, not its index: the stored 20 came up as index 1, and
    // picking index 2 stores 30.
    EXPECT_EQ(record.GetUInt32(1), 30u);
}

TEST(MessageEditorEditTest, CancelUnknownIdsAndMissingAdjustersLeaveTheRecord)
{
    struct Case
    {
        const char *name;
        ZAFId id;
        bool confirm;
        bool factory;
        HRESULT result;
        int runs;
    };
    // S_OK does not mean that the record changed: a cancelled edit and a command without
    // parameters return it too. S_FALSE means that the edit could not start, which is why its runs
    // are 0.
    const Case cases[] = {
        {"cancelled", kCue, false, true, S_OK, 1},
        {"not registered", 0x80069999, true, true, S_FALSE, 0},
        {"an adjuster that cannot be made", kBroken, true, true, S_FALSE, 0},
        {"no adjuster factory", kCue, true, false, S_FALSE, 0},
        {"nothing to edit", kPlain, true, true, S_OK, 0},
    };
    for (const Case &c : cases)
    {
        Editing editing;
        editing.confirm = c.confirm;
        editing.act = [](const std::vector<MacroStepParamRow> &rows) {
            for (const MacroStepParamRow &row : rows)
                row.adjuster->SetText(ORX::String("99"), 1);
        };
        COMPtr<MessageEditor> editor = Editor(editing);
        FakeAdjusterFactory adjusters;
        BinStruct record(0x317);
        record.SetString(0, ORX::String("kept"));
        record.SetUInt32(1, 3);
        EXPECT_EQ(editor->EditMessage(nullptr, c.factory ? &adjusters : nullptr, c.id, record.Data()),
                  c.result)
            << c.name;
        EXPECT_EQ(editing.runs, c.runs) << c.name;
        EXPECT_EQ(record.GetString(0)->narrow(), "kept") << c.name;
        EXPECT_EQ(record.GetUInt32(1), 3u) << c.name;
    }
}
} // namespace
