/*
 * Checks how parameter definitions are parsed and how the message editor describes, lists, creates
 * and edits macro steps. A test registers commands under an id with a name, a category path, an
 * offered flag and a parameter list, then asks the editor about that id. Parameter values travel
 * in a BinStruct whose type word holds one hex digit per field, lowest digit first, using the
 * codes of MessageParamTypeCode. The fixture gives each test its own editor, while the last test
 * works on the one registered with the process's framework, where its registration stays behind.
 */
#include "host/macros/MessageEditor.h"

#include "tests/host/macros/MacroTestSupport.h"
#include "zaf/client/BinStruct.h"

#include <gtest/gtest.h>

using namespace macrotest;

namespace {
// The list comes from the editor's own NewParams, as a client would get it. When the result is
// used as paramsOf(...).get(), the temporary keeps the list alive until the end of that statement.
COMPtr<IMessageParams> paramsOf(MessageEditor &editor, std::initializer_list<const char *> definitions)
{
    COMPtr<IMessageParams> params;
    editor.NewParams(params.put());
    for (const char *definition : definitions)
    {
        ORX::String text(definition);
        params->AddParam(&text);
    }
    return params;
}

TEST(MessageParamsTest, ADefinitionSplitsIntoFourFieldsKeepingBracketedCommas)
{
    struct Case
    {
        const char *definition;
        DWORD type;
        const char *label;
        const char *adjuster;
        MessageParamControl control;
    };
    // A comma splits only outside brackets, and brackets nest: in
    // "double,Time,DADJ(0,(1,2)),Spinner" the adjuster is the whole "DADJ(0,(1,2))". Fields after
    // the fourth are dropped, and missing ones come out empty. Nothing is trimmed or case-folded:
    // " Name " keeps its spaces, "uint32 " is no known type and gives 0, and "edit" gives Unknown.
    const Case cases[] = {
        {"uint32,Level,IADJ(0,255),Edit", 1, "Level", "IADJ(0,255)", MessageParamControl::Edit},
        {"double,Time,DADJ(0,(1,2)),Spinner", 3, "Time", "DADJ(0,(1,2))", MessageParamControl::Spinner},
        {"String, Name ,SADJ,ComboBox,extra,more", 7, " Name ", "SADJ", MessageParamControl::ComboBox},
        {"int32,Offset,IADJ,HorzontalSlider", 2, "Offset", "IADJ", MessageParamControl::HorzontalSlider},
        {"BinaryBlob,Data,X,CheckBox", 10, "Data", "X", MessageParamControl::CheckBox},
        {"uint32 ,Level,IADJ,edit", 0, "Level", "IADJ", MessageParamControl::Unknown},
        {"Rect,Area", 8, "Area", "", MessageParamControl::Unknown},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.definition);
        const MessageParam param = ParseMessageParam(ORX::String(c.definition));
        EXPECT_EQ(param.type, c.type);
        EXPECT_EQ(param.label, c.label);
        EXPECT_EQ(param.adjuster, c.adjuster);
        EXPECT_EQ(param.ControlKind(), c.control);
    }
}

TEST(MessageParamsTest, TypeAndControlNamesGiveTheirCodes)
{
    const char *types[] = {"uint32",        "int32",  "double", "ZAFId", "DynId",
                           "PersistObject", "String", "Rect",   "Size",  "BinaryBlob"};
    // Codes start at 1 because 0 stands for an unknown type, hence the index code - 1. The
    // highest, 10, still fits the single hex digit a field has in a record's type word.
    for (DWORD code = 1; code <= 10; ++code)
        EXPECT_EQ(MessageParamTypeCode(ORX::String(types[code - 1])), code) << types[code - 1];
    EXPECT_EQ(MessageParamTypeCode(ORX::String("Interface")), 0u);
    const char *controls[] = {"Edit",       "Spinner",  "HorzontalSlider", "Static",
                              "SliderEdit", "CheckBox", "ComboBox"};
    for (DWORD kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(static_cast<DWORD>(MessageParamControlKind(ORX::String(controls[kind - 1]))), kind);
    // The name the parser knows is "HorzontalSlider", without the second i. Definitions must keep
    // that spelling, since the usual one gives Unknown.
    EXPECT_EQ(MessageParamControlKind(ORX::String("HorizontalSlider")), MessageParamControl::Unknown);
}

class MessageEditorTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // framework being there.
    void SetUp() override { ASSERT_NE(Framework(), nullptr); }

    // The text starts as "old", so a lookup that fails must clear it actively to compare equal to
    // "".
    ORX::String textOf(ZAFId id, const BinStruct &record, HRESULT expected = S_OK)
    {
        ORX::String text("old");
        EXPECT_EQ(editor->GetMessageText(id, record.Data(), &text), expected);
        return text;
    }

    // Built without a chooser and without an edit dialog, which is what the E_NOTIMPL answers in
    // the tests below depend on.
    COMPtr<MessageEditor> editor{new MessageEditor};
};

