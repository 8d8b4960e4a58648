// The cue manager playing a cue list on the engine's scene fader, with a driver in memory and a fake
// clock: Go, Cut, Hold, Back, the follows (by hand and automatic), the running cues, the notices in order,
// and the numbers of the cues.

#include "kscore/document/CueManager.h"
#include "tests/kscore/document/CueTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Trail = EventTrail;
using Indices = std::pair<LONG, LONG>;

// Plays cue lists through the cue manager and compares the live and loaded indices, the trail of
// events and the driver's level with what each step should give. Time moves only with the passes,
// 10 ms each, and Passes also runs the GUI thread's events unless told not to. Take hands over the
// trail and empties it, so a test calls it first to drop entries it does not want to compare.
// Tests with tables either reload the first cue or start each case with a new manager or a
// refilled list.
class CueManagerTest : public CueShow
{
protected:
    // A second cue manager over the show's fader whose macro player holds the only reference to a token:
    // the watch on the token expires when the manager is freed.
    COMPtr<CueManager> WatchedManager(std::weak_ptr<int> &watch)
    {
        auto token = std::make_shared<int>(0);
        watch = token;
        CueManagerServices services;
        services.fader = engine.Tree().GetSceneFader();
        services.schedular = engine.Channels().GetSchedular();
        // The capture copies the token. The local token and the services go when the function
        // returns, so from then on the copy the manager keeps is what holds the watch alive.
        services.playMacro = [token](IUnknown *) {};
        return CueManager::Create(services);
    }
};

TEST_F(CueManagerTest, AnEmptyShowRefusesGoAndLoadsItsFirstCueWhenOneIsInserted)
{
    EXPECT_EQ(manager->Go(), E_FAIL);
    EXPECT_EQ(LiveAndLoaded(), (Indices{-1, -1}));
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(manager->IsLoadedCueFlagged());

    AddScene(100, 255);
    // The first insertion loads index 0, which both "1:0" and "2:0" carry. "7:1" agrees with
    // IsLoadedCueFlagged below; a cue without an executor gives "7:0" instead.
    EXPECT_EQ(Take(), (Trail{"1:0", "2:0", "7:1"}));
    EXPECT_EQ(LiveAndLoaded(), (Indices{-1, 0}));
    EXPECT_TRUE(manager->IsLoadedCueFlagged());
    AddScene(200, 255);
    EXPECT_TRUE(Take().empty()) << "only the first cue is loaded by its insertion";
}

TEST_F(CueManagerTest, ThreeGoesMakeEachCueLiveInTurnWithTheLoadedCueOneAheadAndWrapping)
{
    AddAll({100, 200, 300});
    Take();
    // Pairs of live and loaded index. After the third Go the last cue is live, and the loaded
    // index wraps from 2 to 0.
    const Indices expected[] = {{0, 1}, {1, 2}, {2, 0}};
    for (LONG go = 0; go < 3; ++go)
    {
        ASSERT_EQ(manager->Go(), S_OK) << "Go " << go;
        EXPECT_EQ(LiveAndLoaded(), expected[go]) << "Go " << go;
        const LONG loaded = expected[go].second;
        const std::string name = CueAt(go)->Name();
        const std::string index = std::to_string(loaded);
        Trail heard = Take();
        // The end of the cue replaced, if any, comes later from the event loop.
        EXPECT_EQ(heard, (Trail{"started " + name, "3:" + name, "macro start " + name, "1:" + index,
                                "2:" + index, "7:1"}))
            << "Go " << go;
        // 150 passes are 1500 ms, longer than the one-second fade, so the cue's end is in the
        // trail before the next Go and cannot mix with that Go's own entries.
        Passes(150);
        EXPECT_EQ(Take(), (Trail{"4:" + name, "ended " + name, "macro end " + name})) << "Go " << go;
        EXPECT_EQ(driver.Level(10), 255) << "Go " << go;
    }
}

