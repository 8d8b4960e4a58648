/*
 * Keeps the engine's cross-patch in step with the channel map and builds the undoable edits of
 * fixtures, patch and channels. Container callbacks, channel exclusion and accepted profile
 * changes end in RebuildCrossPatch, which has addCompartment map value bytes to dimmers in a patch
 * built aside and then installs it on the pass together with the profiles. The Create methods
 * leave the patch alone: they check or reshape their arguments and return an action, or an empty
 * pointer where some of them find nothing to do. The map, pass, containers and subject are held
 * without ownership and must outlive this object.
 */
#include "kscore/engine/PatchEdits.h"

#include "kscore/engine/ChannelEditActions.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/PatchDimmersAction.h"

#include <algorithm>

PatchEdits::PatchEdits(IUnknown *controller, ChannelMap *map, EnginePass &pass, EngineContainers &containers,
                       ISubject &subject)
    : ComPart(controller), mMap(map), mPass(pass), mContainers(containers), mSubject(subject),
      mCompartmentObserver(COMPtr<CompartmentObserver>::adopt(new CompartmentObserver(this)))
{
    // The members are built by now, so a callback that arrives during either registration finds
    // them ready.
    mMap->SetEngine(this);
    if (IContainer *compartments = GetCompartmentContainer())
        compartments->AddObserver(this);
}

void PatchEdits::Shutdown()
{
    // The observer holds a pointer to this object and may itself be referenced elsewhere, so the
    // link is cut here and not left to its last release.
    mCompartmentObserver->Detach();
    if (IContainer *compartments = GetCompartmentContainer())
    {
        // Must come before Clear: still registered, this object would be told of the removals and
        // patch again in the middle of the teardown.
        compartments->RemoveObserver(this);
        // Stays 0 if GetCount fails, which skips the loop below.
        DWORD count = 0;
        compartments->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ISubject> subject;
            if (SUCCEEDED(compartments->GetItemAs(i, ISubject::iid, subject.putVoid())) && subject)
                subject->Detach(mCompartmentObserver.get());
        }
        // Comes after the loop, which reaches the compartments through their positions in the
        // container.
        compartments->Clear();
    }
}

void PatchEdits::RebuildChannelLayout()
{
    // The order matters: the patch is computed from the entries and descriptors this layout
    // produces, and observers are told last so that they find both up to date.
    mMap->BuildAttributeLayout(GetCompartmentContainer());
    RebuildCrossPatch();
    mSubject.Notify(ChannelLayoutChangedMsgId(), nullptr);
}

void PatchEdits::RebuildCrossPatch()
{
    CrossPatch::Patch patch;
    DimmerProfileTable &profiles = mPass.Profiles();
    // The patched flags are built again from nothing, so a dimmer that no compartment drives any
    // longer loses its flag; addCompartment sets the others.
    profiles.ClearPatched();
    // The cap keeps the walk within kMaxChannels even if the map reports more.
    const DWORD channels = std::min(mMap->GetChannelCount(), kMaxChannels);
    for (DWORD c = 0; c < channels; ++c)
    {
        if (!mMap->IsChannelAllocated(c) || mMap->IsChannelExcluded(c))
            continue;
        if (const auto *compartments = mMap->GetChannelCompartments(c))
            for (const COMPtr<IFixtureComp> &compartment : *compartments)
                addCompartment(patch, c, compartment.get());
    }
    // The pass receives the finished patch in one step. With no channel left to patch, an empty
    // one is installed, which drops the previous routing.
    mPass.Patch().Install(patch, profiles);
}

