#include "kscore/engine/LightingEngine.h"

#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/EngineContainerActions.h"
#include "kscore/engine/IAttachedItem.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/InputFaderModulator.h"
#include "kscore/engine/MimicCommands.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/lib/adjust/IndexAdjusterClass.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/HResult.h"
#include "platform/ThreadTiming.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// One count for the process; the first engine's lock is "RefreshMutex2".
std::string MakeRefreshMutexName()
{
    static std::atomic<unsigned> counter{1};
    return "RefreshMutex" + std::to_string(++counter);
}

// The show notifications of changed fixtures and of a loaded submaster page.
constexpr WORD kFixturesChangedNumber = 17;
constexpr WORD kSubMasterPageChangedNumber = 14;

struct RegisteredContainer
{
    LONG type;
    const char *name;
    LightingEngine::Container container;
};

// Types 8 and 10 stay unregistered: buttons live inside their pages.
constexpr RegisteredContainer kRegistered[] = {
    {0, "Compartment", LightingEngine::kCompartments},
    {1, "Fixture", LightingEngine::kFixtures},
    {2, "Effect", LightingEngine::kEffects},
    {3, "Step Source", LightingEngine::kStepSources},
    {4, "Profile", LightingEngine::kProfiles},
    {5, "Modulator", LightingEngine::kModulators},
    {6, "Submaster Page", LightingEngine::kSubmasterPages},
    {7, "Position", LightingEngine::kPositions},
    {9, "Plot Group", LightingEngine::kPlotGroups},
};
constexpr LONG kButtonPageType = 11;

// The scene a submaster plays for a page entry; null for an empty entry or a cue without a scene.
COMPtr<ILightSource> SceneOf(ISceneCue *cue)
{
    COMPtr<IScene> scene;
    if (!cue || FAILED(cue->GetScene(scene.put())) || !scene)
        return {};
    return QueryAs<ILightSource>(scene.get());
}

// Entry i of the entries as a scene cue; null when the entry holds none.
COMPtr<ISceneCue> CueAt(IContainer *entries, DWORD i)
{
    COMPtr<ISceneCue> cue;
    if (FAILED(entries->GetItemAs(i, ISceneCue::iid, cue.putVoid())))
        return {};
    return cue;
}

} // namespace

DWORD FixturesChangedMsgId()
{
    return ShowNotifyId(kFixturesChangedNumber);
}

DWORD SubMasterPageChangedMsgId()
{
    return ShowNotifyId(kSubMasterPageChangedNumber);
}

LightingEngine::LightingEngine(const IClock &clock, bool startThread)
    : mClock(clock), mRefreshMutexName(MakeRefreshMutexName()), mChannelMap(new ChannelMap),
      mCompartmentObserver(COMPtr<CompartmentObserver>::adopt(new CompartmentObserver(this))),
      mAutoFades(COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock))),
      mSchedular(COMPtr<Schedular>::adopt(new Schedular)), mSchedularStopwatch(clock), mFades(clock)
{
    mChannelMap->SetEngine(this);
    mChannelMap->SetPlaybackServices(mAutoFades.get(), mSchedular.get());
    mRoot = CreateScene(mChannelMap.get());
    mSceneFader = SceneFader::Create(mChannelMap.get(), mChannelMap->GetSchedular(), clock);
    createContainers();
    mMimic = std::make_unique<Mimic>(mChannelMap.get(), static_cast<ILightSource *>(mRoot.get()));
    mItemInitializer = COMPtr<LightMapSetter>(new LightMapSetter(mChannelMap.get()));
    for (Container which : {kEffects, kSpareLightSources})
        if (mContainers[which])
            mContainers[which]->SetInitializer(mItemInitializer.get());
    createInputFaders();
    mRoot->AddChild(static_cast<ILightSource *>(mSceneFader.get()), 255);
    mCrossPatch = std::make_unique<CrossPatch>(mChannelMap.get(), *mMimic);
    mSceneFader->SetManualFaders(mModulators[0], mModulators[1]);
    mFaderObserver = COMPtr<MimicFaderObserver>::adopt(new MimicFaderObserver(*mMimic, mChannelMap.get()));
    mSceneFader->SetObserver(mFaderObserver.get());
    createSubmasters();
    if (mContainers[kCompartments])
        mContainers[kCompartments]->AddObserver(static_cast<IContainerObserver *>(this));
    createStepSources();
    createSubPagesAdjuster();
    registerContainers();
    createCommands();
    if (startThread)
        Start("Engine pass");
}

