// Recording on the show as the record commands and the cue window call it: the Record dialog (scripted
// here through the show's dialog openers) says what the live look becomes, and the show records it as one
// undo step; re-recording and updating existing cues from the mimic, appending and copying cues. A locked
// show refuses each with the protection message; a dialog cancelled records nothing.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/RecordSettings.h"
#include "kscore/document/ShowDialogOpeners.h"
#include "kscore/engine/CompositeLightSource.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/Profile.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "tests/kscore/document/RecordingShow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using Numbers = std::vector<LONG>;

class ShowRecordingTest : public RecordingShow
{
public:
    using RecordingShow::document;
    using RecordingShow::engine;
    using RecordingShow::show;

protected:
    void SetUp() override
    {
        // The base fixture is set up before the openers are assigned, so the scripted ones are the
        // last to be put in place.
        RecordingShow::SetUp();
        // Stands in for the Record dialog. It returns true for OK and false for Cancel, and checks
        // on every call that the show passes itself and 32 submasters.
        showClass->dialogOpeners.record = [this](HWND, IKestraneDocument *asked, LONG submasters,
                                                 RecordSettings &settings, bool cueOnly) {
            EXPECT_EQ(asked, show.get());
            EXPECT_EQ(submasters, 32);
            // The proposed number is read before the answer runs, since the answer may overwrite
            // it in the same settings.
            proposed = settings.number.value;
            askedCueOnly = cueOnly;
            ++dialogs;
            // An empty function means Cancel: the settings go back untouched and the show must
            // record nothing.
            if (!answer)
                return false;
            answer(settings);
            return true;
        };
        showClass->windowOpeners.ask = [this](HWND, const ORX::String &text, UINT flags) {
            // The flags are kept with the text so that a test also pins the kind of box: "Please
            // confirm record over Q2 [1]" is a box with MB_OKCANCEL, which is 1.
            questions.push_back(text.narrow() + " [" + std::to_string(flags) + "]");
            // OK or Cancel of a box with the two.
            return confirmAnswer ? 1 : 2;
        };
    }

public:
    // The live look: the mimic holds each attribute at its raw value.
    void Live(const std::vector<Value> &values)
    {
        // The mimic takes pairs of attribute index and normalised level, while the tests think in
        // raw values, so each value is converted first and all the pairs are then set in one call.
        std::vector<std::pair<DWORD, DWORD>> pairs;
        for (const Value &v : values)
        {
            // The index goes straight into the descriptor list, so a value must name an attribute
            // that its channel has.
            const DWORD index = engine.Channels().AttributeIndex(MakeAttributeKey(v.channel, v.type));
            // The bytes are only scratch space: the raw value is written through the attribute's
            // own descriptor and read back normalised, which leaves the scaling to the engine's
            // code instead of repeating it here.
            BYTE bytes[4] = {};
            AttributeValueRef ref(engine.Channels().GetAttributeDescriptors()[index].mImpl, bytes);
            ref.SetRaw(v.raw);
            pairs.emplace_back(index, ref.GetNormalised());
        }
        engine.Tree().GetMimic().SetLevelsFromPairs(pairs, false);
    }
    // A Record whose dialog answers with the settings changed by the function (none: Cancel).
    HRESULT RecordWith(std::function<void(RecordSettings &)> change)
    {
        // The answer stays in place after the call, so a later Record or CreateRecordedCue in the
        // same test gets it again unless it is replaced. Passing nullptr makes an empty function,
        // which is Cancel.
        answer = std::move(change);
        return show->Record();
    }
    // Gives null for a cue that has no ISceneCue, so that tests can loop over rows of mixed kinds
    // and compare the scenes without a special case.
    COMPtr<IScene> SceneOf(IUnknown *cue)
    {
        COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue);
        COMPtr<IScene> scene;
        if (sceneCue)
            sceneCue->GetScene(scene.put());
        return scene;
    }
    // An empty string means either an unnamed cue or no cue information at all, so a test that has
    // to tell the two apart must look at the cue as well.
    std::string NameOf(IUnknown *cue)
    {
        COMPtr<ICue> asCue = QueryAs<ICue>(cue);
        COMPtr<ICueInformation> information;
        if (!asCue || FAILED(asCue->GetCueInformation(information.put())))
            return "";
        ORX::String name;
        information->GetName(&name);
        return name.narrow();
    }
    // A null container counts as empty, and the count starts at 0 so that a GetCount that writes
    // nothing also reads as empty.
    DWORD Count(IContainer *container)
    {
        DWORD count = 0;
        if (container)
            container->GetCount(&count);
        return count;
    }
    // The result of GetItem is not looked at: the item stays null when nothing is put there, which
    // is how the tests see that an undone recording has left its place empty.
    COMPtr<IUnknown> Item(IContainer *container, DWORD index)
    {
        COMPtr<IUnknown> item;
        if (container)
            container->GetItem(index, item.put());
        return item;
    }
    IContainer *Effects() { return engine.Containers().Get(EngineContainers::kEffects); }
    IContainer *Pages() { return engine.Containers().Get(EngineContainers::kSubmasterPages); }

    // What the scripted Record dialog does to the settings before it answers OK; empty for Cancel.
    std::function<void(RecordSettings &)> answer;
    // The cue number the last dialog was opened with, in hundredths: 800 is Q8 and 350 is Q3.5.
    LONG proposed = 0;
    // Whether the last dialog was asked for a cue only, as CreateRecordedCue does and Record does
    // not.
    bool askedCueOnly = false;
    // Counts the dialogs opened since a test last set it to 0; tests with several cases reset it
    // themselves.
    int dialogs = 0;
    std::vector<std::string> questions;
    // The answer to the next question box, OK unless a case changes it. It keeps its value from
    // case to case, so a case that depends on it sets it first.
    bool confirmAnswer = true;
};

