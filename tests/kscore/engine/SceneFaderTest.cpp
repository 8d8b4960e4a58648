// The scene fader with the engine, a driver in memory and a fake clock: timed fades driven by the
// engine's automatic-fade slots, hold and resume, the manual fade by two faders and its watch, the
// progress text, and the events the cue list hears.

#include "kscore/engine/SceneFader.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

DWORD FaderDimmerType()
{
    static const DWORD type =
        RegisterPatchType("Fader dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// The mimic's face for the fader: the live look is what the tree shows, captured into a new scene.
class LiveLook final : public ComObject<ISceneFaderObserver>
{
public:
    explicit LiveLook(LightingEngine &engine) : mEngine(engine) {}
    HRESULT GetMimicScene(DWORD, IScene **out) override
    {
        COMPtr<Scene> scene(CreateScene(&mEngine.Channels()));
        mEngine.Tree().GetMimic().CaptureIntoScene(scene.get(), 3, 0);
        *out = scene.detach();
        return S_OK;
    }
    HRESULT ReleaseMimic(DWORD) override
    {
        ++releases;
        return S_OK;
    }
    int releases = 0;

private:
    LightingEngine &mEngine;
};

// Writes down every event in order; each started cue gets a token of its own back.
class SceneFaderEventLog final : public ComObject<ISceneFaderEvents>
{
public:
    HRESULT OnReadyForNextCue() override { return note("ready"); }
    HRESULT OnFadeArrived() override { return note("arrived"); }
    HRESULT OnFadeBegun() override { return note("begun"); }
    HRESULT OnCueStarted(IUnknown *, IProgressProvider *progress, IUnknown **running) override
    {
        EXPECT_NE(progress, nullptr);
        *running = COMPtr<IUnknown>(new CountingObserver).detach();
        return note("started");
    }
    HRESULT OnCueEnded(IUnknown *) override { return note("ended"); }
    HRESULT PurgeFinishedCues() override { return note("purge"); }

    std::vector<std::string> TakeAll() { return std::exchange(names, {}); }
    std::vector<std::string> names;

private:
    HRESULT note(const char *name)
    {
        names.push_back(name);
        return S_OK;
    }
};

using Names = std::vector<std::string>;

class SceneFaderTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Channel c drives dimmer 10 + c of the first universe.
        for (DWORD c = 0; c < 2; ++c)
        {
            lights.emplace_back(new PatchedCompartment(FaderDimmerType(), 10 + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        fader = SceneFader::Create(&engine.Channels(), engine.Channels().GetSchedular(), clock);
        ASSERT_TRUE(fader);
        fader->SetObserver(live.get());
        fader->SetEvents(events.get());
        fader->SetManualFaders(up.get(), down.get());
        engine.Tree().Root().AddChild(static_cast<ILightSource *>(fader.get()), 255);
    }
    void TearDown() override
    {
        engine.Shutdown();
        fader->ClearObserver(0);
        fader->Unload();
    }

    // A cue whose scene holds the two channels' levels.
    COMPtr<TestSceneCue> Cue(BYTE first, BYTE second)
    {
        COMPtr<Scene> scene(CreateScene(&engine.Channels()));
        scene->SetLevelByIndex(0, first);
        scene->SetLevelByIndex(1, second);
        return COMPtr<TestSceneCue>(new TestSceneCue(scene.get()));
    }
    static std::array<SceneFaderTimes, 4> Times(DWORD upTime, DWORD downTime, DWORD upDelay = 0)
    {
        std::array<SceneFaderTimes, 4> times;
        for (DWORD g = 0; g < 4; ++g)
            times[g] = SceneFaderTimes{g, upDelay, upTime, 0, downTime};
        return times;
    }
    // One engine pass 10 ms after the previous, then the GUI thread's posted events.
    void Pass()
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
        RunGuiThreadWork();
    }
    std::pair<BYTE, BYTE> Stage() const { return {driver.Level(10), driver.Level(11)}; }
    // Passes until the fader has finished its timed fade; how many (0: not within the limit).
    int PassesUntilArrived(int limit)
    {
        for (int n = 1; n <= limit; ++n)
        {
            Pass();
            if (fader->GetMode() == SceneFader::kStatic)
                return n;
        }
        return 0;
    }
    // Runs a cue to its end with times of 0: the stage then shows it statically.
    void Show(BYTE first, BYTE second)
    {
        const auto times = Times(0, 0);
        fader->LoadSceneWithCue(Cue(first, second).get(), times.data());
        ASSERT_EQ(fader->Go(false, false), S_OK);
        ASSERT_EQ(PassesUntilArrived(5), 1);
        events->TakeAll();
    }

    FakeClock clock{1'000'000};
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    std::vector<COMPtr<PatchedCompartment>> lights;
    COMPtr<LiveLook> live{new LiveLook(engine)};
    COMPtr<SceneFaderEventLog> events{new SceneFaderEventLog};
    COMPtr<TestModulator> up{new TestModulator(0)};
    COMPtr<TestModulator> down{new TestModulator(0)};
    COMPtr<SceneFader> fader;
};

TEST_F(SceneFaderTest, UpTimeOfTwoSecondsBringsTheRisingDimmerToFullAtTwoSecondsAndArrivesOnce)
{
    Show(0, 255);
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{0, 255}));
    const auto times = Times(2000, 0);
    fader->LoadSceneWithCue(Cue(255, 0).get(), times.data());
    ASSERT_EQ(fader->Go(false, false), S_OK);
    EXPECT_EQ(fader->UpReference(), 0u);
    int fullOn = 0;
    for (int pass = 1; pass <= 250; ++pass)
    {
        Pass();
        // The falling dimmer follows its down time of 0: gone in the first pass.
        EXPECT_EQ(driver.Level(11), 0) << "pass " << pass;
        if (!fullOn && driver.Level(10) == 255)
            fullOn = pass;
        if (pass < 150)
        {
            EXPECT_LT(driver.Level(10), 255) << "pass " << pass;
        }
    }
    EXPECT_GE(fullOn, 199);
    EXPECT_LE(fullOn, 201);
    EXPECT_EQ(fader->GetMode(), SceneFader::kStatic);
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{255, 0}));
    const Names heard = events->TakeAll();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "arrived"), 1);
    EXPECT_EQ(heard, (Names{"purge", "purge", "started", "begun", "ended", "arrived"}));
}