TEST_F(CueManagerTest, AGoThatReplacesARunningCueEndsItOnlyLaterFromTheEventLoop)
{
    AddAll({100, 200, 300});
    ASSERT_EQ(manager->Go(), S_OK);
    // 300 ms into a fade of 1000 ms, so the first cue is still running when the second Go replaces
    // it.
    Passes(30);
    Take();
    ASSERT_EQ(manager->Go(), S_OK);
    EXPECT_EQ(Take(), (Trail{"started Q2", "3:Q2", "macro start Q2", "1:2", "2:2", "7:1"}));
    COMPtr<IContainer> running;
    ASSERT_EQ(manager->GetRunningCues(running.put()), S_OK);
    DWORD count = 0;
    running->GetCount(&count);
    ASSERT_EQ(count, 1u) << "the replaced cue, finished, is purged by the Go";
    COMPtr<ICueProgress> progress;
    running->GetItemAs(0, ICueProgress::iid, progress.putVoid());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->GetCue(), static_cast<ICue *>(CueAt(1)));
    EXPECT_FALSE(progress->IsFinished());

    // The end of Q1 was waiting in the event loop since the Go. Its entries come only now, after
    // those of Q2's start, although Q1 had already left the list of running cues.
    RunGuiThreadWork();
    EXPECT_EQ(Take(), (Trail{"4:Q1", "ended Q1", "macro end Q1"}));
}

TEST_F(CueManagerTest, AFollowOfKindOneLoadsTheFirstCueAtOrAboveItsNumber)
{
    struct Case
    {
        const char *name;
        CueFollowAction follow;
        LONG loaded;
    };
    // Each follow gives kind, number and whether it is automatic. With kind 1 and number 500, cues
    // 100, 200 and 400 are too low, so 600 at index 3 is loaded. Number 700 finds no cue and falls
    // back to index 1, the next one. Kind 2 leaves index 0 loaded although a cue 600 exists.
    const Case cases[] = {
        {"a number between cues", {1, 500, false}, 3},
        {"a number of a cue", {1, 400, false}, 2},
        {"a number above all: the next cue", {1, 700, false}, 1},
        {"kind 0: the next cue", {0, 100, false}, 1},
        {"another kind: it stays", {2, 600, false}, 0},
    };
    AddScenes({100, 200, 400, 600});
    for (const Case &c : cases)
    {
        // The case before left its own follow's cue loaded, so index 0 is loaded again to make
        // every Go start the same cue. The follow is set before the Go because the Go picks the
        // next loaded cue from it.
        ASSERT_EQ(manager->LoadCue(0), S_OK) << c.name;
        SceneAt(0)->SetFollowAction(c.follow);
        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        EXPECT_EQ(LiveAndLoaded(), (Indices{0, c.loaded})) << c.name;
        Passes(110);
    }
}

TEST_F(CueManagerTest, AnAutomaticFollowRunsGoOnTheGuiThreadWhenItsTimeHasRunOut)
{
    AddScenes({100, 200, 300});
    SceneAt(0)->SetFollowAction({0, 100, true});
    // Half a second, so the follow falls due after about 50 passes of 10 ms; the bounds below
    // allow one pass either way.
    static_cast<IAdjuster &>(SceneAt(0)->LinkTimeAdjuster()).SetText("0:00.5", 0);
    ASSERT_EQ(manager->Go(), S_OK);
    EXPECT_TRUE(manager->IsFollowPending());
    int followedOn = 0;
    for (int pass = 1; pass <= 80 && !followedOn; ++pass)
    {
        // The pass runs without the GUI thread's events, which follow separately below. This shows
        // which of the two makes the second cue live.
        Pass(false);
        EXPECT_EQ(manager->GetLiveCueIndex(), 0) << "the engine thread's pass itself starts nothing";
        RunGuiThreadWork();
        if (manager->GetLiveCueIndex() == 1)
            followedOn = pass;
    }
    EXPECT_GE(followedOn, 49);
    EXPECT_LE(followedOn, 51);
    EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2}));
    EXPECT_FALSE(manager->IsFollowPending());
    Passes(200);
    EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2})) << "the second cue does not follow";
}

TEST_F(CueManagerTest, AGoPressedBeforeOrWhileTheFollowIsHandedOverStartsOneCue)
{
    struct Case
    {
        const char *name;
        // Passes before Go is pressed by hand, the follow being due after 50; whether the GUI thread
        // runs its events during them.
        int passes;
        bool deliver;
    };
    // In the second case the follow falls due at pass 50, but its event still waits when Go is
    // pressed after pass 60. The passes after that Go deliver it. If it still counted, it would
    // start the third cue and give {2, 0} instead of {1, 2}.
    const Case cases[] = {
        {"before the follow is due", 30, true},
        {"after the scheduler handed it to the GUI thread", 60, false},
    };
    for (const Case &c : cases)
    {
        NewManager();
        AddScenes({100, 200, 300});
        SceneAt(0)->SetFollowAction({0, 100, true});
        SceneAt(0)->LinkTimeAdjuster().SetClampedTime(500);
        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        Passes(c.passes, c.deliver);
        EXPECT_EQ(manager->GetLiveCueIndex(), 0) << c.name;
        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        Passes(100);
        EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2})) << c.name;
        // Lets the second cue's fade run out before the next case sets up a new manager.
        Passes(150);
    }
}