LightingEngine::~LightingEngine()
{
    WriteDiagnosticLine("LightingEngine::~LightingEngine");
    Shutdown();
}

void LightingEngine::createContainers()
{
    for (COMPtr<IContainer> &container : mContainers)
        CreateContainer(container.put());
}

void LightingEngine::createInputFaders()
{
    for (DWORD i = 0; i < kInputFaderCount; ++i)
    {
        COMPtr<InputFaderModulator> fader =
            COMPtr<InputFaderModulator>::adopt(new InputFaderModulator(&mFaderLevels[i]));
        mModulators.Add(fader.get());
        mFaders.Add(fader.get());
    }
}

void LightingEngine::createSubmasters()
{
    for (DWORD i = 0; i < kSubmasterCount; ++i)
    {
        COMPtr<SubMaster> submaster = SubMaster::Create(mChannelMap.get());
        submaster->SetFader(mModulators.At(kFirstSubmasterFader + i));
        mRoot->AddChild(static_cast<ILightSource *>(submaster.get()), 255);
        append(kSubmasterLightSources, static_cast<ILightSource *>(submaster.get()));
        mSubmasters.push_back(std::move(submaster));
    }
}

void LightingEngine::createStepSources()
{
    for (DWORD n = 1; n <= kStepSourceCount; ++n)
    {
        COMPtr<PeriodicStepSource> periodic = PeriodicStepSource::Create(
            ORX::String("Periodic " + std::to_string(n)), mChannelMap->GetSchedular(), kPeriodicStepPeriodMs,
            kPeriodicIdentityBase - n);
        append(kStepSources, static_cast<IStepSource *>(periodic.get()));
    }
    for (DWORD n = 1; n <= kStepSourceCount; ++n)
    {
        COMPtr<DMXInStepSource> manual =
            DMXInStepSource::Create(ORX::String("Manual " + std::to_string(n)), kManualIdentityBase + n);
        append(kStepSources, static_cast<IStepSource *>(manual.get()));
        mFaders.Add(manual.get());
    }
}

void LightingEngine::createSubPagesAdjuster()
{
    IContainer *pages = mContainers[kSubmasterPages].get();
    if (!pages)
        return;
    mSubPagesClass = COMPtr<IAdjusterClass>(IndexAdjusterClass::Create(0, "SubPages", pages, nullptr));
    if (FAILED(mSubPagesClass->CreateAdjuster(0, kSubPagesAdjusterId, kSubPagesMessageId, mSubPages.put())))
        return;
    if (auto *adjuster = dynamic_cast<Adjuster *>(mSubPages.get()))
        AddAdjuster(adjuster);
    mSubPagesWatch = COMPtr<ChoicesRebuiltWatch>(new ChoicesRebuiltWatch);
    if (COMPtr<ISubject> subject = QueryAs<ISubject>(mSubPages.get()))
        subject->Subscribe(mSubPagesWatch.get(), kAdjusterRangeChanged, 0);
}

void LightingEngine::registerContainers()
{
    for (const RegisteredContainer &entry : kRegistered)
        SetContainer(entry.type, ORX::String(entry.name), mContainers[entry.container].get());
    SetContainer(kButtonPageType, ORX::String("Button Page"), mButtons.Pages());
}

void LightingEngine::append(Container which, IUnknown *item)
{
    if (mContainers[which])
        mContainers[which]->Append(item);
}

SubMaster *LightingEngine::GetSubmaster(DWORD index) const
{
    return index < mSubmasters.size() ? mSubmasters[index].get() : nullptr;
}

