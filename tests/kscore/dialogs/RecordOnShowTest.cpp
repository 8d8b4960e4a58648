// Recording on a show with the program's own dialogs, as the operator meets them: Record opens the Record
// dialog over the show, the operator types the cue's number and name and presses OK, and the show holds
// the new cue with the live look until Undo; Re-Record asks "Please confirm record over" the live cue in a
// message box titled "Kestrane" and records over it only on OK.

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

} // namespace