// The scene fader's events on their way to the cue manager, with the arrivals counted.
class ArrivalCounter final : public ComObject<ISceneFaderEvents>
{
public:
    explicit ArrivalCounter(ISceneFaderEvents *manager) : mManager(manager) {}
    // This and the other calls go straight on to the manager and return its result, so the cue
    // list plays as it would without the counter in between.
    HRESULT OnReadyForNextCue() override { return mManager->OnReadyForNextCue(); }
    HRESULT OnFadeArrived() override
    {
        ++arrivals;
        return mManager->OnFadeArrived();
    }
    HRESULT OnFadeBegun() override { return mManager->OnFadeBegun(); }
    HRESULT OnCueStarted(IUnknown *cue, IProgressProvider *progress, IUnknown **running) override
    {
        return mManager->OnCueStarted(cue, progress, running);
    }
    HRESULT OnCueEnded(IUnknown *running) override { return mManager->OnCueEnded(running); }
    HRESULT PurgeFinishedCues() override { return mManager->PurgeFinishedCues(); }

    // Open to the test, which sets it back to 0 once the followed cue is live, so that only
    // arrivals from then on count.
    int arrivals = 0;

private:
    COMPtr<ISceneFaderEvents> mManager;
};

TEST_F(CueManagerTest, ACueFollowedAsItsFadeArrivesFinishesThoughTheGuiThreadRunsEveryOtherPass)
{
    struct Case
    {
        const char *name;
        // The GUI thread runs its events after the passes of this parity only.
        int parity;
        LONG followMs;
    };
    // The fade takes 1000 ms. The scheduler runs one due action a pass, the periodic step sources' among
    // them, so a follow as long as the fade falls due in the pass of the arrival or just after; a follow
    // a pass or two shorter covers the other orders of the arrival and the follow in the event queue.
    const Case cases[] = {
        {"as long as the fade, events after even passes", 0, 1000},
        {"as long as the fade, events after odd passes", 1, 1000},
        {"a pass shorter, events after even passes", 0, 990},
        {"a pass shorter, events after odd passes", 1, 990},
        {"two passes shorter, events after even passes", 0, 980},
        {"two passes shorter, events after odd passes", 1, 980},
    };
    for (const Case &c : cases)
    {
        NewManager();
        COMPtr<ArrivalCounter> counter(new ArrivalCounter(manager.get()));
        // Must come after NewManager, which connects the fader to the new manager itself; the
        // counter then takes that place and passes the events on.
        engine.Tree().GetSceneFader()->SetEvents(counter.get());
        AddAll({100, 200, 300});
        CueAt(0)->follow = {0, 100, true};
        CueAt(0)->followTime.SetClampedTime(c.followMs);
        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        int pass = 0;
        // The pass number is raised before its parity is compared, so parity 0 delivers events
        // after passes 2, 4, 6 and parity 1 after 1, 3, 5. The limit of 300 passes ends the loop
        // if the follow does not come, and the assertion below then fails.
        while (manager->GetLiveCueIndex() != 1 && pass < 300)
            Pass(++pass % 2 == c.parity);
        ASSERT_EQ(manager->GetLiveCueIndex(), 1) << c.name << ": the follow ran";
        counter->arrivals = 0;
        Take();

        for (int more = 0; more < 300; ++more)
            Pass(++pass % 2 == c.parity);
        // With parity 1 or 0 the last pass may have left events undelivered, so they are run here
        // before the results are read.
        RunGuiThreadWork();
        EXPECT_EQ(counter->arrivals, 1) << c.name << ": the followed cue's fade arrived";
        EXPECT_EQ(engine.Tree().GetSceneFader()->GetMode(), SceneFader::kStatic) << c.name;
        WORD progress = 0;
        engine.Tree().GetSceneFader()->GetProgress(&progress);
        EXPECT_EQ(progress, 0) << c.name;
        EXPECT_EQ(Take(), (Trail{"4:Q2", "ended Q2", "macro end Q2"})) << c.name;
        EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2})) << c.name;
    }
}