TEST_F(SceneFaderTest, GoThatReplacesARunningFadeEndsItFirstAndStartsFromTheLookOnStage)
{
    const auto slow = Times(10'000, 10'000);
    fader->LoadSceneWithCue(Cue(255, 0).get(), slow.data());
    ASSERT_EQ(fader->Go(false, false), S_OK);
    for (int i = 0; i < 50; ++i)
        Pass();
    const BYTE midway = driver.Level(10);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 255);
    events->TakeAll();

    const auto quick = Times(1000, 1000);
    fader->LoadSceneWithCue(Cue(0, 255).get(), quick.data());
    ASSERT_EQ(fader->Go(true, false), S_OK);
    EXPECT_EQ(events->TakeAll(), (Names{"purge", "ended", "purge", "started", "begun", "ready"}));
    Pass();
    // The new fade leaves from where the old one stood, not from its start or its end.
    EXPECT_LE(driver.Level(10), midway);
    EXPECT_GE(driver.Level(10), midway - 5);
    EXPECT_GT(PassesUntilArrived(120), 0);
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{0, 255}));
}

TEST_F(SceneFaderTest, FadeCurveShapesTheLevelWhileTheProgressShowsTheTime)
{
    // Half the time gives an eighth of the way.
    COMPtr<Profile> curve(new Profile(100));
    curve->SetPoint(128, 32, true);
    COMPtr<Scene> scene(CreateScene(&engine.Channels()));
    scene->SetLevelByIndex(0, 255);
    COMPtr<TestSceneCue> cue(new TestSceneCue(scene.get(), curve.get()));
    const auto times = Times(1000, 1000);
    fader->LoadSceneWithCue(cue.get(), times.data());
    ASSERT_EQ(fader->Go(false, false), S_OK);
    for (int i = 0; i < 50; ++i)
        Pass();
    EXPECT_NEAR(driver.Level(10), 32, 1);
    ORX::String text;
    fader->GetProgressText(&text);
    EXPECT_EQ(text, ORX::String("Up: 50% , Dn: 50% "));
    EXPECT_GT(PassesUntilArrived(60), 0);
    EXPECT_EQ(driver.Level(10), 255);
}