// The proposal is the next multiple of 100 above the last cue. Cancel gives S_FALSE, which is a
// success code, so the result is compared exactly and not with SUCCEEDED.
TEST_F(ShowRecordingTest, TheRecordDialogProposesTheNextWholeCueNumberAndCancelRecordsNothing)
{
    struct Case
    {
        Numbers cues;
        LONG proposal;
    };
    // An empty list proposes 100. After 750 (Q7.5) comes 800, and after 1250 comes 1300. A last
    // cue that is already whole moves on a full number, from 1300 to 1400, so the proposal never
    // falls on the last cue.
    const Case cases[] = {{{}, 100}, {{100, 750}, 800}, {{1250}, 1300}, {{1300}, 1400}};
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        for (LONG number : c.cues)
            AddCue(number);
        // The history is emptied once the cues are in, so that the length checked below counts
        // only what Record itself adds.
        history->Clear();
        dialogs = 0;
        EXPECT_EQ(RecordWith(nullptr), S_FALSE) << c.proposal;
        EXPECT_EQ(dialogs, 1) << c.proposal;
        EXPECT_EQ(proposed, c.proposal);
        EXPECT_FALSE(askedCueOnly);
        EXPECT_EQ(CueNumbers(), c.cues);
        EXPECT_EQ(HistoryLength(), 0);
        EXPECT_EQ(Count(show->GetCuePalette()), 0u);
    }
}

// The live look lights the dimmer at 200 and mover A at full, red 90; each kind records it where it says,
// as one step named after the kind.
TEST_F(ShowRecordingTest, EachKindRecordsTheLiveLookWhereItSays)
{
    // The cases below find this sequence and the page by index 0, so both are made before the loop
    // and outlast every case.
    engine.Containers().Append(EngineContainers::kEffects, engine.Containers().NewSequence("Wave").get());
    ASSERT_EQ(show->CreateSubmasterPage(ORX::String("Main page")), S_OK);
    // The readers are functions and not stored objects because they must look again at the time of
    // the call: the same reader is used after the recording and, for most kinds, once more after
    // the undo.
    struct Case
    {
        const char *name;
        LONG mode;
        std::function<void(RecordSettings &)> settings;
        // The recorded scene where the kind put it; null when nothing is there.
        std::function<COMPtr<IScene>(ShowRecordingTest &)> recorded;
        std::function<std::string(ShowRecordingTest &)> nameThere;
        const char *recordedName;
        const char *undoName;
    };
    const Case cases[] = {
        {"a cue", kRecordCue,
         [](RecordSettings &s) {
             // 250 falls between the cues 100 and 300 that each case starts with, so the new cue
             // is expected at row 1.
             s.number = CueNumber(250);
             s.name = "Dawn";
         },
         [](ShowRecordingTest &t) { return t.SceneOf(t.CueAt(1)); },
         [](ShowRecordingTest &t) { return t.NameOf(t.CueAt(1)); }, "Dawn", "Record Cue"},
        {"a submaster entry", kRecordSubmaster,
         [](RecordSettings &s) {
             // Both indexes count from 0: this is the fifth entry of the first page, with nothing
             // recorded in the four entries before it.
             s.pageIndex = 0;
             s.index = 4;
             s.name = "Sub";
         },
         [](ShowRecordingTest &t) {
             COMPtr<ISubMasterPage> page = QueryAs<ISubMasterPage>(t.Item(t.Pages(), 0).get());
             COMPtr<IContainer> entries;
             page->GetEntries(entries.put());
             return t.SceneOf(t.Item(entries.get(), 4).get());
         },
         [](ShowRecordingTest &t) {
             COMPtr<ISubMasterPage> page = QueryAs<ISubMasterPage>(t.Item(t.Pages(), 0).get());
             COMPtr<IContainer> entries;
             page->GetEntries(entries.put());
             return t.NameOf(t.Item(entries.get(), 4).get());
         },
         "Sub", "Record Submaster"},
        {"a cue pallete entry", kRecordPalleteEntry, [](RecordSettings &s) { s.name = "Warm"; },
         [](ShowRecordingTest &t) { return t.SceneOf(t.Item(t.show->GetCuePalette(), 0).get()); },
         [](ShowRecordingTest &t) { return t.NameOf(t.Item(t.show->GetCuePalette(), 0).get()); }, "Warm",
         "Record ScenePallete Entry"},
        {"a sub-scene", kRecordSubScene, [](RecordSettings &s) { s.name = "Glow"; },
         [](ShowRecordingTest &t) {
             // A sub-scene is appended to the effects, so it is looked for at the last row, behind
             // "Wave".
             return QueryAs<IScene>(t.Item(t.Effects(), t.Count(t.Effects()) - 1).get());
         },
         [](ShowRecordingTest &t) {
             COMPtr<IScene> scene = QueryAs<IScene>(t.Item(t.Effects(), t.Count(t.Effects()) - 1).get());
             return scene ? scene->GetName().narrow() : std::string();
         },
         "Glow", "Record SubScene"},
        {"a sequence step", kRecordSequenceStep,
         [](RecordSettings &s) {
             // For a sequence step the index picks the sequence and not the position of the step;
             // 0 is "Wave", whose first step is the one read below.
             s.index = 0;
             s.name = "Step one";
         },
         [](ShowRecordingTest &t) {
             COMPtr<ISequence> wave = QueryAs<ISequence>(t.Item(t.Effects(), 0).get());
             COMPtr<IContainer> steps;
             wave->GetSteps(steps.put());
             COMPtr<ISequenceStep> step = QueryAs<ISequenceStep>(t.Item(steps.get(), 0).get());
             // The recorded look is the light source of the step. Without a step, as after the
             // undo, the reader gives null instead of calling through an empty pointer.
             return step ? QueryAs<IScene>(step->GetLightSource()) : COMPtr<IScene>();
         },
         [](ShowRecordingTest &t) {
             COMPtr<ISequence> wave = QueryAs<ISequence>(t.Item(t.Effects(), 0).get());
             COMPtr<IContainer> steps;
             wave->GetSteps(steps.put());
             COMPtr<ISequenceStep> step = QueryAs<ISequenceStep>(t.Item(steps.get(), 0).get());
             ORX::String name;
             if (step)
                 step->GetName(&name);
             return name.narrow();
         },
         "Step one", "Record Sequence Step"},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        AddCues({100, 300});
        Live({{kDimmer, kAttributeIntensity, 200},
              {kMoverA, kAttributeIntensity, 255},
              {kMoverA, kAttributeRed, 90}});
        history->Clear();
        const DWORD effectsBefore = Count(Effects());

        ASSERT_EQ(RecordWith([&c](RecordSettings &s) {
                      // The mode is set first and the case's own settings after it, so each case
                      // states only what its kind needs.
                      s.mode = c.mode;
                      c.settings(s);
                  }),
                  S_OK)
            << c.name;
        COMPtr<IScene> scene = c.recorded(*this);
        ASSERT_TRUE(scene) << c.name;
        // The look went into the mimic as normalised levels, so getting exactly 200, 255 and 90
        // back also shows that the way from raw to normalised and back loses nothing for these
        // values.
        EXPECT_EQ(RawOf(scene.get(), kDimmer, kAttributeIntensity), 200u) << c.name;
        EXPECT_EQ(RawOf(scene.get(), kMoverA, kAttributeIntensity), 255u) << c.name;
        EXPECT_EQ(RawOf(scene.get(), kMoverA, kAttributeRed), 90u) << c.name;
        // Mover B has no value in the live look and must read 0 in the recorded scene.
        EXPECT_EQ(RawOf(scene.get(), kMoverB, kAttributeIntensity), 0u) << c.name;
        EXPECT_EQ(c.nameThere(*this), c.recordedName) << c.name;
        // The lists stand in parentheses because the preprocessor does not treat braces as
        // grouping: without them the commas inside would split the macro's arguments.
        EXPECT_EQ(CueNumbers(), c.mode == kRecordCue ? (Numbers{100, 250, 300}) : (Numbers{100, 300}))
            << c.name;
        // Only the sub-scene adds a row to the effects. A recorded step goes inside "Wave" and
        // leaves the count alone.
        EXPECT_EQ(Count(Effects()), effectsBefore + (c.mode == kRecordSubScene ? 1 : 0)) << c.name;
        ASSERT_EQ(HistoryLength(), 1) << c.name;
        EXPECT_EQ(UndoName(), c.undoName) << c.name;

        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(CueNumbers(), (Numbers{100, 300})) << c.name << ", undone";
        EXPECT_EQ(Count(show->GetCuePalette()), 0u) << c.name << ", undone";
        EXPECT_EQ(Count(Effects()), effectsBefore) << c.name << ", undone";
        // The readers of these two kinds go by position and would find something else after the
        // undo: row 1 is then cue 300, and the last effect is "Wave". For them the cue numbers and
        // the count of effects above show that the recording is gone.
        if (c.mode != kRecordSubScene && c.mode != kRecordCue)
        {
            EXPECT_FALSE(c.recorded(*this)) << c.name << ", undone";
        }
        // Drops the step that could still be redone, so the next case starts from an empty
        // history.
        history->Clear();
    }
}