TEST_F(CueManagerTest, HoldFreezesTheLiveCueAndGoResumesItWithoutStartingTheLoadedOne)
{
    AddAll({100, 200});
    // With a fade of 2000 ms the 50 passes below reach only a quarter of it, so the held level
    // lies strictly between 0 and 255.
    CueAt(0)->fadeMs = 2000;
    ASSERT_EQ(manager->Go(), S_OK);
    Passes(50);
    Take();
    ASSERT_EQ(manager->Hold(), S_OK);
    EXPECT_EQ(Take(), (Trail{"5:1"}));
    const BYTE held = driver.Level(10);
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 255);
    Passes(100);
    EXPECT_EQ(driver.Level(10), held);

    ASSERT_EQ(manager->Go(), S_OK);
    EXPECT_EQ(Take(), (Trail{"5:0"}));
    EXPECT_EQ(LiveAndLoaded(), (Indices{0, 1}));
    // 500 ms of the fade were done before the hold, leaving 1500 ms; 160 passes cover that with
    // 100 ms to spare. The time spent on hold does not count.
    Passes(160);
    EXPECT_EQ(driver.Level(10), 255);
    EXPECT_EQ(Take(), (Trail{"4:Q1", "ended Q1", "macro end Q1"}));
}

TEST_F(CueManagerTest, HoldKeepsTheFollowWaitingAndGoResumesTheFadeAndTheFollowsTimeLeft)
{
    AddAll({100, 200, 300});
    CueAt(0)->fadeMs = 2000;
    CueAt(0)->follow = {0, 100, true};
    // The follow is due at 1000 ms, halfway through the fade. The hold comes at 500 ms, so both
    // the fade and the follow still have time left to resume.
    CueAt(0)->followTime.SetClampedTime(1000);
    ASSERT_EQ(manager->Go(), S_OK);
    Passes(50);
    Take();
    ASSERT_EQ(manager->Hold(), S_OK);
    EXPECT_EQ(Take(), (Trail{"5:1"}));
    // A held follow is suspended and no longer pending; the Go below makes it pending again.
    EXPECT_FALSE(manager->IsFollowPending());
    EXPECT_TRUE(manager->IsFollowSuspended());
    const BYTE held = driver.Level(10);
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 255);

    // Long past the follow's time: the cue stays held and nothing follows.
    Passes(300);
    EXPECT_EQ(driver.Level(10), held);
    EXPECT_EQ(LiveAndLoaded(), (Indices{0, 1}));
    EXPECT_TRUE(engine.Tree().GetSceneFader()->IsHeld());
    EXPECT_TRUE(Take().empty());

    // Go resumes the fade; the follow comes after the half second it had left.
    ASSERT_EQ(manager->Go(), S_OK);
    EXPECT_EQ(Take(), (Trail{"5:0"}));
    EXPECT_TRUE(manager->IsFollowPending());
    int followedOn = 0;
    for (int pass = 1; pass <= 100 && !followedOn; ++pass)
    {
        Pass();
        // Pass 10 is well before the follow is due, so a higher level here comes from the first
        // cue's resumed fade and not from the second cue.
        if (pass == 10)
        {
            EXPECT_GT(driver.Level(10), held) << "the fade moves on";
        }
        if (manager->GetLiveCueIndex() == 1)
            followedOn = pass;
    }
    // Due after 500 ms; the scheduler runs one due action a pass, so it may wait behind the step sources'.
    EXPECT_GE(followedOn, 50);
    EXPECT_LE(followedOn, 56);
    EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2}));
    EXPECT_FALSE(manager->IsFollowSuspended());
}