// The text is the name followed by the values in brackets, separated by ", ". Strings are put in
// quotes, and a command without parameters gets no brackets.
TEST_F(MessageEditorTest, AStepsTextIsItsNameAndItsValues)
{
    editor->RegisterMessage(
        0x80120001, "Set Sub. Level (DMX)", "", "Submasters", TRUE,
        paramsOf(*editor.get(), {"uint32,Submaster,IADJ(1,100),Edit", "uint32,Level,IADJ(0,255),Edit"})
            .get());
    editor->RegisterMessage(0x80120002, "Go", "", "Playback", TRUE, nullptr);
    editor->RegisterMessage(
        0x80120003, "Label", "", "", TRUE,
        paramsOf(*editor.get(), {"String,Text,SADJ,Edit", "double,Time,DADJ,Edit"}).get());

    // Two uint32 fields, one hex digit 1 for each.
    BinStruct levels(0x11);
    levels.SetUInt32(0, 1);
    levels.SetUInt32(1, 255);
    EXPECT_EQ(textOf(0x80120001, levels), "Set Sub. Level (DMX) (1, 255)");
    EXPECT_EQ(textOf(0x80120002, BinStruct()), "Go");

    // The lowest digit, 7, makes field 0 a String, and the 3 above it makes field 1 a double.
    BinStruct label(0x37);
    label.SetString(0, ORX::String("Act 1"));
    label.SetDouble(1, 2.5);
    EXPECT_EQ(textOf(0x80120003, label), "Label (\"Act 1\", 2.5)");

    EXPECT_EQ(textOf(0x80120009, levels, S_FALSE), "");

    // A number an n-based adjuster edits reads as the editor shows it, one above what is stored.
    editor->RegisterMessage(
        0x80120004, "Set Sub. Level (%)", "", "Submasters", TRUE,
        paramsOf(*editor.get(), {"uint32,Submaster,NIADJ,Edit", "uint32,Level,IADJ(0,100),Edit"}).get());
    editor->RegisterMessage(0x80120005, "Signed", "", "", TRUE,
                            paramsOf(*editor.get(), {"int32,Offset,NIADJ(-5, 5),Edit"}).get());
    // Only the field with the NIADJ adjuster is shifted: the stored 7 reads as 8, while 60 under
    // IADJ stays 60.
    BinStruct submaster(0x11);
    submaster.SetUInt32(0, 7);
    submaster.SetUInt32(1, 60);
    EXPECT_EQ(textOf(0x80120004, submaster), "Set Sub. Level (%) (8, 60)");
    // One int32 field. The shift also applies to negative values and to an NIADJ with a range: -3
    // reads as -2.
    BinStruct offset(0x2);
    offset.SetInt32(0, -3);
    EXPECT_EQ(textOf(0x80120005, offset), "Signed (-2)");
}

// The second registration is not merged with the first: name, category and offered flag are those
// of the later call.
TEST_F(MessageEditorTest, ARegistrationOfAKnownIdReplacesIt)
{
    editor->RegisterMessage(0x80120002, "Go", "", "Playback", TRUE, nullptr);
    editor->RegisterMessage(0x80120002, "Go Cue", "", "Cues", FALSE, nullptr);
    EXPECT_EQ(textOf(0x80120002, BinStruct()), "Go Cue");
    const MessageEditor::Registration *registration = editor->Find(0x80120002);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->category, "Cues");
    EXPECT_FALSE(registration->offered);
}

