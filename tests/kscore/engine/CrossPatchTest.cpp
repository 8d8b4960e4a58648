// The cross-patch: proportions, which slot wins a shared dimmer, profiles, checksums, refusals, and that a
// pass never sees a patch half installed.

#include "kscore/engine/CrossPatch.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/Profile.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Levels set on the scene reach the cross-patch through the mimic, and a test sees them in output
// after Install and then Compute. The members are declared in the order they depend on each other:
// the scene needs the map, the mimic needs both, and the cross-patch needs the map and the mimic,
// so reordering them would hand a constructor an unbuilt object.
class CrossPatchTest : public ::testing::Test
{
protected:
    // Channel c's level is slot c.
    void Level(DWORD channel, BYTE level) { ASSERT_EQ(scene->SetLevelByIndex(channel, level), S_OK); }
    void Compute() { crossPatch.Compute(output.data()); }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(8);
    COMPtr<Scene> scene{CreateScene(map.get())};
    Mimic mimic{map.get(), static_cast<ILightSource *>(scene.get())};
    CrossPatch crossPatch{map.get(), mimic};
    DimmerProfileTable profiles;
    std::array<BYTE, CrossPatch::kDimmers> output{};
};

TEST_F(CrossPatchTest, ADimmerTakesItsSlotsLevelTimesItsProportion)
{
    struct Case
    {
        BYTE level;
        BYTE proportion;
        BYTE expected;
    };
    // The results fit level * proportion / 255 cut to a whole number: 1 * 128 / 255 is just over
    // 0.5 and gives 0, and 100 * 51 / 255 is 20. The output is not cleared between rows, so the 0
    // of the second row must really be written over the 128 of the first.
    const Case cases[] = {{255, 128, 128}, {1, 128, 0}, {200, 255, 200}, {255, 0, 0}, {100, 51, 20}};
    for (const Case &c : cases)
    {
        Level(0, c.level);
        CrossPatch::Patch patch;
        patch.AddDimmer(0, 4095, c.proportion);
        crossPatch.Install(patch, profiles);
        Compute();
        EXPECT_EQ(output[4095], c.expected)
            << "level " << int(c.level) << " proportion " << int(c.proportion);
    }
}

// Slot 1 is patched first and has the lower level, so neither the last entry added nor the highest
// level can explain the 10 on dimmer 7.
TEST_F(CrossPatchTest, TheHigherSlotWinsASharedDimmerEvenWhenLower)
{
    Level(0, 200);
    Level(1, 10);
    CrossPatch::Patch patch;
    patch.AddDimmer(1, 7, 255);
    patch.AddDimmer(0, 7, 255);
    // Listed twice for one slot: patched once, the first proportion kept.
    patch.AddDimmer(0, 8, 255);
    // If this second proportion counted, dimmer 8 would get 200 * 100 / 255 = 78 instead of 200.
    patch.AddDimmer(0, 8, 100);
    crossPatch.Install(patch, profiles);
    Compute();
    EXPECT_EQ(output[7], 10);
    EXPECT_EQ(output[8], 200);
}

TEST_F(CrossPatchTest, SlotsAndDimmersOutsideTheTablesAreRefused)
{
    // The limits belong to the patch tables and not to the channel map: slot 1023 and dimmer 4095
    // are accepted although the fixture's map has only 8 channels.
    CrossPatch::Patch patch;
    EXPECT_FALSE(patch.AddDimmer(0, 4096, 255));
    EXPECT_FALSE(patch.AddDimmer(1024, 0, 255));
    EXPECT_FALSE(patch.AddCheckSum(0, 1025, 1));
    EXPECT_FALSE(patch.AddCheckSum(0, 2, 4096));
    EXPECT_TRUE(patch.AddDimmer(1023, 4095, 255));
    EXPECT_FALSE(profiles.SetProfile(4096, nullptr));
}

TEST_F(CrossPatchTest, ADimmersProfileMapsItsLevel)
{
    COMPtr<Profile> half(new Profile(50));
    ASSERT_TRUE(profiles.SetProfile(3, half.get()));
    Level(0, 255);
    Level(1, 100);
    CrossPatch::Patch patch;
    patch.AddDimmer(0, 3, 255);
    patch.AddDimmer(1, 4, 255);
    crossPatch.Install(patch, profiles);
    Compute();
    EXPECT_EQ(output[3], half->Map(255));
    EXPECT_EQ(output[3], 128);
    EXPECT_EQ(output[4], 100) << "a dimmer without a profile passes its level";
}

// The three levels add up to 307, which does not fit a byte, so the dimmer carries 307 - 256 = 51.
// Other slots are at level 0 and add nothing.
TEST_F(CrossPatchTest, AChecksumDimmerCarriesTheSumOfItsSlots)
{
    Level(2, 200);
    Level(3, 100);
    Level(4, 7);
    CrossPatch::Patch patch;
    patch.AddCheckSum(2, 5, 9);
    crossPatch.Install(patch, profiles);
    Compute();
    EXPECT_EQ(output[9], (200 + 100 + 7) % 256);
}

TEST_F(CrossPatchTest, APassSeesEitherTheOldPatchOrTheNewOneWhole)
{
    // Patch A drives dimmers 0..99 from slot 0, patch B dimmers 100..199: an output with some of both,
    // or with part of one, was computed from a half-installed patch.
    Level(0, 255);
    CrossPatch::Patch a;
    CrossPatch::Patch b;
    for (DWORD d = 0; d < 100; ++d)
    {
        a.AddDimmer(0, d, 255);
        b.AddDimmer(0, 100 + d, 255);
    }
    // A patch must be in place before the thread starts, since a pass without one would light
    // nothing and count as torn.
    crossPatch.Install(a, profiles);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread engine([&] {
        std::array<BYTE, CrossPatch::kDimmers> out{};
        while (!done.load())
        {
            // Clearing the buffer keeps a level from an earlier pass from being counted for a
            // dimmer that this pass leaves alone.
            out.fill(0);
            crossPatch.Compute(out.data());
            int lit = 0;
            for (DWORD d = 0; d < 200; ++d)
                lit += out[d] == 255;
            // The count covers both ranges, so leftovers of the other patch push it above 100 and
            // missing dimmers pull it below.
            const bool wholeA = out[0] == 255 && lit == 100;
            const bool wholeB = out[100] == 255 && lit == 100;
            if (!wholeA && !wholeB)
                ++torn;
        }
    });
    // Patch A is already installed and i = 0 installs B, so each of the 200 installs swaps the
    // patch under the running passes.
    for (int i = 0; i < 200; ++i)
        crossPatch.Install(i % 2 ? a : b, profiles);
    // The thread has to be told to stop and be joined before torn is judged and before the
    // std::thread is destroyed, which would otherwise end the program.
    done = true;
    engine.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
