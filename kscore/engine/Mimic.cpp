/*
 * Lays manually set attribute levels over what a root light source renders. Attributes are first
 * taken, which puts them in the controlled set; Render then replaces their rendered levels with
 * the stored values, or with a point between value and target while a fade runs, and lifts
 * intensities to their channel's floor. Values, targets, fades, selection and the last output are
 * shared under mLock, while the render count has its own mutex. Changes to the selection or the
 * controlled set are made under mLock, and observers are told after it is released, from a
 * comparison of the set before and after.
 */
#include "kscore/engine/Mimic.h"

#include "kscore/engine/IScene.h"
#include "kscore/engine/MimicStateObject.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
// Numbers the mimics from 1 on, so that a saved state can be matched to the mimic it came from.
std::atomic<std::uint64_t> gMimicSerials{0};
} // namespace

Mimic::Mimic(IChannelMap *map, ILightSource *root)
    : mMap(map), mRoot(root), mOutput(SceneData::Create(map)), mValues(SceneData::Create(map)),
      mTargets(SceneData::Create(map)), mControlled(map), mSelection(map), mSerial(++gMimicSerials)
{
    // One scene held through two interfaces: as a light source for the root, and as a composite
    // for adding effects to it.
    COMPtr<Scene> effects(CreateScene(map));
    mEffectScene = COMPtr<ILightSource>(static_cast<ILightSource *>(effects.get()));
    mEffects = COMPtr<ICompositeLightSource>(static_cast<ICompositeLightSource *>(effects.get()));
    // The effect scene stays a child of the root when the mimic goes: the root owns its children.
    if (COMPtr<ICompositeLightSource> composite = QueryAs<ICompositeLightSource>(root))
        composite->AddChild(mEffectScene.get(), 255);
    // Without an allocator no slot is in use, and setMimicValues then sets every value at once
    // instead of fading it.
    mPool = COMPtr<IAutoFadeAllocator>(map ? map->GetAutoFadeAllocator() : nullptr);
    if (!mPool)
        return;
    // Slots go to the attributes in index order, and the first refusal ends the round. If three
    // are granted, attributes 0 to 2 can fade and all later ones jump.
    for (AutoFadeHandle &slot : mFadeSlots)
        if (!slot.Allocate(mPool.get(), nullptr))
            break;
}

Mimic::~Mimic()
{
    // Done in the body, while mPool still holds the allocator; the members are destroyed only
    // afterwards.
    for (AutoFadeHandle &slot : mFadeSlots)
        slot.Free(mPool.get());
}

// The root renders before mLock is taken, so a long render does not hold up callers that set
// levels. The output is stored before the count goes up, so whoever WaitForRefresh wakes finds the
// new output in place.
void Mimic::Render(SceneData &block)
{
    if (mRoot)
        mRoot->Render(block);
    {
        CritSecLock lock(mLock);
        // Arrived fades are settled first, so this frame already shows their exact targets.
        finishFades();
        applyOverrides(block);
        mOutput->Assign(block);
    }
    {
        std::lock_guard<std::mutex> lock(mRefreshMutex);
        ++mRenders;
    }
    mRefreshed.notify_all();
}

// The slot's level runs from 0 to 255 and is the share of the way covered: from 200 to 100 at
// level 51 gives 200 - 100 * 51 / 255 = 180. The sum is done in double because an unsigned
// difference would wrap on a downward fade. The caller holds mLock.
DWORD Mimic::blended(DWORD index) const
{
    const double from = AttributeValues(nullptr, mValues.get()).GetValue(index);
    const double to = AttributeValues(nullptr, mTargets.get()).GetValue(index);
    const double level = mFadeSlots[index].Level();
    return static_cast<DWORD>(static_cast<long long>(from + (to - from) * level / 255.0));
}

void Mimic::finishFades()
{
    if (mFadingCount == 0)
        return;
    AttributeValues values(nullptr, mValues.get());
    const AttributeValues targets(nullptr, mTargets.get());
    for (DWORD i = 0; i < kMaxAttributes; ++i)
        if (mFading[i] && mFadeSlots[i].GetState() == AutoFadeSlot::kArrived)
        {
            // The target has to become the stored value, because with the fade flag gone
            // applyOverrides uses mValues, which still holds the level the fade started from.
            values.CopyAttribute(i, targets);
            stopFade(i);
        }
}

