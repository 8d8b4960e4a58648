// A submaster: its cue's scene scaled by its fader, dark without either, re-rendered when the fader moves,
// its share of a capture, the latch that a fader held at the top takes, the label it hands the submaster
// windows, and what it lets go of when its owner does.

#include "kscore/engine/SubMaster.h"
#include "kscore/engine/CueInformation.h"
#include "kscore/engine/InputFaderModulator.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A scene cue whose name is a text adjuster on its own site, as a show's scene cue has it.
class LabelledCue final : public ComObject<ISceneCue, AdjusterSite>
{
public:
    explicit LabelledCue(IScene *scene) : mScene(scene) { AddAdjuster(&name); }
    HRESULT GetScene(IScene **out) override
    {
        *out = COMPtr<IScene>(mScene).detach();
        return S_OK;
    }
    HRESULT GetFadeProfile(DWORD, IProfile **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    DWORD GetFlags() override { return 0; }
    void SetFadeType(DWORD) override {}
    DWORD GetFadeType() override { return 0; }

    ADJ::StringAdjuster name{Adjuster::StaticLifetime, CueInformation::kNameAdjusterId,
                             CueInformation::kNameMessageId};

private:
    ~LabelledCue() override { RemoveAdjusters(); }
    COMPtr<IScene> mScene;
};

class SubMasterTest : public ::testing::Test
{
protected:
    SubMasterTest()
    {
        look->SetLevelByIndex(0, 255);
        look->SetLevelByIndex(1, 200);
        look->SetLevelByIndex(2, 17);
    }
    ~SubMasterTest() override { submaster->ReleaseReferences(); }
    std::vector<BYTE> Output()
    {
        SceneData *output = submaster->GetOutput();
        return {output->Values(), output->Values() + 3};
    }
    // The fader through its levels; -1 is a tick of the watch timer.
    void Move(std::initializer_list<int> levels)
    {
        for (int level : levels)
        {
            if (level < 0)
                submaster->OnWatchTimer();
            else
                fader->SetLevel(static_cast<BYTE>(level));
        }
    }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(3);
    COMPtr<Scene> look{CreateScene(map.get())};
    COMPtr<TestSceneCue> cue{new TestSceneCue(static_cast<IScene *>(look.get()))};
    std::atomic<BYTE> cell{0};
    COMPtr<InputFaderModulator> fader = COMPtr<InputFaderModulator>::adopt(new InputFaderModulator(&cell));
    COMPtr<SubMaster> submaster = SubMaster::Create(map.get());
};

TEST_F(SubMasterTest, TheSceneRendersScaledByTheFaderAndNothingWithoutBoth)
{
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0})) << "no fader, no cue";
    submaster->SetScene(cue.get());
    COMPtr<ISceneCue> applied;
    submaster->GetScene(applied.put());
    EXPECT_EQ(applied.get(), static_cast<ISceneCue *>(cue.get()));
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0})) << "no fader";
    submaster->SetFader(fader.get());
    EXPECT_EQ(submaster->GetFader(), static_cast<IModulator *>(fader.get()));

    // The product is formed in floating point, so a few exact multiples come out one lower (17 x 195).
    struct Case
    {
        BYTE level;
        std::vector<BYTE> output;
    };
    const Case cases[] = {{255, {255, 200, 17}},
                          {128, {128, 100, 8}},
                          {254, {254, 199, 16}},
                          {195, {195, 152, 12}},
                          {0, {0, 0, 0}}};
    for (const Case &c : cases)
    {
        fader->SetLevel(c.level);
        EXPECT_TRUE(submaster->IsDirty()) << "fader " << int(c.level);
        EXPECT_EQ(Output(), c.output) << "fader " << int(c.level);
    }

    fader->SetLevel(255);
    submaster->SetScene(nullptr);
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0})) << "no cue";
    applied.reset();
    submaster->GetScene(applied.put());
    EXPECT_FALSE(applied);
    submaster->SetFader(nullptr);
    Output();
    fader->SetLevel(10);
    EXPECT_FALSE(submaster->IsDirty()) << "a fader let go of no longer reaches the submaster";
}