// Pairs each value byte of the channel with the dimmer it drives, which is the compartment's first
// dimmer plus the attribute's DMX offset. With first at 10 and offsets 2 and 3 for a two-byte
// attribute, byte 0 goes to dimmer 12 and byte 1 to dimmer 13. A compartment without a dimmer adds
// nothing.
void PatchEdits::addCompartment(CrossPatch::Patch &patch, DWORD channel, IFixtureComp *compartment)
{
    DWORD first = kNoIndex;
    if (FAILED(compartment->GetDimmer(&first)) || first == kNoIndex)
        return;
    // The values are where the channel's layout put them: its descriptors. The fixture type as it is now
    // gives their DMX offsets: a type recorded before the type changed (Channel::RecordedType) sends no
    // attribute the type lost, drives none it gained, and one whose width changed at its new width.
    const ChannelsDefnStruct &entry = mMap->GetChannelEntries()[channel];
    const AttributeDescriptor *descriptors = mMap->GetAttributeDescriptors();
    // Two attribute tables can be in play: the descriptors give the place and width of the stored
    // value, while this one gives the width and offsets sent. Without a separate DMX table the
    // channel's own serves for both.
    const FixtureAttributes *output = entry.dmxAttributes ? entry.dmxAttributes : entry.attributes;
    if (!entry.attributes || !output)
        return;
    DimmerProfileTable &profiles = mPass.Profiles();
    const DWORD end = std::min(entry.endAttribute, mMap->GetAttributeCount());
    for (DWORD index = entry.firstAttribute; index < end; ++index)
    {
        const AttributeDescriptor &d = descriptors[index];
        const DWORD impl = output->Impl(d.mAttributeType);
        // Both sides need a width code because the two sizes below are derived from them, and the
        // slot must be laid out before its offsets are read.
        if (!IsWidthCode(d.mImpl) || !IsWidthCode(impl) || !output->IsLaidOut(d.mAttributeType))
            continue;
        const DWORD *dmx = output->Slot(d.mAttributeType)->dmx;
        // Only the intensity's first byte is scaled by the compartment's scale level.
        const BYTE scale = d.mAttributeType == kAttributeIntensity ? compartment->GetScaleLevel() : 255;
        // The stored and the sent width may differ, so SourceByte picks the stored byte that feeds
        // sent byte k. The loop is governed by the sent width, as that is how many dimmers there
        // are to fill.
        const DWORD recorded = ImplSize(d.mImpl);
        const DWORD sent = ImplSize(impl);
        // Counts down with an unsigned index: for two bytes k is 1, then 0, and the test ends the
        // loop before k is used again. A width of 0 runs no pass.
        for (DWORD k = sent; k-- > 0;)
        {
            const DWORD dimmer = first + dmx[k];
            // A dimmer is marked as patched only when the patch accepted it, so the flags agree
            // with what gets installed.
            if (patch.AddDimmer(d.mByteOffset + SourceByte(recorded, sent, k), dimmer, k == 0 ? scale : 255))
                profiles.SetPatched(dimmer, true);
        }
    }
}

void PatchEdits::OnFixturesChanged()
{
    // Rebuilt before the notification, so an observer that reads the fixture types in its handler
    // gets the new table.
    RebuildFixtureTypes();
    mSubject.Notify(FixturesChangedMsgId(), nullptr);
}

void PatchEdits::RebuildFixtureTypes()
{
    mFixtureTypes.Rebuild(GetFixtureContainer());
}

// The position and item are ignored here and in the three callbacks below: the patch is computed
// afresh from the channel map, not adjusted item by item.
HRESULT PatchEdits::OnItemInserted(IContainer *, DWORD, IUnknown *)
{
    RebuildCrossPatch();
    return S_OK;
}

HRESULT PatchEdits::OnItemRemoved(IContainer *, DWORD, IUnknown *)
{
    RebuildCrossPatch();
    return S_OK;
}

HRESULT PatchEdits::OnReset(IContainer *)
{
    RebuildCrossPatch();
    return S_OK;
}

HRESULT PatchEdits::OnItemChanged(IContainer *, DWORD, DWORD)
{
    RebuildCrossPatch();
    return S_OK;
}

void PatchEdits::SetChannelExcluded(DWORD channel, bool excluded)
{
    mMap->SetChannelExcluded(channel, excluded);
    // The exclusion flag is consulted while the patch is built, so without this the old routing
    // would stay installed.
    RebuildCrossPatch();
}

void PatchEdits::SetChannelExcluded(IChannel *channel, bool excluded)
{
    // The map keeps exclusion by index, so the channel's id is translated first. A null channel is
    // ignored and causes no rebuild.
    if (channel)
        SetChannelExcluded(mMap->ChannelIdToIndex(channel->GetId()), excluded);
}

bool PatchEdits::IsChannelExcluded(DWORD channel)
{
    return mMap->IsChannelExcluded(channel);
}

bool PatchEdits::IsChannelIdExcluded(DWORD channelId)
{
    return mMap->IsChannelExcluded(mMap->ChannelIdToIndex(channelId));
}

HRESULT PatchEdits::SetDimmerProfile(DWORD dimmer, IProfile *profile)
{
    // A refused dimmer returns before the rebuild, leaving the installed patch as it was.
    if (!mPass.Profiles().SetProfile(dimmer, profile))
        return E_INVALIDARG;
    RebuildCrossPatch();
    return S_OK;
}

