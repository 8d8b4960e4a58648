// The engine's operations on dimmers, channels, fixtures and recordings: the fixture edits made on this
// engine, lookups that pass to the channel map, channel names, dimmer profiles, recorded positions and
// scenes, and the timed channel fades of the command face.

#include "kscore/engine/LightingEngine.h"

#include "kscore/model/AttributeValues.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/ILocation.h"
#include "kscore/model/Location.h"
#include "kscore/model/RecordSubMasterAction.h"
#include "zaf/interfaces/INameableObject.h"

#include <algorithm>

// Like the other creators here, this only builds the action. Nothing changes hands with the
// executor until the caller passes the result to ExecuteAction.
COMPtr<IAction> LightingEngine::CreatePositionFixturesAction(const InterfaceArray<IFixture> &fixtures,
                                                             IPosition *position)
{
    return COMPtr<IAction>(new PositionFixturesAction(this, fixtures, position));
}

COMPtr<IAction> LightingEngine::CreateDelFixturesAction(const InterfaceArray<IFixture> &fixtures)
{
    return COMPtr<IAction>(new DelFixturesAction(this, fixtures));
}

// The action works out for itself whether it can be done, and Refusal tells the result. That code
// goes to why on success as well as on failure, so a caller may read it either way; why may be
// null. A refused action is dropped and an empty pointer returned.
COMPtr<IAction> LightingEngine::CreateAddFixturesAction(DWORD firstChannelIndex, bool oneChannelForAll,
                                                        const InterfaceArray<IFixture> &fixtures,
                                                        HRESULT *why)
{
    COMPtr<AddFixturesAction> action(
        new AddFixturesAction(this, firstChannelIndex, oneChannelForAll, fixtures));
    if (why)
        *why = action->Refusal();
    if (FAILED(action->Refusal()))
        return {};
    return COMPtr<IAction>(action.get());
}

COMPtr<IAction> LightingEngine::CreatePatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments)
{
    return COMPtr<IAction>(new PatchFixturesAction(this, compartments));
}

COMPtr<IAction> LightingEngine::CreateUnPatchFixturesAction(const InterfaceArray<IFixtureComp> &compartments)
{
    return COMPtr<IAction>(new UnPatchFixturesAction(this, compartments));
}

COMPtr<IAction> LightingEngine::CreateReorderFixturesAction(const std::vector<DWORD> &positions, DWORD target)
{
    return COMPtr<IAction>(new ReorderFixtures(this, positions, target));
}

COMPtr<IAction> LightingEngine::CreateRecordSubMasterAction(LONG entryIndex, LONG pageIndex, ISceneCue *cue)
{
    return COMPtr<IAction>(new RecordSubMasterAction(this, entryIndex, pageIndex, cue));
}

// Turns positions in the compartment container into the fixtures behind them and deletes those
// whole fixtures, not just the compartments named. When no fixture is found the answer is an empty
// pointer rather than an action without work; ExecuteAction answers S_FALSE to that.
COMPtr<IAction>
LightingEngine::CreateDeleteFixturesByCompartmentAction(const std::vector<DWORD> &compartmentPositions)
{
    InterfaceArray<IFixture> fixtures;
    CollectFixtures(compartmentPositions, fixtures);
    if (fixtures.GetSize() == 0)
        return {};
    return CreateDelFixturesAction(fixtures);
}

COMPtr<IAction> LightingEngine::CreateDeleteChannelFixturesAction(DWORD channel)
{
    InterfaceArray<IFixture> fixtures;
    // A null list means there is nothing to walk for this channel; the size check below then gives
    // the same empty answer as for a channel whose list is empty.
    if (const auto *compartments = GetChannelCompartments(channel))
        for (const COMPtr<IFixtureComp> &compartment : *compartments)
            AppendFixtureOf(compartment.get(), fixtures);
    if (fixtures.GetSize() == 0)
        return {};
    return CreateDelFixturesAction(fixtures);
}

void LightingEngine::CollectFixtures(const std::vector<DWORD> &compartmentPositions,
                                     InterfaceArray<IFixture> &fixtures)
{
    AppendFixturesAt(mContainers[kCompartments].get(), compartmentPositions, fixtures);
}