// Leaves mValues at the fade's starting level, so a caller that wants another level has to store
// it itself. The test of the flag keeps mFadingCount right when no fade runs. The caller holds
// mLock.
void Mimic::stopFade(DWORD index)
{
    if (index < kMaxAttributes && mFading[index])
    {
        mFading[index] = false;
        --mFadingCount;
        // Ready at level 0: the tick passes it by until the next fade sets it up again.
        mFadeSlots[index].Setup(0, 0, 0, 0);
    }
}

// Works on any block laid out by the mimic's map: Render passes the frame, CaptureIntoScene a
// scene's values. Attributes that are not controlled keep the level they came with, apart from the
// floor. The caller holds mLock.
void Mimic::applyOverrides(SceneData &block)
{
    // The fade and value tables have kMaxAttributes places, so a larger map is served only up to
    // there.
    const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
    if (!mControlled.None())
    {
        AttributeValues target(nullptr, &block);
        const AttributeValues mine(nullptr, mValues.get());
        for (DWORD i = 0; i < count; ++i)
            if (mControlled.IsSelected(i))
            {
                if (mFading[i])
                    target.SetValue(i, blended(i));
                else
                    target.CopyAttribute(i, mine);
            }
    }
    // The floors come after the overrides and so lift controlled intensities as well.
    const DWORD channels = std::min(mMap->GetChannelCount(), kFloorChannels);
    const ChannelsDefnStruct *entries = mMap->GetChannelEntries();
    for (DWORD c = 0; c < channels; ++c)
    {
        const ChannelsDefnStruct &entry = entries[c];
        // Passed over are channels with no floor, with no intensity, with an unknown width, or
        // whose intensity would reach past the end of the block.
        if (mFloor[c] == 0 || entry.intensityOffset == kNoIndex || !IsWidthCode(entry.intensityWidth) ||
            entry.intensityOffset + ImplSize(entry.intensityWidth) > block.ValueBytes())
            continue;
        // With a floor of 128, an intensity whose top byte is 127 is raised, while one with top
        // byte 128 is left as it is, lower bits included.
        AttributeValueRef intensity(entry.intensityWidth, block.Values() + entry.intensityOffset);
        // The floor is a DMX byte: it lifts the most significant byte, in the intensity's own width.
        if ((intensity.GetNormalised() >> 24) < mFloor[c])
            intensity.SetNormalised(WidenValue(kImpl8, mFloor[c]));
    }
}

// The root captures itself into the scene first, then the scene's values are read back, overridden
// as in a frame and stored again. The scene thus gets the floors too, and a running fade at the
// level it has reached. Nothing happens unless the lowest bit of options is set.
void Mimic::CaptureIntoScene(IScene *scene, DWORD options, DWORD captureFlags)
{
    if (!scene || !(options & 1))
        return;
    if (mRoot)
        mRoot->Capture(255, scene, captureFlags);
    SceneDataPtr values(SceneData::Create(mMap.get()));
    if (FAILED(scene->GetValues(*values)))
        return;
    {
        CritSecLock lock(mLock);
        applyOverrides(*values);
    }
    scene->SetValues(*values);
}

DWORD Mimic::indexOf(DWORD channel, DWORD type)
{
    if (channel >= mMap->GetChannelCount())
        return kNoIndex;
    // The key has the channel in the upper 16 bits and the type in the lower 16: channel 3 with
    // type 2 is 0x30002.
    return mMap->AttributeIndex((channel << 16) | type);
}

// Starts the attribute from its last rendered level, so taking it does not make the light jump.
// One that is already controlled keeps its value. The caller holds mLock.
void Mimic::takeIndex(DWORD index)
{
    if (index >= kMaxAttributes || mControlled.IsSelected(index))
        return;
    AttributeValues(nullptr, mValues.get()).CopyAttribute(index, AttributeValues(nullptr, mOutput.get()));
    mControlled.SetSelected(index);
}

