// Scene cues made by their class for a show of the real engine (driver in memory, fake clock) and played
// by the cue manager on the engine's scene fader: their own times on the output, the fade made by hand,
// Go, Hold and Back, the follow time, the fade curves, the faces and the numbers.

#include "kscore/model/Profile.h"
#include "platform/com/ComEnum.h"
#include "tests/kscore/document/CueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Indices = std::pair<LONG, LONG>;

// Adds one helper to the show fixture. The tests queue cues, start them through the manager and
// then step the engine: one pass is 10 ms of the fake clock, so 100 passes are one second, and a
// level is read from the driver only after a pass has put it out.
class SceneCueTest : public CueShow
{
protected:
    // Passes until the first channel shows the level (0: not within the limit).
    int PassesUntilLevel(BYTE level, int limit, int quietUntil = 0, BYTE quietLevel = 0)
    {
        // The wait is checked before the arrival. With quietUntil 30, passes 1 to 29 must show
        // quietLevel and pass 30 is the first that may differ. Falling out of the loop gives 0,
        // which fails the callers' lower bound, because their arrival times are above zero.
        for (int pass = 1; pass <= limit; ++pass)
        {
            Pass();
            if (pass < quietUntil)
            {
                EXPECT_EQ(driver.Level(10), quietLevel) << "pass " << pass << " is still in the wait";
            }
            if (driver.Level(10) == level)
                return pass;
        }
        return 0;
    }
};

// Each case puts the start level out with a first cue of zero times, then plays a second cue that
// carries the times under test and counts the passes until its level arrives.
TEST_F(SceneCueTest, TheCuesOwnUpAndDownTimesAndWaitsReachTheOutputOnTheirPass)
{
    struct Case
    {
        const char *name;
        BYTE from, to;
        LONG upWait, upTime, downWait, downTime;
        // Started by Cut: the fader's own times (1 s, no wait) instead of the cue's.
        bool cut;
        int arrivalMs;
    };
    // The times of the other direction are long, so that a case fails if the fader took them.
    const Case cases[] = {
        {"up time 2 s", 0, 255, 0, 2000, 0, 9000, false, 2000},
        {"an up wait before the up time", 0, 255, 300, 700, 0, 9000, false, 1000},
        {"down time 0.5 s", 255, 0, 0, 9000, 0, 500, false, 500},
        {"a down wait before the down time", 255, 0, 9000, 9000, 200, 1000, false, 1200},
        {"cut", 0, 255, 300, 2000, 0, 9000, true, 1000},
    };
    for (const Case &c : cases)
    {
        // A new manager for each case lets the indices start again at 0 and keeps the cues of the
        // case before out of the list.
        NewManager();
        AddScene(100, c.from, 0, 0);
        COMPtr<SceneCue> cue = MakeScene(200, c.to);
        cue->SetTime(SceneCue::kUpWait, c.upWait);
        cue->SetTime(SceneCue::kUpTime, c.upTime);
        cue->SetTime(SceneCue::kDownWait, c.downWait);
        cue->SetTime(SceneCue::kDownTime, c.downTime);
        ASSERT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        // The first cue has no times, so two passes are enough to bring its level out. The second
        // cue is then the loaded one, and the next Go or Cut plays it.
        Passes(2);
        ASSERT_EQ(driver.Level(10), c.from) << c.name;
        ASSERT_EQ(LiveAndLoaded(), (Indices{0, 1})) << c.name;

        ASSERT_EQ(c.cut ? manager->Cut() : manager->Go(), S_OK) << c.name;
        // The direction is taken from the levels, as a rising channel waits the up wait and a
        // falling one the down wait. A cut has no wait, so its quiet check is left out.
        const LONG wait = c.cut ? 0 : c.to > c.from ? c.upWait : c.downWait;
        // The limit of 400 passes is 4 s: above the longest arrival of 2 s, but well below the 9 s
        // of the other direction. A fade that took the wrong pair therefore returns 0 instead of
        // merely being late.
        const int arrived = PassesUntilLevel(c.to, 400, wait / 10, c.from);
        EXPECT_GE(arrived * 10, c.arrivalMs) << c.name;
        // The level may show on the pass that completes the time or on the one after it, hence a
        // span of 10 ms.
        EXPECT_LE(arrived * 10, c.arrivalMs + 10) << c.name;
        Passes(5);
    }
}

