// The light-source tree of a new engine: the 256 input faders and the fader array, the root with the
// mimic's effect scene, the scene fader and the 32 submasters on their faders, and the ten built-in step
// sources.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks what a newly built engine holds before any show is loaded into it. It walks the fader
// array, the children of the root and the step-source container, and compares the objects found
// there by COM identity, so that one object reached by two routes is known to be the same. It then
// moves input faders to see which of them the scene fader listens to. Positions matter throughout:
// the checks rely on the order in which the engine fills its arrays and containers.
class LightSourceTreeTest : public EngineShowTest
{
};

TEST_F(LightSourceTreeTest, ANewEngineHasItsFadersSubmastersAndStepSources)
{
    ASSERT_EQ(engine.Tree().Modulators().GetSize(), 256u);
    // The 256 input faders come first and the five manual step sources follow at 256 to 260.
    ASSERT_EQ(engine.Tree().Faders().GetSize(), 261u);
    // Identity is compared because two interface pointers to one COM object may differ in value.
    for (DWORD i = 0; i < 256; ++i)
        ASSERT_EQ(RawIdentity(engine.Tree().Faders()[i]), RawIdentity(engine.Tree().Modulators()[i]))
            << "input fader " << i;

    COMPtr<IEnumLightSource> children;
    ASSERT_EQ(engine.Tree().Root().EnumChildren(children.put()), S_OK);
    std::vector<IUnknown *> inRoot;
    for (;;)
    {
        COMPtr<ILightSource> child;
        ULONG fetched = 0;
        if (children->Next(1, child.put(), &fetched) != S_OK || fetched == 0)
            break;
        // Kept without a reference and used for comparing alone; the tree goes on owning the
        // object after child lets go.
        inRoot.push_back(RawIdentity(child.get()));
    }
    // The mimic's effect scene, the scene fader, then the 32 submasters.
    ASSERT_EQ(inRoot.size(), 34u);
    EXPECT_EQ(inRoot[0], RawIdentity(engine.Tree().GetMimic().GetEffectScene()));
    SceneFader *sceneFader = engine.Tree().GetSceneFader();
    ASSERT_NE(sceneFader, nullptr);
    EXPECT_EQ(inRoot[1], RawIdentity(static_cast<ILightSource *>(sceneFader)));
    DWORD count = 0;
    engine.Containers().Get(EngineContainers::kSubmasterLightSources)->GetCount(&count);
    EXPECT_EQ(count, 32u);
    for (DWORD i = 0; i < 32; ++i)
    {
        SubMaster *submaster = engine.Tree().GetSubmaster(i);
        ASSERT_NE(submaster, nullptr);
        EXPECT_EQ(inRoot[2 + i], RawIdentity(static_cast<ILightSource *>(submaster))) << "submaster " << i;
        // Inputs 0 and 1 belong to the scene fader, so submaster 0 sits on modulator 2 and
        // submaster 31 on modulator 33.
        EXPECT_EQ(submaster->GetFader(), engine.Tree().Modulators()[2 + i]) << "submaster " << i;
    }
    EXPECT_EQ(engine.Tree().GetSubmaster(32), nullptr);
    // Input faders 0 and 1 are the scene fader's manual faders: moving them reaches it, moving 2 does not.
    for (DWORD input : {0u, 1u, 2u})
    {
        // Reading the output clears the dirty mark; otherwise the mark left by input 1 would make
        // input 2 look connected.
        sceneFader->GetOutput();
        engine.Tree().Faders()[input]->SetLevel(200);
        EXPECT_EQ(sceneFader->IsDirty(), input < 2) << "input fader " << input;
    }

    struct Case
    {
        const char *name;
        DWORD identity;
        LONG faderEntry; // -1: not in the fader array
    };
    // Listed in container order, since entry k is compared with source k. The periodic identities
    // run downwards, from 0x80000006 to 0x80000002, so sorting this table by identity would break
    // the match.
    const Case cases[] = {
        {"Periodic 1", 0x80000006, -1}, {"Periodic 2", 0x80000005, -1}, {"Periodic 3", 0x80000004, -1},
        {"Periodic 4", 0x80000003, -1}, {"Periodic 5", 0x80000002, -1}, {"Manual 1", 0x80000007, 256},
        {"Manual 2", 0x80000008, 257},  {"Manual 3", 0x80000009, 258},  {"Manual 4", 0x8000000A, 259},
        {"Manual 5", 0x8000000B, 260},
    };
    IContainer *sources = engine.Containers().Get(EngineContainers::kStepSources);
    sources->GetCount(&count);
    ASSERT_EQ(count, std::size(cases));
    for (DWORD k = 0; k < count; ++k)
    {
        const Case &c = cases[k];
        COMPtr<IStepSource> source;
        ASSERT_EQ(sources->GetItemAs(k, IStepSource::iid, source.putVoid()), S_OK) << c.name;
        ORX::String name;
        source->GetName(&name);
        EXPECT_EQ(name, ORX::String(c.name));
        COMPtr<IPersistObject2> persist = QueryAs<IPersistObject2>(source.get());
        DWORD identity = 0;
        ASSERT_TRUE(persist) << c.name;
        persist->GetVersion(&identity);
        EXPECT_EQ(identity, c.identity) << c.name;
        EXPECT_TRUE(source->IsRunning()) << c.name;
        COMPtr<IFader> fader = QueryAs<IFader>(source.get());
        // The manual sources also answer as IFader, which is what lets them stand in the fader
        // array; the periodic ones must refuse the interface.
        EXPECT_EQ(bool(fader), c.faderEntry >= 0) << c.name;
        if (c.faderEntry >= 0)
        {
            EXPECT_EQ(RawIdentity(engine.Tree().Faders()[c.faderEntry]), RawIdentity(source.get())) << c.name;
        }
        // The lookup by name must return the very object in the container, not an equal copy.
        EXPECT_EQ(RawIdentity(engine.Containers().FindStepSource(ORX::String(c.name)).get()),
                  RawIdentity(source.get()))
            << c.name;
    }
    EXPECT_FALSE(engine.Containers().FindStepSource(ORX::String("Manual 6")));
    EXPECT_FALSE(engine.Containers().FindProfile(ORX::String("Manual 1")))
        << "a lookup stays in its own container";
}

} // namespace
