/*
 * Tests a macro player on a clock the tests move by hand, so slices, waits, queues and blocks can
 * be checked without real time passing. The fixture hands the player fakes for its timer, clock,
 * Esc query and display; Play runs the first slice at once, and later slices run when a test calls
 * Tick. Steps arrive at a noting target, whose callback first moves the clock and then runs the
 * hook set for that id, so hooks act from inside a step. Tests near the end cover registration,
 * the repeat count, and the Qt timer and Esc query, which need a running application object.
 */
#include "host/macros/MacroPlayer.h"

#include "host/macros/RepeatNTermination.h"
#include "platform/owl/TApplication.h"
#include "tests/host/macros/MacroTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <map>
#include <string>

using namespace macrotest;

namespace {
// Notes every call of the player on its display.
class FakeProgress final : public IMacroPlayerProgress
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IMacroPlayerProgress::iid)
        {
            *out = static_cast<IMacroPlayerProgress *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Counts without deleting, because the object is a member of the fixture and not on the heap.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT StepBegins() override
    {
        ++steps;
        return S_OK;
    }
    HRESULT CloseProgress() override
    {
        calls.push_back("close");
        return S_OK;
    }
    HRESULT ShowWait(SHORT timed, IAutoORXString *text) override
    {
        // The prefix keeps the two kinds of wait apart in one list: a nonzero flag with the text
        // "wait" is noted as "timed wait".
        calls.push_back(std::string(timed ? "timed " : "condition ") + text->narrow());
        return S_OK;
    }
    HRESULT EndWaitDisplay() override
    {
        calls.push_back("end wait");
        return S_OK;
    }

    // Starts at one for the fixture's own hold, so balanced calls by the player never bring it to
    // zero.
    ULONG refs = 1;
    int steps = 0;
    std::vector<std::string> calls;
};

// The player owns its tick source through a unique_ptr, so the intervals go into a vector of the
// fixture, where a test can still read them.
class FakeTicks final : public IMacroTickSource
{
public:
    explicit FakeTicks(std::vector<DWORD> *intervals) : mIntervals(intervals) {}
    void SetInterval(DWORD milliseconds) override { mIntervals->push_back(milliseconds); }

private:
    std::vector<DWORD> *mIntervals;
};

// Start yes, again no: what root documents and buttons give.
class PlayOnceCondition final : public IMacroBlockTerminationCondition
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at zero, so a holder must AddRef before it releases. A Release at zero
    // would wrap the unsigned count and the object would never be deleted.
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    // Bit 0 marks the question before the first pass: flags 1 answer -1 (play), flags 0 answer 0
    // (done).
    HRESULT ShouldPlay(DWORD flags, SHORT *play) override
    {
        *play = (flags & 1) ? -1 : 0;
        return S_OK;
    }

private:
    ULONG mRefs = 0;
};

class MacroPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Framework(), nullptr);
        MacroPlayerServices services;
        // The tick function is dropped, so nothing ticks by itself and a test decides when a slice
        // runs by calling Tick.
        services.ticks = [this](MacroTickFunction) {
            ++tickSourcesMade;
            return std::unique_ptr<IMacroTickSource>(new FakeTicks(&intervals));
        };
        // Reads the field at each call, so a test moves time by assigning to it, even while a
        // macro is under way.
        services.clock = [this] { return now; };
        services.escapePressed = [this] { return escape; };
        services.progress = [this](IMacroPlayer *, HWND) {
            ++displaysMade;
            // Each display is this same object, so its noted calls add up over several macros
            // until a test clears them.
            return COMPtr<IMacroPlayerProgress>(&progress);
        };
        player = COMPtr<MacroPlayer>(new MacroPlayer(nullptr, &target, std::move(services)));
        // The cost is charged before the hook runs, so a wait begun in a hook starts after its
        // step's time. Looking up with find keeps ids without a hook from getting an empty
        // function, whose call would throw.
        target.onMessage = [this](IMessage *message) {
            now += stepCost;
            if (auto hook = hooks.find(IdOf(message)); hook != hooks.end())
                hook->second();
        };
    }

    SHORT playing()
    {
        // Starts at 1, which is neither of the expected answers -1 and 0, so an answer that was
        // never written fails the comparison.
        SHORT value = 1;
        player->IsPlaying(&value);
        return value;
    }

    // Both ends are included: range(1, 4) gives 1, 2, 3, 4.
    static std::vector<ZAFId> range(ZAFId first, ZAFId last)
    {
        std::vector<ZAFId> ids;
        for (ZAFId id = first; id <= last; ++id)
            ids.push_back(id);
        return ids;
    }

    DWORD now = 1000;
    // With the default of zero the clock stands still during playback, so a slice never runs out
    // of time.
    DWORD stepCost = 0;
    bool escape = false;
    int tickSourcesMade = 0;
    int displaysMade = 0;
    std::vector<DWORD> intervals;
    std::map<ZAFId, std::function<void()>> hooks;
    FakeProgress progress;
    NotingHandler target;
    // Declared last so that it is destroyed first: the player holds pointers to the target and the
    // display, and its services refer to the fields above.
    COMPtr<MacroPlayer> player;
};

TEST_F(MacroPlayerTest, AShortMacroFinishesInTheFirstSliceWithoutADisplay)
{
    // Building the player already made the tick source and set its 200 ms pace; nothing has been
    // played yet.
    EXPECT_EQ(tickSourcesMade, 1);
    ASSERT_EQ(intervals, std::vector<DWORD>{200});
    ASSERT_EQ(player->Play(MakeList({1, 2, 3}).get(), 0), S_OK);
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2, 3}));
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(displaysMade, 0);
}

TEST_F(MacroPlayerTest, ALongMacroPlaysInSlicesOfTheClockAndShowsItsProgress)
{
    stepCost = 60;
    // The temporary list is released when this statement ends, so the later ticks depend on the
    // player holding on to what it still has to play.
    player->Play(MakeList(range(1, 10)).get(), 0);
    // The first slice may take 200 ms: steps start at 0, 60, 120 and 180 ms.
    EXPECT_EQ(target.ids, range(1, 4));
    EXPECT_EQ(playing(), -1);
    // The display appears because steps are left over after the first slice.
    EXPECT_EQ(displaysMade, 1);
    EXPECT_EQ(intervals.back(), 200u);

    // Later slices take 100 ms: two steps each.
    player->Tick();
    EXPECT_EQ(target.ids, range(1, 6));
    // Steps 5 and 6 are counted; the four of the first slice ran before there was a display to
    // tell.
    EXPECT_EQ(progress.steps, 2);
    // These two ticks send 7 and 8, then 9 and 10.
    player->Tick();
    player->Tick();
    EXPECT_EQ(target.ids, range(1, 10));
    // The last step crossed the deadline: the end of the list is found at the next tick.
    EXPECT_EQ(playing(), -1);
    player->Tick();
    EXPECT_EQ(target.ids, range(1, 10));
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(progress.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(player->Progress(), nullptr);
}

TEST_F(MacroPlayerTest, AListPlayedWhileBusyIsQueuedAndStartsInTheSliceTheFirstEnds)
{
    stepCost = 60;
    player->Play(MakeList(range(1, 5)).get(), 0);
    // S_OK here means accepted, not played: nothing of this list has been sent yet.
    ASSERT_EQ(player->Play(MakeList({20, 21}).get(), 0), S_OK);
    EXPECT_EQ(player->QueuedCount(), 1u);
    EXPECT_EQ(target.ids, range(1, 4));

    // Step 5 and the two queued steps now take 30 ms together, well inside one 100 ms slice, so
    // the queued list needs no tick of its own.
    stepCost = 10;
    player->Tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2, 3, 4, 5, 20, 21}));
    EXPECT_EQ(player->QueuedCount(), 0u);
    EXPECT_EQ(playing(), 0);
}

