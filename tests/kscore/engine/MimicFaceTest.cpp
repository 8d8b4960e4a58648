// The engine's mimic face (IChannelMimic): the operations that make an action run it through the
// executor and the history undoes them, an operation with nothing to act on leaves the history alone, the
// queries, saved states and presets act at once, and a plot group is recalled by name.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelExpression.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <functional>
#include <map>

namespace {

// These tests drive the mimic through its interface and check three things together: the
// selection, the output levels and the undo history. Setup goes straight to the Mimic object,
// which leaves the history empty, so an undo entry found later must come from the interface call
// under test. Table cases start from Clean(), run one operation, let passes render it, then undo
// it and, in the first test, redo it. The other tests cover an engine without channels, the calls
// that act at once, and plot groups found by name in the engine's container.
class MimicFaceTest : public CommandShowTest
{
};

TEST_F(MimicFaceTest, TheMimicFacesActionsRunThroughTheExecutorAndTheHistoryUndoesThem)
{
    Mimic &mimic = engine.Tree().GetMimic();
    // Replaces the selection with the intensities of the given channels. A key holds the channel
    // in its high word and the attribute in its low word, so channel 4 becomes (4 << 16) |
    // kAttributeIntensity.
    const auto select = [&](std::set<DWORD> channels) {
        AttributeSelection selection(&engine.Channels());
        for (DWORD c : channels)
            SelectKey(&selection, (c << 16) | kAttributeIntensity);
        mimic.SetSelection(selection);
    };
    // Channels 0 and 1 held at full, channel 1 and 4 selected.
    const auto heldAndSelected = [&] {
        // The order matters: SetToValue acts on the current selection, so 0 and 1 must be selected
        // first. Afterwards 0 is held but unselected, 1 is both, and 4 is selected at zero, which
        // lets one setup tell selected from held channels.
        select({0, 1});
        mimic.SetToValue(100, false);
        select({1, 4});
    };
    // Levels of the map for SetLevels.
    const auto view = [&](std::map<DWORD, BYTE> levels) {
        // Channels missing from the map are not written here. Each level goes to the offset the
        // channel map gives for that channel's intensity, not to the channel number itself.
        SceneDataPtr data(SceneData::Create(&engine.Channels()));
        for (const auto &[channel, level] : levels)
            data->Values()[engine.Channels().GetChannelEntries()[channel].intensityOffset] = level;
        return data;
    };
    // Expected levels for every channel: zero unless named, so a case also fails when an operation
    // touches a channel it should have left alone.
    const auto with = [](std::map<DWORD, BYTE> levels) {
        std::vector<BYTE> all(kChannels, 0);
        for (const auto &[channel, level] : levels)
            all[channel] = level;
        return all;
    };
    // An effect lighting channel 9.
    COMPtr<Scene> effect(CreateScene(&engine.Channels()));
    // The effect's COMPtr stays in scope for the whole test, because the cases below capture just
    // the raw effectSource pointer and run later, in the loop.
    effect->SetLevelByIndex(9, 60);
    ILightSource *effectSource = static_cast<ILightSource *>(effect.get());
    struct Case
    {
        const char *name;
        // Runs before the history is checked to be empty, so it must change the mimic directly and
        // not through MimicFace().
        std::function<void()> before;
        std::function<HRESULT()> operation;
        const char *undoName;
        std::set<DWORD> selectedAfter;
        std::vector<BYTE> levelsAfter;
    };
    // The range end is exclusive: 5 to 8 adds 5, 6 and 7 to the selected 3. AdjustFixed(-50) takes
    // channel 1 from 255 to 128, half of full rounded up, while channel 4 stays at 0 instead of
    // going below it. AdjustRelative(50) scales to the same figures: half of 255 is 128, half of 0
    // is 0. AdjustGroup(-10, true) counts in raw steps, 255 to 245. Channel 0 is not selected, so
    // these adjustments leave it at 255.
    const Case cases[] = {
        {"SelectRange",
         [&] { select({3}); },
         [&] { return MimicFace().SelectRange(5, 8, kAttributeIntensity, kAttributeIntensity + 1, true); },
         "Change Mimic Selection",
         {3, 5, 6, 7},
         LevelsOf({}, 0)},
        {"SelectAttribute",
         [&] { select({3}); },
         [&] { return MimicFace().SelectAttribute(6 << 16 | kAttributeIntensity, true, false); },
         "Change Mimic Selection",
         {6},
         LevelsOf({}, 0)},
        {"SelectNonZero",
         heldAndSelected,
         [&] { return MimicFace().SelectNonZero(); },
         "Change Mimic Selection",
         {0, 1},
         LevelsOf({0, 1}, 255)},
        {"UnselectAll",
         heldAndSelected,
         [&] { return MimicFace().UnselectAll(); },
         "Change Mimic Selection",
         {},
         LevelsOf({0, 1}, 255)},
        {"AdjustFixed",
         heldAndSelected,
         [&] { return MimicFace().AdjustFixed(-50, false); },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 128}})},
        {"AdjustRelative",
         heldAndSelected,
         [&] { return MimicFace().AdjustRelative(50); },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 128}})},
        {"SetLevels",
         heldAndSelected,
         [&] {
             // The view also names channel 5, which is not selected, so its 99 must not appear.
             // The temporary look lives until the end of this statement, long enough for the call.
             return MimicFace().SetLevels(*view({{1, 77}, {4, 33}, {5, 99}}));
         },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 77}, {4, 33}})},
        {"AdjustGroup",
         heldAndSelected,
         [&] { return MimicFace().AdjustGroup(-10, true); },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 245}})},
        {"RemDim",
         heldAndSelected,
         [&] { return MimicFace().RemDim(5, 200, false); },
         "Rem Dim",
         {5},
         with({{5, 200}})},
        {"CopyAttributes",
         heldAndSelected,
         [&] {
             // Channel 0's 255 lands on 6 and 7, which also join the selection; 1 and 4 stay
             // selected and keep their levels.
             return MimicFace().CopyAttributes(0, {6, 7}, {kAttributeIntensity});
         },
         "Copy attributes",
         {1, 4, 6, 7},
         LevelsOf({0, 1, 6, 7}, 255)},
        {"ShowEffect",
         [&] { select({3}); },
         [&] { return MimicFace().ShowEffect(effectSource); },
         "Show Effect",
         {3},
         with({{9, 60}})},
        {"HideEffect",
         [&] {
             select({3});
             // Adding the effect to the composite directly makes it visible without an undo entry.
             // Channel 9 therefore shows 60 before the operation, and undoing the hide must bring
             // that 60 back.
             mimic.EffectComposite()->AddChild(effectSource, 255);
         },
         [&] { return MimicFace().HideEffect(effectSource); },
         "Hide Effect",
         {3},
         LevelsOf({}, 0)},
        {"SelectAll",
         [&] { select({3}); },
         [&] { return MimicFace().SelectAll(); },
         "Change Mimic Selection",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         LevelsOf({}, 0)},
        {"SelectNext",
         [&] { select({3}); },
         [&] { return MimicFace().SelectNext(); },
         "Change Mimic Selection",
         {4},
         LevelsOf({}, 0)},
        {"SelectPrevious",
         [&] { select({0}); },
         [&] { return MimicFace().SelectPrevious(); },
         "Change Mimic Selection",
         {11},
         LevelsOf({}, 0)},
        {"ReleaseAll",
         heldAndSelected,
         [&] { return MimicFace().ReleaseAll(); },
         "Revert",
         {1, 4},
         LevelsOf({}, 0)},
        {"ReleaseSelected",
         heldAndSelected,
         [&] { return MimicFace().ReleaseSelected(); },
         "Revert Selected",
         {1, 4},
         LevelsOf({0}, 255)},
        {"SetToValue",
         heldAndSelected,
         [&] { return MimicFace().SetToValue(50, false); },
         "Adjust Mimic",
         {1, 4},
         [] {
             std::vector<BYTE> levels = LevelsOf({0}, 255);
             // Both selected channels meet at 50 percent, 127.5 rounded to 128: channel 1 comes
             // down from 255 and channel 4 comes up from 0. Unselected channel 0 keeps 255.
             levels[1] = levels[4] = 128;
             return levels;
         }()},
    };
    for (const Case &c : cases)
    {
        Clean();
        c.before();
        // Renders the setup first, so that the levels saved below are those the undo has to
        // restore.
        Passes(2);
        const std::set<DWORD> selectedBefore = Selected();
        const std::vector<BYTE> levelsBefore = Levels();
        ASSERT_EQ(History()->CanUndo(), S_FALSE) << c.name;

        // S_FALSE is the expected answer of a call that worked, so callers must not read it as
        // "nothing done"; the undo name on the next line shows that an action was recorded.
        EXPECT_EQ(c.operation(), S_FALSE) << c.name << " answers the executor's result";
        EXPECT_EQ(UndoName(History()), c.undoName) << c.name;
        // The levels are compared after 101 passes, so a change that arrives over several passes
        // has time to finish.
        Passes(101);
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
        EXPECT_EQ(Levels(), c.levelsAfter) << c.name;

        ASSERT_EQ(History()->Undo(), S_OK) << c.name;
        // One pass has to be enough after an undo, unlike the 101 allowed after the operation and
        // the redo.
        Pass();
        EXPECT_EQ(Selected(), selectedBefore) << c.name << " undone";
        EXPECT_EQ(Levels(), levelsBefore) << c.name << " undone";

        ASSERT_EQ(History()->Redo(), S_OK) << c.name;
        Passes(101);
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name << " redone";
        EXPECT_EQ(Levels(), c.levelsAfter) << c.name << " redone";
    }
}

