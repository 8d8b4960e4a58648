// Light sources and their composition: the highest value wins whatever the order of the children,
// modulators scale by their highest level, and a change anywhere below marks everything above it stale.

#include "kscore/engine/Scene.h"
#include "platform/com/ComEnum.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds small trees of scenes over a fake channel map, edits a level, a fader or the tree itself,
// and checks the bytes that come out of a render. Rendering merges into a target block, so most
// checks start from a fresh one. Changes travel the other way: a source reports to its observers,
// a parent observes its children, and a mark set at a leaf climbs to the root until the next
// render clears it. The fixture's helpers share one map of three dimmers, which gtest makes anew
// for each test.
class LightSourceTest : public ::testing::Test
{
protected:
    COMPtr<Scene> NewScene(std::initializer_list<std::pair<DWORD, BYTE>> levels)
    {
        // Channels that are not listed stay at 0.
        COMPtr<Scene> scene(CreateScene(map.get()));
        for (const auto &[channel, level] : levels)
            EXPECT_EQ(scene->SetLevelByIndex(channel, level), S_OK);
        return scene;
    }
    // The source rendered into a fresh block: channel c's level.
    std::vector<BYTE> Rendered(ISimpleLightSource *source)
    {
        // Render merges into what the block already holds, so a reused block would let an earlier,
        // higher level show through.
        SceneDataPtr target(SceneData::Create(map.get()));
        source->Render(*target);
        // Takes the channel count as the byte count, which fits 8-bit dimmers. The mixed-width map
        // further down has 3 channels but 8 bytes, so its test reads the block by hand.
        return {target->Values(), target->Values() + map->GetChannelCount()};
    }
    static ILightSource *AsSource(Scene *scene) { return static_cast<ILightSource *>(scene); }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(3);
};

TEST_F(LightSourceTest, ChildrenMergeByHighestValueInEitherOrder)
{
    // 40 % and 70 % of full on channel 0, the other way round on channel 1.
    for (bool lowFirst : {true, false})
    {
        COMPtr<Scene> root(CreateScene(map.get()));
        COMPtr<Scene> low = NewScene({{0, 102}, {1, 179}});
        COMPtr<Scene> high = NewScene({{0, 179}, {1, 102}, {2, 1}});
        root->AddChild(AsSource(lowFirst ? low.get() : high.get()), 255);
        root->AddChild(AsSource(lowFirst ? high.get() : low.get()), 255);
        // If the last child won, the first round would give 179, 102, 1; if levels were added,
        // channel 0 would reach 102 + 179 = 281, past a byte.
        EXPECT_EQ(Rendered(AsSource(root.get())), (std::vector<BYTE>{179, 179, 1}))
            << "low first: " << lowFirst;
    }
}

