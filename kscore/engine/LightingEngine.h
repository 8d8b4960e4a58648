#pragma once
// The live heart of one show: the channel map, the show's object containers, the root of the light-source
// tree with its 32 submasters, the mimic that renders it, the 256 input faders and the ten built-in step
// sources, the cross-patch with the dimmer profiles, the timed channel fades, the 4096-byte output (8
// universes of 512 dimmers, dimmer d of universe u at byte u x 512 + d), the DMX input, the DMX drivers
// with their universes, and the engine thread that runs one pass every 10 ms.
//
// A pass, under the refresh lock: clear the output, feed the DMX input to the input faders and the mimic's
// floor, tick the automatic fades and the scheduler that the channel map hands out, render the tree through
// the mimic and the cross-patch, tick the timed fades and merge them by highest value, hand each universe
// to its driver. The thread sleeps to the next 10 ms deadline of the clock, so the rate stays at 100 passes
// a second however long the work takes, and it reads time only
// through the clock.
//
// The GUI thread edits; whoever changes what a pass reads (the channel layout, the driver list, the DMX-in
// routing) holds the refresh lock, and the cross-patch and the fades have locks of their own. Shut-down
// signals the thread, joins it, and only then lets the members go.
//
// The engine is a COM object that its owner (the show document) deletes: its count never deletes it. It
// answers IPersistObject2 (also as IUnknown), IKSLightEngine and ISubject; its mimic and container
// observer faces are reached through the engine's own pointers, and the show's undoable fixture, patch
// and submaster edits reach it as their IEditEngine.
//
// Command lines ("Go", "Q12 Go", "1/10*50") run on the GUI thread; other threads post them to the engine's
// bounded queue, from which the GUI thread's event loop runs them. The actions the engine makes (a line's,
// the mimic face's) run through the show's executor, its undo history; the cue words reach the show's cue
// list through the ICueCommands face the show hands over, as the cue list lives above the engine.

#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/ButtonManager.h"
#include "kscore/engine/ChoicesRebuiltWatch.h"
#include "kscore/engine/CompartmentObserver.h"
#include "kscore/engine/CrossPatch.h"
#include "kscore/engine/DMXInputRouting.h"
#include "kscore/engine/FixtureTypeTable.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/ICueCommands.h"
#include "kscore/engine/IFader.h"
#include "kscore/engine/IKSLightEngine.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/IStepSource.h"
#include "kscore/engine/LightMapSetter.h"
#include "kscore/engine/MillisecondStopwatch.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/MimicFaderObserver.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/SceneFader.h"
#include "kscore/engine/Schedular.h"
#include "kscore/engine/SubMaster.h"
#include "kscore/engine/TextCommands.h"
#include "kscore/engine/TimedFadeList.h"
#include "kscore/engine/UniverseWriter.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/KSObjects.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/lib/util/Thread.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/IEditEngine.h"
#include "kscore/model/IPosition.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/Clock.h"
#include "platform/ThreadTiming.h"
#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjusterFactory.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The engine's notification after fixtures were added, deleted or reorganised (no data).
DWORD FixturesChangedMsgId();
// The engine's notification after a submaster page, or one entry of it, was loaded into the live
// submasters (the data: the entry's scene cue after a reload of one entry, else none).
DWORD SubMasterPageChangedMsgId();
// The engine's notification after another button page was chosen (no data).
DWORD ButtonsChangedMsgId();