TEST_F(MacroPlayerTest, BusyFlagsRefuseOrInterrupt)
{
    stepCost = 60;
    // Leaves steps 5 to 8 unplayed and, with the next call, one list in the queue, so there is
    // both a stack and a queue to lose.
    player->Play(MakeList(range(1, 8)).get(), 0);
    player->Play(MakeList({30}).get(), 0);

    // A refusal must leave the running list and the queue as they were.
    EXPECT_EQ(player->Play(MakeList({20}).get(), MacroPlayFlag::RefuseWhenBusy), E_FAIL);
    EXPECT_EQ(player->QueuedCount(), 1u);
    EXPECT_EQ(player->StackDepth(), 1u);

    // Lets the interrupting list finish within its own Play call.
    stepCost = 0;
    ASSERT_EQ(player->Play(MakeList({20, 21}).get(), MacroPlayFlag::Interrupt), S_OK);
    // The interrupt drops the rest of the running list (5 to 8) as well as the queued 30; the
    // extra tick below shows that neither comes back.
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2, 3, 4, 20, 21}));
    EXPECT_EQ(player->QueuedCount(), 0u);
    EXPECT_EQ(playing(), 0);
    player->Tick();
    EXPECT_EQ(target.ids.size(), 6u);
}

// PlayBlock is called from inside step 5, and the block has to come before step 9. A null
// condition means one pass. A condition that refuses the start, as a repeat of 0 does, skips the
// block, yet PlayBlock still returns S_OK.
TEST_F(MacroPlayerTest, ABlockPlaysAsOftenAsItsConditionSaysBeforeTheNextStep)
{
    struct Case
    {
        const char *name;
        std::function<IMacroBlockTerminationCondition *()> condition;
        std::vector<ZAFId> expected;
    };
    const Case cases[] = {
        {"no condition", [] { return nullptr; }, {1, 5, 6, 7, 9}},
        {"play once", [] { return new PlayOnceCondition; }, {1, 5, 6, 7, 9}},
        {"repeat 0", [] { return new RepeatNTermination(0); }, {1, 5, 9}},
        {"repeat 1", [] { return new RepeatNTermination(1); }, {1, 5, 6, 7, 9}},
        {"repeat 3", [] { return new RepeatNTermination(3); }, {1, 5, 6, 7, 6, 7, 6, 7, 9}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // One player and one target serve all the cases, so ids left from the case before would
        // spoil the comparison.
        target.ids.clear();
        COMPtr<IMessageContainer> block = MakeList({6, 7});
        hooks[5] = [&] {
            // The hook gives up its reference on return, so a condition that is asked again after
            // later passes must be held by the player.
            COMPtr<IMacroBlockTerminationCondition> condition(c.condition());
            EXPECT_EQ(player->PlayBlock(block.get(), condition.get()), S_OK);
        };
        player->Play(MakeList({1, 5, 9}).get(), 0);
        EXPECT_EQ(target.ids, c.expected);
        EXPECT_EQ(playing(), 0);
    }
}

TEST_F(MacroPlayerTest, LeaveBlockEndsTheInnermostBlockAtOnce)
{
    COMPtr<IMessageContainer> block = MakeList({6, 7});
    hooks[5] = [&] {
        COMPtr<IMacroBlockTerminationCondition> repeat(new RepeatNTermination(3));
        player->PlayBlock(block.get(), repeat.get());
    };
    // Leaving at the first 6 drops the 7 and the remaining repeats as well: without it the block
    // would send 6, 7 three times. The outer list then goes on with 9.
    hooks[6] = [&] { player->LeaveBlock(); };
    player->Play(MakeList({1, 5, 9}).get(), 0);
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 5, 6, 9}));
}