TEST_F(CueManagerTest, BackAndCutPreviousGoToTheCueBeforeTheLiveOne)
{
    struct Case
    {
        const char *name;
        int goes;
        HRESULT (ICueManager::*step)();
        HRESULT result;
        Indices after;
    };
    // Where there is no cue before the live one, both steps leave the indices alone, but Back
    // answers S_OK and CutPrevious S_FALSE. With the third cue live, both make index 1 live and
    // load index 2.
    const Case cases[] = {
        {"Back with nothing live", 0, &ICueManager::Back, S_OK, {-1, 0}},
        {"Back with the first cue live", 1, &ICueManager::Back, S_OK, {0, 1}},
        {"Back with the third cue live", 3, &ICueManager::Back, S_OK, {1, 2}},
        {"CutPrevious with nothing live", 0, &ICueManager::CutPrevious, S_FALSE, {-1, 0}},
        {"CutPrevious with the first cue live", 1, &ICueManager::CutPrevious, S_FALSE, {0, 1}},
        {"CutPrevious with the third cue live", 3, &ICueManager::CutPrevious, S_OK, {1, 2}},
    };
    for (const Case &c : cases)
    {
        NewManager();
        AddScenes({100, 200, 300, 400});
        for (int i = 0; i < c.goes; ++i)
        {
            ASSERT_EQ(manager->Go(), S_OK) << c.name;
            Passes(110);
        }
        // The member pointer needs the raw pointer from get(), and the outer parentheses are
        // needed because a call binds tighter than ->*.
        EXPECT_EQ((manager.get()->*c.step)(), c.result) << c.name;
        EXPECT_EQ(LiveAndLoaded(), c.after) << c.name;
        Passes(110);
    }
}

TEST_F(CueManagerTest, GoAndLoadRefuseIndicesOutsideTheList)
{
    AddScenes({100, 200});
    Take();
    // Two cues have the indices 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(manager->LoadCue(2), E_FAIL);
    EXPECT_EQ(manager->GoToCue(5, false), E_FAIL);
    EXPECT_EQ(manager->LoadCue(-2), E_FAIL);
    EXPECT_EQ(LiveAndLoaded(), (Indices{-1, 0}));
    // -1 is the one negative index accepted: it leaves nothing loaded, so the Go after it is
    // refused. The empty trail below covers this load as well as the refusals.
    ASSERT_EQ(manager->LoadCue(-1), S_OK);
    EXPECT_EQ(manager->Go(), E_FAIL);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(manager->GetCue(2), nullptr);
    EXPECT_EQ(manager->GetCue(-1), nullptr);
}

TEST_F(CueManagerTest, ACueWithoutAnExecutorIsReportedNotReady)
{
    Add(100, 255, false);
    EXPECT_EQ(Take(), (Trail{"1:0", "2:0", "7:0"}));
    EXPECT_FALSE(manager->IsLoadedCueFlagged());
}

// A progress provider that tells when its last reference is gone.
class CountedProgress final : public ComObject<IProgressProvider>
{
public:
    explicit CountedProgress(bool &destroyed) : mDestroyed(destroyed) {}
    HRESULT GetProgressText(ORX::String *out) override
    {
        *out = ORX::String();
        return S_OK;
    }

private:
    // Private, so the object can only go through its reference count; the flag therefore tells
    // that the last reference was released.
    ~CountedProgress() override { mDestroyed = true; }
    bool &mDestroyed;
};

TEST_F(CueManagerTest, ARunningCueIsFreedOnceItEndedAndWasPurged)
{
    COMPtr<PlayCue> cue = Add(100);
    bool destroyed = false;
    COMPtr<IUnknown> running;
    {
        COMPtr<CountedProgress> progress(new CountedProgress(destroyed));
        // Called directly, without the fader. The test's own reference to the progress ends with
        // this block, which leaves the running cue to keep it alive.
        ASSERT_EQ(manager->OnCueStarted(static_cast<ICue *>(cue.get()), progress.get(), running.put()), S_OK);
    }
    ASSERT_TRUE(running);
    ASSERT_EQ(manager->OnCueEnded(running.get()), S_OK);
    // Delivers the announcement of the end first, so that no waiting event still refers to the
    // running cue. With the test's reference dropped next, the manager's list is the last holder,
    // and the purge must free it.
    RunGuiThreadWork();
    running.reset();
    EXPECT_FALSE(destroyed) << "still listed among the running cues until the purge";
    ASSERT_EQ(manager->PurgeFinishedCues(), S_OK);
    EXPECT_TRUE(destroyed) << "the running cue, and the progress it holds, outlived the purge";
}

TEST_F(CueManagerTest, ADetachedManagerIsFreedWithItsLastReference)
{
    std::weak_ptr<int> watch;
    COMPtr<CueManager> other = WatchedManager(watch);
    ASSERT_TRUE(other);
    ASSERT_FALSE(watch.expired());
    other->Detach();
    // The test's only reference goes here. The watch expires only if, after Detach, neither the
    // fader nor anything else still holds the manager.
    other.reset();
    EXPECT_TRUE(watch.expired()) << "the manager outlived its last reference";
    // The other manager took the fader's events; the fixture's own takes them back for the tear-down.
    NewManager();
}