// The step reports the times its sequence has when asked, and not a copy taken at the recording.
TEST_F(ShowRecordingTest, ARecordedSequenceStepFollowsTheTimesOfItsSequence)
{
    COMPtr<ISequence> wave = engine.Containers().NewSequence("Wave");
    engine.Containers().Append(EngineContainers::kEffects, wave.get());
    ASSERT_EQ(wave->SetTiming(1000, 2000, 3000), S_OK);
    ASSERT_EQ(RecordWith([](RecordSettings &s) {
                  s.mode = kRecordSequenceStep;
                  s.index = 0;
                  s.name = "Step";
              }),
              S_OK);
    COMPtr<IContainer> steps;
    wave->GetSteps(steps.put());
    COMPtr<ISequenceStep> step = QueryAs<ISequenceStep>(Item(steps.get(), 0).get());
    ASSERT_TRUE(step);
    struct Case
    {
        DWORD first;
        DWORD up;
        DWORD down;
    };
    // The first case repeats the times set before the recording, which a copy would also pass; the
    // next two change the sequence afterwards, which a copy would not. The zeros show that a time
    // of 0 is handed on like any other.
    const Case cases[] = {{1000, 2000, 3000}, {500, 700, 900}, {0, 0, 0}};
    for (const Case &c : cases)
    {
        wave->SetTiming(c.first, c.up, c.down);
        DWORD first = 0, up = 0, down = 0;
        ASSERT_EQ(step->GetTiming(&first, &up, &down), S_OK);
        EXPECT_EQ(first, c.first) << c.up;
        EXPECT_EQ(up, c.up) << c.up;
        EXPECT_EQ(down, c.down) << c.up;
    }
}