// Unlike TakeSelection, this tells no observer. The answer says whether the attribute exists, so
// it is also true for one taken earlier.
bool Mimic::Take(DWORD channel, DWORD type)
{
    const DWORD index = indexOf(channel, type);
    if (index == kNoIndex)
        return false;
    CritSecLock lock(mLock);
    takeIndex(index);
    return true;
}

bool Mimic::TakeById(DWORD attributeId)
{
    return Take(attributeId >> 16, attributeId & 0xFFFF);
}

bool Mimic::IsControlled(DWORD channel, DWORD type)
{
    const DWORD index = indexOf(channel, type);
    CritSecLock lock(mLock);
    return index != kNoIndex && mControlled.IsSelected(index);
}

bool Mimic::IsControlledById(DWORD attributeId)
{
    return IsControlled(attributeId >> 16, attributeId & 0xFFFF);
}

// The stored values stay behind but no longer show; a later take overwrites them with the output
// of that time.
void Mimic::ReleaseAll()
{
    const AttributeSelection before = GetControlled();
    {
        CritSecLock lock(mLock);
        mControlled.Clear();
        // A fade left running would overwrite the value of an attribute taken again later.
        for (DWORD i = 0; i < kMaxAttributes; ++i)
            stopFade(i);
    }
    tellChanged(before, GetControlled());
}

// Each pair is an attribute index, not an id, and a value. Indexes beyond the map are passed over,
// and for a repeated index the last pair wins. Unless keepSelection is set, the indexes given
// become the new selection.
void Mimic::SetLevelsFromPairs(const std::vector<std::pair<DWORD, DWORD>> &pairs, bool keepSelection)
{
    const AttributeSelection selected = GetSelection();
    const AttributeSelection controlled = GetControlled();
    {
        CritSecLock lock(mLock);
        const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
        if (!keepSelection)
            mSelection.Clear();
        // The group's base levels belong to the old selection, so the next step has to take new
        // ones.
        if (!keepSelection)
            mGroupValid = false;
        AttributeValues values(nullptr, mValues.get());
        for (const auto &[index, value] : pairs)
        {
            if (index >= count)
                continue;
            // Taking comes before the value is set, because it copies the output over whatever is
            // stored.
            takeIndex(index);
            stopFade(index);
            values.SetValue(index, value);
            if (!keepSelection)
                mSelection.SetSelected(index);
        }
    }
    tellChanged(selected, GetSelection());
    tellChanged(controlled, GetControlled());
}

void Mimic::SetMimicValues(const SceneData &source, DWORD fadeMs)
{
    // Values are matched by attribute index, which means the same attribute only on the same map.
    if (source.ChannelMap() != mMap.get())
        return;
    const AttributeSelection before = GetControlled();
    setMimicValues(source, fadeMs);
    tellChanged(before, GetControlled());
}

// First takes what is selected but not yet controlled, then goes through all attributes,
// controlled or not. Those not controlled receive their value too, but it does not show in the
// output.
void Mimic::setMimicValues(const SceneData &source, DWORD fadeMs)
{
    CritSecLock lock(mLock);
    const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
    AttributeValues values(nullptr, mValues.get());
    AttributeValues targets(nullptr, mTargets.get());
    const AttributeValues given(nullptr, const_cast<SceneData *>(&source));
    for (DWORD i = 0; i < count; ++i)
        if (mSelection.IsSelected(i) && !mControlled.IsSelected(i))
        {
            takeIndex(i);
            targets.CopyAttribute(i, values);
        }
    for (DWORD i = 0; i < count; ++i)
    {
        // A fade already going to the value goes on: a change of other attributes leaves it alone.
        if (mFading[i] && given.GetValue(i) == targets.GetValue(i))
            continue;
        // A fade under way ends where it has got to: the next one starts there, a set value replaces it.
        if (mFading[i])
        {
            // The level reached must be stored before stopFade resets the slot. A fade from 0 to
            // 200 at level 51 stands at 40, and a new target of 100 is approached from there.
            values.SetValue(i, blended(i));
            stopFade(i);
        }
        // Without a slot nothing would move the fade on: the value is set at once.
        if (fadeMs == 0 || !mFadeSlots[i].IsInUse())
        {
            values.CopyAttribute(i, given);
            continue;
        }
        // Already at the value: no fade is started, and none is counted.
        if (given.GetValue(i) == values.GetValue(i))
            continue;
        targets.CopyAttribute(i, given);
        // The slot runs from 0 to 255 whatever the values are; blended turns that into the real
        // range.
        mFadeSlots[i].Setup(0, 255, 0, fadeMs);
        mFading[i] = true;
        ++mFadingCount;
        mFadeSlots[i].Go();
    }
}