TEST_F(SceneFaderTest, EachAttributeTakesTheUpOrDownTimesAndTheLongestIsTheReference)
{
    struct Case
    {
        const char *name;
        BYTE from0, from1, to0, to1;
        bool defaultTimes;
        // Passes until attribute 0 and attribute 1 arrive; the up and the down reference.
        int arrives0, arrives1;
        DWORD upReference, downReference;
    };
    // Up: 500 ms after a 200 ms delay (moving from the 21st pass, arriving on the 70th); down: 100 ms
    // (the 10th). Default times: 1000 ms both ways, no delay. With no attribute of a direction its
    // reference stays at index 0.
    const Case cases[] = {
        {"one rises, one falls", 0, 255, 255, 0, false, 70, 10, 0, 1},
        {"an equal value takes the down times", 0, 90, 255, 90, false, 70, 10, 0, 1},
        {"two alike: the lower index is the reference", 0, 0, 255, 255, false, 70, 70, 0, 0},
        {"default times ignore the cue's", 0, 255, 255, 0, true, 100, 100, 0, 1},
    };
    for (const Case &c : cases)
    {
        Show(c.from0, c.from1);
        const auto times = Times(500, 100, 200);
        fader->LoadSceneWithCue(Cue(c.to0, c.to1).get(), times.data());
        ASSERT_EQ(fader->Go(false, c.defaultTimes), S_OK) << c.name;
        EXPECT_EQ(fader->UpReference(), c.upReference) << c.name;
        EXPECT_EQ(fader->DownReference(), c.downReference) << c.name;
        int arrived[2] = {0, 0};
        for (int n = 1; n <= 150 && !(arrived[0] && arrived[1]); ++n)
        {
            Pass();
            for (DWORD a = 0; a < 2; ++a)
                if (!arrived[a] && fader->AttributeFade(a).GetState() == AutoFadeSlot::kArrived)
                    arrived[a] = n;
        }
        EXPECT_EQ(arrived[0], c.arrives0) << c.name;
        EXPECT_EQ(arrived[1], c.arrives1) << c.name;
        PassesUntilArrived(10);
        events->TakeAll();
    }
}

TEST_F(SceneFaderTest, HoldFreezesTheLookAndGoResumesIt)
{
    const auto times = Times(1000, 1000);
    fader->LoadSceneWithCue(Cue(255, 0).get(), times.data());
    ASSERT_EQ(fader->Go(false, false), S_OK);
    for (int i = 0; i < 30; ++i)
        Pass();
    WORD progress = 0;
    fader->GetProgress(&progress);
    EXPECT_EQ(progress, 65535);
    EXPECT_EQ(fader->Hold(), S_OK);
    EXPECT_TRUE(fader->IsHeld());
    const auto frozen = Stage();
    for (int i = 0; i < 100; ++i)
        Pass();
    EXPECT_EQ(Stage(), frozen);
    fader->GetProgress(&progress);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(fader->GetMode(), SceneFader::kTimed);

    // Resume clears the hold without restarting the slots: still frozen.
    EXPECT_EQ(fader->Resume(), S_OK);
    EXPECT_EQ(fader->Resume(), E_FAIL);
    fader->Hold();
    for (int i = 0; i < 10; ++i)
        Pass();
    EXPECT_EQ(Stage(), frozen);

    EXPECT_EQ(fader->Go(false, false), S_OK);
    EXPECT_FALSE(fader->IsHeld());
    Pass();
    EXPECT_GT(driver.Level(10), frozen.first);
    EXPECT_GT(PassesUntilArrived(100), 0);
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{255, 0}));
}

