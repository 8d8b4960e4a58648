/*
 * Turns operator commands into actions by working out the complete new state of the mimic and
 * wrapping it for the undo history. Most level commands copy the present values into a scratch
 * block, change some attributes there and hand the block to an AdjustMimicAction, joined with a
 * selection change in a composite where the selection changes too. Blackout, homing and positions
 * edit a MimicSnapshot instead, because they also decide what stays controlled. Actions capture
 * their before state when built, so each should be executed before the mimic changes again. A few
 * commands also touch the mimic while building: adjust takes the selection and AdjustGroup steps
 * the group.
 */
#include "kscore/engine/MimicCommands.h"

#include "kscore/engine/ChannelOperators.h"
#include "kscore/engine/MimicActions.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "zaf/client/CompositeAction.h"

#include <algorithm>
#include <string>

namespace {

// Forwarding keeps mMimic a reference all the way into the action's constructor, so the action
// works on the live mimic and not on a copy.
template <typename T, typename... Args> COMPtr<IAction> Make(Args &&...args)
{
    return COMPtr<IAction>(new T(std::forward<Args>(args)...));
}

// The parts in the braced list are built from left to right before this runs, so every part sees
// the mimic as it was before any of them is done. They are added in the order given.
COMPtr<IAction> Composite(const ORX::String &name, std::initializer_list<COMPtr<IAction>> parts)
{
    COMPtr<CompositeAction> composite(new CompositeAction(name));
    for (const COMPtr<IAction> &part : parts)
        composite->Add(part.get());
    return COMPtr<IAction>(static_cast<IAction *>(composite.get()));
}

} // namespace

// The cap keeps index loops within kMaxAttributes even when the map reports more attributes than
// that.
DWORD MimicCommands::attributeCount() const
{
    return std::min(mMimic.ChannelMap()->GetAttributeCount(), kMaxAttributes);
}

COMPtr<IAction> MimicCommands::select(const AttributeSelection &selection)
{
    return Make<SelectMimicChannels>(mMimic, selection);
}

COMPtr<IAction> MimicCommands::SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType,
                                           DWORD endType, bool select)
{
    return Make<SelectMimicChannels>(mMimic, firstChannel, endChannel, firstType, endType, select);
}

// With keepOthers false the start is an empty selection, so switching an attribute off that way
// leaves nothing selected. As an example, key 131073 is 2 << 16 | 1, channel 2 and type 1.
COMPtr<IAction> MimicCommands::SelectAttribute(DWORD attributeKey, bool on, bool keepOthers)
{
    AttributeSelection selection =
        keepOthers ? mMimic.GetSelection() : AttributeSelection(mMimic.ChannelMap());
    selection.SetSelectedByKey(attributeKey, on);
    return select(selection);
}

// Reads the output, not the mimic's own values, so a lit channel the mimic does not control is
// selected too. The set is fixed now and does not follow later output.
COMPtr<IAction> MimicCommands::SelectNonZero()
{
    SceneDataPtr output(SceneData::Create(mMimic.ChannelMap()));
    mMimic.CopyOutput(*output);
    return select(AttributeValues(nullptr, output.get()).SelectNonZeroIntensities());
}

COMPtr<IAction> MimicCommands::UnselectAll()
{
    return select(AttributeSelection(mMimic.ChannelMap()));
}

COMPtr<IAction> MimicCommands::SelectAll()
{
    // Both ends of a range are exclusive: with 10 channels this covers channels 0 to 9 and the
    // intensity type alone. As a range it is applied to the selection present when done, so
    // selected attributes of other types stay selected.
    return SelectRange(0, mMimic.ChannelMap()->GetChannelCount(), kAttributeIntensity,
                       kAttributeIntensity + 1, true);
}

COMPtr<IAction> MimicCommands::SelectChannel(DWORD channel)
{
    return SelectChannels({channel});
}