TEST_F(ShowRecordingTest, RecordingACueOverAnExistingNumberReplacesItAndUndoRestoresIt)
{
    AddCues({100, 200, 300});
    // Kept only to compare addresses: recording over Q2 must put another cue object in the row,
    // and the undo must bring back this very one, with its level of 40, not a rebuilt cue with the
    // same content.
    ICue *old = CueAt(1);
    SetRaw(1, {{kDimmer, kAttributeIntensity, 40}});
    Live({{kDimmer, kAttributeIntensity, 180}});
    history->Clear();

    ASSERT_EQ(RecordWith([](RecordSettings &s) { s.number = CueNumber(200); }), S_OK);
    EXPECT_EQ(CueNumbers(), (Numbers{100, 200, 300}));
    EXPECT_NE(CueAt(1), old);
    EXPECT_EQ(Raw(1, kDimmer, kAttributeIntensity), 180u);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(CueAt(1), old);
    EXPECT_EQ(Raw(1, kDimmer, kAttributeIntensity), 40u);
    EXPECT_EQ(CueNumbers(), (Numbers{100, 200, 300}));
    ASSERT_EQ(history->Redo(), S_OK);
    // The redo must bring back the recorded level of 180 even though the live look could be
    // different by then.
    EXPECT_EQ(Raw(1, kDimmer, kAttributeIntensity), 180u);
}

// New submaster pages and sequences named in the dialog are made by the recording, in the same step.
TEST_F(ShowRecordingTest, NewPagesAndSequencesAreOneUndoStepWithTheRecording)
{
    struct Case
    {
        const char *name;
        LONG mode;
        LONG index;
        LONG pageIndex;
    };
    // The show has no other sequence here, so index 0 means the new "Chase". The last case asks
    // for entry 2 of the page one after the first new one, which is "Act two".
    const Case cases[] = {
        {"a cue", kRecordCue, 0, 0},
        {"a step of the new sequence", kRecordSequenceStep, 0, 0},
        {"an entry of the second new page", kRecordSubmaster, 2, 1},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        Live({{kDimmer, kAttributeIntensity, 99}});
        history->Clear();
        // The counts are taken for each case, and the checks are relative to them, so the test
        // does not depend on how many pages the show starts with.
        const DWORD pagesBefore = Count(Pages());
        const DWORD effectsBefore = Count(Effects());

        // The pages listed are the show's, then the new ones.
        ASSERT_EQ(RecordWith([&c, pagesBefore](RecordSettings &s) {
                      // New pages are addressed behind the existing ones. If the show had two
                      // pages, rows 0 and 1, then "Act one" would be 2 and a pageIndex of 1 would
                      // give 2 + 1 = 3, "Act two".
                      s.mode = c.mode;
                      s.index = c.index;
                      s.pageIndex = static_cast<LONG>(pagesBefore) + c.pageIndex;
                      s.newPages = {ORX::String("Act one"), ORX::String("Act two")};
                      s.newSequences = {ORX::String("Chase")};
                      s.name = "Look";
                  }),
                  S_OK)
            << c.name;
        // Both pages and the sequence are made in every case, also when a plain cue is recorded
        // and nothing is put in them.
        ASSERT_EQ(Count(Pages()), pagesBefore + 2) << c.name;
        ASSERT_EQ(Count(Effects()), effectsBefore + 1) << c.name;
        ORX::String pageName;
        QueryAs<ISubMasterPage>(Item(Pages(), pagesBefore + 1).get())->GetName(&pageName);
        EXPECT_EQ(pageName.narrow(), "Act two") << c.name;
        COMPtr<ISequence> chase = QueryAs<ISequence>(Item(Effects(), effectsBefore).get());
        ASSERT_TRUE(chase) << c.name;
        COMPtr<IContainer> steps;
        chase->GetSteps(steps.put());
        EXPECT_EQ(Count(steps.get()), c.mode == kRecordSequenceStep ? 1u : 0u) << c.name;
        COMPtr<IContainer> entries;
        QueryAs<ISubMasterPage>(Item(Pages(), pagesBefore + 1).get())->GetEntries(entries.put());
        // The entry has a scene only when the look was recorded as a submaster; for the other
        // kinds the new page must stay empty at that place.
        EXPECT_EQ(static_cast<bool>(SceneOf(Item(entries.get(), 2).get())), c.mode == kRecordSubmaster)
            << c.name;
        EXPECT_EQ(CueNumbers(), c.mode == kRecordCue ? Numbers{100} : Numbers{}) << c.name;
        ASSERT_EQ(HistoryLength(), 1) << c.name;

        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        // A single undo must take away the recording and the containers made for it. If they were
        // separate steps, the pages or the sequence would still be here.
        EXPECT_EQ(Count(Pages()), pagesBefore) << c.name << ", undone";
        EXPECT_EQ(Count(Effects()), effectsBefore) << c.name << ", undone";
        EXPECT_EQ(CueNumbers(), Numbers{}) << c.name << ", undone";
        history->Clear();
    }
}

// Switching a channel off for recording darkens only its intensity: mover A is live at 255 and
// recorded at 0, while its red of 90 is kept.
TEST_F(ShowRecordingTest, AChannelNotEnabledForRecordingIsRecordedDarkAndTheMimicsProfilesGoWithTheCue)
{
    engine.Face().SetRecordEnabled(kMoverA, 0);
    COMPtr<IProfile> half(new Profile(50));
    // The key holds the channel's id in the upper 16 bits and the attribute type in the lower 16.
    // The shift binds tighter than the or, so an id of 3 gives 0x30000 with the type added below
    // it.
    const DWORD key = engine.Channels().GetChannel(kDimmer)->GetId() << 16 | kAttributeIntensity;
    engine.Tree().GetMimic().SetProfiles({{key, half}});
    Live({{kDimmer, kAttributeIntensity, 200},
          {kMoverA, kAttributeIntensity, 255},
          {kMoverA, kAttributeRed, 90}});

    // The dialog answers OK without changing anything, so the defaults are in force: a cue with
    // the proposed number, which lands at row 0 of the empty list.
    ASSERT_EQ(RecordWith([](RecordSettings &) {}), S_OK);
    EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 200u);
    EXPECT_EQ(Raw(0, kMoverA, kAttributeIntensity), 0u);
    EXPECT_EQ(Raw(0, kMoverA, kAttributeRed), 90u);
    COMPtr<IProfile> profile;
    ASSERT_EQ(QueryAs<ISceneCue>(CueAt(0))->GetFadeProfile(key, profile.put()), S_OK);
    // The cue must refer to the same profile object that the mimic holds, so the pointers are
    // compared and not the profiles' contents.
    EXPECT_EQ(profile.get(), half.get());
    engine.Tree().GetMimic().SetProfiles({});
    engine.Face().SetRecordEnabled(kMoverA, 1);
}