TEST_F(SceneFaderTest, ManualFadeBlendsByTheTwoFadersAndEndsWhenBothStayAtTheTop)
{
    Show(0, 255);
    fader->LoadScene(Cue(255, 0).get());
    EXPECT_EQ(fader->GetLoadKind(), SceneFader::kLoadedForManual);
    EXPECT_EQ(fader->Go(false, false), S_FALSE) << "a manual cue does not go by time";
    events->TakeAll();

    up->SetLevel(11);
    EXPECT_EQ(fader->GetManualState(), 1u);
    Pass();
    EXPECT_EQ(fader->GetMode(), SceneFader::kManual);
    EXPECT_EQ(events->TakeAll(), (Names{"started", "begun"}));

    struct Case
    {
        BYTE up, down;
        std::pair<BYTE, BYTE> stage;
        DWORD upPercent, downPercent;
        const char *text;
    };
    // The rising channel follows the up fader, the falling one the down fader. (The down fader moves
    // first, so that no step has both above 250.)
    const Case cases[] = {
        {128, 255, {128, 0}, 50, 100, "Up: 50% , Dn: 100% "},
        {255, 128, {255, 127}, 100, 50, "Up: 100% , Dn: 50% "},
        {1, 0, {1, 255}, 0, 0, "Up: 0% , Dn: 0% "},
    };
    for (const Case &c : cases)
    {
        down->SetLevel(c.down);
        up->SetLevel(c.up);
        Pass();
        EXPECT_EQ(Stage(), c.stage) << c.text;
        DWORD downPercent = 0, upPercent = 0;
        fader->GetLevelsPercent(&downPercent, &upPercent);
        EXPECT_EQ(upPercent, c.upPercent) << c.text;
        EXPECT_EQ(downPercent, c.downPercent) << c.text;
        ORX::String text;
        fader->GetProgressText(&text);
        EXPECT_EQ(text, ORX::String(c.text));
    }

    // Both at the top starts the confirmation; one slipping to 250 keeps the fade open.
    up->SetLevel(251);
    down->SetLevel(251);
    EXPECT_EQ(fader->GetManualState(), 2u);
    EXPECT_TRUE(fader->IsWatchTimerRunning());
    up->SetLevel(250);
    fader->OnWatchTimer();
    EXPECT_EQ(fader->GetManualState(), 2u);
    EXPECT_EQ(fader->GetMode(), SceneFader::kManual);
    up->SetLevel(255);
    down->SetLevel(255);
    fader->OnWatchTimer();
    EXPECT_EQ(fader->GetManualState(), 3u);
    EXPECT_FALSE(fader->IsWatchTimerRunning());
    EXPECT_EQ(fader->GetMode(), SceneFader::kStatic);
    EXPECT_EQ(events->TakeAll(), (Names{"ended", "ready"}));
    Pass();
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{255, 0}));

    // The watch re-arms once both faders are back at the bottom with a scene loaded for it.
    fader->LoadScene(Cue(0, 0).get());
    up->SetLevel(0);
    down->SetLevel(0);
    EXPECT_EQ(fader->GetManualState(), 4u);
    fader->OnWatchTimer();
    EXPECT_EQ(fader->GetManualState(), 0u);
    EXPECT_FALSE(fader->IsWatchTimerRunning());
}

TEST_F(SceneFaderTest, CutShowsNothingAtOnceAndKeepsTheModeWhileCaptureAddsNothing)
{
    const auto times = Times(1000, 1000);
    fader->LoadSceneWithCue(Cue(255, 255).get(), times.data());
    fader->Go(false, false);
    for (int i = 0; i < 50; ++i)
        Pass();
    COMPtr<Scene> captured(CreateScene(&engine.Channels()));
    EXPECT_EQ(fader->Capture(255, captured.get(), 0), S_OK);
    EXPECT_TRUE(captured->HasChildren()) << "a mid-fade capture holds a cross-fader";

    EXPECT_EQ(fader->Cut(), S_OK);
    Pass();
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{0, 0}));
    WORD progress = 0;
    fader->GetProgress(&progress);
    EXPECT_EQ(progress, 65535);
    COMPtr<Scene> afterCut(CreateScene(&engine.Channels()));
    EXPECT_EQ(fader->Capture(255, afterCut.get(), 0), S_OK);
    EXPECT_FALSE(afterCut->HasChildren());
    EXPECT_EQ(fader->Go(false, false), S_FALSE) << "nothing is loaded after Cut";
}