// Channels past the count are skipped. An empty list still makes an action, one that clears the
// selection.
COMPtr<IAction> MimicCommands::SelectChannels(const std::vector<DWORD> &channels)
{
    AttributeSelection selection(mMimic.ChannelMap());
    for (DWORD channel : channels)
        if (channel < mMimic.ChannelMap()->GetChannelCount())
            selection.SetSelectedByKey(MakeAttributeKey(channel, kAttributeIntensity));
    return select(selection);
}

COMPtr<IAction> MimicCommands::SelectGroup(const AttributeSelection &group, bool keepSelection)
{
    AttributeSelection selection =
        keepSelection ? mMimic.GetSelection() : AttributeSelection(mMimic.ChannelMap());
    selection.Merge(group);
    return select(selection);
}

// Without levels only the selection changes. With them, the group's pairs are written into a fresh
// block, and SetSelectedLevels reads from it just the attributes found in the map.
COMPtr<IAction> MimicCommands::SelectPlotGroup(const PlotGroup &group, bool keepSelection)
{
    IChannelMap *map = mMimic.ChannelMap();
    const AttributeSelection attributes = group.Levels().ToSelection(map);
    if (!group.WithLevels())
        return SelectGroup(attributes, keepSelection);
    SceneDataPtr levels(SceneData::Create(map));
    AttributeValues(nullptr, levels.get()).SetValues(group.Levels().Pairs());
    return SetSelectedLevels(attributes, *levels, keepSelection);
}

COMPtr<IAction> MimicCommands::SelectNext()
{
    DWORD channel = 0;
    // When FindStep finds no channel to go to, the null action tells the caller there is nothing
    // to execute.
    return mMimic.FindStep(true, &channel) ? SelectChannel(channel) : COMPtr<IAction>();
}

COMPtr<IAction> MimicCommands::SelectPrevious()
{
    DWORD channel = 0;
    return mMimic.FindStep(false, &channel) ? SelectChannel(channel) : COMPtr<IAction>();
}

COMPtr<IAction> MimicCommands::ReleaseAll()
{
    return Make<RevertMimic>(mMimic);
}

COMPtr<IAction> MimicCommands::ReleaseSelected()
{
    return Make<RevertSelectedMimic>(mMimic);
}

COMPtr<IAction> MimicCommands::adjust(IChannelOperator &op)
{
    // This changes the mimic before any action exists, so undoing the action does not release what
    // was taken here. It has to come first: both the copy below and the action's before state are
    // read from the mimic after it.
    mMimic.TakeSelection();
    SceneDataPtr copy(SceneData::Create(mMimic.ChannelMap()));
    mMimic.CopyTargets(*copy);
    AttributeValues(nullptr, copy.get()).ApplyOperator(mMimic.GetSelection(), op);
    return Make<AdjustMimicAction>(mMimic, *copy, kAdjustFadeMs, true);
}

COMPtr<IAction> MimicCommands::AdjustFixed(LONG amount, bool dmx)
{
    ChnlOp::AdjustFixed op(amount, dmx);
    return adjust(op);
}

COMPtr<IAction> MimicCommands::AdjustRelative(LONG factorPercent)
{
    ChnlOp::AdjustRelative op(factorPercent);
    return adjust(op);
}

COMPtr<IAction> MimicCommands::SetToValue(DWORD value, bool dmx)
{
    ChnlOp::SetToValue op(value, dmx);
    return adjust(op);
}

COMPtr<IAction> MimicCommands::SetLevels(const SceneData &levels, bool resetGroup)
{
    // Attributes are matched by index below, which is only meaningful when both blocks belong to
    // the same channel map.
    if (levels.ChannelMap() != mMimic.ChannelMap())
        return {};
    SceneDataPtr copy(SceneData::Create(mMimic.ChannelMap()));
    // Starting from the targets keeps an unselected attribute on its way: one fading from 0 to 200
    // and now at 80 is in the copy as 200, so the action does not freeze it at 80.
    mMimic.CopyTargets(*copy);
    AttributeValues target(nullptr, copy.get());
    // The view needs a non-const pointer, but it is const itself and is only read from.
    const AttributeValues given(nullptr, const_cast<SceneData *>(&levels));
    const AttributeSelection selection = mMimic.GetSelection();
    for (DWORD i = 0; i < attributeCount(); ++i)
        if (selection.IsSelected(i))
            target.CopyAttribute(i, given);
    return Make<AdjustMimicAction>(mMimic, *copy, 0, resetGroup);
}