TEST_F(MacroPlayerTest, StopEmptiesTheStackAndTheQueue)
{
    stepCost = 60;
    // Steps 1 to 4 are sent and 5 to 8 stay on the stack; the next two lists go to the queue.
    player->Play(MakeList(range(1, 8)).get(), 0);
    player->Play(MakeList({20}).get(), 0);
    player->Play(MakeList({21}).get(), 0);
    ASSERT_EQ(player->QueuedCount(), 2u);

    ASSERT_EQ(player->Stop(), S_OK);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(player->QueuedCount(), 0u);
    EXPECT_EQ(progress.calls, std::vector<std::string>{"close"});
    // A tick that still arrives after a stop must send nothing.
    player->Tick();
    EXPECT_EQ(target.ids, range(1, 4));
}

TEST_F(MacroPlayerTest, AStepThatStopsThePlayerEndsThePlayback)
{
    hooks[2] = [&] { player->Stop(); };
    player->Play(MakeList({1, 2, 3}).get(), 0);
    // Playing again shows that a stop from inside a step leaves no state behind that would block
    // or queue the next list.
    player->Play(MakeList({1, 2, 3}).get(), 0);
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2, 1, 2}));
    EXPECT_EQ(playing(), 0);
}

TEST_F(MacroPlayerTest, AStepFlaggedToEndTheSliceLeavesTheRestForTheNextTick)
{
    COMPtr<IMessageContainer> list = MakeList();
    // The flag 0x80000 ends the slice after this step, although the clock has not moved and time
    // is left.
    list->Add(MakeMessage(1, 0x80000).get());
    list->Add(MakeMessage(2).get());
    list->Add(MakeMessage(3).get());
    // Removes the interval set when the player was built, so that what remains comes from this
    // playback.
    intervals.clear();
    player->Play(list.get(), 0);
    EXPECT_EQ(target.ids, std::vector<ZAFId>{1});
    EXPECT_EQ(intervals, std::vector<DWORD>{200});
    EXPECT_EQ(displaysMade, 1);
    player->Tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2, 3}));
}

TEST_F(MacroPlayerTest, ATimedWaitHoldsTheNextStepUntilTheTickThatEndsIt)
{
    ORX::String text("Waiting for 0:00:01.50 ");
    // The wait begins inside step 1, so the step returns at once and it is the list that is held,
    // not the caller.
    hooks[1] = [&] { player->Wait(1500, &text); };
    player->Play(MakeList({1, 2}).get(), 0);
    // The step cost is zero, so the clock still shows the moment the wait began.
    const DWORD start = now;
    EXPECT_EQ(target.ids, std::vector<ZAFId>{1});
    EXPECT_TRUE(player->Waiting());
    // The timer is set to the whole wait instead of the usual pace.
    EXPECT_EQ(intervals.back(), 1500u);
    EXPECT_EQ(progress.calls, std::vector<std::string>{"timed Waiting for 0:00:01.50 "});

    struct Case
    {
        DWORD elapsed;
        double percent;
    };
    // The percentage is elapsed time over the full wait: 750 of 1500 ms gives 50. Past the end it
    // stays at 100, so 4000 ms does not give 267.
    for (const Case &c : {Case{0, 0.0}, Case{750, 50.0}, Case{1500, 100.0}, Case{4000, 100.0}})
    {
        now = start + c.elapsed;
        double percent = -1;
        EXPECT_EQ(player->GetWaitProgress(&percent), S_OK);
        EXPECT_DOUBLE_EQ(percent, c.percent) << c.elapsed;
    }

    // A tick before the end (a timer may fire early) keeps waiting for the rest.
    now = start + 1000;
    player->Tick();
    EXPECT_EQ(target.ids, std::vector<ZAFId>{1});
    // 1500 ms less the 1000 already gone leaves 500 for the timer.
    EXPECT_EQ(intervals.back(), 500u);

    now = start + 1500;
    player->Tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2}));
    EXPECT_FALSE(player->Waiting());
    // The tick that ends the wait also plays step 2 and finds the end of the list, so the close
    // follows in the same tick.
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"timed Waiting for 0:00:01.50 ", "end wait", "close"}));
}