TEST_F(MimicFaceTest, AMimicOperationWithNothingToActOnLeavesTheHistoryAlone)
{
    // An engine of its own with no channels patched, so next and previous have nothing to step to.
    // It also gets its own executor, which keeps the fixture's history out of the check.
    LightingEngine empty(clock, false);
    COMPtr<ZAFExecutor> history(new ZAFExecutor);
    empty.Commands().SetExecutor(static_cast<IUndoHistory *>(history.get()));
    IChannelMimic &face = empty.ChannelMimic();
    EXPECT_EQ(face.SelectNext(), S_FALSE);
    EXPECT_EQ(face.SelectPrevious(), S_FALSE);
    // The S_FALSE above is also what a recorded operation returns, so the empty history is the
    // real proof that no action was made.
    EXPECT_EQ(static_cast<IUndoHistory *>(history.get())->CanUndo(), S_FALSE);
    empty.Shutdown();
}

// The face's operations that make no action: saved states, what is selected, the effect scene, copies of
// the output and of the mimic's values, profiles and the presets, which refuse a look of another map.
TEST_F(MimicFaceTest, TheMimicFacesQueriesStatesAndPresetsActAtOnce)
{
    Mimic &mimic = engine.Tree().GetMimic();
    // Levels are given as 32-bit raw values by attribute index: 0x80808080 reads back as 0x80 on
    // an 8-bit intensity. The checks below rely on this call also selecting the two channels.
    mimic.SetLevelsFromPairs({{engine.Channels().AttributeIndex(2 << 16 | kAttributeIntensity), 0xFFFFFFFF},
                              {engine.Channels().AttributeIndex(5 << 16 | kAttributeIntensity), 0x80808080}},
                             false);
    Pass();
    EXPECT_TRUE(MimicFace().IsSelectedById(5 << 16 | kAttributeIntensity));
    EXPECT_FALSE(MimicFace().IsSelectedById(4 << 16 | kAttributeIntensity));
    std::vector<DWORD> channels;
    ASSERT_EQ(MimicFace().GetSelectedChannels(&channels), S_OK);
    EXPECT_EQ(channels, (std::vector<DWORD>{2, 5}));
    std::vector<DWORD> attributes;
    ASSERT_EQ(MimicFace().GetSelectedAttributes(&attributes), S_OK);
    // Shift binds tighter than |, so each key is (channel << 16) | attribute. The comparison also
    // fixes the order, lower channel first.
    EXPECT_EQ(attributes, (std::vector<DWORD>{2 << 16 | kAttributeIntensity, 5 << 16 | kAttributeIntensity}));

    SceneDataPtr output(SceneData::Create(&engine.Channels()));
    SceneDataPtr values(SceneData::Create(&engine.Channels()));
    ASSERT_EQ(MimicFace().GetOutputData(*output), S_OK);
    ASSERT_EQ(MimicFace().GetMimicData(*values), S_OK);
    const DWORD at5 = engine.Channels().GetChannelEntries()[5].intensityOffset;
    EXPECT_EQ(output->Values()[at5], 0x80);
    EXPECT_EQ(values->Values()[at5], 0x80);
    COMPtr<FakeChannelMap> otherMap(new FakeChannelMap);
    SceneDataPtr foreign(SceneData::Create(otherMap.get()));
    // A look built on another channel map is refused with E_INVALIDARG, since its offsets belong
    // to a different layout. The two-look preset must refuse it even when just the second look is
    // foreign.
    EXPECT_EQ(MimicFace().GetOutputData(*foreign), E_INVALIDARG);
    EXPECT_EQ(MimicFace().PresetDarkChannels(*foreign), E_INVALIDARG);
    EXPECT_EQ(MimicFace().PresetChannelsGoingDark(*output, *foreign), E_INVALIDARG);

    COMPtr<IMimicState> state;
    ASSERT_EQ(MimicFace().SaveState(state.put()), S_OK);
    // Changes both levels and selection after the save, so the restore has something to put back
    // in each. Channel 7 must be gone from the selection afterwards.
    mimic.ReleaseAll();
    mimic.SelectChannel(7);
    Pass();
    EXPECT_EQ(Levels(), LevelsOf({}, 0));
    ASSERT_EQ(MimicFace().RestoreState(state.get()), S_OK);
    Pass();
    EXPECT_EQ(Selected(), (std::set<DWORD>{2, 5}));
    // Reads the driver as well, to show that the restored level reaches the output and not just
    // the mimic's own values.
    EXPECT_EQ(driver.Level(kFirstDimmer + 5), 0x80);
    EXPECT_EQ(History()->CanUndo(), S_FALSE) << "states are not undoable";

    COMPtr<ILightSource> effects;
    ASSERT_EQ(MimicFace().GetEffectScene(effects.put()), S_OK);
    // Compares pointers: the caller gets the mimic's own effect scene, not a copy.
    EXPECT_EQ(effects.get(), mimic.GetEffectScene());

    COMPtr<IProfile> profile;
    ASSERT_EQ(MimicFace().GetAttributeProfile(2, kAttributeIntensity, profile.put()), S_OK);
    // Having no profile is not an error: the call returns S_OK with a null pointer, so callers
    // have to test the pointer.
    EXPECT_FALSE(profile);
    Mimic::ProfileMap profiles;
    COMPtr<Profile> half(new Profile(50));
    // The profile map is keyed by the channel's id, not its index, combined with the attribute in
    // the low word.
    profiles[engine.Channels().GetChannel(2)->GetId() << 16 | kAttributeIntensity] =
        COMPtr<IProfile>(half.get());
    mimic.SetProfiles(profiles);
    ASSERT_EQ(MimicFace().GetAttributeProfile(2, kAttributeIntensity, profile.put()), S_OK);
    EXPECT_EQ(profile.get(), static_cast<IProfile *>(half.get()));
    mimic.SetProfiles({});
}