// A fade that has arrived still counts as running until the next Render settles it.
bool Mimic::IsFading(DWORD channel, DWORD type)
{
    const DWORD index = indexOf(channel, type);
    CritSecLock lock(mLock);
    return index < kMaxAttributes && mFading[index];
}

void Mimic::SetToValue(DWORD value, bool dmx)
{
    const AttributeSelection before = GetControlled();
    {
        CritSecLock lock(mLock);
        const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
        AttributeValues values(nullptr, mValues.get());
        for (DWORD i = 0; i < count; ++i)
            if (mSelection.IsSelected(i))
            {
                // Taken first, since the take would otherwise replace the new value with the
                // output; the fade is stopped so that it cannot hide that value.
                takeIndex(i);
                stopFade(i);
                AttributeValueRef ref = values.GetAttributeRefByIndex(i);
                // A raw value is in the attribute's own width; a percentage above 100, such as
                // 150, is set as 100.
                if (dmx)
                    ref.SetRaw(value);
                else
                    ref.SetPercent(static_cast<LONG>(std::min<DWORD>(value, 100)));
            }
    }
    tellChanged(before, GetControlled());
}

// An observer is held with a reference until it is removed. Added twice it is told twice, and
// RemoveObserver takes out one entry at a time.
void Mimic::AddObserver(IMimicObserver *observer)
{
    if (observer)
        mObservers.emplace_back(observer);
}

void Mimic::RemoveObserver(IMimicObserver *observer)
{
    auto it = std::find_if(mObservers.begin(), mObservers.end(),
                           [&](const COMPtr<IMimicObserver> &o) { return o.get() == observer; });
    if (it != mObservers.end())
        mObservers.erase(it);
}

// Replaces the selection or the controlled set. False means the new set equals the old one, and
// then nobody is told.
bool Mimic::storeSet(AttributeSelection &target, const AttributeSelection &set)
{
    AttributeSelection before(mMap.get());
    {
        CritSecLock lock(mLock);
        bool same = true;
        for (DWORD i = 0; i < kMaxAttributes && same; ++i)
            same = target.IsSelected(i) == set.IsSelected(i);
        if (same)
            return false;
        before = target;
        target = set;
    }
    // Compares the two local sets and not the target, which another thread may have changed since
    // the lock was released.
    tellChanged(before, set);
    return true;
}

// Reports the change as one range, from the first differing attribute to the last, with exclusive
// ends. If channel 2 type 0 and channel 4 type 3 are the outermost changes, observers get channels
// 2 to 5 and types 0 to 4. Must be called without mLock, since observers may call back.
void Mimic::tellChanged(const AttributeSelection &before, const AttributeSelection &after)
{
    DWORD first = kNoIndex;
    DWORD last = kNoIndex;
    for (DWORD i = 0; i < kMaxAttributes; ++i)
        if (before.IsSelected(i) != after.IsSelected(i))
        {
            if (first == kNoIndex)
                first = i;
            last = i;
        }
    const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
    if (first == kNoIndex || last >= count)
        return;
    const AttributeDescriptor *descriptors = mMap->GetAttributeDescriptors();
    const AttributeDescriptor &a = descriptors[first];
    const AttributeDescriptor &b = descriptors[last];
    if (a.mChannelIndex > b.mChannelIndex || a.mAttributeType > b.mAttributeType + 1)
    {
        // Ranges that would be empty or reversed say only that something changed.
        for (const COMPtr<IMimicObserver> &observer : std::vector<COMPtr<IMimicObserver>>(mObservers))
            observer->OnMimicReset();
        return;
    }
    // Goes over a copy of the list, so an observer may add or remove observers while it is told,
    // and each one stays alive until the loop ends.
    for (const COMPtr<IMimicObserver> &observer : std::vector<COMPtr<IMimicObserver>>(mObservers))
        observer->OnMimicRangeChanged(a.mChannelIndex, b.mChannelIndex + 1, a.mAttributeType,
                                      b.mAttributeType + 1);
}