void LightingEngine::Shutdown()
{
    if (mShutDown)
        return;
    mShutDown = true;
    // Nothing below may go while the thread can still touch it.
    stopThread();
    {
        CritSecLock lock(mRefreshLock);
        mDrivers.clear();
    }
    // The scheduled actions may hold parts of the show; none runs again.
    mSchedular->Close();
    mRoot->ClearChildren();
    mCompartmentObserver->Detach();
    if (IContainer *compartments = mContainers[kCompartments].get())
    {
        compartments->RemoveObserver(static_cast<IContainerObserver *>(this));
        DWORD count = 0;
        compartments->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ISubject> subject;
            if (SUCCEEDED(compartments->GetItemAs(i, ISubject::iid, subject.putVoid())) && subject)
                subject->Detach(mCompartmentObserver.get());
        }
        compartments->Clear();
    }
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
    for (Container which : {kEffects, kSpareLightSources, kStepSources, kProfiles, kModulators,
                            kSubmasterLightSources, kFixtures, kAttachedItems, kSubmasterPages, kPositions})
        emptyContainer(mContainers[which].get());
    for (Container which : {kEffects, kSpareLightSources})
        if (mContainers[which])
            mContainers[which]->SetInitializer(nullptr);
    mItemInitializer.reset();
    mCurrentSubmasterPage.reset();
    if (COMPtr<ISubject> subject = QueryAs<ISubject>(mSubPages.get()))
        subject->Detach(mSubPagesWatch.get());
    releaseCommands();
    mChannelMap->SetEngine(nullptr);
    RemoveAll();
}

void LightingEngine::emptyContainer(IContainer *container)
{
    if (!container)
        return;
    // Objects that hold others in a cycle (step sources and their sinks) let go before they leave.
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IObjectLifeTime> lifetime;
        if (SUCCEEDED(container->GetItemAs(i, IObjectLifeTime::iid, lifetime.putVoid())) && lifetime)
            lifetime->ReleaseReferences();
    }
    container->Clear();
}

void LightingEngine::RebuildFixtureTypes()
{
    mFixtureTypes.Rebuild(mContainers[kFixtures].get());
}

void LightingEngine::OnFixturesChanged()
{
    RebuildFixtureTypes();
    Notify(FixturesChangedMsgId(), nullptr);
}

COMPtr<IUnknown> LightingEngine::findByName(Container which, const ORX::String &name)
{
    IContainer *container = mContainers[which].get();
    if (!container)
        return {};
    ORX::String text(name);
    COMPtr<INameableObject> found;
    if (FAILED(container->FindByName(&text, found.put())) || !found)
        return {};
    return COMPtr<IUnknown>(found.get());
}

COMPtr<IAction> LightingEngine::CreateAddEffectAction(IUnknown *effect)
{
    IContainer *effects = mContainers[kEffects].get();
    if (!effect || !effects)
        return {};
    ORX::String name("Add Effect: ");
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(effect))
        if (const IAutoORXString *text = named->GetName())
            name += *text;
    return COMPtr<IAction>(new EngineContainerAddItemAction(name, effects, effect));
}

COMPtr<IAction> LightingEngine::CreateRemoveSubmasterPageAction(const ORX::String &name)
{
    const LONG position = FindSubmasterPage(name);
    if (position < 0)
        return {};
    return COMPtr<IAction>(new EngineContainerRemoveItemAction(ORX::String("Remove Submaster Page"),
                                                               mContainers[kSubmasterPages].get(),
                                                               static_cast<DWORD>(position)));
}

COMPtr<IUnknown> LightingEngine::FindProfile(const ORX::String &name)
{
    return findByName(kProfiles, name);
}

COMPtr<IUnknown> LightingEngine::FindPlotGroup(const ORX::String &name)
{
    return findByName(kPlotGroups, name);
}

COMPtr<IUnknown> LightingEngine::FindLocation(const ORX::String &name)
{
    return findByName(kLocations, name);
}

COMPtr<IStepSource> LightingEngine::FindStepSource(const ORX::String &name)
{
    return QueryAs<IStepSource>(findByName(kStepSources, name).get());
}

bool LightingEngine::StartStepSource(const ORX::String &name)
{
    COMPtr<IStepSource> source = FindStepSource(name);
    return source && SUCCEEDED(source->Start());
}

bool LightingEngine::StopStepSource(const ORX::String &name)
{
    COMPtr<IStepSource> source = FindStepSource(name);
    return source && SUCCEEDED(source->Stop());
}