// Each way of recording is run at protection level 1, the rig lock, and at level 2, the locked
// show. Level 2 must stop it before any dialog or question and leave cues and history alone; level
// 1 must let it through as one undo step.
TEST_F(ShowRecordingTest, ALockedShowRefusesEveryRecordingWithTheMessageAndARigLockRefusesNone)
{
    const std::string kMessage =
        "This action can not be carried out because it is disabled by document protection";
    struct Case
    {
        const char *name;
        std::function<HRESULT(ShowRecordingTest &)> record;
    };
    const Case cases[] = {
        {"Record", [](ShowRecordingTest &t) { return t.RecordWith([](RecordSettings &) {}); }},
        {"AppendCue", [](ShowRecordingTest &t) { return t.show->AppendCue(t.MakeCue(900).get()); }},
        {"ReRecordCueByNumber", [](ShowRecordingTest &t) { return t.show->ReRecordCueByNumber(200); }},
        {"ReRecordCues",
         [](ShowRecordingTest &t) {
             return t.show->ReRecordCues({0, 1});
         }},
        {"ReRecordLiveCue",
         [](ShowRecordingTest &t) {
             // The cue at row 1 is made live first, because without a live cue ReRecordLiveCue
             // gives S_FALSE whatever the protection level.
             t.document->GetCueManager()->GoToCue(1, true);
             return t.document->ReRecordLiveCue();
         }},
        {"UpdateCueAttributes",
         [](ShowRecordingTest &t) {
             // An update writes only the selected attributes, so all are selected to give it
             // something to write at level 1.
             t.engine.Tree().GetMimic().SelectAll();
             return t.show->UpdateCueAttributes({0, 1});
         }},
        {"InsertCueCopy", [](ShowRecordingTest &t) { return t.show->InsertCueCopy(1, 100); }},
        {"RecordCopyCue", [](ShowRecordingTest &t) { return t.document->RecordCopyCue(100, 150); }},
    };
    for (DWORD level : {1u, 2u})
        for (const Case &c : cases)
        {
            const std::string label = std::string(c.name) + " at level " + std::to_string(level);
            COMPtr<IContainer> cues;
            document->GetCueManager()->GetCues(cues.put());
            cues->Clear();
            AddCues({100, 200});
            Live({{kDimmer, kAttributeIntensity, 123}});
            history->Clear();
            notices.clear();
            questions.clear();
            dialogs = 0;
            // The level is raised only after the cues and the live look are ready, and set back to
            // 0 right after the call, so neither the preparation nor the next case runs under
            // protection.
            document->SetProtectionLevel(level);

            const HRESULT result = c.record(*this);
            document->SetProtectionLevel(0);
            if (level == 2)
            {
                // 1 is S_FALSE, so a refusal looks like a Cancel to the caller; the notice is what
                // tells the two apart.
                EXPECT_EQ(result, 1) << label;
                EXPECT_EQ(notices, std::vector<std::string>{kMessage}) << label;
                EXPECT_EQ(dialogs, 0) << label;
                EXPECT_TRUE(questions.empty()) << label;
                EXPECT_EQ(CueNumbers(), (Numbers{100, 200})) << label;
                // The cues were made with the dimmer at 0 and the live look has 123, so a 0 here
                // shows that nothing of the look got into them.
                EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 0u) << label;
                EXPECT_EQ(Raw(1, kDimmer, kAttributeIntensity), 0u) << label;
                EXPECT_EQ(HistoryLength(), 0) << label;
            }
            else
            {
                EXPECT_EQ(result, S_OK) << label;
                EXPECT_TRUE(notices.empty()) << label;
                EXPECT_EQ(HistoryLength(), 1) << label;
            }
            // Lets go of the mimic so that this case's look and selection are not carried into the
            // next one.
            engine.Tree().GetMimic().ReleaseAll();
        }
}

TEST_F(ShowRecordingTest, AppendCueNumbersTheCueAfterTheLastWholeNumber)
{
    struct Case
    {
        Numbers before;
        LONG given;
        Numbers after;
    };
    // The number the cue comes with is ignored. 700 becomes 100 in an empty list, 100 becomes 800
    // after 750 although a cue 100 exists, and 0 becomes 1300 after 1250.
    const Case cases[] = {{{}, 700, {100}}, {{100, 750}, 100, {100, 750, 800}}, {{1250}, 0, {1250, 1300}}};
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        for (LONG number : c.before)
            AddCue(number);
        history->Clear();
        COMPtr<SceneCue> cue = MakeCue(c.given);
        ASSERT_EQ(show->AppendCue(cue.get()), S_OK);
        EXPECT_EQ(CueNumbers(), c.after);
        // The list takes the caller's own cue and not a copy. The cast gives the ICue pointer of
        // the object, so that both sides compare the same interface.
        EXPECT_EQ(CueAt(static_cast<LONG>(c.after.size()) - 1), static_cast<ICue *>(cue.get()));
        ASSERT_EQ(HistoryLength(), 1);
        ASSERT_EQ(history->Undo(), S_OK);
        EXPECT_EQ(CueNumbers(), c.before);
    }
    // A null cue is turned away with S_FALSE instead of failing.
    EXPECT_EQ(show->AppendCue(nullptr), S_FALSE);
}

