#pragma once
// The patch and channel edits of the show on the engine, and the face its undoable fixture and patch edits
// reach the engine through (IEditEngine): the cross-patch built again from the channel map's laid-out
// lights, channel exclusion, the dimmer profiles, the fixture-type table, the factories of the fixture
// edits on this engine, and lookups of fixtures, compartments and channels. It observes the compartment
// container (every change patches again) and hands out the observer of every compartment's dimmer. The
// engine answers for its IUnknown. GUI thread; the edits that change what a pass reads hold the refresh
// lock.

#include "kscore/engine/CompartmentObserver.h"
#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/EnginePass.h"
#include "kscore/engine/FixtureTypeTable.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/Mimic.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/IEditEngine.h"
#include "kscore/model/IPosition.h"
#include "platform/com/ComPart.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IAction.h"

#include <vector>

class PatchEdits final : public ComPart<IContainerObserver>, public IEditEngine
{
public:
    // Observes the compartment container and becomes the channel map's engine; the fixture notification
    // goes to the subject.
    PatchEdits(IUnknown *controller, ChannelMap *map, EnginePass &pass, EngineContainers &containers,
               ISubject &subject);

    // IModelEngine: the refresh lock is the pass's.
    void LockRefresh() override { mPass.RefreshLock().Enter(); }
    void UnlockRefresh() override { mPass.RefreshLock().Leave(); }
    // Builds the patch of every laid-out, not excluded channel's compartments aside and installs it.
    void RebuildCrossPatch() override;
    // Lays the channel map out again from its channels and the compartment container, patches again and
    // tells the engine's observers with ChannelLayoutChangedMsgId.
    void RebuildChannelLayout() override;

    // IEditEngine
    ChannelMap *GetChannelMap() override { return mMap; }
    IContainer *GetFixtureContainer() override { return mContainers.Get(EngineContainers::kFixtures); }
    IContainer *GetCompartmentContainer() override
    {
        return mContainers.Get(EngineContainers::kCompartments);
    }
    IObserver *GetCompartmentObserver() override { return mCompartmentObserver.get(); }
    // The fixtures were added, deleted or reorganised: rebuilds the fixture-type table and tells the
    // engine's observers with FixturesChangedMsgId. The show read rebuilds the table alone.
    void OnFixturesChanged() override;

    // IContainerObserver (the compartment container): every change patches again.
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override;
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override;
    HRESULT OnReset(IContainer *) override;
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override;

    // Excludes a channel (by index, or by the channel object) from the output or includes it again, and
    // patches again.
    void SetChannelExcluded(DWORD channel, bool excluded);
    void SetChannelExcluded(IChannel *channel, bool excluded);
    bool IsChannelExcluded(DWORD channel);
    bool IsChannelIdExcluded(DWORD channelId);

    // E_INVALIDARG for a dimmer of 4096 or more; otherwise the profile (null: none) drives the dimmer from
    // the next pass on.
    HRESULT SetDimmerProfile(DWORD dimmer, IProfile *profile);
    // Every listed dimmer takes the profile (null clears it), or the profile of the same place, until
    // either list ends; dimmers of 4096 or more are skipped. Each entry holds one use of its profile. One
    // rebuild of the patch afterwards.
    void SetDimmerProfile(const std::vector<DWORD> &dimmers, IProfile *profile);
    void SetDimmerProfiles(const std::vector<DWORD> &dimmers, const std::vector<COMPtr<IProfile>> &profiles);
    IProfile *GetDimmerProfile(DWORD dimmer) const { return mPass.Profiles().GetProfile(dimmer); }
    // The listed dimmers' profiles, in list order (null where a dimmer has none or is 4096 or more).
    std::vector<COMPtr<IProfile>> GetDimmerProfiles(const std::vector<DWORD> &dimmers);
    bool IsDimmerPatched(DWORD dimmer) const { return mPass.Profiles().IsPatched(dimmer); }

    void RebuildFixtureTypes();
    const FixtureTypeTable &FixtureTypes() const { return mFixtureTypes; }