bool LightingEngine::StepStepSource(const ORX::String &name)
{
    COMPtr<IStepSource> source = FindStepSource(name);
    return source && SUCCEEDED(source->Step());
}

DWORD LightingEngine::intensityId(DWORD channel)
{
    if (!mChannelMap->IsChannelAllocated(channel))
        return kNoIndex;
    // The unique id stays with the channel when the channels are reordered.
    return mChannelMap->GetUniqueAttributeId(
        mChannelMap->AttributeIndex((channel << 16) | kAttributeIntensity));
}

BYTE LightingEngine::IsRecordEnabled(DWORD channel)
{
    if (!mChannelMap->IsChannelAllocated(channel))
        return 0;
    const DWORD id = intensityId(channel);
    // A channel without an intensity has nothing to leave out.
    if (id == kNoIndex)
        return 1;
    return mRecordEnable.try_emplace(id, BYTE{1}).first->second;
}

void LightingEngine::SetRecordEnabled(DWORD channel, BYTE enabled)
{
    const DWORD id = intensityId(channel);
    if (id != kNoIndex)
        mRecordEnable[id] = enabled;
}

void LightingEngine::SetDMXInSettings(const DMXInputRouting &routing)
{
    CritSecLock refresh(mRefreshLock);
    mRouting = routing;
}

DMXInputRouting LightingEngine::GetDMXInSettings()
{
    CritSecLock refresh(mRefreshLock);
    return mRouting;
}

void LightingEngine::SetDMXInEnabled(BYTE enabled)
{
    CritSecLock refresh(mRefreshLock);
    mRouting.dmxInEnabled = enabled != 0;
}

BYTE LightingEngine::IsDMXInEnabled()
{
    CritSecLock refresh(mRefreshLock);
    return mRouting.dmxInEnabled ? 1 : 0;
}

BYTE LightingEngine::GetInputFaderLevel(DWORD n) const
{
    return n < kInputFaderCount ? mFaderLevels[n].load(std::memory_order_relaxed) : 0;
}

void LightingEngine::GetOutputLevels(const BYTE **first, const BYTE **end)
{
    *first = mOutput.data();
    *end = mOutput.data() + mOutput.size();
}

void LightingEngine::GetDMXInLevels(const BYTE **first, const BYTE **end)
{
    *first = mDMXIn.data();
    *end = mDMXIn.data() + mDMXIn.size();
}

void LightingEngine::GetSubmasterFaderLevels(const BYTE **first, const BYTE **end)
{
    // An atomic byte has a byte's size and layout, so the cells read as a plain block.
    static_assert(sizeof(std::atomic<BYTE>) == 1);
    const auto *levels = reinterpret_cast<const BYTE *>(mFaderLevels.data());
    *first = levels + kFirstSubmasterFader;
    *end = levels + kFirstSubmasterFader + kSubmasterCount;
}

HRESULT LightingEngine::GetFixtureTypeName(DWORD record, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    if (record >= mFixtureTypes.Count())
        return E_INVALIDARG;
    return mFixtureTypes.Records()[record].type->GetName(out);
}

DWORD LightingEngine::GetFixtureTypeChannelCount(DWORD record)
{
    if (record >= mFixtureTypes.Count())
        return 0;
    return static_cast<DWORD>(mFixtureTypes.Records()[record].channels.size());
}

ILightSource *LightingEngine::GetRootLightSource()
{
    return static_cast<ILightSource *>(mRoot.get());
}

HRESULT LightingEngine::AddObserver(IMimicObserver *observer)
{
    if (!observer)
        return E_POINTER;
    mMimic->AddObserver(observer);
    return S_OK;
}

HRESULT LightingEngine::RemoveObserver(IMimicObserver *observer)
{
    mMimic->RemoveObserver(observer);
    return S_OK;
}

HRESULT LightingEngine::SelectAll()
{
    return ExecuteAction(MimicCommands(*mMimic).SelectAll().get());
}

HRESULT LightingEngine::SelectNext()
{
    return ExecuteAction(MimicCommands(*mMimic).SelectNext().get());
}