TEST_F(MacroPlayerTest, EndWaitEndsAWaitAndTheTimerGoesBackToItsPace)
{
    ORX::String text("wait");
    hooks[1] = [&] { player->Wait(60000, &text); };
    player->Play(MakeList({1, 2}).get(), 0);
    ASSERT_TRUE(player->Waiting());
    ASSERT_EQ(player->EndWait(), S_OK);
    EXPECT_FALSE(player->Waiting());
    // The long wait interval must not stay on the timer, or the next step would come up to a
    // minute late.
    EXPECT_EQ(intervals.back(), 200u);
    player->Tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2}));
}

TEST_F(MacroPlayerTest, EscStopsPlaybackBetweenStepsAndDuringAWait)
{
    stepCost = 60;
    player->Play(MakeList(range(1, 10)).get(), 0);
    escape = true;
    player->Tick();
    // Esc is seen before a step is sent, so the tick adds nothing to the first slice's four steps.
    EXPECT_EQ(target.ids, range(1, 4));
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(progress.calls, std::vector<std::string>{"close"});

    // The same player goes on to the second part, so the key must read as up again before the next
    // macro starts.
    escape = false;
    progress.calls.clear();
    target.ids.clear();
    ORX::String text("wait");
    hooks[1] = [&] { player->Wait(5000, &text); };
    player->Play(MakeList({1, 2}).get(), 0);
    escape = true;
    player->Tick();
    EXPECT_EQ(target.ids, std::vector<ZAFId>{1});
    EXPECT_FALSE(player->Waiting());
    // Stopping during a wait closes the display without first reporting the end of the wait.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"timed wait", "close"}));
}

// A condition wait that the test ends.
class TestWaitCondition final : public IMacroWaitCondition
{
public:
    explicit TestWaitCondition(DWORD flags) : mFlags(flags) {}
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IMacroWaitCondition::iid)
        {
            *out = static_cast<IMacroWaitCondition *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Does not delete at zero, since the tests keep these objects on the stack; the public count
    // lets them check that the player's calls balance.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetWaitFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT GetWaitText(IAutoORXString *text) override
    {
        *text = ORX::String("until ready");
        return S_OK;
    }
    HRESULT CancelWait() override
    {
        ++cancelled;
        return S_OK;
    }
    // Nonzero means the wait goes on.
    LONG IsStillWaiting() override { return stillWaiting ? 1 : 0; }

    ULONG refs = 1;
    int cancelled = 0;
    bool stillWaiting = true;

private:
    DWORD mFlags;
};

TEST_F(MacroPlayerTest, APolledConditionWaitEndsWhenTheConditionIsDone)
{
    TestWaitCondition condition(kMacroWaitPolled);
    hooks[1] = [&] { EXPECT_EQ(player->WaitFor(&condition), S_OK); };
    player->Play(MakeList({1, 2}).get(), 0);
    EXPECT_TRUE(player->Waiting());
    // A polled wait keeps the usual pace, because the ticks are what ask the condition.
    EXPECT_EQ(intervals.back(), 200u);
    // The condition still says it is waiting, so step 2 is held back.
    player->Tick();
    EXPECT_EQ(target.ids, std::vector<ZAFId>{1});
    condition.stillWaiting = false;
    player->Tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2}));
    // CancelWait is called once even though the condition finished by itself, so an implementation
    // must accept the call when it is already done.
    EXPECT_EQ(condition.cancelled, 1);
    // The player must have let go by now: the condition is a local and is destroyed before the
    // fixture's player.
    EXPECT_EQ(condition.refs, 1u);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"condition until ready", "end wait", "close"}));
}

