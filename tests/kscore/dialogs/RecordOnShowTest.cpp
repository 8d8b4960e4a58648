// Recording on a show with the program's own dialogs, as the operator meets them: Record opens the Record
// dialog over the show, the operator types the cue's number and name and presses OK, and the show holds
// the new cue with the live look until Undo; Re-Record asks "Please confirm record over" the live cue in a
// message box titled "Kestrane" and records over it only on OK.

#include "kscore/dialogs/RecordCopyCueDialog.h"
#include "kscore/dialogs/RecordDialog.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/ShowDialogs.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <gtest/gtest.h>

namespace {

class RecordOnShowTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(document, nullptr);
        RegisterSceneCueClass();
        static const DWORD dimmer =
            RegisterPatchType("Record on show dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        for (DWORD channel = 0; channel < 2; ++channel)
        {
            lights.emplace_back(new PatchedCompartment(dimmer, channel));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        world.showClass->dialogOpeners = MakeShowDialogOpeners();
        InstallShowCommandWindows(world.showClass->windowOpeners);
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    }

    // The live look: the dimmer of the channel at the level.
    void Live(DWORD channel, BYTE level)
    {
        const DWORD index = engine.Channels().AttributeIndex(MakeAttributeKey(channel, kAttributeIntensity));
        engine.Tree().GetMimic().SetLevelsFromPairs({{index, level * 0x01010101u}}, false);
    }
    // The level of the channel in the scene of the cue at the position; -1 for no scene cue there.
    int Level(LONG position, DWORD channel)
    {
        COMPtr<ISceneCue> cue = QueryAs<ISceneCue>(document->CueManagerReference().GetCue(position));
        COMPtr<IScene> scene;
        if (!cue || FAILED(cue->GetScene(scene.put())) || !scene)
            return -1;
        BYTE level = 0;
        scene->GetLevelByIndex(channel, &level);
        return level;
    }
    std::string Describe(LONG position)
    {
        ICue *cue = document->CueManagerReference().GetCue(position);
        COMPtr<ICueInformation> information;
        if (!cue || FAILED(cue->GetCueInformation(information.put())))
            return "none";
        ORX::String name;
        information->GetName(&name);
        return CueNumber(information->GetNumber()).GetQText().narrow() + " " + name.narrow();
    }

    // Every cue of the show, in order.
    std::vector<std::string> Cues()
    {
        std::vector<std::string> cues;
        for (LONG i = 0; i < static_cast<LONG>(document->CueManagerReference().GetCueCount()); ++i)
            cues.push_back(Describe(i));
        return cues;
    }
    // Types the number into the field through the X server, records with Return and answers the message;
    // the text it says, or "accepted" when the dialog ended without one. A refused text stays in the field
    // as it was typed, and the dialog is then cancelled.
    static void TypeAndRefuse(TDialog &dialog, ScriptedModalResponder &script, int field,
                              const std::string &typed, std::string &said)
    {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeIntoThroughServer(dialog, field, typed)) << typed;
        const std::size_t boxes = script.MessageBoxes().size();
        script.AnswerMessageBox(IDOK);
        ASSERT_TRUE(PressThroughServer("Return"));
        ASSERT_TRUE(RunUntil([&] { return dialog.IsModalEnded() || script.MessageBoxes().size() > boxes; }))
            << typed;
        if (dialog.IsModalEnded())
        {
            said = "accepted";
            return;
        }
        said = script.MessageBoxes().back().text.narrow();
        EXPECT_EQ(script.MessageBoxes().back().caption.narrow(), "Kestrane") << typed;
        EXPECT_EQ(dialog.GetDlgItemText(field).narrow(), typed) << "the text stays as typed";
        ClickButton(dialog, IDCANCEL);
    }

    ShowWorld world;
    KestraneDocument *document = world.NewShow();
    LightingEngine &engine = *document->GetLightingEngine();
    std::vector<COMPtr<IFixtureComp>> lights;
    COMPtr<IUndoHistory> history;
};

TEST_F(RecordOnShowTest, TheOperatorRecordsACueThroughTheRecordDialogAndUndoTakesItBack)
{
    Live(0, 200);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        EXPECT_EQ(dialog.GetCaption(), "Record");
        ASSERT_TRUE(TypeInto(dialog, RecordDialogId::CueNumberEdit, "Q2.5"));
        ASSERT_TRUE(TypeInto(dialog, RecordDialogId::Name, "Sunrise"));
        ASSERT_TRUE(LeaveField());
        EXPECT_TRUE(SavePicture(dialog, "record-on-show.png"));
        ClickButton(dialog, IDOK);
    });
    ASSERT_EQ(document->Record(), S_OK);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Describe(0), "Q2.5 Sunrise");
    EXPECT_EQ(Level(0, 0), 200);
    EXPECT_EQ(Level(0, 1), 0);
    ORX::String undo;
    history->GetUndoName(&undo);
    EXPECT_EQ(undo.narrow(), "Record Cue");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Describe(0), "none");

    // Cancel records nothing.
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ClickButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(document->Record(), S_FALSE);
    EXPECT_EQ(Describe(0), "none");
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