void PatchEdits::SetDimmerProfile(const std::vector<DWORD> &dimmers, IProfile *profile)
{
    // The result is ignored on purpose of the list form: one refused dimmer does not stop those
    // after it, and the single rebuild follows the loop whatever was accepted.
    for (DWORD dimmer : dimmers)
        mPass.Profiles().SetProfile(dimmer, profile);
    RebuildCrossPatch();
}

void PatchEdits::SetDimmerProfiles(const std::vector<DWORD> &dimmers,
                                   const std::vector<COMPtr<IProfile>> &profiles)
{
    // Pairs the lists by place and stops at the shorter: three dimmers with two profiles set the
    // first two and leave the third alone.
    const std::size_t count = std::min(dimmers.size(), profiles.size());
    for (std::size_t i = 0; i < count; ++i)
        mPass.Profiles().SetProfile(dimmers[i], profiles[i].get());
    RebuildCrossPatch();
}

// Keeps a null entry where there is no profile, so the result has the length of the input and can
// be passed to SetDimmerProfiles with the same dimmers to put them back.
std::vector<COMPtr<IProfile>> PatchEdits::GetDimmerProfiles(const std::vector<DWORD> &dimmers)
{
    std::vector<COMPtr<IProfile>> profiles;
    profiles.reserve(dimmers.size());
    for (DWORD dimmer : dimmers)
        profiles.emplace_back(GetDimmerProfile(dimmer));
    return profiles;
}

COMPtr<IAction> PatchEdits::CreatePositionFixturesAction(const InterfaceArray<IFixture> &fixtures,
                                                         IPosition *position)
{
    return COMPtr<IAction>(new PositionFixturesAction(this, fixtures, position));
}

COMPtr<IAction> PatchEdits::CreateDelFixturesAction(const InterfaceArray<IFixture> &fixtures)
{
    return COMPtr<IAction>(new DelFixturesAction(this, fixtures));
}

COMPtr<IAction> PatchEdits::CreateAddFixturesAction(DWORD firstChannelIndex, bool oneChannelForAll,
                                                    const InterfaceArray<IFixture> &fixtures, HRESULT *why)
{
    // The action works out on construction whether the fixtures fit, so it is built first and then
    // asked. Its verdict is written to why on success as well; a refused action is released on
    // return.
    COMPtr<AddFixturesAction> action(
        new AddFixturesAction(this, firstChannelIndex, oneChannelForAll, fixtures));
    if (why)
        *why = action->Refusal();
    if (FAILED(action->Refusal()))
        return {};
    return COMPtr<IAction>(action.get());
}

COMPtr<IAction> PatchEdits::CreatePatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments)
{
    return COMPtr<IAction>(new PatchFixturesAction(this, compartments));
}

COMPtr<IAction> PatchEdits::CreateUnPatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments)
{
    return COMPtr<IAction>(new UnPatchFixturesAction(this, compartments));
}

COMPtr<IAction> PatchEdits::CreateUnpatchAction(const InterfaceArray<IFixtureComp> &compartments)
{
    return COMPtr<IAction>(new UnpatchFixtureDimmersAction(this, compartments));
}

COMPtr<IAction> PatchEdits::CreatePatchOne2OneAction(const InterfaceArray<IFixtureComp> &compartments)
{
    return COMPtr<IAction>(new PatchFixturesOne2OneAction(this, compartments));
}

COMPtr<IAction> PatchEdits::CreatePatchGivenOne2OneAction(const InterfaceArray<IFixtureComp> &compartments)
{
    // A compartment on no channel stays as it is: its dimmer would become "none", and the undo, which
    // restores the compartments on channels, would not give it back.
    InterfaceArray<IFixtureComp> placed;
    // Grows in step with placed: entry i here is the dimmer for compartment i there. Compartments
    // on channel 3, on none and on channel 7 give two placed compartments and the dimmers 3 and 7.
    std::vector<DWORD> dimmers;
    for (DWORD i = 0; i < compartments.GetSize(); ++i)
    {
        DWORD channel = kNoIndex;
        if (FAILED(compartments[i]->GetChannelNumber(&channel)) || channel == kNoIndex ||
            !mMap->IsChannelAllocated(channel))
            continue;
        placed.Add(compartments[i]);
        dimmers.push_back(channel);
    }
    if (dimmers.empty())
        return {};
    return COMPtr<IAction>(new SoftPatchFixtures("Patch selected dimmers 1:1", this, placed, dimmers));
}

COMPtr<IAction> PatchEdits::CreatePatchChannelAction(DWORD channel, DWORD dimmer)
{
    return COMPtr<IAction>(new SoftPatchChannelAction(this, channel, dimmer));
}