// An absent container, an index the container refuses and an item that does not answer IFixture
// all give the same empty pointer, so the caller cannot tell them apart.
COMPtr<IFixture> LightingEngine::GetFixture(DWORD index)
{
    COMPtr<IFixture> fixture;
    IContainer *fixtures = mContainers[kFixtures].get();
    if (!fixtures || FAILED(fixtures->GetItemAs(index, IFixture::iid, fixture.putVoid())))
        return {};
    return fixture;
}

const std::vector<COMPtr<IFixtureComp>> *LightingEngine::GetChannelCompartments(DWORD channel)
{
    return mChannelMap->GetChannelCompartments(channel);
}

bool LightingEngine::IsChannelExcluded(DWORD channel)
{
    return mChannelMap->IsChannelExcluded(channel);
}

// The map's exclusion test takes an index, so the id is translated first. Passing an id straight
// to IsChannelExcluded would ask about a different channel wherever the two numbers differ.
bool LightingEngine::IsChannelIdExcluded(DWORD channelId)
{
    return mChannelMap->IsChannelExcluded(mChannelMap->ChannelIdToIndex(channelId));
}

COMPtr<IScene> LightingEngine::NewScene()
{
    return COMPtr<IScene>(static_cast<IScene *>(CreateScene(mChannelMap.get())));
}

void LightingEngine::SetChannelName(DWORD channel, const ORX::String &name)
{
    SetChannelNames({channel}, {name});
}

// Channels and names are paired by position and the shorter list sets the end: with three channels
// and two names the third channel keeps its name. A number for which the map has no channel is
// skipped without an error.
void LightingEngine::SetChannelNames(const std::vector<DWORD> &channels,
                                     const std::vector<ORX::String> &names)
{
    const std::size_t count = std::min(channels.size(), names.size());
    for (std::size_t i = 0; i < count; ++i)
        if (IChannel *channel = mChannelMap->GetChannel(channels[i]))
            channel->SetName(names[i]);
}

// The result follows the order of the channels given, and within a channel the order of the map's
// list. A channel listed twice is walked twice.
InterfaceArray<IFixtureComp> LightingEngine::GetChannelsCompartments(const std::vector<DWORD> &channels)
{
    InterfaceArray<IFixtureComp> found;
    for (DWORD channel : channels)
        if (const auto *compartments = GetChannelCompartments(channel))
            for (const COMPtr<IFixtureComp> &compartment : *compartments)
                found.Add(compartment.get());
    return found;
}

// Gives exactly one entry per dimmer, null where a dimmer has no profile, so entry i belongs to
// dimmers[i]. Leaving the nulls out would break the pairing by position that SetDimmerProfiles
// relies on.
std::vector<COMPtr<IProfile>> LightingEngine::GetDimmerProfiles(const std::vector<DWORD> &dimmers)
{
    std::vector<COMPtr<IProfile>> profiles;
    profiles.reserve(dimmers.size());
    for (DWORD dimmer : dimmers)
        profiles.emplace_back(mProfiles.GetProfile(dimmer));
    return profiles;
}

void LightingEngine::SetDimmerProfile(const std::vector<DWORD> &dimmers, IProfile *profile)
{
    for (DWORD dimmer : dimmers)
        mProfiles.SetProfile(dimmer, profile);
    // One rebuild after the loop covers the whole list, instead of one for every dimmer; it also
    // runs when the list is empty.
    RebuildCrossPatch();
}

void LightingEngine::SetDimmerProfiles(const std::vector<DWORD> &dimmers,
                                       const std::vector<COMPtr<IProfile>> &profiles)
{
    // Four dimmers with three profiles change only the first three dimmers; surplus entries in
    // either list are ignored.
    const std::size_t count = std::min(dimmers.size(), profiles.size());
    for (std::size_t i = 0; i < count; ++i)
        mProfiles.SetProfile(dimmers[i], profiles[i].get());
    RebuildCrossPatch();
}

InterfaceArray<IFixtureComp> LightingEngine::GetCompartments()
{
    InterfaceArray<IFixtureComp> found;
    IContainer *compartments = mContainers[kCompartments].get();
    DWORD count = 0;
    if (!compartments || FAILED(compartments->GetCount(&count)))
        return found;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> compartment;
        // Items that do not answer IFixtureComp are left out, so an index into the result can
        // differ from the position in the container. Do not use it as one of the positions that
        // CollectFixtures takes.
        if (SUCCEEDED(compartments->GetItemAs(i, IFixtureComp::iid, compartment.putVoid())) && compartment)
            found.Add(compartment.get());
    }
    return found;
}