COMPtr<IAction> MimicCommands::AdjustGroup(LONG delta, bool dmx)
{
    // The group moves on while the action is being built, not when it is done. Passing false
    // afterwards keeps the bases, so a following step goes on from the same offsets.
    const SceneDataPtr levels = mMimic.StepGroup(delta, dmx);
    return SetLevels(*levels, false);
}

COMPtr<IAction> MimicCommands::CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                                              const std::vector<DWORD> &types)
{
    IChannelMap *map = mMimic.ChannelMap();
    // Source values are read from one block and results written to another, so a target never
    // feeds a later copy, even when the source is listed among the targets.
    const SceneDataPtr shown = MimicSnapshot::ShownValues(mMimic, true);
    SceneDataPtr copy(SceneData::CreateCopy(*shown));
    AttributeSelection selection = mMimic.GetSelection();
    AttributeValues into(nullptr, copy.get());
    const AttributeValues from(nullptr, shown.get());
    for (DWORD target : targets)
    {
        // A target past the channel count is skipped and the remaining ones are still copied.
        if (target >= map->GetChannelCount())
            continue;
        into.CopyChannelTypes(types, target, source, from);
        for (DWORD type : types)
            selection.SetSelectedByKey(MakeAttributeKey(target, type));
    }
    return Composite("Copy attributes",
                     {select(selection), Make<AdjustMimicAction>(mMimic, *copy, kAdjustFadeMs, true)});
}

COMPtr<IAction> MimicCommands::SetSelectedLevels(const AttributeSelection &attributes,
                                                 const SceneData &levels, bool keepSelection)
{
    if (levels.ChannelMap() != mMimic.ChannelMap())
        return {};
    AttributeSelection selection =
        keepSelection ? mMimic.GetSelection() : AttributeSelection(mMimic.ChannelMap());
    selection.Merge(attributes);
    // A selected attribute the mimic no longer holds (let go by Rel All) is taken again with the set at what
    // it shows, not at the value the mimic held for it before.
    const SceneDataPtr copy = MimicSnapshot::ShownValues(mMimic, true);
    AttributeValues target(nullptr, copy.get());
    const AttributeValues given(nullptr, const_cast<SceneData *>(&levels));
    // Only the given attributes take new levels. With keepSelection, an attribute that was
    // selected before but is not among them stays in the selection and keeps its shown value.
    for (DWORD i = 0; i < attributeCount(); ++i)
        if (attributes.IsSelected(i))
            target.CopyAttribute(i, given);
    return Composite("Set selected mimic levels",
                     {select(selection), Make<AdjustMimicAction>(mMimic, *copy, kAdjustFadeMs, true)});
}

// When an index occurs twice the later value wins, because SetValue simply writes over the first:
// {5, 10} followed by {5, 30} leaves 30.
COMPtr<IAction> MimicCommands::SetLevelsFromPairs(const std::vector<std::pair<DWORD, DWORD>> &pairs,
                                                  bool keepSelection)
{
    AttributeSelection attributes(mMimic.ChannelMap());
    SceneDataPtr levels(SceneData::Create(mMimic.ChannelMap()));
    AttributeValues values(nullptr, levels.get());
    for (const auto &[index, value] : pairs)
        if (index < attributeCount())
        {
            attributes.SetSelected(index);
            values.SetValue(index, value);
        }
    return SetSelectedLevels(attributes, *levels, keepSelection);
}