COMPtr<IAction> PatchEdits::CreateOrganizeChannelsAction(const std::vector<DWORD> &order)
{
    return COMPtr<IAction>(new OrganizeChannelsAction(*this, order));
}

COMPtr<IAction> PatchEdits::CreateMoveChannelAction(DWORD from, DWORD to)
{
    // The range tests come first, so the map is asked only about indexes below kMaxChannels.
    // Moving a channel onto itself is refused too, because its target is allocated.
    if (from >= kMaxChannels || to >= kMaxChannels || !mMap->IsChannelAllocated(from) ||
        mMap->IsChannelAllocated(to))
        return {};
    std::vector<DWORD> order = mMap->GetChannelNumbering();
    // The target is filled before the source is cleared, otherwise the id would be lost.
    order[to] = order[from];
    order[from] = kNoIndex;
    return CreateOrganizeChannelsAction(order);
}

// Opens a gap in the numbering. With ids 10, 11, 12, position 1 and count 2, the order becomes 10,
// none, none, 11, 12. A position past the last channel is pulled back to the end of the order.
COMPtr<IAction> PatchEdits::CreateInsertChannelsAction(DWORD position, DWORD count)
{
    std::vector<DWORD> order = mMap->GetChannelNumbering();
    // The order runs to its last channel; the free places after it are not part of it.
    while (!order.empty() && order.back() == kNoIndex)
        order.pop_back();
    // The count is bounded by itself before it enters the sum, so a huge value cannot wrap around
    // and pass the second test.
    if (count == 0 || count >= kMaxChannels || order.size() + count >= kMaxChannels)
        return {};
    order.insert(order.begin() + std::min<std::size_t>(position, order.size()), count, kNoIndex);
    return CreateOrganizeChannelsAction(order);
}

COMPtr<IAction> PatchEdits::CreateCompactChannelsAction()
{
    std::vector<DWORD> order;
    // Gaps are dropped while the sequence stays: 10, none, 12 becomes 10, 12, which puts id 12 at
    // index 1.
    for (DWORD id : mMap->GetChannelNumbering())
        if (id != kNoIndex)
            order.push_back(id);
    return CreateOrganizeChannelsAction(order);
}

COMPtr<IAction> PatchEdits::CreateSoftPatchAction(DWORD count, const std::vector<DWORD> &dimmers)
{
    // Clamped so that the end iterator stays inside the list: a count of 5 with three dimmers
    // passes three.
    const std::vector<DWORD> first(dimmers.begin(),
                                   dimmers.begin() + std::min<std::size_t>(count, dimmers.size()));
    return COMPtr<IAction>(new SoftPatchFixtures("Patch dimmers", this, GetCompartments(), first));
}

COMPtr<IAction> PatchEdits::CreateSetDimmerProfilesAction(const std::vector<DWORD> &dimmers,
                                                          IProfile *profile)
{
    return COMPtr<IAction>(new SetDimmerProfilesAction(*this, mSubject, dimmers, profile));
}

COMPtr<IAction> PatchEdits::CreateUpdateAttributesAction(const std::vector<std::pair<DWORD, DWORD>> &values,
                                                         const InterfaceArray<IScene> &scenes)
{
    return COMPtr<IAction>(new UpdateAttributesAction(values, scenes));
}

COMPtr<IAction> PatchEdits::CreateUpdateAttributesFromMimic(Mimic &mimic,
                                                            const InterfaceArray<IScene> &scenes)
{
    // The levels are read from the mimic now, when the action is created, not when it is executed.
    return CreateUpdateAttributesAction(mimic.GetSelectedLevels(), scenes);
}

COMPtr<IAction> PatchEdits::CreateReorderFixturesAction(const std::vector<DWORD> &positions, DWORD target)
{
    return COMPtr<IAction>(new ReorderFixtures(this, positions, target));
}

COMPtr<IAction>
PatchEdits::CreateDeleteFixturesByCompartmentAction(const std::vector<DWORD> &compartmentPositions)
{
    InterfaceArray<IFixture> fixtures;
    CollectFixtures(compartmentPositions, fixtures);
    // Positions that name no fixture yield no action, which keeps an empty deletion out of the
    // undo history.
    if (fixtures.GetSize() == 0)
        return {};
    return CreateDelFixturesAction(fixtures);
}

COMPtr<IAction> PatchEdits::CreateDeleteChannelFixturesAction(DWORD channel)
{
    // The action is given whole fixtures: one compartment on this channel is enough for its
    // fixture to be included, wherever the fixture's other compartments are patched.
    InterfaceArray<IFixture> fixtures;
    if (const auto *compartments = GetChannelCompartments(channel))
        for (const COMPtr<IFixtureComp> &compartment : *compartments)
            AppendFixtureOf(compartment.get(), fixtures);
    if (fixtures.GetSize() == 0)
        return {};
    return CreateDelFixturesAction(fixtures);
}

