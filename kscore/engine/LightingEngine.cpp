/*
 * Ties the engine's parts together over their whole life. The constructor's member list hands
 * later parts references to earlier ones, the thread starts only when all of them stand, and
 * QueryMore answers two more interfaces from member objects. Shutdown stops the thread before it
 * takes the tree apart and empties the containers; the destructor repeats the call, which does
 * nothing the second time.
 */
#include "kscore/engine/LightingEngine.h"

#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/Schedular.h"
#include "zaf/client/Diagnostics.h"

namespace {

// A new channel map whose automatic fades and scheduler run on the engine's thread and clock.
COMPtr<ChannelMap> MakeChannelMap(const IClock &clock)
{
    COMPtr<ChannelMap> map(new ChannelMap);
    // Both temporaries end with this statement, so from here on the map's hold on the two objects
    // is what keeps them alive.
    map->SetPlaybackServices(COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock)).get(),
                             COMPtr<Schedular>::adopt(new Schedular).get());
    return map;
}

} // namespace

LightingEngine::LightingEngine(const IClock &clock, bool startThread)
    : mChannelMap(MakeChannelMap(clock)), mContainers(Identity(), mChannelMap.get()),
      mTree(mChannelMap.get(), clock, mContainers),
      mPass(clock, mChannelMap.get(), mTree.GetMimic(), mTree.Faders()),
      mCommands(mChannelMap.get(), mTree.GetMimic(), mContainers.Get(EngineContainers::kCommandHistory)),
      mPages(Identity(), mContainers, mTree, *this),
      mEdits(Identity(), mChannelMap.get(), mPass, mContainers, *this),
      mRecorder(mChannelMap.get(), mTree.GetMimic(), mContainers),
      mMimicFace(Identity(), mTree.GetMimic(), mChannelMap.get(), mCommands, mContainers),
      mFace(Identity(),
            EngineParts{mChannelMap.get(), mContainers, mTree, mPass, mEdits, mPages, mCommands, mRecorder}),
      mMessages(Identity(), EngineMessageParts{mContainers, mTree, mCommands, mPages, mEdits, mMimicFace})
{
    if (startThread)
        mPass.Start();
}

LightingEngine::~LightingEngine()
{
    WriteDiagnosticLine("LightingEngine::~LightingEngine");
    Shutdown();
}

HRESULT LightingEngine::QueryMore(REFIID iid, void **out)
{
    if (iid == IKSLightEngine::iid)
        return HandOut<IKSLightEngine>(&mFace, out);
    if (iid == IMessageHandler::iid)
        return HandOut<IMessageHandler>(&mMessages, out);
    return E_NOINTERFACE;
}

void LightingEngine::Shutdown()
{
    if (mShutDown)
        return;
    // Set before the parts are taken down, so a call that comes back here while they go returns at
    // once.
    mShutDown = true;
    mMessages.Shutdown();
    // Nothing below may go while the thread can still touch it.
    mPass.Stop();
    // The scheduled actions may hold parts of the show; none runs again.
    mChannelMap->GetSchedular()->Close();
    mEdits.Shutdown();
    mTree.Shutdown();
    mContainers.EmptyShowContainers();
    mPages.Shutdown();
    mCommands.Close();
    mChannelMap->SetEngine(nullptr);
    // Comes last because the pages and the edits were built on the containers, and the commands on
    // the history container among them.
    mContainers.RemoveAll();
}

void LightingEngine::ClaimDrivers(bool attachDevices)
{
    mPass.ClaimDrivers();
    if (attachDevices)
        mContainers.AttachDevices();
}