TEST_F(LightSourceTest, ModulatorsScaleTheOutputByTheirHighestLevel)
{
    struct Case
    {
        const char *name;
        std::vector<BYTE> modulators;
        std::vector<BYTE> expected;
    };
    // The factor is level / 255: 204 x 128 / 255 is 102.4 and shows as 102. Levels 40 and 128
    // together give the same as 128 alone, so modulators do not multiply each other, and an empty
    // list leaves the levels at full.
    const Case cases[] = {
        {"no modulator", {}, {255, 204, 0}},
        {"one at 128", {128}, {128, 102, 0}},
        {"128 and 40", {40, 128}, {128, 102, 0}},
        {"one at 0", {0}, {0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        COMPtr<Scene> scene = NewScene({{0, 255}, {1, 204}});
        std::vector<COMPtr<TestModulator>> modulators;
        for (BYTE level : c.modulators)
        {
            modulators.emplace_back(new TestModulator(level));
            scene->AddModulator(modulators.back().get());
        }
        EXPECT_EQ(Rendered(AsSource(scene.get())), c.expected) << c.name;
    }
}

TEST_F(LightSourceTest, AChangeBelowReachesTheRootOnTheNextRender)
{
    COMPtr<Scene> root(CreateScene(map.get()));
    COMPtr<Scene> middle(CreateScene(map.get()));
    COMPtr<Scene> leaf = NewScene({{0, 200}});
    COMPtr<TestModulator> fader(new TestModulator(255));
    leaf->AddModulator(fader.get());
    middle->AddChild(AsSource(leaf.get()), 255);
    root->AddChild(AsSource(middle.get()), 255);
    // Attached after the tree is built, so the AddChild calls are not counted.
    COMPtr<CountingObserver> observer(new CountingObserver);
    root->AddObserver(observer.get());

    // This render also clears the marks left from building the tree; without it the IsDirty check
    // after the fader moves would prove nothing.
    EXPECT_EQ(Rendered(AsSource(root.get()))[0], 200);
    EXPECT_FALSE(root->IsDirty());
    fader->SetLevel(0);
    EXPECT_TRUE(root->IsDirty());
    EXPECT_EQ(observer->changes, 1);
    EXPECT_EQ(Rendered(AsSource(root.get()))[0], 0);
    leaf->SetLevelByIndex(0, 100);
    fader->SetLevel(255);
    EXPECT_EQ(Rendered(AsSource(root.get()))[0], 100);
    // One call for each edit: fader to 0, level to 100, fader to 255. The last two have no render
    // between them, so a root that is already dirty must still report.
    EXPECT_EQ(observer->changes, 3);
    root->RemoveObserver(observer.get());
}

// The root is rendered again after every edit below it, as the engine pass does, over channels of 8, 16
// and 32 bits: every step must show the highest present value of each attribute, also when the highest
// source goes down or away, and the 16- and 32-bit values compare whole (0x0200 beats 0x01FF).
TEST(LightSourceChangeTest, EveryEditBelowTheRootShowsTheHighestPresentValue)
{
    COMPtr<FakeChannelMap> map(new FakeChannelMap);
    // Bytes 0: 8-bit intensity; 1-2: 16-bit intensity (low byte first); 3-6: 32-bit intensity; 7: red.
    map->AddChannel({{kAttributeIntensity, kImpl8}});
    map->AddChannel({{kAttributeIntensity, kImpl16}});
    map->AddChannel({{kAttributeIntensity, kImpl32}, {kAttributeRed, kImpl8}});
    auto source = [](Scene *scene) { return static_cast<ILightSource *>(scene); };
    COMPtr<Scene> root(CreateScene(map.get()));
    COMPtr<Scene> middle(CreateScene(map.get()));
    COMPtr<Scene> a(CreateScene(map.get()));
    COMPtr<Scene> b(CreateScene(map.get()));
    COMPtr<Scene> c(CreateScene(map.get()));
    COMPtr<TestModulator> fader(new TestModulator(255));
    // The index counts bytes of the block, not channels: index 2 is the high byte of the 16-bit
    // value.
    auto set = [](Scene *scene, std::vector<BYTE> bytes) {
        for (DWORD i = 0; i < bytes.size(); ++i)
            scene->SetDataByte(i, bytes[i]);
    };
    root->AddChild(source(a.get()), 255);
    root->AddChild(source(middle.get()), 255);
    middle->AddChild(source(b.get()), 255);

    struct Step
    {
        const char *name;
        std::function<void()> edit;
        std::vector<BYTE> expected;
    };
    // The steps run in order, each from the state the last one left. In the first, 0x01FF meets
    // 0x0200: a maximum taken byte by byte would give 0x02FF, which neither child holds. Red comes
    // from b while the intensity of the same channel comes from a, so attributes are compared
    // separately.
    const Step steps[] = {
        {"both children set",
         [&] {
             set(a.get(), {100, 0xFF, 0x01, 0, 0, 0, 0x80, 10});
             set(b.get(), {50, 0x00, 0x02, 1, 0, 0, 0x7F, 20});
         },
         {100, 0x00, 0x02, 0, 0, 0, 0x80, 20}},
        {"the highest goes down",
         [&] {
             set(a.get(), {20, 0, 0, 0, 0, 0, 0, 0});
         },
         {50, 0x00, 0x02, 1, 0, 0, 0x7F, 20}},
        {"the lower goes up past it",
         [&] {
             set(a.get(), {201, 0x01, 0x02, 0, 0, 0, 0x90, 30});
         },
         {201, 0x01, 0x02, 0, 0, 0, 0x90, 30}},
        {"a grandchild is added",
         [&] {
             set(c.get(), {0, 0, 0, 0, 0, 0, 0, 255});
             middle->AddChild(source(c.get()), 255);
         },
         {201, 0x01, 0x02, 0, 0, 0, 0x90, 255}},
        {"the grandchild goes",
         [&] { middle->RemoveChild(source(c.get())); },
         {201, 0x01, 0x02, 0, 0, 0, 0x90, 30}},
        {"a fader at 0 over the highest child",
         [&] {
             // At 128, in the next step, 201 x 128 / 255 is 100.9 and shows as 100, still above
             // b's 50, while a's 16-bit, 32-bit and red values fall below b's.
             a->AddModulator(fader.get());
             fader->SetLevel(0);
         },
         {50, 0x00, 0x02, 1, 0, 0, 0x7F, 20}},
        {"the fader at 128", [&] { fader->SetLevel(128); }, {100, 0x00, 0x02, 1, 0, 0, 0x7F, 20}},
        {"the fader taken off",
         [&] {
             a->RemoveModulator(fader.get());
             // Marks the source by hand, so the next render does not depend on RemoveModulator
             // doing it.
             a->Invalidate();
         },
         {201, 0x01, 0x02, 0, 0, 0, 0x90, 30}},
        {"the highest child is removed",
         [&] { root->RemoveChild(source(a.get())); },
         {50, 0x00, 0x02, 1, 0, 0, 0x7F, 20}},
        {"the last child is cleared to zero",
         [&] {
             set(b.get(), {0, 0, 0, 0, 0, 0, 0, 0});
         },
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Step &step : steps)
    {
        step.edit();
        SceneDataPtr target(SceneData::Create(map.get()));
        // The target is new at each step but the root lives through them: a root that kept its old
        // maximum would still show 100 after a goes down to 20.
        root->Render(*target);
        EXPECT_EQ(std::vector<BYTE>(target->Values(), target->Values() + 8), step.expected) << step.name;
    }
}

TEST_F(LightSourceTest, RenderScaledAtZeroChangesNothingAndAtFullEqualsRender)
{
    COMPtr<Scene> scene = NewScene({{0, 90}, {1, 255}});
    SceneDataPtr target(SceneData::Create(map.get()));
    // The scene has 0 on this channel, so the 7 tells merging from overwriting and must survive at
    // both scales.
    target->Values()[2] = 7;
    scene->RenderScaled(*target, 0);
    EXPECT_EQ(std::vector<BYTE>(target->Values(), target->Values() + 3), (std::vector<BYTE>{0, 0, 7}));
    scene->RenderScaled(*target, 255);
    EXPECT_EQ(std::vector<BYTE>(target->Values(), target->Values() + 3), (std::vector<BYTE>{90, 255, 7}));
}

TEST_F(LightSourceTest, ChildrenAreKeptOnceAndRemovedOnlyWhenPresent)
{
    COMPtr<Scene> parent(CreateScene(map.get()));
    COMPtr<Scene> child = NewScene({{0, 50}});
    COMPtr<ILightSource> last;
    // Without children the call still succeeds and leaves the pointer null, so a caller must test
    // the pointer, not the result.
    EXPECT_EQ(parent->GetLastChild(last.put()), S_OK);
    EXPECT_FALSE(last);
    EXPECT_EQ(parent->AddChild(AsSource(child.get()), 0), S_OK);
    EXPECT_FALSE(parent->HasChildren()) << "a child at level 0 is not added";
    parent->AddChild(AsSource(child.get()), 255);
    parent->AddChild(AsSource(child.get()), 255);
    COMPtr<IEnumLightSource> children;
    ASSERT_EQ(parent->EnumChildren(children.put()), S_OK);
    EXPECT_EQ(ForEach(children.get(), [](ILightSource *) {}), 1u);
    // A second registration would make one change of the child reach the parent twice.
    EXPECT_EQ(child->ObserverCount(), 1);
    EXPECT_EQ(parent->GetLastChild(last.put()), S_OK);
    EXPECT_EQ(last.get(), AsSource(child.get()));

    COMPtr<Scene> stranger(CreateScene(map.get()));
    // S_FALSE passes the SUCCEEDED macro; compare with S_OK to learn whether a child was taken
    // out.
    EXPECT_EQ(parent->RemoveChild(AsSource(stranger.get())), S_FALSE);
    EXPECT_EQ(parent->RemoveChild(AsSource(child.get())), S_OK);
    EXPECT_EQ(child->ObserverCount(), 0) << "a removed child no longer calls its parent";
    EXPECT_FALSE(parent->HasChildren());
}

TEST_F(LightSourceTest, ClearChildrenDropsThemWithoutMarkingTheParent)
{
    COMPtr<Scene> parent(CreateScene(map.get()));
    COMPtr<Scene> child = NewScene({{0, 50}});
    // The result is true when there was nothing to drop and false when a child went, as the second
    // call shows.
    EXPECT_TRUE(parent->ClearChildren());
    parent->AddChild(AsSource(child.get()), 255);
    // Leaves the parent clean, so that the IsDirty check speaks of ClearChildren alone.
    Rendered(AsSource(parent.get()));
    EXPECT_FALSE(parent->ClearChildren());
    EXPECT_FALSE(parent->IsDirty());
    EXPECT_FALSE(parent->HasChildren());
    EXPECT_EQ(child->ObserverCount(), 0);
}

TEST_F(LightSourceTest, ObserversAreListedOnceAndRemovedOnce)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    COMPtr<CountingObserver> observer(new CountingObserver);
    scene->AddObserver(observer.get());
    scene->AddObserver(observer.get());
    EXPECT_EQ(scene->ObserverCount(), 1);
    EXPECT_EQ(scene->RemoveObserver(observer.get()), S_OK);
    // Removing an observer that is not listed is an error, whereas RemoveChild answers S_FALSE for
    // a stranger.
    EXPECT_EQ(scene->RemoveObserver(observer.get()), E_FAIL);
    EXPECT_EQ(scene->ObserverCount(), 0);
}

TEST_F(LightSourceTest, ModulatorsAreListedPerAddAndLeftWhenTheSourceDies)
{
    COMPtr<TestModulator> fader(new TestModulator(128));
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        scene->AddModulator(fader.get());
        // Unlike a child or an observer, a modulator added twice is listed twice, and one removal
        // takes out one entry.
        scene->AddModulator(fader.get());
        WORD modulated = 0;
        scene->IsModulated(&modulated);
        // The flag comes back as 0xFFFF, so test it against 0 and not against 1.
        EXPECT_EQ(modulated, 0xFFFF);
        scene->RemoveModulator(fader.get());
        COMPtr<IEnumLightModulator> modulators;
        ASSERT_EQ(scene->EnumModulators(modulators.put()), S_OK);
        EXPECT_EQ(ForEach(modulators.get(), [](IModulator *) {}), 1u);
        EXPECT_EQ(fader->ObserverCount(), 1u);
    }
    EXPECT_EQ(fader->ObserverCount(), 0u) << "a destroyed source must not be called by its modulators";
}

} // namespace