COMPtr<IAction> MimicCommands::ApplyExpression(const ChannelExpression &expression)
{
    std::vector<DWORD> channels;
    for (LONG channel : expression.Channels())
        channels.push_back(static_cast<DWORD>(channel));
    // A negative level means that the expression gave none, so only the selection changes. Level 0
    // is a real level and sets the channels to 0.
    if (expression.Level() < 0)
        return SelectChannels(channels);
    AttributeSelection attributes(mMimic.ChannelMap());
    SceneDataPtr levels(SceneData::Create(mMimic.ChannelMap()));
    AttributeValues values(nullptr, levels.get());
    for (DWORD channel : channels)
    {
        AttributeValueRef intensity = values.GetAttributeRef(channel, kAttributeIntensity);
        // A channel without an intensity is left out of both the levels and the selection here.
        // For the others a level of 150 is cut to 100 percent.
        if (intensity.IsEmpty())
            continue;
        intensity.SetPercent(std::min<LONG>(expression.Level(), 100));
        attributes.SetSelectedByKey(MakeAttributeKey(channel, kAttributeIntensity));
    }
    return SetSelectedLevels(attributes, *levels, false);
}

COMPtr<IAction> MimicCommands::ClearAttributes()
{
    IChannelMap *map = mMimic.ChannelMap();
    AttributeSelection attributes(map);
    const AttributeDescriptor *descriptors = map->GetAttributeDescriptors();
    for (DWORD i = 0; i < attributeCount(); ++i)
        if (IsWidthCode(descriptors[i].mImpl) && descriptors[i].mAttributeType != kAttributeIntensity)
            attributes.SetSelected(i);
    // The block is left as created and serves as the level 0 for every attribute chosen above.
    // Since the selection is kept, intensities selected before stay selected, at their shown
    // values.
    const SceneDataPtr zeroes(SceneData::Create(map));
    return SetSelectedLevels(attributes, *zeroes, true);
}

COMPtr<IAction> MimicCommands::RemDim(DWORD channel, BYTE level, bool keepOthers)
{
    IChannelMap *map = mMimic.ChannelMap();
    if (channel >= map->GetChannelCount())
        return {};
    const bool hasIntensity = map->HasAttribute(MakeAttributeKey(channel, kAttributeIntensity));
    // With the others kept and no intensity to set, no level would change, so there is no action.
    if (!hasIntensity && keepOthers)
        return {};
    SceneDataPtr copy(SceneData::Create(map));
    mMimic.CopyTargets(*copy);
    AttributeValues values(nullptr, copy.get());
    if (!keepOthers)
    {
        // What is lit goes dark, and so does what the mimic is still bringing up: a level set a moment ago
        // (the last Rem Dim of a Channel Test) has not reached the output yet, but its target is in the copy.
        SceneDataPtr output(SceneData::Create(map));
        mMimic.CopyOutput(*output);
        for (DWORD lit : AttributeValues(nullptr, output.get()).NonZeroIntensityChannels())
            values.GetAttributeRef(lit, kAttributeIntensity).SetNormalised(0);
        // After the first loop this finds intensities whose target is still above 0. An
        // uncontrolled one is left alone, as its stored value is not what the stage shows.
        for (DWORD held : values.NonZeroIntensityChannels())
            if (mMimic.IsControlled(held, kAttributeIntensity))
                values.GetAttributeRef(held, kAttributeIntensity).SetNormalised(0);
    }
    // A channel without an intensity still darkens the others: the operator has moved on from what was lit.
    // The level is a DMX byte: the intensity's most significant byte, in its own width.
    if (hasIntensity)
        values.GetAttributeRef(channel, kAttributeIntensity).SetNormalised(WidenValue(kImpl8, level));
    // The channel becomes the whole selection even with keepOthers, which concerns only the levels
    // of the other channels.
    return Composite("Rem Dim",
                     {SelectChannel(channel), Make<AdjustMimicAction>(mMimic, *copy, kAdjustFadeMs, false)});
}