void Mimic::NotifyReset()
{
    for (const COMPtr<IMimicObserver> &observer : std::vector<COMPtr<IMimicObserver>>(mObservers))
        observer->OnMimicReset();
}

// Setting the same selection again keeps the group's base levels, so a row of steps can go on.
void Mimic::SetSelection(const AttributeSelection &selection)
{
    if (storeSet(mSelection, selection))
        InvalidateGroup();
}

// Copies nothing from the output, unlike a take: a newly controlled attribute shows whatever
// mValues holds. A caller has to store the wanted values first, as preset does.
void Mimic::SetControlled(const AttributeSelection &controlled)
{
    {
        CritSecLock lock(mLock);
        // A released attribute's fade ends with it: taken again, it must not go on to an old target.
        for (DWORD i = 0; i < kMaxAttributes; ++i)
            if (mFading[i] && !controlled.IsSelected(i))
                stopFade(i);
    }
    storeSet(mControlled, controlled);
}

AttributeSelection Mimic::GetSelection()
{
    CritSecLock lock(mLock);
    return mSelection;
}

AttributeSelection Mimic::GetControlled()
{
    CritSecLock lock(mLock);
    return mControlled;
}

// Replaces the whole selection; a channel without an intensity leaves nothing selected.
void Mimic::SelectChannel(DWORD channel)
{
    AttributeSelection selection(mMap.get());
    const DWORD index = indexOf(channel, kAttributeIntensity);
    if (index != kNoIndex)
        selection.SetSelected(index);
    SetSelection(selection);
}

void Mimic::SelectAll()
{
    // Only the intensities are selected; the end of the type range is exclusive.
    AttributeSelection selection(mMap.get());
    selection.SelectRange(mMap.get(), 0, mMap->GetChannelCount(), kAttributeIntensity,
                          kAttributeIntensity + 1, true);
    SetSelection(selection);
}

// Looks for the next allocated channel, wrapping round at the ends. With four allocated channels
// and 1 and 3 selected, forward starts from 3 and finds 0, backward starts from 1 and finds 0.
// With nothing selected, forward finds 0 and backward 3.
bool Mimic::FindStep(bool forward, DWORD *channel)
{
    const DWORD channels = std::min(mMap->GetChannelCount(), kMaxChannels);
    if (channels == 0)
        return false;
    // The highest (lowest) selected intensity, or just before (after) the ends when none is.
    LONG from = forward ? -1 : static_cast<LONG>(channels);
    for (DWORD c = 0; c < channels; ++c)
    {
        const DWORD at = forward ? channels - 1 - c : c;
        if (IsAttributeSelected(at, kAttributeIntensity))
        {
            from = static_cast<LONG>(at);
            break;
        }
    }
    LONG c = from;
    // Visits every channel once and the starting one last, so a lone allocated channel finds
    // itself again. With none allocated the answer is false and the caller's channel is not
    // written.
    for (DWORD visited = 0; visited < channels; ++visited)
    {
        c = forward ? (c + 1) % static_cast<LONG>(channels)
                    : (c <= 0 ? static_cast<LONG>(channels) - 1 : c - 1);
        if (mMap->IsChannelAllocated(static_cast<DWORD>(c)))
        {
            *channel = static_cast<DWORD>(c);
            return true;
        }
    }
    return false;
}

bool Mimic::IsAttributeSelected(DWORD channel, DWORD type)
{
    const DWORD index = indexOf(channel, type);
    CritSecLock lock(mLock);
    return index != kNoIndex && mSelection.IsSelected(index);
}

bool Mimic::HasAttribute(DWORD channel, DWORD type)
{
    return indexOf(channel, type) != kNoIndex;
}