TEST_F(CueManagerTest, AManagerLeftWithACueEndNotYetAnnouncedIsFreedWithItsLastReference)
{
    std::weak_ptr<int> watch;
    COMPtr<CueManager> other = WatchedManager(watch);
    ASSERT_TRUE(other);
    COMPtr<PlayCue> cue = Add(100);
    bool destroyed = false;
    COMPtr<IUnknown> running;
    {
        COMPtr<CountedProgress> progress(new CountedProgress(destroyed));
        ASSERT_EQ(other->OnCueStarted(static_cast<ICue *>(cue.get()), progress.get(), running.put()), S_OK);
    }
    // The end is posted to the GUI thread, and the show closes before the GUI thread gets to it.
    ASSERT_EQ(other->OnCueEnded(running.get()), S_OK);
    running.reset();
    other->Detach();
    other.reset();
    EXPECT_TRUE(watch.expired()) << "the waiting announcement kept the manager";
    EXPECT_TRUE(destroyed) << "and the running cue it announces";
    // Runs the event loop with the manager and the running cue already freed, so an announcement
    // still in the queue would be delivered here.
    QCoreApplication::sendPostedEvents();
    // The other manager had taken the fader's events, so the fixture needs a connected manager
    // again before its tear-down.
    NewManager();
}