// Distinct numbers from 1 to 11 make any swapped pair visible. The cue's flat record has to come
// out as one set of times per fader group, and the groups do not follow the record's order.
TEST_F(SceneCueTest, TheTimesAreClampedAndGroupedAsTheFaderTakesThem)
{
    COMPtr<SceneCue> cue = MakeScene(100, 255);
    // Record order: up, down, up wait, down wait, colour, colour wait, beam, beam wait, focus, focus wait.
    cue->SetAllTimes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Beam is group 1 and colour group 2, while the record holds colour (5, 6) before beam (7, 8).
    // These groups have one time and one wait each, so the same pair serves both directions: beam
    // gives 8, 7, 8, 7.
    const std::array<SceneFaderTimes, kSceneFaderTimeGroups> expected = {
        SceneFaderTimes{0, 3, 1, 4, 2}, // intensity: its own up and down pairs
        SceneFaderTimes{1, 8, 7, 8, 7}, // beam
        SceneFaderTimes{2, 6, 5, 6, 5}, // colour
        SceneFaderTimes{3, 10, 9, 10, 9},
    };
    const auto times = cue->FaderTimes();
    for (DWORD g = 0; g < kSceneFaderTimeGroups; ++g)
    {
        EXPECT_EQ(times[g].group, expected[g].group) << "group " << g;
        EXPECT_EQ(times[g].upDelay, expected[g].upDelay) << "group " << g;
        EXPECT_EQ(times[g].upTime, expected[g].upTime) << "group " << g;
        EXPECT_EQ(times[g].downDelay, expected[g].downDelay) << "group " << g;
        EXPECT_EQ(times[g].downTime, expected[g].downTime) << "group " << g;
    }
    EXPECT_EQ(cue->GetTime(SceneCue::kExtraTime), 11);

    // Setting the two main times also sets the colour, beam and focus times to the up time, here
    // 2000. The waits 3, 4, 6, 8 and 10 and the extra time 11 stay as they were.
    cue->SetTimes(2000, 3000);
    EXPECT_EQ(cue->GetAllTimes(), (SceneCue::Times{2000, 3000, 3, 4, 2000, 6, 2000, 8, 2000, 10, 11}));
    // The accepted range runs from 0 to 5999999 at both ends: 6000000 comes back one lower and -1
    // comes back as 0.
    cue->SetAllTimes({6000000, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(cue->GetTime(SceneCue::kUpTime), 5999999);
    EXPECT_EQ(cue->GetTime(SceneCue::kDownTime), 0);
}

// Follows one cue through both fade types. While it fades by hand, the playback steps are refused
// and the fader levels set the output; the fade type can be switched while the cue is already
// loaded.
TEST_F(SceneCueTest, AManualFadeCueLoadsForTheHandFadersAndRefusesThePlaybackSteps)
{
    COMPtr<SceneCue> cue = MakeScene(100, 200);
    cue->SetManualFade(true);
    ASSERT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
    SceneFader *fader = engine.Tree().GetSceneFader();
    // Appending to the empty list is enough to load the cue, without a Go, so the load kind can be
    // read right away.
    EXPECT_EQ(manager->GetLoadedCueIndex(), 0);
    EXPECT_EQ(fader->GetLoadKind(), SceneFader::kLoadedForManual);
    // The preset 99 is a value GetState is not expected to give, so the 0 read below must have
    // been written by the call.
    DWORD state = 99;
    ASSERT_EQ(cue->GetState(&state), S_OK);
    EXPECT_EQ(state, 0u);
    EXPECT_FALSE(manager->IsLoadedCueFlagged());

    struct Step
    {
        const char *name;
        std::function<HRESULT()> run;
    };
    const Step steps[] = {
        {"Start", [&] { return cue->Start(true, false); }}, {"Hold", [&] { return cue->Hold(); }},
        {"Resume", [&] { return cue->Resume(); }},          {"Stop", [&] { return cue->Stop(); }},
        {"Back", [&] { return cue->GetBackMode(); }},
    };
    for (const Step &step : steps)
        EXPECT_EQ(step.run(), E_FAIL) << step.name;
    // The refused steps must not have reached the fader either: it still stands, and no step began
    // a fade on its way to E_FAIL.
    EXPECT_EQ(fader->GetMode(), SceneFader::kStatic);

    // The fade type: 0 fades by itself, any other value by hand.
    cue->SetFadeType(0);
    EXPECT_EQ(cue->GetFadeType(), 0u);
    // Switching to a fade that runs by itself changes the reported state from 0 to 3 and flags the
    // loaded cue, with no need to append it again.
    cue->GetState(&state);
    EXPECT_EQ(state, 3u);
    EXPECT_TRUE(manager->IsLoadedCueFlagged());
    // Values other than 0 are not kept as given: 7 reads back as 1.
    cue->SetFadeType(7);
    EXPECT_EQ(cue->GetFadeType(), 1u);
    EXPECT_TRUE(cue->IsManualFade());

    // Moving the up fader begins the fade; from then on it brings the rising channels in (moved here by
    // hand: no DMX input drives it).
    engine.Face().SetDMXInEnabled(0);
    // The small first move only begins the fade, and it needs a pass to be noticed. Going straight
    // to 128 would leave the change to manual mode mixed up with the level check.
    engine.Tree().Faders()[0]->SetLevel(20);
    Pass();
    EXPECT_EQ(fader->GetMode(), SceneFader::kManual);
    engine.Tree().Faders()[0]->SetLevel(128);
    Passes(2);
    // The channel gets its share of the scene's level: 200 * 128 / 255 is 100 in whole numbers,
    // with one step allowed for rounding.
    EXPECT_NEAR(driver.Level(10), 200 * 128 / 255, 1);
    engine.Tree().Faders()[0]->SetLevel(255);
    Passes(2);
    EXPECT_EQ(driver.Level(10), 200);
    EXPECT_EQ(driver.Level(12), 0) << "the scene leaves the third channel dark";
}

// Three scenes are needed: the second is held and resumed, and the third is the loaded one that a
// wrong Go would start in place of resuming.
TEST_F(SceneCueTest, GoHoldAndBackThroughTheCueManagerPlayTheScenes)
{
    AddScene(100, 100);
    AddScene(200, 250, 2000, 2000);
    AddScene(300, 0);
    ASSERT_EQ(manager->Go(), S_OK);
    Passes(110);
    EXPECT_EQ(driver.Level(10), 100);
    ASSERT_EQ(manager->Go(), S_OK);
    EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2}));
    // A hundred passes are half of the second scene's 2 s, so the hold falls in the middle of the
    // fade. Take then empties the event trail, which leaves the next Take with what Hold alone
    // caused.
    Passes(100);
    Take();

    ASSERT_EQ(manager->Hold(), S_OK);
    EXPECT_EQ(Take(), (EventTrail{"5:1"}));
    DWORD state = 0;
    SceneAt(1)->GetState(&state);
    EXPECT_EQ(state, 3u | ICue::kHeld);
    const BYTE held = driver.Level(10);
    // Strictly between the two scenes, near 175 for a fade from 100 to 250 at half time. Without
    // this check the standing level below could as well be a fade that never began or had already
    // ended.
    EXPECT_GT(held, 100);
    EXPECT_LT(held, 250);
    Passes(100);
    EXPECT_EQ(driver.Level(10), held) << "a held fade stands";

    ASSERT_EQ(manager->Go(), S_OK);
    EXPECT_EQ(Take(), (EventTrail{"5:0"}));
    EXPECT_EQ(LiveAndLoaded(), (Indices{1, 2})) << "Go resumes the held cue and starts no other";
    // About 100 passes of the fade were left at the hold. These 110 cover them, which shows that
    // the fade goes on from where it stood.
    Passes(110);
    EXPECT_EQ(driver.Level(10), 250);

    ASSERT_EQ(manager->Back(), S_OK);
    EXPECT_EQ(LiveAndLoaded(), (Indices{0, 1})) << "the fader has no back of its own: the cue before";
    Passes(110);
    EXPECT_EQ(driver.Level(10), 100);
}