TEST_F(RecordOnShowTest, ReRecordAsksToRecordOverTheLiveCueAndRecordsOnlyOnOk)
{
    Live(0, 50);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeInto(dialog, RecordDialogId::CueNumberEdit, "7.25"));
        ClickButton(dialog, IDOK);
    });
    ASSERT_EQ(document->Record(), S_OK);
    ASSERT_EQ(document->GetCueManager()->GoToCue(0, true), S_OK);
    ASSERT_EQ(document->GetCueManager()->GetLiveCueIndex(), 0);
    Live(0, 250);
    struct Case
    {
        int answer;
        HRESULT result;
        int level;
    };
    const Case cases[] = {{IDCANCEL, S_FALSE, 50}, {IDOK, S_OK, 250}};
    for (const Case &c : cases)
    {
        const std::size_t asked = script.MessageBoxes().size();
        script.AnswerMessageBox(c.answer);
        EXPECT_EQ(document->ReRecordLiveCue(), c.result) << c.answer;
        ASSERT_EQ(script.MessageBoxes().size(), asked + 1) << c.answer;
        const MessageBoxRequest &box = script.MessageBoxes().back();
        EXPECT_EQ(box.text.narrow(), "Please confirm record over Q7.25");
        EXPECT_EQ(box.caption.narrow(), "Kestrane");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(Level(0, 0), c.level) << c.answer;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// Text typed through the X server that is no cue number: an empty field and letters once made Q0, "1 2"
// made Q1 and "1.234" Q1.23. Each recording dialog refuses it with its message, and the show keeps its cues.
TEST_F(RecordOnShowTest, TextThatIsNoCueNumberIsRefusedByTheRecordingDialogsAndTheShowKeepsItsCues)
{
    Live(0, 120);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeIntoThroughServer(dialog, RecordDialogId::CueNumberEdit, "1"));
        ClickButton(dialog, IDOK);
    });
    ASSERT_EQ(document->Record(), S_OK);
    const std::vector<std::string> before{"Q1 "};
    ASSERT_EQ(Cues(), before);

    const char *const notValid =
        "The cue number entered is not valid, examples of valid cue numbers are Q1, q1, 1.2, LX3.5";
    const char *const noCue = "No cue exists with this number";
    enum Dialog
    {
        kRecord,
        kCopyFrom,
        kCopyTo
    };
    struct Case
    {
        Dialog dialog;
        std::string typed;
        const char *message;
    };
    const Case cases[] = {
        {kRecord, "xx", notValid},    {kRecord, "", notValid},      {kRecord, "1 2", notValid},
        {kRecord, "1.234", notValid}, {kRecord, "Q", notValid},     {kRecord, "2.", notValid},
        {kRecord, "-3", notValid},    {kRecord, "10000", notValid}, {kRecord, "q1.5x", notValid},
        {kCopyTo, "xx", notValid},    {kCopyTo, "", notValid},      {kCopyTo, "2 3", notValid},
        {kCopyTo, "2.345", notValid}, {kCopyFrom, "1 2", noCue},    {kCopyFrom, "1.001", noCue},
        {kCopyFrom, "Q1Q", noCue},
    };
    for (const Case &c : cases)
    {
        const std::string name =
            std::string(c.dialog == kRecord ? "Record" : "Record Copy Cue") + " \"" + c.typed + "\"";
        std::string said;
        script.WorkDialog([&](TDialog &dialog) {
            if (c.dialog == kRecord)
            {
                TypeAndRefuse(dialog, script, RecordDialogId::CueNumberEdit, c.typed, said);
                return;
            }
            ASSERT_TRUE(ShowAndActivate(dialog));
            const bool from = c.dialog == kCopyFrom;
            ASSERT_TRUE(TypeIntoThroughServer(dialog, RecordCopyCueDialogId::CopyCue, from ? c.typed : "1"));
            ASSERT_TRUE(TypeIntoThroughServer(dialog, RecordCopyCueDialogId::RecordAs, from ? "3" : c.typed));
            TypeAndRefuse(dialog, script,
                          from ? RecordCopyCueDialogId::CopyCue : RecordCopyCueDialogId::RecordAs, c.typed,
                          said);
        });
        const HRESULT result = c.dialog == kRecord ? document->Record() : document->RunRecordCopyCue();
        EXPECT_EQ(result, S_FALSE) << name;
        EXPECT_TRUE(script.Finished()) << name;
        EXPECT_EQ(said, c.message) << name;
        EXPECT_EQ(Cues(), before) << name;
    }

    // A number typed as the operator types it, blanks around it, is still taken.
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeIntoThroughServer(dialog, RecordCopyCueDialogId::CopyCue, " q1 "));
        ASSERT_TRUE(TypeIntoThroughServer(dialog, RecordCopyCueDialogId::RecordAs, "Q0.5"));
        ASSERT_TRUE(PressThroughServer("Return"));
        ASSERT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); }));
    });
    EXPECT_EQ(document->RunRecordCopyCue(), S_OK);
    EXPECT_EQ(Cues(), (std::vector<std::string>{"Q0.5 ", "Q1 "}));
    EXPECT_EQ(Level(0, 0), 120);
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

} // namespace