// Cue 1 and 2 hold the dimmer at 10 and 20; the live look holds it at 150.
TEST_F(ShowRecordingTest, ReRecordingGivesEachCueItsOwnCopyOfOneNewLook)
{
    // Each case states its result, the dimmer in all four rows and the questions asked, so a wrong
    // row being changed shows up as well as the right one being missed.
    struct Case
    {
        const char *name;
        std::function<HRESULT(ShowRecordingTest &)> reRecord;
        HRESULT result;
        // The dimmer of the four positions after (the third is a cue of another kind: 0).
        std::vector<DWORD> after;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"no live cue: no question",
         [](ShowRecordingTest &t) { return t.document->ReRecordLiveCue(); },
         S_FALSE,
         {10, 20, 0, 30},
         {}},
        {"the cues at the rows, the cue of another kind and the row past the end skipped",
         [](ShowRecordingTest &t) {
             // Rows may come in any order, and those that cannot be re-recorded are passed over:
             // row 2 is the cue of another kind and row 7 does not exist. Rows 3 and 0 get the
             // look, and the result is still S_OK.
             return t.show->ReRecordCues({3, 2, 0, 7});
         },
         S_OK,
         {150, 20, 0, 150},
         {}},
        {"a cue by its number, with no question",
         [](ShowRecordingTest &t) { return t.show->ReRecordCueByNumber(200); },
         S_OK,
         {10, 150, 0, 30},
         {}},
        {"a number no cue has",
         [](ShowRecordingTest &t) { return t.show->ReRecordCueByNumber(250); },
         S_FALSE,
         {10, 20, 0, 30},
         {}},
        {"only a cue of another kind",
         [](ShowRecordingTest &t) { return t.show->ReRecordCues({2}); },
         S_FALSE,
         {10, 20, 0, 30},
         {}},
        {"the live cue after OK",
         [](ShowRecordingTest &t) {
             // GoToCue takes a row and not a cue number: row 1 is cue 200, which the question
             // names as Q2.
             t.document->GetCueManager()->GoToCue(1, true);
             t.confirmAnswer = true;
             return t.document->ReRecordLiveCue();
         },
         S_OK,
         {10, 150, 0, 30},
         {"Please confirm record over Q2 [1]"}},
        {"the live cue, Cancel",
         [](ShowRecordingTest &t) {
             // Row 3 is cue 450, shown as Q4.5. Cancel must leave it at 30.
             t.document->GetCueManager()->GoToCue(3, true);
             t.confirmAnswer = false;
             return t.document->ReRecordLiveCue();
         },
         S_FALSE,
         {10, 20, 0, 30},
         {"Please confirm record over Q4.5 [1]"}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        AddCues({100, 200});
        // The cue of another kind takes row 2. The local pointer is gone after this statement, so
        // from here on the list's reference keeps the cue alive.
        cues->Append(static_cast<ICue *>(COMPtr<OtherCue>(new OtherCue(300)).get()));
        AddCue(450);
        SetRaw(0, {{kDimmer, kAttributeIntensity, 10}});
        SetRaw(1, {{kDimmer, kAttributeIntensity, 20}});
        SetRaw(3, {{kDimmer, kAttributeIntensity, 30}});
        // Holding the old scenes keeps their addresses from being used again, so a different
        // pointer below really means a different scene.
        std::vector<COMPtr<IScene>> before;
        for (LONG k = 0; k < 4; ++k)
            before.push_back(SceneOf(CueAt(k)));
        Live({{kDimmer, kAttributeIntensity, 150}});
        history->Clear();
        questions.clear();

        EXPECT_EQ(c.reRecord(*this), c.result) << c.name;
        EXPECT_EQ(questions, c.questions) << c.name;
        for (LONG k = 0; k < 4; ++k)
            EXPECT_EQ(Raw(k, kDimmer, kAttributeIntensity), c.after[static_cast<std::size_t>(k)])
                << c.name << ", row " << k;
        // The look is released and no row is left live, so a case that needs a live cue must
        // choose it itself and the "no live cue" state is the same for all.
        engine.Tree().GetMimic().ReleaseAll();
        document->GetCueManager()->GoToCue(-1, true);
        if (c.result != S_OK)
        {
            EXPECT_EQ(HistoryLength(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(HistoryLength(), 1) << c.name;
        EXPECT_EQ(UndoName(), "Re-record") << c.name;
        // Each cue has a look of its own: a change of one leaves the others.
        std::vector<COMPtr<IScene>> changed;
        // Re-recording swaps in a new scene and does not write into the old one, so the rows that
        // changed are found by their scene pointer. Row 2 has no scene before or after and is not
        // counted.
        for (LONG k = 0; k < 4; ++k)
            if (SceneOf(CueAt(k)).get() != before[static_cast<std::size_t>(k)].get())
                changed.push_back(SceneOf(CueAt(k)));
        ASSERT_FALSE(changed.empty()) << c.name;
        // With rows 0 and 3 re-recorded, row 0's scene is set to 1 and row 3's must still read
        // 150; a shared scene would read 1 in both. With a single changed cue there is nothing to
        // compare and the loop does not run.
        SetRawOf(changed.front().get(), {{kDimmer, kAttributeIntensity, 1}});
        for (std::size_t k = 1; k < changed.size(); ++k)
            EXPECT_EQ(RawOf(changed[k].get(), kDimmer, kAttributeIntensity), 150u) << c.name;

        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        // The undo must put back the same scene objects, so the edit made to the new scene above
        // cannot show in them.
        for (LONG k = 0; k < 4; ++k)
            EXPECT_EQ(SceneOf(CueAt(k)).get(), before[static_cast<std::size_t>(k)].get())
                << c.name << ", undone " << k;
        EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 10u) << c.name << ", undone";
    }
}

// Cue 1 runs a sequence attached to it (its Effects page, "Show" ticked) and holds the dimmer at 10; the live
// look holds the dimmer at 150. Every way of re-recording the cue gives it the new look and keeps the
// sequence attached, through undo and redo (the show file keeps it too: ShowFileTest).
TEST_F(ShowRecordingTest, ReRecordingACueKeepsTheEffectsAttachedToIt)
{
    struct Case
    {
        const char *name;
        std::function<HRESULT(ShowRecordingTest &)> reRecord;
    };
    const Case cases[] = {
        {"the cue list's Record on the cue's row",
         [](ShowRecordingTest &t) { return t.show->ReRecordCues({0}); }},
        {"the cue by its number", [](ShowRecordingTest &t) { return t.show->ReRecordCueByNumber(100); }},
        {"Re-Record of the live cue",
         [](ShowRecordingTest &t) {
             t.document->GetCueManager()->GoToCue(0, true);
             return t.document->ReRecordLiveCue();
         }},
    };
    COMPtr<ISequence> chase = engine.Containers().NewSequence("Chase");
    ASSERT_TRUE(chase);
    engine.Containers().Append(EngineContainers::kEffects, chase.get());
    // The children of a scene are compared as ILightSource pointers, so the sequence is asked for
    // that interface once and the result is used throughout.
    const COMPtr<ILightSource> attached = QueryAs<ILightSource>(chase.get());
    // Requires exactly one child and the very same sequence: losing it, attaching it twice or
    // replacing it with a copy all fail.
    const auto attachedTo = [&](IScene *scene) {
        const std::vector<COMPtr<ILightSource>> children = ChildrenOf(scene);
        return children.size() == 1 && children.front().get() == attached.get();
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        AddCues({100});
        SetRaw(0, {{kDimmer, kAttributeIntensity, 10}});
        // The sequence is attached to the scene of the cue, which a re-recording replaces. It
        // survives only if the recording carries it over to the new scene.
        ASSERT_EQ(QueryAs<ICompositeLightSource>(SceneOf(CueAt(0)).get())->AddChild(attached.get(), 255),
                  S_OK);
        Live({{kDimmer, kAttributeIntensity, 150}});
        history->Clear();

        ASSERT_EQ(c.reRecord(*this), S_OK) << c.name;
        engine.Tree().GetMimic().ReleaseAll();
        document->GetCueManager()->GoToCue(-1, true);
        EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 150u) << c.name;
        EXPECT_TRUE(attachedTo(SceneOf(CueAt(0)).get())) << c.name;
        // The warnings are bit flags, so only the one for effects is tested and others may be set
        // beside it.
        EXPECT_TRUE(CueAt(0)->GetWarnings() & ICue::kWarnEffects) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 10u) << c.name << ", undone";
        EXPECT_TRUE(attachedTo(SceneOf(CueAt(0)).get())) << c.name << ", undone";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 150u) << c.name << ", redone";
        EXPECT_TRUE(attachedTo(SceneOf(CueAt(0)).get())) << c.name << ", redone";
    }
}