    // The undoable fixture edits on this engine, for the caller's undo history, with the caller's
    // arguments (see FixtureEditActions.h, CompartmentPatchActions.h).
    COMPtr<IAction> CreatePositionFixturesAction(const InterfaceArray<IFixture> &fixtures,
                                                 IPosition *position);
    COMPtr<IAction> CreateDelFixturesAction(const InterfaceArray<IFixture> &fixtures);
    // No action, and the channel map's reason in why, when the fixtures' channels do not fit the map.
    COMPtr<IAction> CreateAddFixturesAction(DWORD firstChannelIndex, bool oneChannelForAll,
                                            const InterfaceArray<IFixture> &fixtures, HRESULT *why = nullptr);
    COMPtr<IAction> CreatePatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments);
    COMPtr<IAction> CreateUnPatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments);
    COMPtr<IAction> CreateReorderFixturesAction(const std::vector<DWORD> &positions, DWORD target);
    // "Delete Fixtures" for the fixtures of the compartments at those positions of the compartment
    // container (each fixture once); null when they name no fixture.
    COMPtr<IAction> CreateDeleteFixturesByCompartmentAction(const std::vector<DWORD> &compartmentPositions);
    // "Delete Fixtures" for the fixtures of the compartments patched to the channel (each once); null when
    // the channel has none.
    COMPtr<IAction> CreateDeleteChannelFixturesAction(DWORD channel);

    // The undoable patch and channel edits (see PatchDimmersAction.h, ChannelEditActions.h).
    COMPtr<IAction> CreateUnpatchAction(const InterfaceArray<IFixtureComp> &compartments);
    COMPtr<IAction> CreatePatchOne2OneAction(const InterfaceArray<IFixtureComp> &compartments);
    // "Patch selected dimmers 1:1" of only the compartments given: each on a channel drives the dimmer
    // whose number is its channel index, every other compartment keeps its dimmer. Null when none of them
    // is on a channel.
    COMPtr<IAction> CreatePatchGivenOne2OneAction(const InterfaceArray<IFixtureComp> &compartments);
    COMPtr<IAction> CreatePatchChannelAction(DWORD channel, DWORD dimmer);
    // The order: the ChannelId at each channel index, kNoIndex where none is.
    COMPtr<IAction> CreateOrganizeChannelsAction(const std::vector<DWORD> &order);
    // Moves one channel to a free index; null when the source holds no channel, the target does or either
    // lies outside the map.
    COMPtr<IAction> CreateMoveChannelAction(DWORD from, DWORD to);
    // count free channels inserted before the position: the channels from there on move up. Null when the
    // order up to the last channel would reach 512 entries or more, or count is 0.
    COMPtr<IAction> CreateInsertChannelsAction(DWORD position, DWORD count);
    // The channels close up from channel 0 in their order; the free places drop out.
    COMPtr<IAction> CreateCompactChannelsAction();
    // "Patch dimmers": the show's compartments, in the container's order, take the first count of the
    // dimmers (no more than the list holds).
    COMPtr<IAction> CreateSoftPatchAction(DWORD count, const std::vector<DWORD> &dimmers);
    COMPtr<IAction> CreateSetDimmerProfilesAction(const std::vector<DWORD> &dimmers, IProfile *profile);
    // values: {attribute key, normalised value}.
    COMPtr<IAction> CreateUpdateAttributesAction(const std::vector<std::pair<DWORD, DWORD>> &values,
                                                 const InterfaceArray<IScene> &scenes);
    // The same with the mimic's present values of its selected attributes.
    COMPtr<IAction> CreateUpdateAttributesFromMimic(Mimic &mimic, const InterfaceArray<IScene> &scenes);
    // The add-effect action of a new sequence (named by the effect container) with one step per channel
    // selected in the mimic, in selection order, each step's look the channel's first value byte at 255;
    // none when no channel is selected.
    COMPtr<IAction> CreateChaseFromSelection(Mimic &mimic);
    // The operator's simple chase: the add-effect action ("Add Effect: " and the name) of a new sequence of
    // that name (made unique among the effects) with one step per channel whose intensity is selected in
    // the mimic, in channel order, each step's look that channel's intensity at full over its whole width;
    // none when no intensity is selected.
    COMPtr<IAction> CreateSimpleChase(Mimic &mimic, const ORX::String &name);

    // Appends the fixtures of the compartments at those positions, each once (also against what the array
    // holds already); positions past the end name nothing.
    void CollectFixtures(const std::vector<DWORD> &compartmentPositions, InterfaceArray<IFixture> &fixtures);
    // The fixture at that position of the fixture container; null beyond the count.
    COMPtr<IFixture> GetFixture(DWORD index);
    // Every compartment of the compartment container, in its order.
    InterfaceArray<IFixtureComp> GetCompartments();
    // The compartments patched to the channel (the channel map's answer), and to the listed channels,
    // channel by channel.
    const std::vector<COMPtr<IFixtureComp>> *GetChannelCompartments(DWORD channel);
    InterfaceArray<IFixtureComp> GetChannelsCompartments(const std::vector<DWORD> &channels);
    // Each channel the map lays out at a listed index takes the name of the same place in the names, until
    // either list ends; other indices are skipped.
    void SetChannelName(DWORD channel, const ORX::String &name);
    void SetChannelNames(const std::vector<DWORD> &channels, const std::vector<ORX::String> &names);
    // A new empty scene on the engine's channel map.
    COMPtr<IScene> NewScene();

    // No compartment tells this engine anything any more; the compartments leave the container.
    void Shutdown();

private:
    void addCompartment(CrossPatch::Patch &patch, DWORD channel, IFixtureComp *compartment);

    ChannelMap *mMap;
    EnginePass &mPass;
    EngineContainers &mContainers;
    ISubject &mSubject;
    COMPtr<CompartmentObserver> mCompartmentObserver;
    FixtureTypeTable mFixtureTypes;
};