void PatchEdits::CollectFixtures(const std::vector<DWORD> &compartmentPositions,
                                 InterfaceArray<IFixture> &fixtures)
{
    AppendFixturesAt(GetCompartmentContainer(), compartmentPositions, fixtures);
}

COMPtr<IFixture> PatchEdits::GetFixture(DWORD index)
{
    COMPtr<IFixture> fixture;
    IContainer *fixtures = GetFixtureContainer();
    if (!fixtures || FAILED(fixtures->GetItemAs(index, IFixture::iid, fixture.putVoid())))
        return {};
    return fixture;
}

InterfaceArray<IFixtureComp> PatchEdits::GetCompartments()
{
    InterfaceArray<IFixtureComp> found;
    IContainer *compartments = GetCompartmentContainer();
    DWORD count = 0;
    if (!compartments || FAILED(compartments->GetCount(&count)))
        return found;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> compartment;
        // An item that does not answer as a compartment is skipped, so from there on an index in
        // the result is lower than the container position.
        if (SUCCEEDED(compartments->GetItemAs(i, IFixtureComp::iid, compartment.putVoid())) && compartment)
            found.Add(compartment.get());
    }
    return found;
}

const std::vector<COMPtr<IFixtureComp>> *PatchEdits::GetChannelCompartments(DWORD channel)
{
    return mMap->GetChannelCompartments(channel);
}

// Nothing is filtered: a channel listed twice contributes its compartments twice, and a channel
// without any adds none.
InterfaceArray<IFixtureComp> PatchEdits::GetChannelsCompartments(const std::vector<DWORD> &channels)
{
    InterfaceArray<IFixtureComp> found;
    for (DWORD channel : channels)
        if (const auto *compartments = GetChannelCompartments(channel))
            for (const COMPtr<IFixtureComp> &compartment : *compartments)
                found.Add(compartment.get());
    return found;
}

void PatchEdits::SetChannelName(DWORD channel, const ORX::String &name)
{
    SetChannelNames({channel}, {name});
}

void PatchEdits::SetChannelNames(const std::vector<DWORD> &channels, const std::vector<ORX::String> &names)
{
    const std::size_t count = std::min(channels.size(), names.size());
    for (std::size_t i = 0; i < count; ++i)
        if (IChannel *channel = mMap->GetChannel(channels[i]))
            channel->SetName(names[i]);
}

COMPtr<IAction> PatchEdits::CreateChaseFromSelection(Mimic &mimic)
{
    const std::vector<DWORD> channels = mimic.GetSelectedChannels();
    if (channels.empty())
        return {};
    COMPtr<ISequence> sequence = mContainers.NewSequence(ORX::String());
    if (!sequence)
        return {};
    for (DWORD channel : channels)
    {
        COMPtr<Scene> look(CreateScene(mMap));
        // Guards the read of the entries array. A selected channel outside the map still gets its
        // step, with an empty look.
        if (channel < mMap->GetChannelCount())
            look->SetDataByte(mMap->GetChannelEntries()[channel].sceneDataOffset, 255);
        sequence->AppendStep(static_cast<ILightSource *>(look.get()));
    }
    return mContainers.CreateAddEffectAction(sequence.get());
}

// Channels 3 and 7 selected give two steps, the first with only channel 3 at full and the second
// with only channel 7. The look goes through SetLevelByIndex, unlike CreateChaseFromSelection,
// which writes a single byte.
COMPtr<IAction> PatchEdits::CreateSimpleChase(Mimic &mimic, const ORX::String &name)
{
    const std::vector<DWORD> channels = mimic.GetSelectedChannels();
    if (channels.empty())
        return {};
    COMPtr<ISequence> sequence = mContainers.NewSequence(name);
    if (!sequence)
        return {};
    for (DWORD channel : channels)
    {
        COMPtr<Scene> look(CreateScene(mMap));
        // A wide intensity is at full only when every byte is: the level fills its whole width.
        look->SetLevelByIndex(channel, 255);
        sequence->AppendStep(static_cast<ILightSource *>(look.get()));
    }
    return mContainers.CreateAddEffectAction(sequence.get());
}

COMPtr<IScene> PatchEdits::NewScene()
{
    return COMPtr<IScene>(static_cast<IScene *>(CreateScene(mMap)));
}
