// Timed channel fades on a fake clock: their speed, their end, retargeting, and the microseconds that
// passes of any length add up to.

#include "kscore/engine/TimedFadeList.h"
#include "platform/FakeClock.h"
#include "platform/HResult.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TimedFadeListTest : public ::testing::Test
{
protected:
    void Fade(DWORD dimmer, BYTE level)
    {
        const TimedFadeList::Target target{dimmer, level};
        // A failed ASSERT here leaves this helper and not the calling test, which goes on with the
        // fade missing.
        ASSERT_EQ(fades.Add(&target, 1), S_OK);
    }
    // Ticks every step microseconds, count times.
    void Run(std::int64_t step, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Time moves first, then the list takes it in; the other way round the last step would
            // stay uncounted.
            clock.Advance(step);
            fades.Tick();
        }
    }

    // Declared before the list, which is built from it; members are constructed in this order.
    FakeClock clock{1'000'000};
    TimedFadeList fades{clock};
};

TEST_F(TimedFadeListTest, FadesMoveAFullRangeInOneSecondAndStopAtTheirTarget)
{
    struct Case
    {
        const char *name;
        BYTE start;
        BYTE target;
        std::int64_t step;
        int ticks;
        BYTE expected;
        std::size_t left;
    };
    // The speed is 255 levels a second whatever the distance: 0.4 s gives 102, and half a second
    // would give 127 but stops at 100. A hundred passes of 1.5 ms make 150 ms, 38.25 levels, shown
    // as 38; with each pass cut to 1 ms it would be 25.
    const Case cases[] = {
        {"0 to full in one tick of a second", 0, 255, 1'000'000, 1, 255, 0},
        {"0 to full in passes of 10 ms", 0, 255, 10'000, 100, 255, 0},
        {"two fifths after 0.4 s", 0, 255, 10'000, 40, 102, 1},
        {"0 to 100 ends at 100, not past it", 0, 100, 500'000, 1, 100, 0},
        {"down to 0 ends and leaves", 255, 0, 250'000, 4, 0, 0},
        {"passes of 1.5 ms keep their half milliseconds", 0, 255, 1'500, 100, 38, 1},
    };
    for (const Case &c : cases)
    {
        FakeClock caseClock(0);
        TimedFadeList list(caseClock);
        const TimedFadeList::Target start{12, c.start};
        list.Add(&start, 1);
        // One second covers the longest possible fade, so the start level is reached and at rest
        // before the case begins.
        caseClock.Advance(1'000'000);
        list.Tick();
        ASSERT_EQ(list.Level(12), c.start) << c.name;
        const TimedFadeList::Target target{12, c.target};
        list.Add(&target, 1);
        for (int i = 0; i < c.ticks; ++i)
        {
            caseClock.Advance(c.step);
            list.Tick();
        }
        EXPECT_EQ(list.Level(12), c.expected) << c.name;
        EXPECT_EQ(list.ActiveCount(), c.left) << c.name;
    }
}

// Where each dimmer is going: a fade's target from the moment it starts, before its level has moved; a
// dimmer at rest, its level; a retarget, the new target.
TEST_F(TimedFadeListTest, TheTargetsShowWhereEachFadeIsGoingBeforeItsLevelMoves)
{
    Fade(3, 200);
    Fade(9, 255);
    Run(10'000, 100);
    // No tick follows these two, so dimmer 5 still shows 0 and dimmer 9 still 255 while their
    // targets have changed.
    Fade(5, 255);
    Fade(9, 0);
    std::vector<BYTE> targets(TimedFadeList::kDimmers, 99), levels(TimedFadeList::kDimmers);
    ASSERT_EQ(fades.CopyTargets(targets.data(), TimedFadeList::kDimmers), TimedFadeList::kDimmers);
    ASSERT_EQ(fades.CopyLevels(levels.data(), TimedFadeList::kDimmers), TimedFadeList::kDimmers);
    struct Case
    {
        DWORD dimmer;
        BYTE level;
        BYTE target;
    };
    const Case cases[] = {{3, 200, 200}, {5, 0, 255}, {9, 255, 0}, {4, 0, 0}, {4095, 0, 0}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(levels[c.dimmer], c.level) << "dimmer " << c.dimmer;
        EXPECT_EQ(targets[c.dimmer], c.target) << "dimmer " << c.dimmer;
    }
    std::vector<BYTE> few(8, 99);
    EXPECT_EQ(fades.CopyTargets(few.data(), 6), 6u) << "a short copy";
    // Six entries were asked for; the last two keep their 99.
    EXPECT_EQ(few, (std::vector<BYTE>{0, 0, 0, 200, 0, 255, 99, 99}));
}

TEST_F(TimedFadeListTest, ANewTargetKeepsThePresentLevel)
{
    Fade(1, 255);
    Run(200'000, 1);
    EXPECT_EQ(fades.Level(1), 51);
    Fade(1, 0);
    EXPECT_EQ(fades.ActiveCount(), 1u);
    // 150 ms take 38.25 off 51, and the remaining 12.75 shows as 13.
    Run(150'000, 1);
    EXPECT_EQ(fades.Level(1), 13) << "turned round from 51";
}

TEST_F(TimedFadeListTest, ADimmerOutsideTheOutputIsRefusedAndNothingStarts)
{
    // 4096 is one past the last dimmer. The valid target before it must not start either: the call
    // takes all targets or none.
    const TimedFadeList::Target targets[] = {{0, 255}, {4096, 255}};
    EXPECT_EQ(fades.Add(targets, 2), E_INVALIDARG);
    EXPECT_EQ(fades.ActiveCount(), 0u);
}

TEST_F(TimedFadeListTest, TheMergeKeepsTheHigherOfOutputAndFade)
{
    Fade(0, 255);
    Fade(1, 255);
    // Both fades stand at 102, between the two output levels below.
    Run(400'000, 1);
    std::array<BYTE, 4096> output{};
    output[0] = 200;
    output[1] = 20;
    fades.MergeInto(output.data(), output.size());
    EXPECT_EQ(output[0], 200);
    EXPECT_EQ(output[1], 102);
}

} // namespace