// A plot group recalled by name: its channels join the selection or become it, and one that keeps levels
// fades them in; the history undoes either. A name no group has changes nothing.
TEST_F(MimicFaceTest, APlotGroupIsRecalledByNameThroughTheExecutor)
{
    AttributeSelection channels(&engine.Channels());
    SelectKey(&channels, 1 << 16 | kAttributeIntensity);
    SelectKey(&channels, 4 << 16 | kAttributeIntensity);
    SceneDataPtr levels(SceneData::Create(&engine.Channels()));
    // Writes made through this view land in levels, which has to outlive it.
    AttributeValues view(nullptr, levels.get());
    view.GetAttributeRef(1, kAttributeIntensity).SetRaw(255);
    view.GetAttributeRef(4, kAttributeIntensity).SetRaw(128);
    IContainer *groups = engine.Containers().Get(EngineContainers::kPlotGroups);
    // Both groups get the same channels and levels and differ in the flag alone, so the "Cool"
    // cases prove that levels handed to a group without the flag are not recalled.
    for (bool withLevels : {true, false})
    {
        COMPtr<PlotGroup> group(new PlotGroup(channels, view, withLevels ? "Warm" : "Cool", withLevels));
        // The local reference ends with each turn of the loop; the lookups by name below depend on
        // the container keeping the group.
        ASSERT_EQ(groups->Append(static_cast<INameableObject *>(group.get())), S_OK);
    }
    struct Case
    {
        const char *name;
        bool keep;
        const char *undoName;
        std::set<DWORD> selectedAfter;
        std::vector<BYTE> levelsAfter;
    };
    const Case cases[] = {
        {"Warm",
         true,
         "Set selected mimic levels",
         {1, 3, 4},
         [] {
             // Channel 3 stays selected because keep is true, yet it is no member of the group, so
             // its level remains 0.
             std::vector<BYTE> levels(kChannels, 0);
             levels[1] = 255;
             levels[4] = 128;
             return levels;
         }()},
        {"Warm",
         false,
         "Set selected mimic levels",
         {1, 4},
         [] {
             // With keep false channel 3 drops out of the selection, while the recalled levels are
             // the same as above.
             std::vector<BYTE> levels(kChannels, 0);
             levels[1] = 255;
             levels[4] = 128;
             return levels;
         }()},
        {"Cool", true, "Change Mimic Selection", {1, 3, 4}, LevelsOf({}, 0)},
        {"Cool", false, "Change Mimic Selection", {1, 4}, LevelsOf({}, 0)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.keep ? " kept" : " alone"));
        Clean();
        // Selected directly on the mimic, so the undo below returns to exactly {3} with all levels
        // at zero.
        engine.Tree().GetMimic().SelectChannel(3);
        ASSERT_EQ(engine.ChannelMimic().SelectPlotGroup(ORX::String(c.name), c.keep), S_FALSE)
            << "the executor's result";
        EXPECT_EQ(UndoName(History()), c.undoName);
        Passes(101);
        EXPECT_EQ(Selected(), c.selectedAfter);
        EXPECT_EQ(Levels(), c.levelsAfter);
        ASSERT_EQ(History()->Undo(), S_OK);
        Pass();
        EXPECT_EQ(Selected(), (std::set<DWORD>{3}));
        EXPECT_EQ(Levels(), LevelsOf({}, 0));
    }
    // Starts again from a clean state, so that CanUndo reports on the unknown name alone. Its
    // return value, S_FALSE, is the same as for a successful recall.
    Clean();
    EXPECT_EQ(engine.ChannelMimic().SelectPlotGroup(ORX::String("Amber"), true), S_FALSE);
    EXPECT_EQ(History()->CanUndo(), S_FALSE);
    groups->Clear();
}

} // namespace
