// The fade of a light source from its present look to another source's look on two pool slots: rising
// values take the up time, falling ones the down time.

#include "kscore/engine/SceneAutoFader.h"
#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/Scene.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A fake clock decides how much fade time passes, so the levels at any moment can be stated as
// numbers. A test builds a target with Look, hands it to FadeTo, moves time on with Ms and reads
// both levels with Shown. Ticks come from Ms; Shown renders what the slots hold and does not
// advance the fade.
class SceneAutoFaderTest : public ::testing::Test
{
protected:
    COMPtr<Scene> Look(BYTE first, BYTE second)
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        scene->SetLevelByIndex(0, first);
        scene->SetLevelByIndex(1, second);
        return scene;
    }
    std::pair<BYTE, BYTE> Shown()
    {
        SceneDataPtr target(SceneData::Create(map.get()));
        fader->Render(*target);
        return {target->Values()[0], target->Values()[1]};
    }
    void Ms(std::int64_t ms)
    {
        // The clock counts microseconds, and it moves before the tick so that the tick sees the
        // new time.
        clock.Advance(ms * 1000);
        pool->Tick();
    }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(2);
    FakeClock clock;
    // Declaration order matters: the pool is built on the clock, the fader on the map and the
    // pool, and destruction runs the other way.
    COMPtr<AutoFaderAllocator> pool = COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock));
    COMPtr<SceneAutoFader> fader = COMPtr<SceneAutoFader>::adopt(new SceneAutoFader(map.get(), pool.get()));
};

TEST_F(SceneAutoFaderTest, RisingValuesTakeTheUpTimeAndFallingOnesTheDownTime)
{
    COMPtr<Scene> before = Look(0, 255);
    ASSERT_EQ(fader->FadeTo(static_cast<ILightSource *>(before.get()), 0, 0), S_OK);
    EXPECT_EQ(Shown(), (std::pair<BYTE, BYTE>{0, 0})) << "nothing moves before a tick";
    Ms(1);
    EXPECT_EQ(Shown(), (std::pair<BYTE, BYTE>{0, 255}));

    COMPtr<CountingObserver> holder(new CountingObserver);
    fader->AddObserver(holder.get());
    COMPtr<Scene> after = Look(255, 0);
    ASSERT_EQ(fader->FadeTo(static_cast<ILightSource *>(after.get()), 2000, 0), S_OK);
    // 10 of 2000 ms gives 255 * 10 / 2000 = 1.3, hence at most 2 below; 1000 ms gives 127.5, and
    // 1990 ms gives 253.7, still short of 255.
    Ms(10);
    EXPECT_EQ(Shown().second, 0) << "a down time of 0 falls at once";
    EXPECT_LE(Shown().first, 2);
    EXPECT_GT(holder->changes, 0) << "the slots tell the fader, which tells its holders";
    Ms(990);
    EXPECT_NEAR(Shown().first, 128, 1);
    Ms(990);
    EXPECT_LT(Shown().first, 255);
    Ms(10);
    EXPECT_EQ(Shown(), (std::pair<BYTE, BYTE>{255, 0}));
    fader->RemoveObserver(holder.get());
}

TEST_F(SceneAutoFaderTest, ANewFadeLeavesFromTheLookOnStageAndTheSlotsGoBackWithTheFader)
{
    COMPtr<Scene> full = Look(255, 255);
    fader->FadeTo(static_cast<ILightSource *>(full.get()), 1000, 1000);
    Ms(500);
    const BYTE midway = Shown().first;
    EXPECT_NEAR(midway, 128, 1);
    COMPtr<Scene> dark = Look(0, 0);
    // No tick follows before the next reading, so it must still be midway; 500 of 1000 ms then
    // halves 128 to about 64.
    fader->FadeTo(static_cast<ILightSource *>(dark.get()), 1000, 1000);
    EXPECT_EQ(Shown().first, midway);
    Ms(500);
    EXPECT_NEAR(Shown().first, midway / 2, 1);
    EXPECT_EQ(fader->FadeTo(nullptr, 0, 0), E_NOINTERFACE);

    // Read while the fader still exists; the pool can hand out this index again only if the slot
    // was given back.
    const DWORD upIndex = fader->UpFade().Index();
    fader.reset();
    AutoFadeSlot *slot = nullptr;
    DWORD index = 0;
    ASSERT_EQ(pool->Allocate(nullptr, &index, &slot), S_OK);
    EXPECT_EQ(index, upIndex);
}

} // namespace