// A cue that keeps the fader it plays on, as a cue on its executor does, and tells when it is freed.
class FaderBoundCue final : public ComObject<ISceneCue>
{
public:
    FaderBoundCue(ISceneFader *fader, IScene *scene, bool &freed)
        : mFader(fader), mScene(scene), mFreed(freed)
    {
    }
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

private:
    ~FaderBoundCue() override { mFreed = true; }

    COMPtr<ISceneFader> mFader;
    COMPtr<IScene> mScene;
    bool &mFreed;
};

TEST_F(SceneFaderTest, UnloadLetsGoOfTheCueItFadedThoughThatCueKeepsTheFader)
{
    bool freed = false;
    {
        COMPtr<Scene> scene(CreateScene(&engine.Channels()));
        scene->SetLevelByIndex(0, 255);
        COMPtr<FaderBoundCue> cue(new FaderBoundCue(fader.get(), scene.get(), freed));
        const auto times = Times(0, 0);
        ASSERT_EQ(fader->LoadSceneWithCue(cue.get(), times.data()), S_OK);
        ASSERT_EQ(fader->Go(false, false), S_OK);
        ASSERT_EQ(PassesUntilArrived(5), 1);
    }
    EXPECT_FALSE(freed) << "the cue on stage is the fader's until it is unloaded";
    fader->Unload();
    EXPECT_TRUE(freed) << "the fader and the cue it faded keep each other alive";
}

TEST_F(SceneFaderTest, UnloadLeavesTheFadersAndSourcesItDrops)
{
    Show(128, 0);
    EXPECT_EQ(up->ObserverCount(), 1u);
    fader->LoadScene(Cue(255, 0).get());
    fader->Unload();
    EXPECT_EQ(up->ObserverCount(), 0u);
    EXPECT_EQ(down->ObserverCount(), 0u);
    // Nothing loaded, no faders read, nothing rendered.
    up->SetLevel(200);
    EXPECT_EQ(fader->GetManualState(), 0u);
    fader->OnWatchTimer();
    Pass();
    EXPECT_EQ(Stage(), (std::pair<BYTE, BYTE>{0, 0}));
}

} // namespace