HRESULT LightingEngine::SelectPrevious()
{
    return ExecuteAction(MimicCommands(*mMimic).SelectPrevious().get());
}

bool LightingEngine::IsAttributeSelected(DWORD channel, DWORD type)
{
    return mMimic->IsAttributeSelected(channel, type);
}

bool LightingEngine::HasAttribute(DWORD channel, DWORD type)
{
    return mMimic->HasAttribute(channel, type);
}

bool LightingEngine::IsControlledById(DWORD attributeId)
{
    return mMimic->IsControlledById(attributeId);
}

bool LightingEngine::IsControlled(DWORD channel, DWORD type)
{
    return mMimic->IsControlled(channel, type);
}

HRESULT LightingEngine::TakeById(DWORD attributeId)
{
    return mMimic->TakeById(attributeId) ? S_OK : S_FALSE;
}

HRESULT LightingEngine::Take(DWORD channel, DWORD type)
{
    return mMimic->Take(channel, type) ? S_OK : S_FALSE;
}

HRESULT LightingEngine::ReleaseAll()
{
    return ExecuteAction(MimicCommands(*mMimic).ReleaseAll().get());
}

HRESULT LightingEngine::ReleaseSelected()
{
    return ExecuteAction(MimicCommands(*mMimic).ReleaseSelected().get());
}

HRESULT LightingEngine::SetToValue(DWORD value, bool dmx)
{
    return ExecuteAction(MimicCommands(*mMimic).SetToValue(value, dmx).get());
}

DWORD LightingEngine::GetChannelCount()
{
    return mChannelMap->GetChannelCount();
}

HRESULT LightingEngine::OnItemInserted(IContainer *, DWORD, IUnknown *)
{
    RebuildCrossPatch();
    return S_OK;
}

HRESULT LightingEngine::OnItemRemoved(IContainer *, DWORD, IUnknown *)
{
    RebuildCrossPatch();
    return S_OK;
}

HRESULT LightingEngine::OnReset(IContainer *)
{
    RebuildCrossPatch();
    return S_OK;
}

HRESULT LightingEngine::OnItemChanged(IContainer *, DWORD, DWORD)
{
    RebuildCrossPatch();
    return S_OK;
}

void LightingEngine::stopThread()
{
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        mStopRequested = true;
    }
    mPassSignal.notify_all();
    StopAndJoin();
}

unsigned LightingEngine::Run()
{
    // Woken on time even on a busy machine: the real-time class where the process may use it.
    mThreadTiming.store(RaiseCurrentThreadTiming(kPassThreadPriority), std::memory_order_relaxed);
    std::int64_t next = mClock.NowMicros();
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(mPassMutex);
            if (mStopRequested || !IsRunning())
                break;
        }
        RunPass();
        next += kPassPeriodMicros;
        // After a stall the loop starts again from now rather than catching up in a burst.
        const std::int64_t now = mClock.NowMicros();
        if (now - next > kPassPeriodMicros)
            next = now;
        waitUntil(next);
    }
    return 0;
}

void LightingEngine::waitUntil(std::int64_t deadline)
{
    std::unique_lock<std::mutex> lock(mPassMutex);
    while (!mStopRequested)
    {
        const std::int64_t remaining = deadline - mClock.NowMicros();
        if (remaining <= 0)
            break;
        // Woken early only by a stop; the clock is read again after every wake.
        mPassSignal.wait_for(lock, std::chrono::microseconds(remaining));
    }
}

void LightingEngine::RunPass()
{
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        ++mPassesStarted;
    }
    {
        CritSecLock refresh(mRefreshLock);
        mOutput.fill(0);
        if (mRouting.dmxInEnabled)
        {
            DMXInputRouting::ReadInput(mDrivers, mDMXIn.data());
            mRouting.Feed(mDMXIn.data(), mFaders, *mMimic);
        }
        if (IAutoFadeAllocator *autoFades = mChannelMap->GetAutoFadeAllocator())
            autoFades->Tick();
        if (ISchedular *schedular = mChannelMap->GetSchedular())
            schedular->Tick(static_cast<DWORD>(mSchedularStopwatch.ElapsedMs()));
        mCrossPatch->Compute(mOutput.data());
        mFades.Tick();
        mFades.MergeInto(mOutput.data(), mOutput.size());
        UniverseWriter::Write(mDrivers, mOutput.data());
    }
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        ++mPassesEnded;
    }
    mPassSignal.notify_all();
}