// A level of 0 takes the floor away.
void Mimic::SetFloor(DWORD channel, BYTE level)
{
    if (channel >= kFloorChannels)
        return;
    CritSecLock lock(mLock);
    mFloor[channel] = level;
}

// The last rendered frame, with overrides and floors in it.
void Mimic::CopyOutput(SceneData &copy)
{
    CritSecLock lock(mLock);
    copy.Assign(*mOutput);
}

// For a fading attribute this is the level its fade started from; CopyTargets gives the level it
// is going to.
void Mimic::CopyValues(SceneData &copy)
{
    CritSecLock lock(mLock);
    copy.Assign(*mValues);
}

void Mimic::CopyTargets(SceneData &copy)
{
    CritSecLock lock(mLock);
    copy.Assign(*mValues);
    if (mFadingCount == 0)
        return;
    AttributeValues values(nullptr, &copy);
    const AttributeValues targets(nullptr, mTargets.get());
    for (DWORD i = 0; i < kMaxAttributes; ++i)
        if (mFading[i])
            values.CopyAttribute(i, targets);
}

// Waits for the render count to move on from its present value, so a stray wake-up does not end
// the wait. A render that was already under way counts as well. False means the time ran out.
bool Mimic::WaitForRefresh(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(mRefreshMutex);
    const std::uint64_t before = mRenders;
    return mRefreshed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return mRenders != before; });
}

std::uint64_t Mimic::RenderCount()
{
    std::lock_guard<std::mutex> lock(mRefreshMutex);
    return mRenders;
}

void Mimic::TakeSelection()
{
    const AttributeSelection before = GetControlled();
    {
        CritSecLock lock(mLock);
        const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
        AttributeValues targets(nullptr, mTargets.get());
        const AttributeValues values(nullptr, mValues.get());
        for (DWORD i = 0; i < count; ++i)
            if (mSelection.IsSelected(i) && !mControlled.IsSelected(i))
            {
                takeIndex(i);
                // The target is set to the same level, so no older one is left there.
                targets.CopyAttribute(i, values);
            }
    }
    tellChanged(before, GetControlled());
}

void Mimic::Release(const AttributeSelection &attributes)
{
    const AttributeSelection before = GetControlled();
    {
        CritSecLock lock(mLock);
        for (DWORD i = 0; i < kMaxAttributes; ++i)
            if (attributes.IsSelected(i))
            {
                mControlled.SetSelected(i, false);
                stopFade(i);
            }
    }
    tellChanged(before, GetControlled());
}

Mimic::ProfileMap Mimic::GetProfiles()
{
    return mProfiles;
}

// Each key and profile pair counts as one use, so a profile under two keys has two. Pairs found in
// both maps are left alone, and the same map given again does nothing.
void Mimic::SetProfiles(const ProfileMap &profiles)
{
    const auto same = [](const auto &a, const auto &b) {
        return a.first == b.first && a.second.get() == b.second.get();
    };
    if (std::equal(profiles.begin(), profiles.end(), mProfiles.begin(), mProfiles.end(), same))
        return;
    const auto holds = [](const ProfileMap &map, DWORD key, const COMPtr<IProfile> &profile) {
        const auto it = map.find(key);
        return it != map.end() && it->second.get() == profile.get();
    };
    for (const auto &[key, profile] : mProfiles)
        if (profile && !holds(profiles, key, profile))
            profile->RemoveUse();
    for (const auto &[key, profile] : profiles)
        if (profile && !holds(mProfiles, key, profile))
            profile->AddUse();
    // Replaced only after both loops, since each compares with the old map.
    mProfiles = profiles;
    for (const COMPtr<IMimicObserver> &observer : std::vector<COMPtr<IMimicObserver>>(mObservers))
        observer->OnMimicReset();
}

COMPtr<IProfile> Mimic::GetAttributeProfile(DWORD channel, DWORD type)
{
    IChannel *object = indexOf(channel, type) == kNoIndex ? nullptr : mMap->GetChannel(channel);
    if (!object)
        return {};
    // Profiles are keyed by the channel's own id and not by its position in the map: id 7 with
    // type 2 is 0x70002.
    const auto it = mProfiles.find((object->GetId() << 16) | type);
    return it == mProfiles.end() ? COMPtr<IProfile>() : it->second;
}