TEST_F(SubMasterTest, ACaptureTakesTheFaderTimesTheLevelUnlessExclusiveOrNotAsked)
{
    submaster->SetScene(cue.get());
    submaster->SetFader(fader.get());
    // The scene's first channel is at full, so the target's first channel shows the level passed on.
    const auto captured = [&](BYTE level, DWORD flags) {
        COMPtr<Scene> target(CreateScene(map.get()));
        EXPECT_EQ(static_cast<ILightSource *>(submaster.get())->Capture(level, target.get(), flags), S_OK);
        BYTE first = 0;
        target->GetLevelByIndex(0, &first);
        return int(first);
    };
    struct Case
    {
        const char *name;
        BYTE fader;
        BYTE level;
        DWORD flags;
        bool exclusive;
        int passed;
    };
    const Case cases[] = {
        {"full times full", 255, 255, 1, false, 254},
        {"a low fader computes 0", 1, 255, 1, false, 0},
        {"half", 128, 255, 1, false, 127},
        {"not asked for", 255, 255, 0, false, 0},
        {"exclusive", 255, 255, 1, true, 0},
    };
    for (const Case &c : cases)
    {
        fader->SetLevel(c.fader);
        submaster->SetExclusive(c.exclusive);
        EXPECT_EQ(captured(c.level, c.flags), c.passed) << c.name;
        EXPECT_EQ(submaster->IsExclusive(), c.exclusive) << c.name;
    }

    // Latched, the capture takes full whatever the fader says.
    submaster->SetExclusive(false);
    Move({0, 20, 255, -1, 0});
    ASSERT_TRUE(submaster->IsLatched());
    EXPECT_EQ(captured(255, 1), 254) << "latched with the fader at 0";
}

TEST_F(SubMasterTest, AFaderHeldAtTheTopUntilATickLatchesTheSceneAtFull)
{
    // -1 is a tick of the watch timer.
    struct Case
    {
        const char *name;
        std::vector<int> moves;
        DWORD state;
        bool timer;
        bool latched;
    };
    const Case cases[] = {
        {"10 stays armed", {10}, 0, false, false},
        {"11 leaves", {11}, 1, false, false},
        {"250 starts no timer", {11, 250}, 1, false, false},
        {"251 starts the timer", {11, 251}, 2, true, false},
        {"a tick above 250 latches", {11, 255, -1}, 3, false, true},
        {"pulled back before the tick: the timer runs on", {11, 255, 200, -1}, 2, true, false},
        {"and a later tick above 250 latches", {11, 255, 200, -1, 255, -1}, 3, false, true},
        {"latched with the fader at 0", {11, 255, -1, 0}, 4, true, true},
        {"a dip below 10 and back before the tick keeps the latch",
         {11, 255, -1, 0, 200, -1, 255},
         4,
         true,
         true},
        {"a tick below 10 arms again, the latch still held", {11, 255, -1, 0, -1}, 0, false, true},
        {"and a rise above 10 lets it go", {11, 255, -1, 0, -1, 11}, 1, false, false},
    };
    for (const Case &c : cases)
    {
        COMPtr<SubMaster> fresh = SubMaster::Create(map.get());
        std::atomic<BYTE> level{0};
        COMPtr<InputFaderModulator> own = COMPtr<InputFaderModulator>::adopt(new InputFaderModulator(&level));
        fresh->SetFader(own.get());
        fresh->SetScene(cue.get());
        for (int move : c.moves)
        {
            if (move < 0)
                fresh->OnWatchTimer();
            else
                own->SetLevel(static_cast<BYTE>(move));
        }
        EXPECT_EQ(fresh->WatchState(), c.state) << c.name;
        EXPECT_EQ(fresh->IsWatchTimerRunning(), c.timer) << c.name;
        EXPECT_EQ(fresh->IsLatched(), c.latched) << c.name;
        SceneData *output = fresh->GetOutput();
        const BYTE expected = c.latched ? 255 : level.load();
        EXPECT_EQ(output->Values()[0], expected) << c.name << ": the scene renders at full while latched";
        fresh->ReleaseReferences();
    }
}