// The order of the checks shows here. An unknown id gives S_FALSE, and a missing or empty
// parameter list gives S_OK, both before the editor looks for its dialog. With a parameter to edit
// and no dialog the answer is E_NOTIMPL, even though the adjuster factory is null as well.
TEST_F(MessageEditorTest, EditingAnswersForUnknownAndParameterlessStepsAndWaitsForItsDialog)
{
    editor->RegisterMessage(0x80120002, "Go", "", "Playback", TRUE, nullptr);
    editor->RegisterMessage(0x80120004, "Empty", "", "", TRUE, paramsOf(*editor.get(), {}).get());
    editor->RegisterMessage(0x80120001, "Level", "", "", TRUE,
                            paramsOf(*editor.get(), {"uint32,Level,IADJ,Edit"}).get());
    BinStruct record(0x1);
    record.SetUInt32(0, 7);
    EXPECT_EQ(editor->EditMessage(nullptr, nullptr, 0x80120009, record.Data()), S_FALSE);
    EXPECT_EQ(editor->EditMessage(nullptr, nullptr, 0x80120002, record.Data()), S_OK);
    EXPECT_EQ(editor->EditMessage(nullptr, nullptr, 0x80120004, record.Data()), S_OK);
    EXPECT_EQ(editor->EditMessage(nullptr, nullptr, 0x80120001, record.Data()), E_NOTIMPL);
    EXPECT_EQ(record.GetUInt32(0), 7u);
}

TEST_F(MessageEditorTest, OfferedCommandsHangUnderTheirCategoryPathsInIdOrder)
{
    // Registered in the order 5, 2, 3, 1, 4 so that the order of the tree can only come from the
    // ids. The bar in a category separates its levels.
    editor->RegisterMessage(0x80120005, "Flash", "", "Mimic|Channels", TRUE, nullptr);
    editor->RegisterMessage(0x80120002, "Clear", "", "Mimic", TRUE, nullptr);
    editor->RegisterMessage(0x80120003, "Hidden", "", "Mimic", FALSE, nullptr);
    editor->RegisterMessage(0x80120001, "Top", "", "", TRUE, nullptr);
    editor->RegisterMessage(0x80120004, "Level", "", "Mimic|Channels", TRUE, nullptr);

    const MacroStepNode tree = editor->BuildStepTree();
    ASSERT_EQ(tree.children.size(), 2u);
    // An empty category puts the command at the root, and id 1 puts it ahead of Mimic, which first
    // appears with id 2.
    EXPECT_EQ(tree.children[0].text, "Top");
    EXPECT_EQ(tree.children[0].id, 0x80120001u);
    const MacroStepNode &mimic = tree.children[1];
    EXPECT_EQ(mimic.text, "Mimic");
    // Category nodes carry id 0, which sets them apart from commands.
    EXPECT_EQ(mimic.id, 0u);
    ASSERT_EQ(mimic.children.size(), 2u);
    EXPECT_EQ(mimic.children[0].text, "Clear");
    const MacroStepNode &channels = mimic.children[1];
    EXPECT_EQ(channels.text, "Channels");
    ASSERT_EQ(channels.children.size(), 2u);
    // Level was registered after Flash but has the lower id, so it comes first.
    EXPECT_EQ(channels.children[0].id, 0x80120004u);
    EXPECT_EQ(channels.children[1].id, 0x80120005u);

    // Not offered: not in the tree, but still described.
    EXPECT_EQ(textOf(0x80120003, BinStruct()), "Hidden");
}