COMPtr<IAction> MimicCommands::Blackout()
{
    IChannelMap *map = mMimic.ChannelMap();
    SceneDataPtr output(SceneData::Create(map));
    mMimic.CopyOutput(*output);
    MimicSnapshot after(mMimic, false);
    // The controlled set is replaced, not extended. With channels 1 and 4 lit and a pan held, only
    // the two intensities stay controlled, at 0, and the pan is released. Lit is judged by the
    // output, so intensities the mimic did not control are taken too.
    after.controlled = AttributeValues(nullptr, output.get()).SelectNonZeroIntensities();
    ChnlOp::SetToValue zero(0, true);
    AttributeValues(nullptr, after.values.get()).ApplyOperator(after.controlled, zero);
    return Make<ModifyMimicChannels>("Black out", mMimic, after);
}

COMPtr<IAction> MimicCommands::home(const ORX::String &name, const std::vector<DWORD> &channels,
                                    bool panTiltOnly)
{
    MimicSnapshot after(mMimic, false);
    // What is shown is what a newly held attribute keeps.
    after.values = MimicSnapshot::ShownValues(mMimic, true);
    // Control starts again from the selection, so an attribute that was held but is not selected
    // is let go. The view below gets this set as well as the values, so homed attributes can join
    // it.
    after.controlled = mMimic.GetSelection();
    AttributeValues values(&after.controlled, after.values.get());
    for (DWORD channel : channels)
    {
        if (panTiltOnly)
            values.HomePanTilt(channel);
        else
            values.HomeChannel(channel);
    }
    return Make<ModifyMimicChannels>(name, mMimic, after);
}

COMPtr<IAction> MimicCommands::HomeMovers()
{
    IChannelMap *map = mMimic.ChannelMap();
    std::vector<DWORD> channels;
    for (DWORD c = 0; c < std::min(map->GetChannelCount(), kMaxChannels); ++c)
        if (map->IsChannelAllocated(c))
            channels.push_back(c);
    return home("Home Movers", channels, false);
}

// The selected intensity is what marks a channel here; a channel with only its pan or tilt
// selected is not homed.
COMPtr<IAction> MimicCommands::HomeSelectedMovers()
{
    IChannelMap *map = mMimic.ChannelMap();
    std::vector<DWORD> channels;
    for (DWORD c = 0; c < std::min(map->GetChannelCount(), kMaxChannels); ++c)
        if (mMimic.IsAttributeSelected(c, kAttributeIntensity))
            channels.push_back(c);
    return home("Home Selected Movers", channels, true);
}

COMPtr<IAction> MimicCommands::HomeChannel(DWORD channel)
{
    if (!mMimic.HasAttribute(channel, kAttributePan) || !mMimic.HasAttribute(channel, kAttributeTilt))
        return {};
    // Channels are counted from 0 inside and from 1 in the name, so channel 0 gives "Home channel
    // 1".
    return home(ORX::String(("Home channel " + std::to_string(channel + 1)).c_str()), {channel}, true);
}

// A null composite or effect still gives an action, but its DoIt reports that nothing was done.
COMPtr<IAction> MimicCommands::ShowEffect(ICompositeLightSource *composite, ILightSource *effect)
{
    return Make<AddChildAction>(composite, effect);
}

COMPtr<IAction> MimicCommands::HideEffect(ICompositeLightSource *composite, ILightSource *effect)
{
    return Make<RemoveChildAction>(composite, effect);
}

COMPtr<IAction> MimicCommands::ShowEffect(ILightSource *effect)
{
    return ShowEffect(mMimic.EffectComposite(), effect);
}

COMPtr<IAction> MimicCommands::HideEffect(ILightSource *effect)
{
    return HideEffect(mMimic.EffectComposite(), effect);
}