TEST_F(CueManagerTest, TheModeIsKeptAndAnnounced)
{
    ASSERT_EQ(manager->SetMode(3), S_OK);
    LONG mode = 0;
    ASSERT_EQ(manager->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(Take(), (Trail{"8:3"}));
}

class CueNumberingTest : public CueShow
{
protected:
    // Replaces the whole list and keeps the order given, without sorting, so a case can also set
    // up equal or descending numbers such as 101, 150, 101.
    void Fill(const std::vector<LONG> &numbers)
    {
        cues->Clear();
        for (LONG number : numbers)
            AddScene(number, 255);
    }
    std::vector<LONG> Numbers()
    {
        std::vector<LONG> numbers;
        // GetCue returns null past the last cue, which ends the walk; an empty list gives an empty
        // result.
        for (LONG i = 0; manager->GetCue(i); ++i)
        {
            COMPtr<ICueInformation> information;
            manager->GetCue(i)->GetCueInformation(information.put());
            numbers.push_back(information->GetNumber());
        }
        return numbers;
    }
};

TEST_F(CueNumberingTest, RenumberGivesANumberBetweenTheNeighboursOrKeepsTheCuesOwn)
{
    struct Case
    {
        const char *name;
        std::vector<LONG> numbers;
        LONG index;
        std::vector<LONG> after;
    };
    // Numbers are in hundredths, and a whole number is preferred: between 100 and 900 the cue 500
    // becomes 200, the first whole one above 100. Between 101 and 103 there is no whole number and
    // 102 stays. Index -1 means the last cue, which has no neighbour above it.
    const Case cases[] = {
        {"the middle of 1, 2, 3", {100, 200, 300}, 1, {100, 200, 300}},
        {"the middle of 1, 5, 9", {100, 500, 900}, 1, {100, 200, 900}},
        {"the first cue", {300, 500}, 0, {100, 500}},
        {"the last of 1, 2.5 by -1", {100, 250}, -1, {100, 200}},
        {"the only cue by -1", {700}, -1, {100}},
        {"the last by its index: below cue 1000", {100, 250}, 1, {100, 200}},
        {"the middle of 1.01, 1.02, 1.03", {101, 102, 103}, 1, {101, 102, 103}},
        {"no number between equal neighbours", {101, 150, 101}, 1, {101, 150, 101}},
    };
    for (const Case &c : cases)
    {
        Fill(c.numbers);
        EXPECT_EQ(manager->RenumberCues(c.index), S_OK) << c.name;
        EXPECT_EQ(Numbers(), c.after) << c.name;
    }
    // An empty list has no last cue for -1 to mean, so the call fails.
    Fill({});
    EXPECT_EQ(manager->RenumberCues(-1), E_FAIL);
}

TEST_F(CueNumberingTest, ANumberFitsStrictlyBetweenTheNeighboursOfItsPosition)
{
    struct Case
    {
        const char *name;
        std::vector<LONG> numbers;
        LONG position;
        LONG number;
        bool fits;
    };
    // The position is where a new cue would go, so its neighbours are the cues at position - 1 and
    // position. At position 1 of 100 and 200 the number 150 fits, but 100 and 200 do not. Both -1
    // and the count mean the end; position 3 is refused even though 300 lies above every cue.
    const Case cases[] = {
        {"any number in an empty list", {}, -1, 7, true},
        {"at the count of an empty list", {}, 0, 250, true},
        {"after the last: above it", {100, 200}, -1, 250, true},
        {"after the last: equal to it", {100, 200}, 2, 200, false},
        {"after the last: below it", {100, 200}, 2, 150, false},
        {"before the first: above 0 and below it", {100, 200}, 0, 50, true},
        {"before the first: equal to it", {100, 200}, 0, 100, false},
        {"between two", {100, 200}, 1, 150, true},
        {"on the previous number", {100, 200}, 1, 100, false},
        {"on the next number", {100, 200}, 1, 200, false},
        {"a position beyond the count", {100, 200}, 3, 300, false},
        {"a position below -1", {100, 200}, -2, 50, false},
    };
    for (const Case &c : cases)
    {
        Fill(c.numbers);
        EXPECT_EQ(manager->NumberFitsAt(c.position, c.number), c.fits) << c.name;
    }
}

TEST_F(CueNumberingTest, TheSuggestedNumberIsTheNextWholeOneAtTheEndOrOneBetweenTheNeighbours)
{
    struct Case
    {
        const char *name;
        std::vector<LONG> numbers;
        LONG position;
        LONG number;
        bool good;
    };
    // At the end the next whole number is taken, 400 after 350. Between 100 and 500 it is 200, but
    // between 100 and 200 there is no whole one, so the middle, 150, is given. Without room the
    // answer is false and the number is the lower neighbour: 101 before 102, or 0 before a first
    // cue 1.
    const Case cases[] = {
        {"an empty list", {}, -1, 100, true},
        {"at the end of 1, 2, 3.5 by -1", {100, 200, 350}, -1, 400, true},
        {"at the end of 1, 2, 3.5 by the count", {100, 200, 350}, 3, 400, true},
        {"between 1 and 2", {100, 200}, 1, 150, true},
        {"before the first cue 3", {300}, 0, 100, true},
        {"between 1 and 5", {100, 500}, 1, 200, true},
        {"between 1.01 and 1.02: no room", {101, 102}, 1, 101, false},
        {"before a first cue 0.01: no room", {1}, 0, 0, false},
        {"a position beyond the count", {100}, 2, 0, false},
    };
    for (const Case &c : cases)
    {
        Fill(c.numbers);
        // A start value that no case expects, so the comparison also proves that the number is
        // written when the answer is false.
        LONG number = -5;
        EXPECT_EQ(manager->SuggestNumber(c.position, &number), c.good) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    // A null pointer for the number is refused with false, even at the end of the list, where
    // there is room.
    EXPECT_FALSE(manager->SuggestNumber(-1, nullptr));
}

TEST_F(CueNumberingTest, InsertIndexAndFindLookUpNumbersInTheList)
{
    struct Case
    {
        const char *name;
        std::vector<LONG> numbers;
        LONG number;
        LONG insertIndex;
        LONG foundIndex;
    };
    // The insert index is that of the first cue not below the number: 250 goes to 2, before 300,
    // and 400 to 3, the count. For a number already in the list it is the index of its first cue,
    // so 200 gives 1 even when it is there twice.
    const Case cases[] = {
        {"between cues", {100, 200, 300}, 250, 2, -1},
        {"an empty list", {}, 250, 0, -1},
        {"above all", {100, 200, 300}, 400, 3, -1},
        {"a number in the list", {100, 200, 300}, 200, 1, 1},
        {"below all", {100, 200, 300}, 50, 0, -1},
        {"a number twice: the first", {100, 200, 200}, 200, 1, 1},
    };
    for (const Case &c : cases)
    {
        Fill(c.numbers);
        EXPECT_EQ(manager->FindInsertIndex(c.number), c.insertIndex) << c.name;
        ICue *found = manager->FindCue(c.number);
        // Compares the cue itself, not just its number, so with two cues of the same number only
        // the first one passes.
        EXPECT_EQ(found, c.foundIndex < 0 ? nullptr : manager->GetCue(c.foundIndex)) << c.name;
        EXPECT_EQ(manager->IndexOfNumber(c.number), c.foundIndex) << c.name;
    }
}

} // namespace