TEST_F(MacroPlayerTest, AnUnpolledConditionWaitStopsTheTimerUntilEndWait)
{
    TestWaitCondition condition(0);
    hooks[1] = [&] { player->WaitFor(&condition); };
    player->Play(MakeList({1, 2}).get(), 0);
    // Flags of 0 ask for no polling, so the timer is stopped and playback resumes through EndWait.
    EXPECT_EQ(intervals.back(), IMacroTickSource::kStopped);
    player->EndWait();
    EXPECT_EQ(condition.cancelled, 1);
    EXPECT_EQ(intervals.back(), 200u);
    player->Tick();
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2}));
}

TEST_F(MacroPlayerTest, WaitForRefusesAnObjectThatIsNoWaitCondition)
{
    EXPECT_EQ(player->WaitFor(MakeMessage(1).get()), E_NOINTERFACE);
    EXPECT_FALSE(player->Waiting());
}

TEST_F(MacroPlayerTest, WhileAStepIsSentThePlayerIsKnownAsTheSendingOne)
{
    std::vector<MacroPlayer *> seen;
    // Replaces the fixture's callback, so neither step cost nor hooks work in this test.
    target.onMessage = [&](IMessage *) { seen.push_back(MacroPlayer::Sending()); };
    EXPECT_EQ(MacroPlayer::Sending(), nullptr);
    player->Play(MakeList({1, 2}).get(), 0);
    EXPECT_EQ(seen, (std::vector<MacroPlayer *>{player.get(), player.get()}));
    // The sending player is known just for the length of a send and is cleared afterwards.
    EXPECT_EQ(MacroPlayer::Sending(), nullptr);
}

TEST_F(MacroPlayerTest, PlayingFromInsideAStepQueuesTheList)
{
    hooks[1] = [&] { player->Play(MakeList({20}).get(), 0); };
    player->Play(MakeList({1, 2}).get(), 0);
    // The player counts as busy inside its own step, so the new list waits behind step 2 instead
    // of cutting in.
    EXPECT_EQ(target.ids, (std::vector<ZAFId>{1, 2, 20}));
}

TEST_F(MacroPlayerTest, AfterDetachTimerThePlayerSetsNoMoreIntervals)
{
    player->DetachTimer();
    const size_t before = intervals.size();
    COMPtr<IMessageContainer> list = MakeList();
    // The flagged step leaves a rest for the next tick, which with the timer attached sets an
    // interval; here the count must not grow.
    list->Add(MakeMessage(1, 0x80000).get());
    list->Add(MakeMessage(2).get());
    player->Play(list.get(), 0);
    EXPECT_EQ(intervals.size(), before);
}

TEST_F(MacroPlayerTest, ThePlayerClassMakesPlayersForTheirOwnTargets)
{
    MacroPlayerServices services;
    services.ticks = [this](MacroTickFunction) {
        return std::unique_ptr<IMacroTickSource>(new FakeTicks(&intervals));
    };
    COMPtr<IMacroPlayerClass> players(new MacroPlayerClass(nullptr, services));
    ClassId id = 0;
    players->GetClassId(&id);
    EXPECT_EQ(id, 0x80000025u);

    NotingHandler documentHandler;
    COMPtr<IMacroPlayer> own;
    ASSERT_EQ(players->CreatePlayer(&documentHandler, own.put()), S_OK);
    own->Play(MakeList({4}).get(), 0);
    EXPECT_EQ(documentHandler.ids, std::vector<ZAFId>{4});
    // A player made by the class sends to the handler given to CreatePlayer, not to the fixture's
    // target.
    EXPECT_TRUE(target.ids.empty());
}

// A tick source for players that outlive a test: it never ticks.
class SilentTicks final : public IMacroTickSource
{
public:
    // Holds no pointer to a fixture, so a player that lives until the process ends cannot write
    // into a test that is gone.
    void SetInterval(DWORD) override {}
};