// The mimic holds the dimmer at 60 and mover A's red at 70 and has only the dimmer selected.
TEST_F(ShowRecordingTest, UpdateWritesTheMimicsSelectedAttributesIntoTheSceneCues)
{
    AddCues({100, 200});
    COMPtr<IContainer> cues;
    document->GetCueManager()->GetCues(cues.put());
    // Row 2 is a cue without a scene to write to; the update below must pass it over without
    // giving up on rows 1 and 0.
    cues->Append(static_cast<ICue *>(COMPtr<OtherCue>(new OtherCue(300)).get()));
    SetRaw(0, {{kDimmer, kAttributeIntensity, 10}, {kMoverA, kAttributeRed, 11}});
    SetRaw(1, {{kDimmer, kAttributeIntensity, 20}, {kMoverA, kAttributeRed, 21}});
    Live({{kMoverA, kAttributeRed, 70}, {kDimmer, kAttributeIntensity, 60}});
    // The selection and not the presence of a value decides what is written: red is live at 70 but
    // unselected, so the cues must keep their 11 and 21.
    engine.Tree().GetMimic().SelectChannel(kDimmer);
    history->Clear();

    ASSERT_EQ(show->UpdateCueAttributes({1, 2, 0}), S_OK);
    EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 60u);
    EXPECT_EQ(Raw(1, kDimmer, kAttributeIntensity), 60u);
    EXPECT_EQ(Raw(0, kMoverA, kAttributeRed), 11u);
    EXPECT_EQ(Raw(1, kMoverA, kAttributeRed), 21u);
    ASSERT_EQ(HistoryLength(), 1);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Raw(0, kDimmer, kAttributeIntensity), 10u);
    EXPECT_EQ(Raw(1, kDimmer, kAttributeIntensity), 20u);
    history->Clear();
    // Row 2 is the other kind and row 5 is past the end, so no cue is left to update. That gives
    // S_FALSE and no empty undo step.
    EXPECT_EQ(show->UpdateCueAttributes({2, 5}), S_FALSE);
    EXPECT_EQ(HistoryLength(), 0);
}