// The same follow time is set in three ways through the cue's own adjuster, then measured from Go
// until the second cue is live.
TEST_F(SceneCueTest, TheFollowTimeIsReadFromTheCuesAdjuster)
{
    struct Case
    {
        const char *name;
        std::function<void(TimeAdjuster &)> set;
        int followPass;
    };
    // One pass is 10 ms, so 1.5 s follows on pass 150 and 0.25 s on pass 25. A time of -5 is
    // raised to the lower limit and follows on the first pass.
    const Case cases[] = {
        {"typed", [](TimeAdjuster &time) { static_cast<IAdjuster &>(time).SetText("0:01.5", 0); }, 150},
        {"in seconds", [](TimeAdjuster &time) { time.SetDouble(0.25, true); }, 25},
        {"below the limit: at once", [](TimeAdjuster &time) { time.SetClampedTime(-5); }, 1},
    };
    for (const Case &c : cases)
    {
        NewManager();
        COMPtr<SceneCue> first = AddScene(100, 255);
        AddScene(200, 0);
        // The action has the values a new cue starts with, kind 0 and number 100, but with
        // following turned on.
        first->SetFollowAction({0, 100, true});
        c.set(first->LinkTimeAdjuster());
        COMPtr<IAdjuster> adjuster;
        ASSERT_EQ(first->GetFollowTimeAdjuster(adjuster.put()), S_OK);
        // The adjuster handed out is the cue's own object and no copy, so a time set through it
        // takes effect on the cue.
        EXPECT_EQ(adjuster.get(), static_cast<IAdjuster *>(&first->LinkTimeAdjuster())) << c.name;

        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        int followed = 0;
        // Stops at the first pass that finds the second cue live. If none does within 3 s,
        // followed stays 0 and fails the lower bound.
        for (int pass = 1; pass <= 300 && !followed; ++pass)
        {
            Pass();
            if (manager->GetLiveCueIndex() == 1)
                followed = pass;
        }
        EXPECT_GE(followed, c.followPass) << c.name;
        EXPECT_LE(followed, c.followPass + 1) << c.name;
        Passes(110);
    }
}

