/*
 * Puts a show's live sources together in the constructor and takes them apart in Shutdown. The
 * input faders come first, because the scene fader and the submasters are handed modulators out of
 * mModulators. Each input fader is built on one atomic byte of mFaderLevels, and the level getters
 * read those bytes directly instead of asking a fader. Shutdown unhooks the sources from the root
 * and from the input faders before it drops them, and the destructor calls it too.
 */
#include "kscore/engine/LightSourceTree.h"

#include <algorithm>

#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/InputFaderModulator.h"
#include "kscore/engine/PeriodicStepSource.h"

#include <string>

// Members are built in declaration order, and mRoot is declared before mMimic, so the mimic gets a
// finished root. Declaring mMimic first would make it read mRoot before that exists.
LightSourceTree::LightSourceTree(ChannelMap *map, const IClock &clock, EngineContainers &containers)
    : mRoot(CreateScene(map)), mSceneFader(SceneFader::Create(map, map->GetSchedular(), clock)),
      mMimic(std::make_unique<Mimic>(map, static_cast<ILightSource *>(mRoot.get())))
{
    createInputFaders();
    mRoot->AddChild(static_cast<ILightSource *>(mSceneFader.get()), 255);
    mSceneFader->SetManualFaders(mModulators[0], mModulators[1]);
    mFaderObserver = COMPtr<MimicFaderObserver>::adopt(new MimicFaderObserver(*mMimic, map));
    mSceneFader->SetObserver(mFaderObserver.get());
    createSubmasters(map, containers);
    createStepSources(map, containers);
}

LightSourceTree::~LightSourceTree()
{
    Shutdown();
}

void LightSourceTree::createInputFaders()
{
    for (DWORD i = 0; i < kInputFaderCount; ++i)
    {
        COMPtr<InputFaderModulator> fader =
            COMPtr<InputFaderModulator>::adopt(new InputFaderModulator(&mFaderLevels[i]));
        mModulators.Add(fader.get());
        mFaders.Add(fader.get());
    }
}

void LightSourceTree::createSubmasters(ChannelMap *map, EngineContainers &containers)
{
    for (DWORD i = 0; i < kSubmasterCount; ++i)
    {
        COMPtr<SubMaster> submaster = SubMaster::Create(map);
        submaster->SetFader(mModulators.At(kFirstSubmasterFader + i));
        mRoot->AddChild(static_cast<ILightSource *>(submaster.get()), 255);
        containers.Append(EngineContainers::kSubmasterLightSources,
                          static_cast<ILightSource *>(submaster.get()));
        mSubmasters.push_back(std::move(submaster));
    }
}

void LightSourceTree::createStepSources(ChannelMap *map, EngineContainers &containers)
{
    for (DWORD n = 1; n <= kStepSourceCount; ++n)
    {
        // Counting starts at 1 for names and identities alike: Periodic 1 to 5 get 0x80000006 down
        // to 0x80000002 and Manual 1 to 5 get 0x80000007 up to 0x8000000B, so the two runs do not
        // meet.
        COMPtr<PeriodicStepSource> periodic =
            PeriodicStepSource::Create(ORX::String("Periodic " + std::to_string(n)), map->GetSchedular(),
                                       kPeriodicStepPeriodMs, kPeriodicIdentityBase - n);
        containers.Append(EngineContainers::kStepSources, static_cast<IStepSource *>(periodic.get()));
    }
    for (DWORD n = 1; n <= kStepSourceCount; ++n)
    {
        COMPtr<DMXInStepSource> manual =
            DMXInStepSource::Create(ORX::String("Manual " + std::to_string(n)), kManualIdentityBase + n);
        containers.Append(EngineContainers::kStepSources, static_cast<IStepSource *>(manual.get()));
        mFaders.Add(manual.get());
    }
}

SubMaster *LightSourceTree::GetSubmaster(DWORD index) const
{
    return index < mSubmasters.size() ? mSubmasters[index].get() : nullptr;
}

BYTE LightSourceTree::GetInputFaderLevel(DWORD n) const
{
    return n < kInputFaderCount ? mFaderLevels[n].load(std::memory_order_relaxed) : 0;
}

DWORD LightSourceTree::CopySubmasterFaderLevels(BYTE *copy, DWORD size) const
{
    // With size 10 this copies the levels of faders 2 to 11; with size 100 it stops after 32. Each
    // byte is loaded on its own, so the copy can mix levels from before and after a change.
    const DWORD count = std::min(size, kSubmasterCount);
    for (DWORD i = 0; i < count; ++i)
        copy[i] = mFaderLevels[kFirstSubmasterFader + i].load(std::memory_order_relaxed);
    return count;
}

void LightSourceTree::Shutdown()
{
    // An empty mSceneFader marks the work as done, which lets the destructor call this again after
    // an explicit shut-down.
    if (!mSceneFader)
        return;
    mRoot->ClearChildren();
    // The input faders hold the scene fader and the submasters as observers: those let go first.
    for (DWORD i = 0; i < kFirstSubmasterFader; ++i)
        mModulators[i]->RemoveObserver(static_cast<ILightSourceObserver *>(mSceneFader.get()));
    mSceneFader->ClearObserver(0);
    mFaderObserver->Detach();
    mSceneFader->Unload();
    mSceneFader.reset();
    for (const COMPtr<SubMaster> &submaster : mSubmasters)
        submaster->ReleaseReferences();
    mSubmasters.clear();
    mModulators.RemoveAll();
    mFaders.RemoveAll();
}