namespace {

// The engine thread renders on the real clock while this thread loads, goes, holds and cuts, and a
// third thread moves the manual faders as DMX input would.
TEST(SceneFaderThreadTest, FadesRunWhileTheEngineThreadRendersAndFadersMoveOnAnotherThread)
{
    ASSERT_NE(TestFramework(), nullptr);
    MemoryDriver driver;
    LightingEngine engine;
    std::vector<COMPtr<PatchedCompartment>> lights;
    lights.emplace_back(new PatchedCompartment(FaderDimmerType(), 20));
    ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));
    COMPtr<SceneFader> fader = SceneFader::Create(&engine.Channels(), engine.Channels().GetSchedular());
    COMPtr<LiveLook> live(new LiveLook(engine));
    COMPtr<TestModulator> up(new TestModulator(0)), down(new TestModulator(0));
    fader->SetObserver(live.get());
    fader->SetManualFaders(up.get(), down.get());
    engine.Tree().Root().AddChild(static_cast<ILightSource *>(fader.get()), 255);

    const auto cue = [&](BYTE level) {
        COMPtr<Scene> scene(CreateScene(&engine.Channels()));
        scene->SetLevelByIndex(0, level);
        return COMPtr<TestSceneCue>(new TestSceneCue(scene.get()));
    };
    std::array<SceneFaderTimes, 4> quick;
    for (DWORD g = 0; g < 4; ++g)
        quick[g] = SceneFaderTimes{g, 0, 20, 0, 20};
    for (int round = 0; round < 20; ++round)
    {
        fader->LoadSceneWithCue(cue(static_cast<BYTE>(100 + round)).get(), quick.data());
        ASSERT_EQ(fader->Go(false, round % 2 == 0), S_OK);
        ASSERT_TRUE(engine.Pass().WaitForPass(2000));
        fader->Hold();
        ASSERT_TRUE(engine.Pass().WaitForPass(2000));
        fader->Go(false, false);
        if (round % 5 == 4)
            fader->Cut();
        RunGuiThreadWork();
    }
    // The last cue runs to its end: the render sees it arrive, this thread finishes it.
    fader->LoadSceneWithCue(cue(200).get(), quick.data());
    ASSERT_EQ(fader->Go(false, false), S_OK);
    for (int wait = 0; wait < 200 && fader->GetMode() != SceneFader::kStatic; ++wait)
    {
        ASSERT_TRUE(engine.Pass().WaitForPass(2000));
        RunGuiThreadWork();
    }
    ASSERT_EQ(fader->GetMode(), SceneFader::kStatic);
    ASSERT_TRUE(engine.Pass().WaitForPass(2000));
    EXPECT_EQ(engine.Pass().GetOutputLevel(20), 200);

    // Faders moved on another thread: the start of the manual fade and the watch timer's start reach this
    // thread as posted events.
    fader->LoadScene(cue(50).get());
    std::thread dmx([&] {
        for (BYTE level : {BYTE(20), BYTE(120), BYTE(255)})
        {
            down->SetLevel(level);
            up->SetLevel(level);
        }
    });
    dmx.join();
    EXPECT_EQ(fader->GetManualState(), 2u);
    EXPECT_FALSE(fader->IsWatchTimerRunning());
    RunGuiThreadWork();
    EXPECT_EQ(fader->GetMode(), SceneFader::kManual);
    EXPECT_TRUE(fader->IsWatchTimerRunning());
    fader->OnWatchTimer();
    EXPECT_EQ(fader->GetMode(), SceneFader::kStatic);

    engine.Shutdown();
    fader->ClearObserver(0);
    fader->Unload();
}

} // namespace

namespace {

TEST(EngineSceneFaderTest, TheEnginesFaderLeavesFromTheMimicsLookAndTakesItOver)
{
    ASSERT_NE(TestFramework(), nullptr);
    FakeClock clock(1'000'000);
    MemoryDriver driver;
    LightingEngine engine(clock, false);
    COMPtr<PatchedCompartment> light(new PatchedCompartment(FaderDimmerType(), 30));
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));
    const auto pass = [&] {
        clock.Advance(10'000);
        engine.Pass().RunPass();
        RunGuiThreadWork();
    };

    engine.Tree().GetMimic().SelectChannel(0);
    engine.Tree().GetMimic().SetToValue(50, false);
    pass();
    ASSERT_EQ(driver.Level(30), 128);

    SceneFader *fader = engine.Tree().GetSceneFader();
    ASSERT_NE(fader, nullptr);
    COMPtr<Scene> scene(CreateScene(&engine.Channels()));
    scene->SetLevelByIndex(0, 255);
    COMPtr<TestSceneCue> cue(new TestSceneCue(scene.get()));
    std::array<SceneFaderTimes, 4> times;
    for (DWORD g = 0; g < 4; ++g)
        times[g] = SceneFaderTimes{g, 0, 1000, 0, 1000};
    fader->LoadSceneWithCue(cue.get(), times.data());
    ASSERT_EQ(fader->Go(false, false), S_OK);
    EXPECT_FALSE(engine.Tree().GetMimic().IsControlled(0, kAttributeIntensity))
        << "the fade took the look over";
    pass();
    EXPECT_GE(driver.Level(30), 128);
    EXPECT_LE(driver.Level(30), 131);
    for (int i = 0; i < 120 && fader->GetMode() != SceneFader::kStatic; ++i)
        pass();
    EXPECT_EQ(fader->GetMode(), SceneFader::kStatic);
    pass();
    EXPECT_EQ(driver.Level(30), 255);
    engine.Shutdown();
}

} // namespace