TEST(MacroPlayerRegistrationTest, ThePlayerAndItsClassAreRegisteredByTheirClassIds)
{
    IObjectFactory *factory = Framework();
    ASSERT_NE(factory, nullptr);
    // Without the player another test's world registered.
    FreshRealFramework();
    // The registered objects live as long as the process; so does what they hold.
    static NotingHandler application;
    MacroPlayerServices services;
    services.ticks = [](MacroTickFunction) { return std::unique_ptr<IMacroTickSource>(new SilentTicks); };
    COMPtr<IMacroPlayer> global;
    ASSERT_EQ(CreateMacroPlayer(factory, nullptr, &application, global.put(), services), S_OK);
    ASSERT_EQ(RegisterMacroPlayerClass(factory, nullptr, services), S_OK);

    COMPtr<IMacroPlayer> found;
    ASSERT_EQ(factory->GetClassObject(ZafClass::MacroPlayer, IMacroPlayer::iid, found.putVoid()), S_OK);
    // The lookup by class id gives the registered player itself, not a new one.
    EXPECT_EQ(found.get(), global.get());
    COMPtr<IMacroPlayerClass> players;
    ASSERT_EQ(factory->GetClassObject(ZafClass::MacroPlayerClass, IMacroPlayerClass::iid, players.putVoid()),
              S_OK);
    ORX::String name;
    players->GetClassName(&name);
    EXPECT_EQ(name, "MacroPlayerClass");
    global->Play(MakeList({8}).get(), 0);
    EXPECT_EQ(application.ids, std::vector<ZAFId>{8});
}

TEST(RepeatNTerminationTest, CountsDownOnEachRepeat)
{
    // The count includes the first pass: 2 allows the start and one repeat. Asked again after
    // that, it keeps answering 0 and does not wrap round.
    COMPtr<IMacroBlockTerminationCondition> repeat(new RepeatNTermination(2));
    SHORT play = 0;
    repeat->ShouldPlay(1, &play);
    EXPECT_EQ(play, -1);
    repeat->ShouldPlay(0, &play);
    EXPECT_EQ(play, -1);
    repeat->ShouldPlay(0, &play);
    EXPECT_EQ(play, 0);
    repeat->ShouldPlay(0, &play);
    EXPECT_EQ(play, 0);
}

// The program's timer and Esc watcher need a running Qt application: the window layer's, which each
// test of this program makes for itself.
class QtDrivenTest : public testing::Test
{
private:
    // A member, so it exists before the test body runs and is gone before the next test makes its
    // own.
    TApplication mApplication{"macrotests"};
};

TEST_F(QtDrivenTest, TheSchedularStartsAtItsPaceAndStopsOnTheStopValue)
{
    int ticks = 0;
    MacroPlayerSchedular schedular([&] { ++ticks; });
    EXPECT_TRUE(schedular.IsActive());
    EXPECT_EQ(schedular.Interval(), 200);
    // Other values become the timer's interval as they are; the stop value below turns the timer
    // off instead.
    schedular.SetInterval(1500);
    EXPECT_EQ(schedular.Interval(), 1500);
    schedular.SetInterval(IMacroTickSource::kStopped);
    EXPECT_FALSE(schedular.IsActive());
}

TEST_F(QtDrivenTest, TheEscQueryRemembersAPressUntilAsked)
{
    // A plain object without a window or focus is enough, since the query notices key events
    // whichever object receives them.
    QObject receiver;
    EXPECT_FALSE(QueryEscapeKey());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &press);
    EXPECT_TRUE(QueryEscapeKey());
    QCoreApplication::sendEvent(&receiver, &release);
    // The press was used up by the query before, and the key is up again.
    EXPECT_FALSE(QueryEscapeKey());

    QCoreApplication::sendEvent(&receiver, &press);
    QCoreApplication::sendEvent(&receiver, &release);
    // Press and release both came before the question, so a short tap between two slices is not
    // lost; it is reported once.
    EXPECT_TRUE(QueryEscapeKey());
    EXPECT_FALSE(QueryEscapeKey());

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &other);
    EXPECT_FALSE(QueryEscapeKey());
}
} // namespace