COMPtr<IAction> MimicCommands::ApplyPosition(const Location *location)
{
    if (!location)
        return {};
    IChannelMap *map = mMimic.ChannelMap();
    MimicSnapshot after(mMimic, true);
    // The snapshot's values are replaced by the fade targets because restoring it ends every fade;
    // otherwise attributes still fading would stop halfway.
    mMimic.CopyTargets(*after.values);
    AttributeValues values(&after.controlled, after.values.get());
    for (DWORD c = 0; c < std::min(map->GetChannelCount(), kMaxChannels); ++c)
    {
        if (!after.selection.IsSelected(map->AttributeIndex(MakeAttributeKey(c, kAttributeIntensity))) ||
            !values.IsMover(c))
            continue;
        IChannel *channel = map->GetChannel(c);
        // Positions are looked up by the channel's id, not by its index in the map. A channel
        // without a stored position keeps its values and its control state.
        const Location::PanTilt *position = channel ? location->FindPosition(channel->GetId()) : nullptr;
        if (!position)
            continue;
        values.SetPanTilt(c, {position->pan, position->tilt});
        after.controlled.SetSelectedByKey(MakeAttributeKey(c, kAttributePan));
        after.controlled.SetSelectedByKey(MakeAttributeKey(c, kAttributeTilt));
    }
    return Make<ChangeMimic>(mMimic, after);
}

DWORD MimicCommands::profileKey(DWORD channel, DWORD type) const
{
    IChannelMap *map = mMimic.ChannelMap();
    IChannel *object = channel < map->GetChannelCount() && map->HasAttribute(MakeAttributeKey(channel, type))
                           ? map->GetChannel(channel)
                           : nullptr;
    // The id, not the index, goes into the key: a channel at index 3 with id 7 and type 2 gives 7
    // << 16 | 2, which is 458754. Testing the range first keeps the map calls from getting an
    // index past its end.
    return object ? (object->GetId() << 16) | type : kNoIndex;
}

COMPtr<IAction> MimicCommands::SetSelectedProfiles(IProfile *profile, bool intensitiesOnly)
{
    IChannelMap *map = mMimic.ChannelMap();
    const AttributeSelection selection = mMimic.GetSelection();
    const AttributeDescriptor *descriptors = map->GetAttributeDescriptors();
    // Work on a copy of the whole map, since the action replaces the map: entries of unselected
    // attributes have to be in it to survive.
    Mimic::ProfileMap profiles = mMimic.GetProfiles();
    for (DWORD i = 0; i < attributeCount(); ++i)
    {
        const AttributeDescriptor &d = descriptors[i];
        if (!selection.IsSelected(i) || (intensitiesOnly && d.mAttributeType != kAttributeIntensity))
            continue;
        const DWORD key = profileKey(d.mChannelIndex, d.mAttributeType);
        if (key == kNoIndex)
            continue;
        if (profile)
            profiles[key] = COMPtr<IProfile>(profile);
        else
            profiles.erase(key);
    }
    return Make<SetProfileAction>(mMimic, profiles);
}

COMPtr<IAction> MimicCommands::SetAttributeProfile(DWORD attributeKey, IProfile *profile)
{
    // The caller's key holds the channel index in its upper 16 bits and the type in the lower 16.
    // It is split and rebuilt, because the profile map is keyed by channel id.
    const DWORD key = profileKey(attributeKey >> 16, attributeKey & 0xFFFF);
    if (key == kNoIndex)
        return {};
    Mimic::ProfileMap profiles = mMimic.GetProfiles();
    if (profile)
        profiles[key] = COMPtr<IProfile>(profile);
    else
        profiles.erase(key);
    return Make<SetProfileAction>(mMimic, profiles);
}

COMPtr<IAction> MimicCommands::ClearProfiles()
{
    return Make<SetProfileAction>(mMimic, Mimic::ProfileMap());
}

COMPtr<IAction> MimicCommands::SetSelectedChannelsProfile()
{
    if (mMimic.GetSelectedChannels().empty())
        return {};
    // The temporary pointer lives until the call returns, and the map entries made in it hold
    // references of their own. A null current profile makes the call remove the profiles of the
    // selected intensities.
    return SetSelectedProfiles(mMimic.GetCurrentProfile().get(), true);
}