TEST_F(ShowRecordingTest, CopiesOfACueByNumberKeepTheOriginalAndTakeTheirPlace)
{
    // A copyAt of -1 stands for a case that copies nothing; the loop then checks that the history
    // stayed empty and goes on.
    struct Case
    {
        const char *name;
        std::function<HRESULT(ShowRecordingTest &)> copy;
        HRESULT result;
        Numbers after;
        // The row of the copy.
        LONG copyAt;
    };
    // A copy goes where its number belongs: 350 lands at row 2, between 300 and 400. Copying onto
    // 100 replaces that cue, so the list keeps three cues and the copy is at row 0. A copy
    // inserted at row 0 gets 50, a number below the 100 it is placed before.
    const Case cases[] = {
        {"Record Copy Cue from Q3 to Q3.5",
         [](ShowRecordingTest &t) { return t.document->RecordCopyCue(300, 350); },
         S_OK,
         {100, 300, 350, 400},
         2},
        {"Record Copy Cue over an existing cue",
         [](ShowRecordingTest &t) { return t.document->RecordCopyCue(300, 100); },
         S_OK,
         {100, 300, 400},
         0},
        {"Record Copy Cue from a number no cue has",
         [](ShowRecordingTest &t) { return t.document->RecordCopyCue(200, 350); },
         S_FALSE,
         {100, 300, 400},
         -1},
        {"Insert Copy of Q3 at the first row",
         [](ShowRecordingTest &t) { return t.show->InsertCueCopy(0, 300); },
         S_OK,
         {50, 100, 300, 400},
         0},
        {"Insert Copy of a number no cue has",
         [](ShowRecordingTest &t) { return t.show->InsertCueCopy(0, 200); },
         S_FALSE,
         {100, 300, 400},
         -1},
        {"the Record Copy Cue dialog's numbers",
         [](ShowRecordingTest &t) {
             // The dialog opens with no cue chosen to copy and proposes 500, the next whole number
             // after 400. The script fills in only the source, so the copy is recorded under the
             // proposal and ends up at row 3.
             t.showClass->dialogOpeners.recordCopyCue = [](HWND, IKestraneDocument *, CueNumber &copy,
                                                           CueNumber &recordAs) {
                 EXPECT_FALSE(copy.IsValid());
                 EXPECT_EQ(recordAs.value, 500);
                 copy = CueNumber(300);
                 return true;
             };
             return t.document->RunRecordCopyCue();
         },
         S_OK,
         {100, 300, 400, 500},
         3},
        {"the Record Copy Cue dialog cancelled",
         [](ShowRecordingTest &t) {
             t.showClass->dialogOpeners.recordCopyCue = [](HWND, IKestraneDocument *, CueNumber &,
                                                           CueNumber &) { return false; };
             return t.document->RunRecordCopyCue();
         },
         S_FALSE,
         {100, 300, 400},
         -1},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        cues->Clear();
        AddCues({100, 300, 400});
        // The level of 33 and the name "Storm" mark Q3, so that a copy can be recognised by both
        // wherever it lands.
        SetRaw(1, {{kDimmer, kAttributeIntensity, 33}});
        COMPtr<ICueInformation> information;
        CueAt(1)->GetCueInformation(information.put());
        information->SetName(ORX::String("Storm"));
        // Taken before the copying, because an insertion at row 0 moves the original to another
        // row.
        ICue *original = CueAt(1);
        history->Clear();

        EXPECT_EQ(c.copy(*this), c.result) << c.name;
        EXPECT_EQ(CueNumbers(), c.after) << c.name;
        if (c.copyAt < 0)
        {
            EXPECT_EQ(HistoryLength(), 0) << c.name;
            continue;
        }
        ICue *copy = CueAt(c.copyAt);
        EXPECT_NE(copy, original) << c.name;
        EXPECT_EQ(NameOf(copy), "Storm") << c.name;
        EXPECT_EQ(Raw(c.copyAt, kDimmer, kAttributeIntensity), 33u) << c.name;
        // With a shared scene, a later change to the copy would change the original too.
        EXPECT_NE(SceneOf(copy).get(), SceneOf(original).get())
            << c.name << ": the copy has a scene of its own";
        ASSERT_EQ(HistoryLength(), 1) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(CueNumbers(), (Numbers{100, 300, 400})) << c.name << ", undone";
    }
}

TEST_F(ShowRecordingTest, ARecordedCueForTheCallerIsMadeThroughTheCueOnlyDialogAndLeavesTheShowAlone)
{
    AddCues({100});
    Live({{kDimmer, kAttributeIntensity, 77}});
    history->Clear();
    COMPtr<ICue> cue;
    answer = nullptr;
    // After Cancel the caller's pointer stays null, so the result alone need not be relied on.
    EXPECT_EQ(show->CreateRecordedCue(cue.put()), S_FALSE);
    EXPECT_FALSE(cue);
    EXPECT_TRUE(askedCueOnly);

    answer = [](RecordSettings &s) {
        s.number = CueNumber(1500);
        s.name = "Encore";
    };
    ASSERT_EQ(show->CreateRecordedCue(cue.put()), S_OK);
    ASSERT_TRUE(cue);
    EXPECT_EQ(NameOf(cue.get()), "Encore");
    EXPECT_EQ(RawOf(SceneOf(cue.get()).get(), kDimmer, kAttributeIntensity), 77u);
    // The number 1500 belongs to the returned cue only. The cue is handed to the caller and
    // neither enters the list nor leaves an undo step.
    EXPECT_EQ(CueNumbers(), Numbers{100});
    EXPECT_EQ(HistoryLength(), 0);
}

TEST_F(ShowRecordingTest, WithoutTheWindowLayerRecordOpensNothingAndSaysSo)
{
    // Clears all the dialog openers at once, the one for copying as well as the one for recording.
    // The calls then give E_NOTIMPL, a failure code, which a caller can tell from the S_FALSE of a
    // cancelled dialog.
    showClass->dialogOpeners = {};
    COMPtr<ICue> cue;
    EXPECT_EQ(show->Record(), E_NOTIMPL);
    EXPECT_EQ(show->CreateRecordedCue(cue.put()), E_NOTIMPL);
    EXPECT_EQ(document->RunRecordCopyCue(), E_NOTIMPL);
    EXPECT_EQ(HistoryLength(), 0);
}

} // namespace