BYTE LightingEngine::GetOutputLevel(DWORD dimmer)
{
    if (dimmer >= kOutputBytes)
        return 0;
    CritSecLock refresh(mRefreshLock);
    return mOutput[dimmer];
}

std::uint64_t LightingEngine::PassCount()
{
    std::lock_guard<std::mutex> lock(mPassMutex);
    return mPassesEnded;
}

bool LightingEngine::WaitForPass(unsigned timeoutMs)
{
    std::uint64_t wanted = 0;
    {
        // A pass already under way may have read the state from before the call.
        std::lock_guard<std::mutex> lock(mPassMutex);
        wanted = mPassesStarted + 1;
    }
    return WaitForPasses(wanted, timeoutMs);
}

bool LightingEngine::WaitForPasses(std::uint64_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(mPassMutex);
    return mPassSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return mPassesEnded >= count; });
}

void LightingEngine::RebuildChannelLayout()
{
    mChannelMap->BuildAttributeLayout(mContainers[kCompartments].get());
    RebuildCrossPatch();
}

void LightingEngine::RebuildCrossPatch()
{
    CrossPatch::Patch patch;
    mProfiles.ClearPatched();
    ChannelMap &map = *mChannelMap.get();
    const DWORD channels = std::min(map.GetChannelCount(), kMaxChannels);
    for (DWORD c = 0; c < channels; ++c)
    {
        if (!map.IsChannelAllocated(c) || map.IsChannelExcluded(c))
            continue;
        if (const auto *compartments = map.GetChannelCompartments(c))
            for (const COMPtr<IFixtureComp> &compartment : *compartments)
                addCompartment(patch, c, compartment.get());
    }
    mCrossPatch->Install(patch, mProfiles);
}

void LightingEngine::addCompartment(CrossPatch::Patch &patch, DWORD channel, IFixtureComp *compartment)
{
    DWORD first = kNoIndex;
    if (FAILED(compartment->GetDimmer(&first)) || first == kNoIndex)
        return;
    // The values are where the channel's layout put them: its descriptors, with the DMX offsets of the
    // table that layout was made from.
    const ChannelsDefnStruct &entry = mChannelMap->GetChannelEntries()[channel];
    const AttributeDescriptor *descriptors = mChannelMap->GetAttributeDescriptors();
    if (!entry.attributes)
        return;
    const DWORD end = std::min(entry.endAttribute, mChannelMap->GetAttributeCount());
    for (DWORD index = entry.firstAttribute; index < end; ++index)
    {
        const AttributeDescriptor &d = descriptors[index];
        if (!IsWidthCode(d.mImpl))
            continue;
        const DWORD *dmx = entry.attributes->Slot(d.mAttributeType)->dmx;
        // Only the intensity's first byte is scaled by the compartment's scale level.
        const BYTE scale = d.mAttributeType == kAttributeIntensity ? compartment->GetScaleLevel() : 255;
        for (DWORD k = ImplSize(d.mImpl); k-- > 0;)
        {
            const DWORD dimmer = first + dmx[k];
            if (patch.AddDimmer(d.mByteOffset + k, dimmer, k == 0 ? scale : 255))
                mProfiles.SetPatched(dimmer, true);
        }
    }
}

void LightingEngine::SetChannelExcluded(DWORD channel, bool excluded)
{
    mChannelMap->SetChannelExcluded(channel, excluded);
    RebuildCrossPatch();
}

void LightingEngine::SetChannelExcluded(IChannel *channel, bool excluded)
{
    if (channel)
        SetChannelExcluded(mChannelMap->ChannelIdToIndex(channel->GetId()), excluded);
}

HRESULT LightingEngine::SetDimmerProfile(DWORD dimmer, IProfile *profile)
{
    if (!mProfiles.SetProfile(dimmer, profile))
        return E_INVALIDARG;
    RebuildCrossPatch();
    return S_OK;
}

