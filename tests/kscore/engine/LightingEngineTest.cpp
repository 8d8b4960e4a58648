// The engine as a whole: the faces it answers and the count that never deletes it, and the order in which
// it lets the show go: once, the scheduler closed, the drivers claimed before the attached items start.

#include "kscore/engine/LightingEngine.h"
#include "kscore/devices/IKestraneDevice.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/Profile.h"
#include "kscore/model/RecordSubMasterAction.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>

namespace {

// Notes its attaching, and whether the drivers were claimed by then.
class StartingItem final : public ComObject<IKestraneDevice>
{
public:
    StartingItem(std::vector<StartingItem *> &started, MemoryDriver &driver)
        : mStarted(started), mDriver(driver)
    {
    }
    HRESULT Attach() override
    {
        // Each item adds itself to the list it shares with the others, so the list shows the order
        // of the calls and would show a second call on the same item.
        mStarted.push_back(this);
        // The driver has to be read here, during the call: by the time the claim returns it has an
        // owner entry whichever step came first.
        claimedFirst = mDriver.OwnerEntry() != nullptr;
        return S_OK;
    }
    HRESULT Configure(IComPortChooser *) override { return S_FALSE; }
    HRESULT SetTarget(ICommandLineSink *) override { return S_OK; }
    HRESULT ButtonPressed(int) override { return S_OK; }
    bool claimedFirst = false;

private:
    // Both references belong to the test, which must keep the list and the driver alive for as
    // long as an item can be attached. The list holds plain pointers and no counts.
    std::vector<StartingItem *> &mStarted;
    MemoryDriver &mDriver;
};

class LightingEngineTest : public EngineShowTest
{
};

class LightingEngineStartTest : public FixtureShowTest
{
};

TEST_F(LightingEngineTest, TheEngineAnswersItsThreeFacesAndItsCountNeverDeletesIt)
{
    IUnknown *identity = RawIdentity(static_cast<IPersistObject2 *>(&engine));
    struct Case
    {
        const char *name;
        IID iid;
        bool answered;
    };
    // Asking for IPersistObject must fail even though IPersistObject2 is answered: the two have
    // separate ids, and neither stands in for the other.
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, true},
        {"IPersistObject2", IPersistObject2::iid, true},
        {"IKSLightEngine", IKSLightEngine::iid, true},
        {"ISubject", ISubject::iid, true},
        {"IPersistObject", IPersistObject::iid, false},
        {"IChannelMimic", IChannelMimic::iid, false},
        {"IContainerObserver", IContainerObserver::iid, false},
    };
    for (const Case &c : cases)
    {
        // Each face is released at the end of its turn, and the engine is still used afterwards,
        // so these releases must not destroy it.
        COMPtr<IUnknown> face(identity, c.iid);
        EXPECT_EQ(bool(face), c.answered) << c.name;
        if (face)
        {
            // COM requires every face of an object to give the same IUnknown pointer, since
            // callers compare those pointers to tell objects apart.
            EXPECT_EQ(RawIdentity(face.get()), identity) << c.name;
        }
    }
    EXPECT_EQ(RawIdentity(static_cast<IPersistObject2 *>(&engine)), identity)
        << "IUnknown is the persist face";
    IPersistObject2 *persist = &engine;
    DWORD version = 0;
    EXPECT_EQ(persist->Load(nullptr), E_NOTIMPL);
    EXPECT_EQ(persist->Save(nullptr), E_NOTIMPL);
    EXPECT_EQ(persist->GetVersion(&version), E_NOTIMPL);
}

TEST_F(LightingEngineTest, ShutdownLetsTheShowGoOnceAndASecondCallDoesNothing)
{
    // Taken before the shutdown, because the registry no longer hands out containers afterwards;
    // through this reference the emptied container can still be counted.
    COMPtr<IContainer> sources(engine.Containers().Get(EngineContainers::kStepSources));
    COMPtr<IStepSource> manual = engine.Containers().FindStepSource(ORX::String("Manual 1"));
    // Shows that there is a step source to let go, so the count of 0 below means something was
    // removed.
    ASSERT_TRUE(manual);
    for (int round = 0; round < 2; ++round)
    {
        engine.Shutdown();
        EXPECT_EQ(engine.Tree().Modulators().GetSize(), 0u) << round;
        EXPECT_EQ(engine.Tree().Faders().GetSize(), 0u) << round;
        EXPECT_EQ(engine.Tree().GetSubmaster(0), nullptr) << round;
        EXPECT_EQ(engine.Tree().GetSceneFader(), nullptr) << round;
        EXPECT_FALSE(engine.Tree().Root().HasChildren()) << round;
        // Starts at 1 so that a call that leaves the count unwritten fails the check.
        DWORD count = 1;
        sources->GetCount(&count);
        EXPECT_EQ(count, 0u) << round;
        COMPtr<IIndex> registered;
        engine.Containers().GetContainer(3, registered.put());
        EXPECT_FALSE(registered) << "the registry is empty, round " << round;
    }
}

TEST(LightingEngineShutdownTest, ShutdownClosesTheScheduler)
{
    FakeClock clock;
    LightingEngine engine(clock, false);
    ISchedular *scheduler = engine.Channels().GetSchedular();
    COMPtr<CountingAction> action(new CountingAction);
    // Queued with no delay before the shutdown, so it is already due at the pass below and only
    // the closing keeps it from running.
    scheduler->Schedule(action.get(), 0);
    engine.Shutdown();
    EXPECT_EQ(scheduler->Schedule(action.get(), 0), E_FAIL);
    // The clock counts microseconds, so this is 10 ms.
    clock.Advance(10'000);
    engine.Pass().RunPass();
    EXPECT_EQ(action->runs, 0);
}

TEST_F(LightingEngineStartTest, ALoadedShowClaimsItsDriversThenAttachesItsDevicesInOrder)
{
    std::vector<StartingItem *> started;
    COMPtr<StartingItem> first(new StartingItem(started, driver)), second(new StartingItem(started, driver));
    // A fixture sits between the two devices: it must neither appear in the list nor stop the
    // second device from being reached.
    COMPtr<IFixture> other = DimmerFixture(1, 0);
    IContainer *attached = engine.Containers().Get(EngineContainers::kAttachedItems);
    attached->Append(static_cast<IKestraneDevice *>(first.get()));
    attached->Append(other.get());
    attached->Append(static_cast<IKestraneDevice *>(second.get()));

    // Cleared so that the entry found after the call can only have come from that call.
    driver.SetOwnerEntry(nullptr);
    engine.ClaimDrivers(false);
    EXPECT_TRUE(started.empty()) << "the first form starts nothing";
    EXPECT_NE(driver.OwnerEntry(), nullptr);

    // Cleared again, or the entry left by the first call would make claimedFirst true even if the
    // items were attached before the claim.
    driver.SetOwnerEntry(nullptr);
    engine.ClaimDrivers(true);
    EXPECT_EQ(started, (std::vector<StartingItem *>{first.get(), second.get()}));
    EXPECT_TRUE(first->claimedFirst && second->claimedFirst);
}

} // namespace
