// Light sources and their composition: the highest value wins whatever the order of the children,
// modulators scale by their highest level, and a change anywhere below marks everything above it stale.

#include "kscore/engine/Scene.h"
#include "platform/com/ComEnum.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LightSourceTest : public ::testing::Test
{
protected:
    COMPtr<Scene> NewScene(std::initializer_list<std::pair<DWORD, BYTE>> levels)
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        for (const auto &[channel, level] : levels)
            EXPECT_EQ(scene->SetLevelByIndex(channel, level), S_OK);
        return scene;
    }
    // The source rendered into a fresh block: channel c's level.
    std::vector<BYTE> Rendered(ISimpleLightSource *source)
    {
        SceneDataPtr target(SceneData::Create(map.get()));
        source->Render(*target);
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
    COMPtr<CountingObserver> observer(new CountingObserver);
    root->AddObserver(observer.get());

    EXPECT_EQ(Rendered(AsSource(root.get()))[0], 200);
    EXPECT_FALSE(root->IsDirty());
    fader->SetLevel(0);
    EXPECT_TRUE(root->IsDirty());
    EXPECT_EQ(observer->changes, 1);
    EXPECT_EQ(Rendered(AsSource(root.get()))[0], 0);
    leaf->SetLevelByIndex(0, 100);
    fader->SetLevel(255);
    EXPECT_EQ(Rendered(AsSource(root.get()))[0], 100);
    EXPECT_EQ(observer->changes, 3);
    root->RemoveObserver(observer.get());
}

TEST_F(LightSourceTest, RenderScaledAtZeroChangesNothingAndAtFullEqualsRender)
{
    COMPtr<Scene> scene = NewScene({{0, 90}, {1, 255}});
    SceneDataPtr target(SceneData::Create(map.get()));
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
    EXPECT_EQ(parent->GetLastChild(last.put()), S_OK);
    EXPECT_FALSE(last);
    EXPECT_EQ(parent->AddChild(AsSource(child.get()), 0), S_OK);
    EXPECT_FALSE(parent->HasChildren()) << "a child at level 0 is not added";
    parent->AddChild(AsSource(child.get()), 255);
    parent->AddChild(AsSource(child.get()), 255);
    COMPtr<IEnumLightSource> children;
    ASSERT_EQ(parent->EnumChildren(children.put()), S_OK);
    EXPECT_EQ(ForEach(children.get(), [](ILightSource *) {}), 1u);
    EXPECT_EQ(child->ObserverCount(), 1);
    EXPECT_EQ(parent->GetLastChild(last.put()), S_OK);
    EXPECT_EQ(last.get(), AsSource(child.get()));

    COMPtr<Scene> stranger(CreateScene(map.get()));
    EXPECT_EQ(parent->RemoveChild(AsSource(stranger.get())), S_FALSE);
    EXPECT_EQ(parent->RemoveChild(AsSource(child.get())), S_OK);
    EXPECT_EQ(child->ObserverCount(), 0) << "a removed child no longer calls its parent";
    EXPECT_FALSE(parent->HasChildren());
}

TEST_F(LightSourceTest, ClearChildrenDropsThemWithoutMarkingTheParent)
{
    COMPtr<Scene> parent(CreateScene(map.get()));
    COMPtr<Scene> child = NewScene({{0, 50}});
    EXPECT_TRUE(parent->ClearChildren());
    parent->AddChild(AsSource(child.get()), 255);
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
    EXPECT_EQ(scene->RemoveObserver(observer.get()), E_FAIL);
    EXPECT_EQ(scene->ObserverCount(), 0);
}

TEST_F(LightSourceTest, ModulatorsAreListedPerAddAndLeftWhenTheSourceDies)
{
    COMPtr<TestModulator> fader(new TestModulator(128));
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        scene->AddModulator(fader.get());
        scene->AddModulator(fader.get());
        WORD modulated = 0;
        scene->IsModulated(&modulated);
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