// Captures the mimic into a new scene, then sets to 0 the attributes whose record flag is off. The
// scene's values are copied out, changed through a view and written back in one go, so the scene
// itself is touched once at most.
COMPtr<IScene> LightingEngine::RecordScene(DWORD options)
{
    COMPtr<IScene> scene = NewScene();
    // The options also ask the submasters to take part: a recording holds what the stage shows.
    mMimic->CaptureIntoScene(scene.get(), options, options);
    SceneDataPtr values(SceneData::Create(mChannelMap.get()));
    if (FAILED(scene->GetValues(*values)))
        return scene;
    AttributeValues view(nullptr, values.get());
    bool left = false;
    // The flags are kept by unique id, while the values are addressed by attribute index, hence
    // the translation. An id that gives kNoIndex has no value in this map and is passed over.
    for (const auto &[uniqueId, enabled] : mRecordEnable)
    {
        const DWORD index = mChannelMap->UniqueIdToAttributeIndex(uniqueId);
        if (enabled == 0 && index != kNoIndex)
        {
            view.SetValue(index, 0);
            left = true;
        }
    }
    // Without a cleared attribute the copy still equals the scene, so writing it back would be
    // wasted work.
    if (left)
        scene->SetValues(*values);
    return scene;
}

// The out string is cleared before the range check, so an out-of-range dimmer leaves it empty and
// not with its old text. A dimmer without a profile is a normal case: it answers S_OK with a fixed
// text.
HRESULT LightingEngine::GetDimmerProfileName(DWORD dimmer, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    if (dimmer >= kDimmerCount)
        return E_INVALIDARG;
    IProfile *profile = mProfiles.GetProfile(dimmer);
    if (!profile)
    {
        *out = "No profile";
        return S_OK;
    }
    // A profile that cannot be named, or whose name is null, leaves the string empty and still
    // answers S_OK.
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(profile))
        if (const IAutoORXString *name = named->GetName())
            *out = *name;
    return S_OK;
}

// Stores where a moving channel points now as its position for the named location. S_FALSE means
// that nothing was stored: the channel is not allocated, no Location goes by that name, or the
// channel is not a mover.
HRESULT LightingEngine::RecordPosition(DWORD channel, const ORX::String &location)
{
    IChannel *object = mChannelMap->IsChannelAllocated(channel) ? mChannelMap->GetChannel(channel) : nullptr;
    COMPtr<ILocation> found = QueryAs<ILocation>(FindLocation(location).get());
    auto *target = dynamic_cast<Location *>(found.get());
    if (!object || !target)
        return S_FALSE;
    // Pan and tilt come from a copy of the mimic's output, so both are read from the same set of
    // values.
    SceneDataPtr output(SceneData::Create(mChannelMap.get()));
    mMimic->CopyOutput(*output);
    const AttributeValues view(nullptr, output.get());
    if (!view.IsMover(channel))
        return S_FALSE;
    const auto [pan, tilt] = view.GetPanTilt(channel);
    // The position is filed under the channel object's own id, not under the number the caller
    // passed in.
    target->SetPosition(object->GetId(), {pan, tilt});
    return S_OK;
}

HRESULT LightingEngine::StartChannelFades(const TimedFadeList::Target *targets, DWORD count)
{
    return FadeChannels(targets, count);
}

// Hands out a half-open range into mFades itself, not a copy: end points one past the last of the
// kDimmers levels. The pointers are good only as long as this engine, and neither argument may be
// null.
void LightingEngine::GetFadeLevels(const BYTE **first, const BYTE **end)
{
    *first = mFades.Levels();
    *end = mFades.Levels() + TimedFadeList::kDimmers;
}

// detach gives the scene's reference to the caller, who has to release it.
HRESULT LightingEngine::CreateRecordedScene(DWORD options, IScene **out)
{
    if (!out)
        return E_POINTER;
    *out = RecordScene(options).detach();
    return S_OK;
}