class LightingEngine final
    : public UnownedComObject<IPersistObject2, IKSLightEngine, ZAFSubject, Mixin<IChannelMimic>,
                              Mixin<IContainerObserver>, Mixin<AdjusterSite>, Mixin<KSObjects>>,
      public IEditEngine,
      private sys::Thread
{
public:
    static constexpr DWORD kUniverses = UniverseWriter::kUniverses;
    static constexpr DWORD kOutputBytes = kUniverses * 512;
    static constexpr DWORD kDMXInBytes = DMXInputRouting::kInputChannels;
    static constexpr DWORD kDimmerCount = DimmerProfileTable::kDimmers;
    static constexpr std::int64_t kPassPeriodMicros = 10'000;
    // The engine thread's real-time priority when it may have one: below the kernel's threaded
    // interrupts (50), so the network and serial drivers it feeds still get their interrupts served.
    static constexpr int kPassThreadPriority = 40;
    static constexpr DWORD kInputFaderCount = 256;
    static constexpr DWORD kSubmasterCount = 32;
    // Input faders 0 and 1 are the scene fader's manual faders; fader 2 + i drives submaster i.
    static constexpr DWORD kFirstSubmasterFader = 2;
    static constexpr DWORD kStepSourceCount = 5;
    static constexpr DWORD kPeriodicStepPeriodMs = 1000;
    // Periodic n has the identity kPeriodicIdentityBase - n, Manual n kManualIdentityBase + n.
    static constexpr DWORD kPeriodicIdentityBase = 0x80000007;
    static constexpr DWORD kManualIdentityBase = 0x80000006;
    // The submaster-page chooser.
    static constexpr DWORD kSubPagesAdjusterId = 0x80118026;
    static constexpr DWORD kSubPagesMessageId = 0x82000026;

    // The show's object containers, in the order the engine makes them.
    enum Container : unsigned
    {
        kCompartments,
        kFixtures,
        kEffects,
        kSpareLightSources,
        kStepSources,
        kProfiles,
        kModulators,
        kSubmasterLightSources,
        kAttachedItems,
        kSubmasterPages,
        kPositions,
        kPlotGroups,
        kSpareA,
        kSpareB,
        kLocations,
        kCommandHistory,
        kContainerCount
    };

    // Builds the engine on the clock; with startThread the engine thread runs from the end of
    // construction, otherwise the owner drives passes with RunPass (benchmarks, tests of one pass). The
    // containers come from the framework: without one they stay null and the engine runs without them.
    explicit LightingEngine(const IClock &clock = MonotonicClock::Instance(), bool startThread = true);
    ~LightingEngine() override;

    // Stops the thread (signal and join), then lets go of the tree's members, the faders, the containers'
    // contents and the drivers; runs once.
    void Shutdown();

    // The name of the engine's refresh lock: "RefreshMutex" and a process-wide count, 2 for the first
    // engine of a process.
    const std::string &RefreshMutexName() const { return mRefreshMutexName; }

    ChannelMap &Channels() { return *mChannelMap.get(); }
    // The root of the tree: every live source is added to it.
    Scene &Root() { return *mRoot.get(); }
    // The executor of scene cues, in the root at full level; null after shut-down.
    SceneFader *GetSceneFader() const { return mSceneFader.get(); }
    Mimic &GetMimic() { return *mMimic; }
    TimedFadeList &Fades() { return mFades; }
    // One of the show's containers; null without a framework.
    IContainer *GetEngineContainer(Container which) const { return mContainers[which].get(); }
    IContainer *GetButtonPageContainer() const { return mButtons.Pages(); }
    // Borrowed: the 256 input faders as modulators, and the fader array (the input faders, then the five
    // manual step sources).
    const InterfaceArray<IModulator> &Modulators() const { return mModulators; }
    const InterfaceArray<IFader> &Faders() const { return mFaders; }
    // Submaster i, borrowed; null past the count or after shut-down.
    SubMaster *GetSubmaster(DWORD index) const;
    DWORD GetSubmasterCount() const { return kSubmasterCount; }

    // IModelEngine
    void LockRefresh() override { mRefreshLock.Enter(); }
    void UnlockRefresh() override { mRefreshLock.Leave(); }
    // Builds the patch of every laid-out, not excluded channel's compartments aside and installs it.
    void RebuildCrossPatch() override;
    // Lays the channel map out again from its channels and the compartment container, then rebuilds the
    // cross-patch.
    void RebuildChannelLayout() override;

    // Excludes a channel (by index, or by the channel object) from the output or includes it again, and
    // rebuilds the cross-patch.
    void SetChannelExcluded(DWORD channel, bool excluded);
    void SetChannelExcluded(IChannel *channel, bool excluded);
    // E_INVALIDARG for a dimmer of 4096 or more; otherwise the profile (null: none) drives the dimmer
    // from the next pass on.
    HRESULT SetDimmerProfile(DWORD dimmer, IProfile *profile);
    IProfile *GetDimmerProfile(DWORD dimmer) const { return mProfiles.GetProfile(dimmer); }
    bool IsDimmerPatched(DWORD dimmer) const { return mProfiles.IsPatched(dimmer); }
    // Timed channel fades (see TimedFadeList::Add).
    HRESULT FadeChannels(const TimedFadeList::Target *targets, std::size_t count);

    // Dimmers, channels, fixtures and recording (LightingEngineChannels.cpp).
    //
    // The undoable fixture edits on this engine, for the caller's undo history, with the caller's
    // arguments (see FixtureEditActions.h, CompartmentPatchActions.h, RecordSubMasterAction.h).
    COMPtr<IAction> CreatePositionFixturesAction(const InterfaceArray<IFixture> &fixtures,
                                                 IPosition *position);
    COMPtr<IAction> CreateDelFixturesAction(const InterfaceArray<IFixture> &fixtures);
    // No action, and the channel map's reason in why, when the fixtures' channels do not fit the map.
    COMPtr<IAction> CreateAddFixturesAction(DWORD firstChannelIndex, bool oneChannelForAll,
                                            const InterfaceArray<IFixture> &fixtures, HRESULT *why = nullptr);
    COMPtr<IAction> CreatePatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments);
    COMPtr<IAction> CreateUnPatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments);
    COMPtr<IAction> CreateReorderFixturesAction(const std::vector<DWORD> &positions, DWORD target);
    COMPtr<IAction> CreateRecordSubMasterAction(LONG entryIndex, LONG pageIndex, ISceneCue *cue);
    // "Delete Fixtures" for the fixtures of the compartments at those positions of the compartment
    // container (each fixture once); null when they name no fixture.
    COMPtr<IAction> CreateDeleteFixturesByCompartmentAction(const std::vector<DWORD> &compartmentPositions);
    // "Delete Fixtures" for the fixtures of the compartments patched to the channel (each once); null when
    // the channel has none.
    COMPtr<IAction> CreateDeleteChannelFixturesAction(DWORD channel);
    // Appends the fixtures of the compartments at those positions, each once (also against what the
    // array holds already); positions past the end name nothing.
    void CollectFixtures(const std::vector<DWORD> &compartmentPositions, InterfaceArray<IFixture> &fixtures);
    // The fixture at that position of the fixture container; null beyond the count.
    COMPtr<IFixture> GetFixture(DWORD index);
    // The channel map's answers (see ChannelMap).
    const std::vector<COMPtr<IFixtureComp>> *GetChannelCompartments(DWORD channel);
    bool IsChannelExcluded(DWORD channel);
    bool IsChannelIdExcluded(DWORD channelId);
    // A new empty scene on the engine's channel map.
    COMPtr<IScene> NewScene();
    // Each channel the map lays out at a listed index takes the name of the same place in the names, until
    // either list ends; other indices are skipped.
    void SetChannelName(DWORD channel, const ORX::String &name);
    void SetChannelNames(const std::vector<DWORD> &channels, const std::vector<ORX::String> &names);
    // The compartments patched to the listed channels, channel by channel.
    InterfaceArray<IFixtureComp> GetChannelsCompartments(const std::vector<DWORD> &channels);
    // The listed dimmers' profiles, in list order (null where a dimmer has none or is 4096 or more).
    std::vector<COMPtr<IProfile>> GetDimmerProfiles(const std::vector<DWORD> &dimmers);
    // Every listed dimmer takes the profile (null clears it), or the profile of the same place, until
    // either list ends; dimmers of 4096 or more are skipped. Each entry holds one use of its profile.
    // One cross-patch rebuild afterwards.
    void SetDimmerProfile(const std::vector<DWORD> &dimmers, IProfile *profile);
    void SetDimmerProfiles(const std::vector<DWORD> &dimmers, const std::vector<COMPtr<IProfile>> &profiles);
    // Every compartment of the compartment container, in its order.
    InterfaceArray<IFixtureComp> GetCompartments();
    // A new scene on the channel map filled by the mimic's capture with the options (bit 0: capture at
    // all, submasters included); then the intensity of every channel whose record-enable flag was set to
    // 0 is 0. Channels never set keep what was captured.
    COMPtr<IScene> RecordScene(DWORD options);

    // IKSLightEngine
    HRESULT GetDimmerProfileName(DWORD dimmer, ORX::String *out) override;
    HRESULT RecordPosition(DWORD channel, const ORX::String &location) override;
    HRESULT StartChannelFades(const TimedFadeList::Target *targets, DWORD count) override;
    void GetFadeLevels(const BYTE **first, const BYTE **end) override;
    HRESULT CreateRecordedScene(DWORD options, IScene **out) override;

    // IEditEngine
    IContainer *GetFixtureContainer() override { return mContainers[kFixtures].get(); }
    IContainer *GetCompartmentContainer() override { return mContainers[kCompartments].get(); }
    IObserver *GetCompartmentObserver() override { return mCompartmentObserver.get(); }
    // The fixtures were added, deleted or reorganised: rebuilds the fixture-type table and tells the
    // engine's observers with FixturesChangedMsgId. The show read rebuilds the table alone.
    void OnFixturesChanged() override;
    IContainer *GetSubmasterPageContainer() override { return mContainers[kSubmasterPages].get(); }
    LONG GetCurrentSubmasterPageIndex() override;
    // Submaster i plays the scene of entry i of the current page (none for an empty entry), then the
    // observers hear SubMasterPageChangedMsgId with the cue. Without a current page, a submaster i or an
    // entry i nothing happens.
    void ReloadSubmaster(DWORD entry) override;

    // The page at the index becomes the current one: submaster i plays entry i for every entry the page
    // has (the others keep what they play); -1 leaves every submaster dark. The observers hear
    // SubMasterPageChangedMsgId. False, and nothing changes, for an index that names no page.
    bool LoadSubmasterPageByIndex(LONG index);
    void RebuildFixtureTypes();
    const FixtureTypeTable &FixtureTypes() const { return mFixtureTypes; }

    // The step source of that name starts, stops or steps; false when none has the name.
    bool StartStepSource(const ORX::String &name);
    bool StopStepSource(const ORX::String &name);
    bool StepStepSource(const ORX::String &name);

    // Lookups by name in the engine's containers, each with a reference; null when none has the name.
    COMPtr<IUnknown> FindProfile(const ORX::String &name);
    COMPtr<IUnknown> FindPlotGroup(const ORX::String &name);
    COMPtr<IUnknown> FindLocation(const ORX::String &name);
    COMPtr<IStepSource> FindStepSource(const ORX::String &name);

    // Undoable edits of the effect and submaster-page containers, for the caller's undo history; null
    // when there is nothing to act on. "Add Effect: " and the effect's name appends the effect (null
    // for none); "Remove Submaster Page" takes out the page of that name (null when no page has it).
    COMPtr<IAction> CreateAddEffectAction(IUnknown *effect);
    COMPtr<IAction> CreateRemoveSubmasterPageAction(const ORX::String &name);

    // Submaster pages, effects, sequences and button pages (LightingEnginePages.cpp). Names proposed for
    // new objects are made unique within their type through the engine's registry.
    // IKSLightEngine: the chooser of submaster pages, whose changes load pages (see OnAdjusterChanged).
    IAdjuster *GetSubPages() override { return mSubPages.get(); }
    bool LoadSubmasterPage(const ORX::String &name) override;
    HRESULT GetCurrentSubmasterPageName(ORX::String *out) override;
    ISubMasterPage *GetCurrentSubmasterPage() override;
    // The index adjuster class behind the chooser, borrowed.
    IAdjusterClass *GetSubPagesCollection() const { return mSubPagesClass.get(); }
    // The position of the first page of that name; -1 when none has it.
    LONG FindSubmasterPage(const ORX::String &name);
    // "<>" leaves every submaster dark; another name loads the first page of that name. False, and
    // nothing changes, when no page has the name.
    bool LoadSubmasterPageByName(const ORX::String &name);
    bool IsSubmasterPageNameFree(const ORX::String &name);
    // True when no page has that name or the page's entry holds no scene cue.
    bool IsSubmasterEntryEmpty(const ORX::String &page, DWORD entry);
    // "Create Submaster Page": appends a new page of 32 empty entries.
    COMPtr<IAction> CreateAddSubmasterPageAction(const ORX::String &name);
    // "Delete Effect: " and the effect's name: takes the effect out of the effects at its place; null when
    // the effect is in use (IEffect's use count) or is not among the effects.
    COMPtr<IAction> CreateDeleteEffectAction(IUnknown *effect);
    // "Create Submaster Pages": one "Create Submaster Page" per name, in order; none for no names.
    COMPtr<IAction> CreateSubmasterPagesAction(const std::vector<ORX::String> &names);
    // "Create Sequences": per name, in order, "Add Effect: " and the name adding a new sequence.
    COMPtr<IAction> CreateSequencesAction(const std::vector<ORX::String> &names);
    // The n-th sequence among the effects (other effects are not counted), borrowed; null past the last.
    ISequence *GetSequence(DWORD n);
    // A new sequence on the engine's channel map with one reference, named uniquely among the effects.
    COMPtr<ISequence> NewSequence(const ORX::String &name);
    // IKSLightEngine: the button pages' chooser and the buttons of its page.
    IAdjuster *GetButtonPages() override { return mButtons.Chooser(); }
    IKSButton *GetButton(DWORD number) override { return mButtons.GetButton(number); }
    bool LoadButtonPage(const ORX::String &name) override { return mButtons.LoadPage(name); }
    DWORD GetCurrentButtonPage() override { return mButtons.CurrentPage(); }
    // "Create new button page", appending a new page of 32 buttons named uniquely among the pages.
    COMPtr<IAction> CreateButtonPageAction(const ORX::String &name);
    // The choosers' changes: the submaster-page chooser loads the page it names; a change of the
    // button-page chooser tells the observers with ButtonsChangedMsgId.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // Replaces the driver list under the refresh lock, then every entry claims its driver.
    void SetDrivers(DriverList drivers);
    // Every entry in list order claims its driver (a later entry naming the same driver wins).
    void ClaimDrivers();
    // After a show was loaded, to start its output: claims the drivers as above, then starts every item of
    // the attached-items container that answers IAttachedItem, in container order, outside the refresh
    // lock (an item may take it).
    void ClaimDrivers(bool startAttachedItems);

    // Replaces the DMX-in routing under the refresh lock, so a pass never sees half a record.
    void SetDMXInSettings(const DMXInputRouting &routing);
    DMXInputRouting GetDMXInSettings();
    // The level of input fader n (0..255).
    BYTE GetInputFaderLevel(DWORD n) const;

    // One pass (the body of the engine thread's loop).
    void RunPass();
    // The level of an output dimmer after the last pass; 0 for a dimmer of 4096 or more.
    BYTE GetOutputLevel(DWORD dimmer);
    std::uint64_t PassCount();
    // Waits until a pass that began after the call has ended; false when none did within the time-out.
    bool WaitForPass(unsigned timeoutMs);
    // Waits until count passes have ended since construction; false on the time-out.
    bool WaitForPasses(std::uint64_t count, unsigned timeoutMs);
    bool IsThreadRunning() const { return IsRunning(); }
    // The scheduling the engine thread obtained when it started (Normal before).
    ThreadTiming PassThreadTiming() const { return mThreadTiming.load(std::memory_order_relaxed); }

    // IPersistObject2: the engine's part of the show file has readers and writers of its own.
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *) override { return E_NOTIMPL; }

    // IKSLightEngine. The level blocks handed out are read without a lock: a pass may be writing them.
    // Also IEditEngine's, where the edits need the map's own operations.
    ChannelMap *GetChannelMap() override { return mChannelMap.get(); }
    IChannelMap *GetLightMap() override { return mChannelMap.get(); }
    void GetOutputLevels(const BYTE **first, const BYTE **end) override;
    void GetDMXInLevels(const BYTE **first, const BYTE **end) override;
    void GetSubmasterFaderLevels(const BYTE **first, const BYTE **end) override;
    void SetDMXInEnabled(BYTE enabled) override;
    BYTE IsDMXInEnabled() override;
    DWORD GetDimmerCount() override { return kDimmerCount; }
    std::pair<DWORD, DWORD> GetBufferSizes() override { return {kDMXInBytes, kOutputBytes}; }
    HRESULT GetFixtureTypeName(DWORD record, ORX::String *out) override;
    DWORD GetFixtureTypeCount() override { return static_cast<DWORD>(mFixtureTypes.Count()); }
    DWORD GetFixtureTypeChannelCount(DWORD record) override;
    ILightSource *GetRootLightSource() override;
    BYTE IsRecordEnabled(DWORD channel) override;
    void SetRecordEnabled(DWORD channel, BYTE enabled) override;

    // IChannelMimic, forwarded to the mimic; the operations that make an action execute it through the
    // executor (see the block below).
    // The operations from SaveState on that the block above does not name are in LightingEngineMimic.cpp,
    // with the recall of a plot group: its attributes join the selection (keepSelection) or become it, and
    // a group that keeps levels fades them in over a second; the action runs through the executor. S_FALSE
    // when no plot group has the name.
    HRESULT SelectPlotGroup(const ORX::String &name, bool keepSelection);
    HRESULT AddObserver(IMimicObserver *observer) override;
    HRESULT RemoveObserver(IMimicObserver *observer) override;
    HRESULT SaveState(IMimicState **out) override;
    HRESULT RestoreState(IMimicState *state) override;
    HRESULT SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                        bool select) override;
    HRESULT SelectAttribute(DWORD attributeId, bool select, bool keepOthers) override;
    HRESULT SelectNonZero() override;
    HRESULT UnselectAll() override;
    HRESULT SelectAll() override;
    HRESULT SelectNext() override;
    HRESULT SelectPrevious() override;
    bool IsAttributeSelected(DWORD channel, DWORD type) override;
    bool HasAttribute(DWORD channel, DWORD type) override;
    bool IsControlledById(DWORD attributeId) override;
    bool IsControlled(DWORD channel, DWORD type) override;
    HRESULT TakeById(DWORD attributeId) override;
    HRESULT Take(DWORD channel, DWORD type) override;
    bool IsSelectedById(DWORD attributeId) override;
    HRESULT ReleaseAll() override;
    HRESULT ReleaseSelected() override;
    HRESULT GetSelectedChannels(std::vector<DWORD> *out) override;
    HRESULT GetSelectedAttributes(std::vector<DWORD> *out) override;
    HRESULT AdjustFixed(LONG amount, bool dmx) override;
    HRESULT AdjustRelative(LONG factorPercent) override;
    HRESULT SetToValue(DWORD value, bool dmx) override;
    HRESULT SetLevels(const SceneData &levels) override;
    HRESULT AdjustGroup(LONG delta, bool dmx) override;
    HRESULT PresetDarkChannels(const SceneData &source) override;
    HRESULT RemDim(DWORD channel, BYTE level, bool keepOthers) override;
    HRESULT PresetChannelsGoingDark(const SceneData &source, const SceneData &next) override;
    HRESULT CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                           const std::vector<DWORD> &types) override;
    HRESULT GetEffectScene(ILightSource **out) override;
    HRESULT ShowEffect(ILightSource *effect) override;
    HRESULT HideEffect(ILightSource *effect) override;
    HRESULT GetOutputData(SceneData &copy) override;
    HRESULT GetMimicData(SceneData &copy) override;
    DWORD GetChannelCount() override;
    HRESULT GetAttributeProfile(DWORD channel, DWORD type, IProfile **out) override;
    HRESULT HomeMovers() override;

    // The command line, the executor and the cue words (LightingEngineCommands.cpp).
    // The show's undo history, kept with a reference (null until the show sets it): every action the
    // engine makes runs through it. Without one an action runs once and cannot be undone.
    void SetExecutor(IExecutor *executor);
    IExecutor *GetExecutor() const { return mExecutor.get(); }
    // The cue list the cue words drive, kept with a reference; without one "Go", "Hold", "Back" and
    // "Q<n> Go" do nothing.
    void SetCueCommands(ICueCommands *cues);
    // Runs an action through the executor and answers its result; S_FALSE for no action.
    HRESULT ExecuteAction(IAction *action);
    // IKSLightEngine (and IChannelMimic's ExecuteCommand): the line runs on the GUI thread; PostCommand
    // may be called from any thread.
    HRESULT ExecuteCommand(IAutoORXString *line, BYTE record) override;
    HRESULT PostCommand(IAutoORXString *line, BYTE record) override;
    IContainer *GetCommandHistory() override { return mContainers[kCommandHistory].get(); }
    // The interpreter behind ExecuteCommand, for its error texts and its count of dropped posted lines.
    TextCommands &Commands() { return *mCommands; }

    // IContainerObserver (the compartment container): every change rebuilds the cross-patch.
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override;
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override;
    HRESULT OnReset(IContainer *) override;
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override;