TEST_F(SceneCueTest, AnAttributesFadeCurveShapesOnlyThatAttribute)
{
    COMPtr<Profile> curve(new Profile(100));
    // At half of the way in, 128 of 255, the curve gives 32, about an eighth. That sets it clearly
    // apart from the straight line's 128 after the same 50 passes.
    curve->SetPoint(128, 32, true);
    COMPtr<SceneCue> cue = MakeScene(100, 255);
    const DWORD first = engine.Channels().GetAttributeId(0);
    cue->SetFadeProfile(first, curve.get());
    COMPtr<IProfile> read;
    ASSERT_EQ(cue->GetFadeProfile(first, read.put()), S_OK);
    EXPECT_EQ(read.get(), static_cast<IProfile *>(curve.get()));
    // An attribute without a curve answers S_OK with a null profile. Reading into the same pointer
    // also shows that the earlier curve is replaced by null.
    ASSERT_EQ(cue->GetFadeProfile(engine.Channels().GetAttributeId(1), read.put()), S_OK);
    EXPECT_FALSE(read);

    ASSERT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
    ASSERT_EQ(manager->Go(), S_OK);
    Passes(50);
    EXPECT_NEAR(driver.Level(10), 32, 1) << "half the time gives an eighth of the way on the curve";
    EXPECT_NEAR(driver.Level(11), 128, 2) << "the other channel fades in a straight line";
    Passes(60);

    cue->SetFadeProfile(first, nullptr);
    ASSERT_EQ(cue->GetFadeProfile(first, read.put()), S_OK);
    EXPECT_FALSE(read);
}