// A channel counts by its intensity alone; one with only other attributes selected is not listed.
std::vector<DWORD> Mimic::GetSelectedChannels()
{
    std::vector<DWORD> channels;
    const DWORD count = std::min(mMap->GetChannelCount(), kMaxChannels);
    for (DWORD c = 0; c < count; ++c)
        if (IsAttributeSelected(c, kAttributeIntensity))
            channels.push_back(c);
    return channels;
}

std::vector<DWORD> Mimic::GetSelectedAttributes()
{
    const AttributeSelection selection = GetSelection();
    const AttributeDescriptor *descriptors = mMap->GetAttributeDescriptors();
    std::vector<DWORD> attributes;
    attributes.reserve(64);
    for (DWORD i = 0; i < std::min(mMap->GetAttributeCount(), kMaxAttributes); ++i)
        if (selection.IsSelected(i))
            attributes.push_back(descriptors[i].mAttributeID);
    return attributes;
}

// Adds to the present selection, and goes through SetSelection so that the observers and the group
// follow.
void Mimic::SelectChannelAttributes(DWORD channel)
{
    AttributeSelection selection = GetSelection();
    selection.SelectChannelAttributes(channel);
    SetSelection(selection);
}

// Each pair holds an attribute id, while SetLevelsFromPairs expects an index. The levels are the
// stored values, not the output.
std::vector<std::pair<DWORD, DWORD>> Mimic::GetSelectedLevels()
{
    const AttributeDescriptor *descriptors = mMap->GetAttributeDescriptors();
    CritSecLock lock(mLock);
    const AttributeValues values(nullptr, mValues.get());
    std::vector<std::pair<DWORD, DWORD>> levels;
    for (DWORD i = 0; i < std::min(mMap->GetAttributeCount(), kMaxAttributes); ++i)
        if (mSelection.IsSelected(i))
            levels.emplace_back(descriptors[i].mAttributeID, values.GetValue(i));
    return levels;
}

void Mimic::InvalidateGroup()
{
    CritSecLock lock(mLock);
    mGroupValid = false;
}

namespace {

// The attribute in the group's unit: its raw stored value, or its rounded percentage.
std::int64_t GroupValue(const AttributeValueRef &ref, bool dmx)
{
    return dmx ? static_cast<std::int64_t>(ref.Stored()) : ref.GetPercent();
}

std::int64_t GroupMaximum(const AttributeValueRef &ref, bool dmx)
{
    // The largest raw value of the width, such as 255 for an 8-bit attribute.
    return dmx ? static_cast<std::int64_t>(NarrowValue(ref.Width(), 0xFFFFFFFFu)) : 100;
}

} // namespace

// Works out the selection's levels after a step and returns them without applying them. Offsets
// build up unclamped, so the differences within the group survive a limit: 90 and 50 percent
// stepped by 20 give 100 and 70, and stepped back by 20 give 90 and 50 again.
SceneDataPtr Mimic::StepGroup(LONG delta, bool dmx)
{
    // These two take mLock themselves, and the first also tells observers, so they run before the
    // lock below. Starting from the targets lets quick steps add up while a fade is still running.
    TakeSelection();
    SceneDataPtr levels(SceneData::Create(mMap.get()));
    CopyTargets(*levels);
    CritSecLock lock(mLock);
    AttributeValues values(nullptr, levels.get());
    const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
    // A change between raw and percent needs a new base, because the stored base and offsets are
    // in the other unit.
    if (!mGroupValid || mGroupDmx != dmx)
    {
        for (DWORD i = 0; i < count; ++i)
        {
            mGroupBase[i] = GroupValue(values.GetAttributeRefByIndex(i), dmx);
            mGroupOffset[i] = 0;
        }
        mGroupValid = true;
        mGroupDmx = dmx;
    }
    // Steps past a limit every attribute has reached would only pile up offsets to be stepped back.
    bool allZero = true;
    bool allFull = true;
    for (DWORD i = 0; i < count; ++i)
        if (mSelection.IsSelected(i))
        {
            const AttributeValueRef ref = values.GetAttributeRefByIndex(i);
            const std::int64_t value = GroupValue(ref, dmx);
            allZero = allZero && value <= 0;
            allFull = allFull && value >= GroupMaximum(ref, dmx);
        }
    if ((delta < 0 && allZero) || (delta > 0 && allFull))
        delta = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        if (!mSelection.IsSelected(i))
            continue;
        AttributeValueRef ref = values.GetAttributeRefByIndex(i);
        mGroupOffset[i] += delta;
        const std::int64_t value =
            std::clamp<std::int64_t>(mGroupBase[i] + mGroupOffset[i], 0, GroupMaximum(ref, dmx));
        if (dmx)
            ref.SetRaw(static_cast<DWORD>(value));
        else
            ref.SetPercent(static_cast<LONG>(value));
    }
    return levels;
}