private:
    unsigned Run() override;
    // Sleeps until the clock reaches the deadline or a stop is asked for.
    void waitUntil(std::int64_t deadline);
    void addCompartment(CrossPatch::Patch &patch, DWORD channel, IFixtureComp *compartment);
    void stopThread();
    void createContainers();
    void createInputFaders();
    void createSubmasters();
    void createStepSources();
    void createSubPagesAdjuster();
    void registerContainers();
    void append(Container which, IUnknown *item);
    COMPtr<IUnknown> findByName(Container which, const ORX::String &name);
    // The entries of the submaster page at the index; null when there is no such page.
    COMPtr<IContainer> pageEntries(LONG page);
    // The current page's position in the page container; -1 when none is loaded or it left the container.
    LONG currentPagePosition();
    // The page at the position becomes the current one (none for -1).
    void setCurrentPage(LONG position);
    void emptyContainer(IContainer *container);
    // The unique attribute id of an allocated channel's intensity; kNoIndex when there is none.
    DWORD intensityId(DWORD channel);
    // The command line on the map, the mimic and the command history; its executor and cue list let go.
    void createCommands();
    void releaseCommands();

    const IClock &mClock;
    std::string mRefreshMutexName;
    sys::CriticalSection mRefreshLock;
    COMPtr<ChannelMap> mChannelMap;
    COMPtr<CompartmentObserver> mCompartmentObserver;
    // Made here, as they run on the engine's thread and clock, and handed to the channel map.
    COMPtr<AutoFaderAllocator> mAutoFades;
    COMPtr<Schedular> mSchedular;
    // The scheduler's milliseconds, read by the pass alone.
    MillisecondStopwatch mSchedularStopwatch;
    DriverList mDrivers;
    InterfaceArray<IModulator> mModulators{kInputFaderCount};
    InterfaceArray<IFader> mFaders{kInputFaderCount};
    COMPtr<Scene> mRoot;
    COMPtr<SceneFader> mSceneFader;
    // The mimic's face for the scene fader's live looks.
    COMPtr<MimicFaderObserver> mFaderObserver;
    std::array<COMPtr<IContainer>, kContainerCount> mContainers;
    FixtureTypeTable mFixtureTypes;
    // Unique attribute id to its record-enable flag; an id read before it was set enters with 1.
    std::map<DWORD, BYTE> mRecordEnable;
    COMPtr<IAdjusterClass> mSubPagesClass;
    COMPtr<IAdjuster> mSubPages;
    // Written by the pass, read under the refresh lock.
    std::array<BYTE, kOutputBytes> mOutput{};
    // The last DMX-in frame; written by the pass under the refresh lock.
    std::array<BYTE, kDMXInBytes> mDMXIn{};
    // Byte n is input fader n's level; both threads move the levels.
    std::array<std::atomic<BYTE>, kDMXInBytes> mFaderLevels{};
    TimedFadeList mFades;
    ButtonManager mButtons{*this};
    DimmerProfileTable mProfiles;
    // The loaded submaster page itself, not its position, so that pages added or removed before it leave
    // it current (and a page removed while current is current again when an undo puts it back); its
    // position is looked up when asked. Changed and read on the GUI thread.
    COMPtr<IUnknown> mCurrentSubmasterPage;
    // While the engine points the page chooser at the loaded page after its choices were rebuilt.
    bool mRepointingSubPages = false;
    // Changed and read under the refresh lock.
    DMXInputRouting mRouting;
    bool mShutDown = false;
    std::unique_ptr<Mimic> mMimic;
    COMPtr<LightMapSetter> mItemInitializer;
    std::vector<COMPtr<SubMaster>> mSubmasters;
    std::unique_ptr<CrossPatch> mCrossPatch;

    std::mutex mPassMutex;
    std::condition_variable mPassSignal;
    std::uint64_t mPassesStarted = 0;
    std::uint64_t mPassesEnded = 0;
    bool mStopRequested = false;
    std::atomic<ThreadTiming> mThreadTiming{ThreadTiming::Normal};

    // Pages, sequences and buttons. A new page's add action or a new sequence, named uniquely among its
    // type and the pending names (of objects made before it for the same action), to which it adds its own.
    COMPtr<IAction> addPageAction(const ORX::String &proposed, std::vector<ORX::String> &pending);
    COMPtr<ISequence> newSequence(const ORX::String &proposed, std::vector<ORX::String> &pending);
    // A rebuild of the submaster-page chooser's choices loads no page.
    COMPtr<ChoicesRebuiltWatch> mSubPagesWatch;

    COMPtr<IExecutor> mExecutor;
    // Last: posted lines still waiting are dropped before anything they would use goes.
    std::unique_ptr<TextCommands> mCommands;
};