TEST_F(MessageEditorTest, ANewStepCarriesARecordOfItsParametersTypes)
{
    editor->RegisterMessage(
        0x80120006, "Say", "", "Show", TRUE,
        paramsOf(*editor.get(), {"String,Text,SADJ,Edit", "uint32,Count,IADJ,Edit"}).get());
    COMPtr<IMessage> step;
    ASSERT_EQ(editor->CreateStep(0x80120006, step.put()), S_OK);
    EXPECT_EQ(IdOf(step.get()), 0x80120006u);
    // Starts at 1, so the zero below must have been written by GetFlags.
    DWORD flags = 1;
    step->GetFlags(&flags);
    EXPECT_EQ(flags, 0u);
    void *record = nullptr;
    ASSERT_EQ(step->GetData(&record), S_OK);
    // A record begins with its type word: 7 for the String in the lowest digit, then 1 for the
    // uint32.
    EXPECT_EQ(*static_cast<const DWORD *>(record), 0x17u);
    EXPECT_EQ(BinStruct::CopyOf(record).GetUInt32(1), 0u);

    // The pointer still refers to the first step here, so the null check shows that a failed call
    // hands back no message.
    EXPECT_EQ(editor->CreateStep(0x80120009, step.put()), S_FALSE);
    EXPECT_EQ(step.get(), nullptr);
}

TEST_F(MessageEditorTest, NewMessageMakesTheStepTheChooserPicked)
{
    // One answer for each call of NewMessage that reaches the chooser. The chooser removes the
    // front one, so a third call would find the vector empty. The 0 stands for a user who picked
    // nothing.
    std::vector<ZAFId> answers = {0x80120006, 0};
    POINT seenPosition{-1, -1};
    COMPtr<MessageEditor> chooserEditor(
        new MessageEditor([&](HWND, const MacroStepNode &tree, const POINT *at) {
            EXPECT_EQ(tree.children.size(), 1u);
            // The position is optional: the second call passes null, and it reaches the chooser as
            // null.
            if (at)
                seenPosition = *at;
            const ZAFId answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }));
    chooserEditor->RegisterMessage(0x80120006, "Go", "", "Show", TRUE, nullptr);

    const POINT at{40, 50};
    COMPtr<IMessage> step;
    ASSERT_EQ(chooserEditor->NewMessage(nullptr, step.put(), &at), S_OK);
    EXPECT_EQ(IdOf(step.get()), 0x80120006u);
    EXPECT_EQ(seenPosition.x, 40);
    EXPECT_EQ(chooserEditor->NewMessage(nullptr, step.put(), nullptr), S_FALSE);
    EXPECT_EQ(step.get(), nullptr);

    // The fixture's editor was made without a chooser, which is E_NOTIMPL and not the S_FALSE of a
    // user who picked nothing.
    EXPECT_EQ(editor->NewMessage(nullptr, step.put(), nullptr), E_NOTIMPL);
}

TEST_F(MessageEditorTest, StandardMessagesDescribeThemselvesThroughTheRegisteredEditor)
{
    // The process's framework keeps the first editor registered: another test of this program (the
    // macro end-to-end test) may have registered the program's before this one runs.
    IObjectFactory *factory = Framework();
    COMPtr<IStandardMsgEditor> registered;
    // Either a failure code or a null result counts as not registered yet, and then this test does
    // the registration itself.
    if (FAILED(factory->GetClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid,
                                       registered.putVoid())) ||
        !registered)
    {
        ASSERT_EQ(RegisterMessageEditor(factory, registered.put()), S_OK);
    }
    COMPtr<IStandardMsgEditor> second;
    // A refused registration must also leave the out pointer null, so that a caller cannot take
    // the second editor for the registered one.
    EXPECT_EQ(RegisterMessageEditor(factory, second.put()), E_FAIL);
    EXPECT_EQ(second.get(), nullptr);
    COMPtr<IStandardMsgEditor> found;
    ASSERT_EQ(factory->GetClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid, found.putVoid()),
              S_OK);
    EXPECT_EQ(found.get(), registered.get());

    COMPtr<IMessageParams> params;
    registered->NewParams(params.put());
    ORX::String definition("uint32,Cue,IADJ,Edit");
    params->AddParam(&definition);
    registered->RegisterMessage(0x80120007, "Go To Cue", "", "Cues", TRUE, params.get());

    COMPtr<IMessage> message;
    // The message is given no editor. Describe has to find the registered one through the
    // framework and look up the id there, which yields the name and the value 12.
    GetStandardMsgFactory()->CreateUInt32Message(0x80120007, 0, 0, 0, nullptr, 12, message.put());
    ORX::String text;
    EXPECT_EQ(message->Describe(&text), S_OK);
    EXPECT_EQ(text, "Go To Cue (12)");
}
} // namespace