HRESULT LightingEngine::FadeChannels(const TimedFadeList::Target *targets, std::size_t count)
{
    return mFades.Add(targets, count);
}

void LightingEngine::SetDrivers(DriverList drivers)
{
    {
        CritSecLock refresh(mRefreshLock);
        mDrivers.swap(drivers);
        UniverseWriter::ClaimDrivers(mDrivers);
        // A driver that only an old entry had claimed is nobody's now.
        for (const std::unique_ptr<DriverEntry> &old : drivers)
            if (old->driver && old->driver->OwnerEntry() == old.get())
                old->driver->SetOwnerEntry(nullptr);
    }
}

void LightingEngine::ClaimDrivers()
{
    CritSecLock refresh(mRefreshLock);
    UniverseWriter::ClaimDrivers(mDrivers);
}

void LightingEngine::ClaimDrivers(bool startAttachedItems)
{
    ClaimDrivers();
    IContainer *attached = mContainers[kAttachedItems].get();
    if (!startAttachedItems || !attached)
        return;
    // Taken first, with references, so an item that changes the container while it starts changes
    // nothing of this walk.
    std::vector<COMPtr<IAttachedItem>> items;
    DWORD count = 0;
    attached->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IAttachedItem> item;
        if (SUCCEEDED(attached->GetItemAs(i, IAttachedItem::iid, item.putVoid())) && item)
            items.push_back(std::move(item));
    }
    for (const COMPtr<IAttachedItem> &item : items)
        item->Start();
}

LONG LightingEngine::GetCurrentSubmasterPageIndex()
{
    return currentPagePosition();
}

LONG LightingEngine::currentPagePosition()
{
    IContainer *pages = mContainers[kSubmasterPages].get();
    LONG position = -1;
    if (!pages || !mCurrentSubmasterPage || FAILED(pages->IndexOf(mCurrentSubmasterPage.get(), &position)))
        return -1;
    return position;
}

void LightingEngine::setCurrentPage(LONG position)
{
    COMPtr<IUnknown> page;
    if (IContainer *pages = mContainers[kSubmasterPages].get(); pages && position >= 0)
        pages->GetItem(static_cast<DWORD>(position), page.put());
    mCurrentSubmasterPage = std::move(page);
}

COMPtr<IContainer> LightingEngine::pageEntries(LONG page)
{
    COMPtr<IContainer> entries;
    IContainer *pages = mContainers[kSubmasterPages].get();
    COMPtr<ISubMasterPage> found;
    if (!pages || page < 0 ||
        FAILED(pages->GetItemAs(static_cast<DWORD>(page), ISubMasterPage::iid, found.putVoid())) || !found)
        return entries;
    found->GetEntries(entries.put());
    return entries;
}

void LightingEngine::ReloadSubmaster(DWORD entry)
{
    SubMaster *submaster = GetSubmaster(entry);
    COMPtr<IContainer> entries = pageEntries(currentPagePosition());
    DWORD count = 0;
    if (entries)
        entries->GetCount(&count);
    if (!submaster || entry >= count)
        return;
    COMPtr<ISceneCue> cue = CueAt(entries.get(), entry);
    submaster->SetSource(SceneOf(cue.get()).get());
    Notify(SubMasterPageChangedMsgId(), cue.get());
}

bool LightingEngine::LoadSubmasterPageByIndex(LONG index)
{
    DWORD pages = 0;
    if (IContainer *container = mContainers[kSubmasterPages].get())
        container->GetCount(&pages);
    if (index != -1 && (index < 0 || static_cast<DWORD>(index) >= pages))
        return false;
    if (index == -1)
    {
        for (const COMPtr<SubMaster> &submaster : mSubmasters)
            submaster->SetSource(nullptr);
    }
    else if (COMPtr<IContainer> entries = pageEntries(index))
    {
        DWORD count = 0;
        entries->GetCount(&count);
        count = std::min<DWORD>(count, static_cast<DWORD>(mSubmasters.size()));
        for (DWORD i = 0; i < count; ++i)
            mSubmasters[i]->SetSource(SceneOf(CueAt(entries.get(), i).get()).get());
    }
    setCurrentPage(index);
    Notify(SubMasterPageChangedMsgId(), nullptr);
    return true;
}
