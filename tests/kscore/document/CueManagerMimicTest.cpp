// The cue manager presetting the mimic from its scene cues, on the engine with two movers next to the
// dimmers, a fake clock and the engine's own face of the mimic for the scene fader: when a fade arrives,
// movers dark on the stage take the next cue's pan; when a fade begins, movers the new cue takes dark keep
// the old cue's pan while they fade out. A cue flagged against moving while dark presets nothing. The
// presets wait for a fresh pass, which a second thread runs as the engine thread would.

#include "kscore/document/CueManager.h"
#include "kscore/engine/MimicFaderObserver.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "tests/kscore/document/CueTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Movers on channels 6 and 7 at dimmers 20 and 30: intensity, then a 16-bit pan, low byte first.
constexpr DWORD kMoverA = 6;
constexpr DWORD kMoverB = 7;

class CueManagerMimicTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        static const DWORD mover =
            RegisterPatchType("Cue mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                            {kAttributePan, kImpl16, {1, 2, 0, 0}}});
        for (DWORD channel : {kMoverA, kMoverB})
        {
            lights.emplace_back(new PatchedCompartment(mover, DimmerOf(channel)));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        // The engine's own face: the live look for a Go, and the release of what the mimic holds.
        engine.Tree().GetSceneFader()->SetObserver(fromMimic.get());
        mimicFace = &engine.ChannelMimic();
        NewManager();
    }
    void TearDown() override
    {
        fromMimic->Detach();
        CueShow::TearDown();
    }

    static DWORD DimmerOf(DWORD mover) { return mover == kMoverA ? 20 : 30; }
    // The call with passes running on a second thread.
    void WithPasses(const std::function<void()> &call)
    {
        WhilePassesRun([this] { engine.Pass().RunPass(); }, call);
    }
    // A scene cue fading in one second with both movers at the levels and pans given.
    COMPtr<SceneCue> AddMovers(LONG number, BYTE levelA, WORD panA, BYTE levelB, WORD panB,
                               bool noMoveWhileDark)
    {
        COMPtr<SceneCue> cue = AddScene(number, 255);
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        SceneDataPtr values(SceneData::Create(&engine.Channels()));
        scene->GetValues(*values);
        AttributeValues view(nullptr, values.get());
        view.GetAttributeRef(kMoverA, kAttributeIntensity).SetRaw(levelA);
        view.GetAttributeRef(kMoverA, kAttributePan).SetRaw(panA);
        view.GetAttributeRef(kMoverB, kAttributeIntensity).SetRaw(levelB);
        view.GetAttributeRef(kMoverB, kAttributePan).SetRaw(panB);
        scene->SetValues(*values);
        cue->SetDisableMoveWhileDark(noMoveWhileDark);
        return cue;
    }
    WORD Pan(DWORD mover)
    {
        const DWORD dimmer = DimmerOf(mover);
        return static_cast<WORD>(driver.Level(dimmer + 2) << 8 | driver.Level(dimmer + 1));
    }
    bool Held(DWORD mover) { return engine.Tree().GetMimic().IsControlled(mover, kAttributePan); }

    COMPtr<MimicFaderObserver> fromMimic{COMPtr<MimicFaderObserver>::adopt(
        new MimicFaderObserver(engine.Tree().GetMimic(), &engine.Channels()))};
};

constexpr WORD kFirstPanA = 0x1000;
constexpr WORD kFirstPanB = 0x2000;
constexpr WORD kSecondPanA = 0xE000;
constexpr WORD kSecondPanB = 0xC000;

// Cue 1 lights mover A and leaves B dark; cue 2 takes A dark and lights B, with other pans.
TEST_F(CueManagerMimicTest, ArrivalsPresetDarkMoversAndBeginningsHoldMoversGoingDark)
{
    struct Case
    {
        const char *name;
        bool firstFlagged;
        bool secondFlagged;
        // After cue 1 arrives: mover B waits dark at cue 2's pan.
        bool darkPreset;
        // While cue 2 fades in: mover A fades out at cue 1's pan.
        bool goingDarkHeld;
    };
    const Case cases[] = {
        {"neither flagged", false, false, true, true},
        {"the next cue flagged", false, true, false, true},
        {"the live cue flagged", true, false, true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        NewManager();
        engine.Tree().GetMimic().ReleaseAll();
        AddMovers(100, 255, kFirstPanA, 0, kFirstPanB, c.firstFlagged);
        AddMovers(200, 0, kSecondPanA, 255, kSecondPanB, c.secondFlagged);

        ASSERT_EQ(manager->Go(), S_OK);
        // The arrival reaches the GUI thread only with the event loop, while the engine runs on.
        Passes(105, false);
        WithPasses([] { RunGuiThreadWork(); });
        ASSERT_EQ(LiveAndLoaded(), (std::pair<LONG, LONG>{0, 1}));
        Pass();
        EXPECT_EQ(Pan(kMoverA), kFirstPanA) << "lit: left to the cue";
        EXPECT_FALSE(Held(kMoverA));
        EXPECT_EQ(Pan(kMoverB), c.darkPreset ? kSecondPanB : kFirstPanB);
        EXPECT_EQ(Held(kMoverB), c.darkPreset);

        WithPasses([&] { ASSERT_EQ(manager->Go(), S_OK); });
        EXPECT_FALSE(Held(kMoverB)) << "a Go releases what the mimic held";
        EXPECT_EQ(Held(kMoverA), c.goingDarkHeld);
        Passes(50);
        EXPECT_GT(driver.Level(DimmerOf(kMoverA)), 0) << "still fading out";
        if (c.goingDarkHeld)
        {
            EXPECT_EQ(Pan(kMoverA), kFirstPanA);
        }
        else
        {
            EXPECT_GT(Pan(kMoverA), kFirstPanA) << "moving while it fades out";
            EXPECT_LT(Pan(kMoverA), kSecondPanA);
        }
    }
}

} // namespace