TEST_F(SubMasterTest, TheWatchTimerStartsOnTheGuiThreadWhenTheFaderMovesOnAnother)
{
    submaster->SetFader(fader.get());
    submaster->SetScene(cue.get());
    std::thread dmx([&] {
        for (BYTE level : {BYTE(20), BYTE(255)})
            fader->SetLevel(level);
    });
    dmx.join();
    EXPECT_EQ(submaster->WatchState(), 2u);
    EXPECT_FALSE(submaster->IsWatchTimerRunning()) << "the request waits for the GUI thread";
    RunGuiThreadWork();
    ASSERT_TRUE(submaster->IsWatchTimerRunning());
    submaster->OnWatchTimer();
    EXPECT_TRUE(submaster->IsLatched());
    EXPECT_FALSE(submaster->IsWatchTimerRunning());
}

} // namespace

namespace {

// The submaster windows edit the label of the entry a submaster plays through the submaster: its label
// adjuster is the cue's name adjuster; other ids give none, and so does a submaster without a scene.
TEST_F(SubMasterTest, TheLabelAdjusterIsThePlayedCuesName)
{
    COMPtr<LabelledCue> labelled(new LabelledCue(static_cast<IScene *>(look.get())));
    COMPtr<IAdjusterSite> site;
    ASSERT_EQ(submaster->QueryInterface(IAdjusterSite::iid, site.putVoid()), S_OK);
    struct Case
    {
        const char *name;
        ISceneCue *cue;
        DWORD id;
        HRESULT result;
        IAdjuster *adjuster;
    };
    const Case cases[] = {
        {"no scene", nullptr, SubMaster::kLabelAdjusterId, S_FALSE, nullptr},
        {"the label", labelled.get(), SubMaster::kLabelAdjusterId, S_OK, &labelled->name},
        {"the cue's own id", labelled.get(), CueInformation::kNameAdjusterId, S_OK, nullptr},
        {"another id", labelled.get(), 0x80118015, S_OK, nullptr},
        {"a cue without adjusters", cue.get(), SubMaster::kLabelAdjusterId, S_OK, nullptr},
        {"no scene again", nullptr, 0x80118015, S_FALSE, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        submaster->SetScene(c.cue);
        IAdjuster *out = reinterpret_cast<IAdjuster *>(0x1);
        EXPECT_EQ(site->GetAdjuster(c.id, &out), c.result);
        EXPECT_EQ(out, c.adjuster);
        if (out)
            out->Release();
    }
}

// Before its owner lets go of it, a submaster leaves its fader and its scene and lets both and its cue go:
// the fader no longer holds it, the scene no longer tells it, and it renders and hands out nothing.
TEST_F(SubMasterTest, ReleasingItsReferencesLeavesTheFaderAndTheScene)
{
    submaster->SetFader(fader.get());
    submaster->SetScene(cue.get());
    const int scenesObservers = look->ObserverCount();
    ASSERT_EQ(scenesObservers, 1);
    COMPtr<IObjectLifeTime> life;
    ASSERT_EQ(submaster->QueryInterface(IObjectLifeTime::iid, life.putVoid()), S_OK);
    EXPECT_EQ(life->ReleaseReferences(), S_OK);
    EXPECT_EQ(look->ObserverCount(), 0);
    EXPECT_EQ(submaster->GetFader(), nullptr);
    COMPtr<ISceneCue> applied;
    submaster->GetScene(applied.put());
    EXPECT_EQ(applied.get(), nullptr);
    fader->SetLevel(255);
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0}));
    ORX::String text("kept");
    submaster->GetText(&text);
    EXPECT_EQ(text, ORX::String("kept"));
}

} // namespace