// Checks what a cue is worth straight from its class, before anything is set on it: the refusals
// without a show, the interfaces it answers to, its default values, and the adjusters and macros
// it gives out.
TEST_F(SceneCueTest, ItsClassMakesACueOfTheShowWithItsFacesAndDefaults)
{
    COMPtr<ICue> none;
    EXPECT_EQ(cueClass->CreateCue(nullptr, none.put()), E_FAIL);
    EXPECT_FALSE(none);
    EXPECT_EQ(cueClass->CreateCue(static_cast<IObserver *>(recorder.get()), none.put()), E_FAIL)
        << "no cue without a show";
    EXPECT_FALSE(none);

    COMPtr<ICue> made;
    ASSERT_EQ(cueClass->CreateCue(show.get(), made.put()), S_OK);
    auto *cue = static_cast<SceneCue *>(made.get());
    EXPECT_TRUE(QueryAs<ISceneCue>(made.get()));
    EXPECT_TRUE(QueryAs<ICueInformation>(made.get()));
    COMPtr<IPersistObject> record = QueryAs<IPersistObject>(made.get());
    ASSERT_TRUE(record);
    ClassId id = 0;
    EXPECT_EQ(record->GetClassId(&id), S_OK);
    EXPECT_EQ(id, SceneCueClass::SceneCueClassId()) << "the cue's own record, not its information's";
    // Fade times start at 5000 ms and waits at 0. The cue also starts as a manual fade, so code
    // that wants it to run by itself has to switch that off.
    EXPECT_EQ(cue->GetAllTimes(), (SceneCue::Times{5000, 5000, 0, 0, 5000, 0, 5000, 0, 5000, 0, 0}));
    EXPECT_EQ(cue->GetLinkTime(), 0);
    EXPECT_TRUE(cue->IsManualFade());
    EXPECT_EQ(cue->GetFlags(), 0u);
    cue->SetDisableMoveWhileDark(true);
    EXPECT_EQ(cue->GetFlags(), SceneCue::kFlagDisableMoveWhileDark);
    // Filled with values that differ from the defaults in all three fields, so a field
    // GetFollowAction left alone would be noticed.
    CueFollowAction follow{7, 7, true};
    ASSERT_EQ(made->GetFollowAction(&follow), S_OK);
    EXPECT_EQ(follow.kind, 0);
    EXPECT_EQ(follow.number, 100);
    EXPECT_FALSE(follow.autoFollow);

    COMPtr<IScene> scene;
    ASSERT_EQ(cue->GetScene(scene.put()), S_OK);
    EXPECT_EQ(scene->GetChannelMap(), static_cast<IChannelMap *>(&engine.Channels()));
    EXPECT_TRUE(scene->IsBlank());

    // The site lists each wait before its fade, and the follow time last.
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(made.get());
    ASSERT_TRUE(site);
    COMPtr<IEnumIAdjuster> adjusters;
    ASSERT_EQ(site->EnumAdjusters(adjusters.put()), S_OK);
    std::vector<DWORD> ids;
    ForEach(adjusters.get(), [&](IAdjuster *adjuster) {
        ids.push_back(adjuster->GetId());
        return true;
    });
    // In each of the five pairs the wait's id is one above its fade's, so the order is the site's
    // own and not a sorted one.
    EXPECT_EQ(ids, (std::vector<DWORD>{0x8011801A, 0x80118019, 0x8011801C, 0x8011801B, 0x8011801E, 0x8011801D,
                                       0x80118020, 0x8011801F, 0x80118022, 0x80118021, 0x80118023}));

    // Two new macros that play nothing; storing such a macro removes the action.
    COMPtr<IUnknown> start, end;
    ASSERT_EQ(made->GetMacros(start.put(), end.put()), S_OK);
    COMPtr<IMacro> empty = QueryAs<IMacro>(start.get());
    ASSERT_TRUE(empty);
    DWORD count = 99;
    empty->GetMessageCount(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(QueryAs<IMacro>(end.get()));
    cue->SetMacros(empty.get(), nullptr);
    ASSERT_EQ(made->GetMacros(start.put(), end.put()), S_OK);
    EXPECT_FALSE(start);
    EXPECT_FALSE(end);
}

// The number is a count of hundredths, written without trailing zeros: 150 is Q1.5 and 1225 is
// Q12.25. It is set through the interface queried from the cue and read through GetCueInformation,
// so both must lead to the same number.
TEST_F(SceneCueTest, TheCueInformationsNumberNamesTheCueAndItsUndoSteps)
{
    struct Case
    {
        LONG number;
        const char *text;
    };
    const Case cases[] = {{100, "Q1"}, {150, "Q1.5"}, {1225, "Q12.25"}, {100000, "Q1000"}};
    COMPtr<SceneCue> cue = MakeScene(0, 255);
    COMPtr<ICueInformation> aggregated = QueryAs<ICueInformation>(static_cast<ICue *>(cue.get()));
    ASSERT_TRUE(aggregated);
    for (const Case &c : cases)
    {
        aggregated->SetNumber(c.number);
        COMPtr<ICueInformation> information;
        ASSERT_EQ(cue->GetCueInformation(information.put()), S_OK) << c.text;
        EXPECT_EQ(information->GetNumber(), c.number) << c.text;
        ORX::String text;
        information->GetNumberText(&text);
        EXPECT_EQ(text.narrow(), c.text);

        // Made without a reference: the holder takes the first.
        COMPtr<IAction> action(
            static_cast<IAdjuster &>(cue->TimeAdjusterOf(SceneCue::kUpTime)).MakeSetTextAction("3", 0));
        ASSERT_TRUE(action) << c.text;
        ORX::String name;
        action->GetName(&name);
        EXPECT_EQ(name.narrow(), std::string("Change ") + c.text + " Up Time");
    }
}

TEST_F(SceneCueTest, ATimeChangedThroughItsAdjusterIsOneUndoStepNamedForTheCueAndTheTime)
{
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    ASSERT_TRUE(history);
    struct Case
    {
        const char *name;
        SceneCue::Time time;
        std::function<IAction *(IAdjuster &)> make;
        LONG expected;
        const char *undoText;
    };
    // Times are in milliseconds: "2.5" gives 2500 and ":7" gives 7000, while a single step up or
    // down moves 5000 by just 1.
    const Case cases[] = {
        {"typed up time", SceneCue::kUpTime, [](IAdjuster &a) { return a.MakeSetTextAction("2.5", 0); }, 2500,
         "Change Q1 Up Time"},
        {"up time stepped up", SceneCue::kUpTime, [](IAdjuster &a) { return a.MakeIncrementAction(0); }, 5001,
         "Change Q1 Up Time"},
        {"up time stepped down", SceneCue::kUpTime, [](IAdjuster &a) { return a.MakeDecrementAction(0); },
         4999, "Change Q1 Up Time"},
        {"typed down wait", SceneCue::kDownWait, [](IAdjuster &a) { return a.MakeSetTextAction(":7", 0); },
         7000, "Change Q1 Down Wait"},
    };
    for (const Case &c : cases)
    {
        COMPtr<SceneCue> cue = MakeScene(100, 255, 5000, 5000);
        cue->SetTime(SceneCue::kDownWait, 0);
        const LONG before = cue->GetTime(c.time);
        // With an empty history, the one Undo below must leave nothing to undo. An edit that had
        // been recorded as two steps would fail there.
        history->Clear();
        COMPtr<IAction> action(c.make(cue->TimeAdjusterOf(c.time)));
        ASSERT_TRUE(action) << c.name;
        // Making the action changes nothing yet; the history executes it and records it. The same
        // name then serves for undo and, after the undo, for redo.
        ASSERT_TRUE(SUCCEEDED(history->Execute(action.get()))) << c.name;
        EXPECT_EQ(cue->GetTime(c.time), c.expected) << c.name;
        ORX::String text;
        ASSERT_EQ(history->GetUndoName(&text), S_OK) << c.name;
        EXPECT_EQ(text.narrow(), c.undoText) << c.name;

        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(cue->GetTime(c.time), before) << c.name;
        EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": one step";
        ASSERT_EQ(history->GetRedoName(&text), S_OK) << c.name;
        EXPECT_EQ(text.narrow(), c.undoText) << c.name;
    }
}

// Hold, Resume and Stop are called on the cue itself rather than on the manager. The level taken
// at the hold is the reference up to the end, because none of the later steps may move it.
TEST_F(SceneCueTest, ResumeAndStopReachTheFaderOfTheCue)
{
    COMPtr<SceneCue> cue = AddScene(100, 200, 2000, 2000);
    ASSERT_EQ(manager->Go(), S_OK);
    Passes(50);
    ASSERT_EQ(cue->Hold(), S_OK);
    DWORD state = 0;
    cue->GetState(&state);
    EXPECT_EQ(state, 3u | ICue::kHeld);
    const BYTE held = driver.Level(10);

    // Resume lets go of the held state; the attributes wait for the next Go.
    ASSERT_EQ(cue->Resume(), S_OK);
    cue->GetState(&state);
    EXPECT_EQ(state, 3u);
    // A second Resume finds nothing held. The cue still answers S_OK, so callers need not ask for
    // the state first.
    EXPECT_EQ(cue->Resume(), S_OK) << "the fader's refusal is not the cue's";
    Passes(10);
    EXPECT_EQ(driver.Level(10), held);

    // Stop ends the fade where it stands and the cue's run with it.
    Take();
    ASSERT_EQ(cue->Stop(), S_OK);
    EXPECT_EQ(engine.Tree().GetSceneFader()->GetMode(), SceneFader::kStatic);
    Passes(10);
    EXPECT_EQ(driver.Level(10), held);
    EXPECT_EQ(Take(), (EventTrail{"4:Q1", "macro of 0"}));
}

TEST_F(SceneCueTest, StartingACueLoadsItsSubmasterPageIntoTheEngine)
{
    // The pages are added by executing the actions directly. They follow "Main" in this order,
    // which puts "Act 1" at index 1 and "Act 2" at index 2.
    for (const char *name : {"Act 1", "Act 2"})
    {
        COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(ORX::String(name));
        ASSERT_TRUE(add) << name;
        SHORT flags = 0;
        ASSERT_EQ(add->Execute(&flags), S_OK) << name;
    }
    struct Case
    {
        const char *page;
        // The current page after the cue started, "Act 1" having been loaded before; the new show's "Main"
        // page comes first.
        LONG index;
        const char *current;
    };
    const Case cases[] = {
        {"Act 2", 2, "Act 2"},
        {"", 1, "Act 1"},
        {"Act 3", 1, "Act 1"},
    };
    for (const Case &c : cases)
    {
        NewManager();
        // Loaded again for each case, since the first one leaves "Act 2" current. "Act 3" is a
        // page the show does not have: the cue still starts, and "Act 1" stays.
        ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 1")));
        AddScene(100, 255)->SetSubPage(ORX::String(c.page));
        ASSERT_EQ(manager->Go(), S_OK) << c.page;
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), c.index) << c.page;
        ORX::String current;
        ASSERT_EQ(engine.Pages().GetCurrentSubmasterPageName(&current), S_OK);
        EXPECT_EQ(current.narrow(), c.current) << c.page;
        Passes(110);
    }
    EXPECT_EQ(SceneAt(0)->OnStarted(nullptr), E_FAIL) << "no show: no engine to load into";
}

} // namespace