// Stores the source's values for the channel and marks them in the caller's set, which takes
// effect only with SetControlled. The loop starts behind the channel's first attribute, which
// stays as it is. The caller holds mLock.
void Mimic::presetChannel(DWORD channel, const AttributeValues &source, AttributeSelection &controlled)
{
    const DWORD first = mMap->GetFirstAttribute(channel);
    const DWORD end = std::min(mMap->GetEndAttribute(channel), kMaxAttributes);
    if (first == kNoIndex)
        return;
    AttributeValues values(nullptr, mValues.get());
    for (DWORD i = first + 1; i < end; ++i)
    {
        stopFade(i);
        values.CopyAttribute(i, source);
        controlled.SetSelected(i);
    }
}

// Waits for a fresh frame, asks pick about each channel and presets the chosen ones. Pick gets the
// top byte of the channel's rendered intensity, or -1 when it has none. The wait must come before
// mLock, which Render needs to finish the frame.
template <typename Pick> void Mimic::preset(const SceneData &source, unsigned waitMs, Pick pick)
{
    if (source.ChannelMap() != mMap.get())
        return;
    // A stopped engine renders nothing: the last output stands in for a fresh one.
    WaitForRefresh(waitMs);
    AttributeSelection controlled = GetControlled();
    {
        CritSecLock lock(mLock);
        const AttributeValues output(nullptr, mOutput.get());
        const AttributeValues given(nullptr, const_cast<SceneData *>(&source));
        const DWORD channels = std::min(mMap->GetChannelCount(), kMaxChannels);
        for (DWORD c = 0; c < channels; ++c)
        {
            const DWORD intensity = mMap->AttributeIndex(MakeAttributeKey(c, kAttributeIntensity));
            const int top = intensity == kNoIndex ? -1 : static_cast<int>(output.GetValue(intensity) >> 24);
            if (pick(c, top))
                presetChannel(c, given, controlled);
        }
    }
    // The values are already in place, so the newly controlled attributes show them from their
    // first frame.
    SetControlled(controlled);
}

void Mimic::PresetDarkChannels(const SceneData &source, unsigned waitMs)
{
    // Channels without an intensity, which come as -1, count as dark here.
    preset(source, waitMs, [](DWORD, int top) { return top <= 0; });
}

// Chooses channels that are lit now and whose intensity in next has a top byte of 0. Those without
// an intensity are left out.
void Mimic::PresetChannelsGoingDark(const SceneData &source, const SceneData &next, unsigned waitMs)
{
    if (next.ChannelMap() != mMap.get())
        return;
    const AttributeValues upcoming(nullptr, const_cast<SceneData *>(&next));
    preset(source, waitMs, [&](DWORD channel, int top) {
        if (top <= 0)
            return false;
        return (upcoming.GetAttributeRef(channel, kAttributeIntensity).GetNormalised() >> 24) == 0;
    });
}

COMPtr<IMimicState> Mimic::SaveState()
{
    return COMPtr<IMimicState>(new MimicStateObject(*this, mSerial));
}

// A state saved by another mimic is ignored. The serial is compared because a later mimic could
// stand at the same address, but does not get the same number.
void Mimic::RestoreState(IMimicState *state)
{
    const MimicStateObject *saved = MimicStateObject::From(state);
    if (saved && saved->MimicSerial() == mSerial)
        saved->Snapshot().Restore(*this);
}
