#pragma once
// The operator's live override of the stage output. It sits above the light-source tree: the cross-patch
// asks the mimic to render, and the mimic renders the tree, then puts its own value over every attribute
// it controls, raises intensities to the DMX-in floor, keeps the result as its output and signals the
// render. It also keeps the operator's selection.
//
// An attribute is free (the tree's value shows), or taken (controlled: the mimic's value replaces the
// tree's) until it is released; a released attribute shows the tree's value on the next render. A taken
// attribute may fade: each attribute has its own slot of the channel map's automatic-fade pool, which the
// engine pass ticks; each render blends from the mimic's value towards its target by the slot's level
// (0..255), and the first render after the slot has arrived makes the target the mimic's value. On a map
// without a pool nothing can time a fade, so values are set at once.
//
// It owns the effect scene, a child of the root at full level, which holds the effects the operator shows.
//
// Group steps (AdjustGroup) move the selected attributes together from a base taken once, keeping each
// attribute's offset from its base, so that attributes clamped at a limit come back in step and repeated
// steps never drift by rounding. Any change of the selection or an adjust that resets the group takes new
// bases from the present values.
//
// Threads: Render runs on the engine thread, everything else on the GUI thread. The value block, the
// controlled set, the floor and the output block are shared under the mimic's own lock, so the engine
// never renders half an edit and the GUI never reads half a render. The slots' levels and states are
// atomics the pool's tick writes without the mimic's lock.

#include "kscore/engine/AutoFadeSlot.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/engine/IMimicObserver.h"
#include "kscore/engine/IMimicState.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/AttributeSelection.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class AttributeValues;

class Mimic
{
public:
    // One floor byte per channel index.
    static constexpr DWORD kFloorChannels = 512;
    // How long the presets wait for a fresh render before they go on with the last one: the engine renders
    // every 10 ms, and a stopped engine must not hang the GUI thread.
    static constexpr unsigned kPresetWaitMs = 250;

    // Renders the tree below root; both are kept with a reference. Takes one fade slot per attribute
    // index from the map's automatic-fade pool (when it has one) and gives them back when destroyed.
    Mimic(IChannelMap *map, ILightSource *root);
    Mimic(const Mimic &) = delete;
    Mimic &operator=(const Mimic &) = delete;
    ~Mimic();

    IChannelMap *ChannelMap() const { return mMap.get(); }
    // The scene the shown effects are children of; null when the root cannot hold children.
    ICompositeLightSource *EffectComposite() const { return mEffects.get(); }
    ILightSource *GetEffectScene() const { return mEffectScene.get(); }

    // Engine thread: the tree with the overrides and the floor, highest-merged into the block, which the
    // caller has cleared. Then the output holds the same and every waiter of WaitForRefresh wakes.
    void Render(SceneData &block);

    // Takes one attribute (its present output value becomes the mimic's); false when the channel lacks
    // the type. Observers are not told.
    bool Take(DWORD channel, DWORD type);
    bool TakeById(DWORD attributeId);
    bool IsControlled(DWORD channel, DWORD type);
    bool IsControlledById(DWORD attributeId);
    // Every attribute leaves the controlled set. Like every change of the controlled set below (takes and
    // releases), the observers hear of the channels whose control changed, so that windows showing which
    // channels the mimic holds follow at once.
    void ReleaseAll();
    // Takes each {global attribute index, normalised value} pair and sets its value at once; indices
    // the map does not lay out are skipped. Without keepSelection the selection becomes the pairs'.
    void SetLevelsFromPairs(const std::vector<std::pair<DWORD, DWORD>> &pairs, bool keepSelection);
    // Takes the selected attributes, then gives every attribute the view's value: at once (fadeMs 0), or
    // over fadeMs for each value that differs from the mimic's. A fade already running towards another
    // target starts again from where it has got to; one running towards the view's value goes on.
    void SetMimicValues(const SceneData &values, DWORD fadeMs = 0);
    // True while the attribute is fading towards its target.
    bool IsFading(DWORD channel, DWORD type);
    // Takes the selected attributes and sets each to the value: a percentage (0..100), or with dmx a raw
    // value of the attribute's width.
    void SetToValue(DWORD value, bool dmx);

    // Observers of the selection and the controlled set, kept with a reference; GUI thread.
    void AddObserver(IMimicObserver *observer);
    void RemoveObserver(IMimicObserver *observer);
    // Tells the observers that what they show of the channels may have changed as a whole (names, the
    // lights on them), so they read everything again.
    void NotifyReset();

    // Each stores a set that differs from the present one and tells the observers the channels and types
    // between the first and the last attribute that changed; an equal set changes nothing.
    // A changed selection makes the next group step take new bases; an attribute that leaves the
    // controlled set ends its fade.
    void SetSelection(const AttributeSelection &selection);
    void SetControlled(const AttributeSelection &controlled);
    AttributeSelection GetSelection();
    AttributeSelection GetControlled();
    // Only the channel's intensity is selected (nothing for a channel without one).
    void SelectChannel(DWORD channel);
    // Every channel's intensity.
    void SelectAll();
    // The next (previous) allocated channel after (before) the highest (lowest) selected intensity,
    // wrapping round, that selecting the next (previous) channel selects; false when no channel is
    // allocated.
    bool FindStep(bool forward, DWORD *channel);
    bool IsAttributeSelected(DWORD channel, DWORD type);
    bool HasAttribute(DWORD channel, DWORD type);

    // Channel indices below 512 and the channel count whose intensity is selected, ascending.
    std::vector<DWORD> GetSelectedChannels();
    // The channel-index keys (channel << 16 | type) of the selected attributes, in index order.
    std::vector<DWORD> GetSelectedAttributes();
    // Every non-intensity attribute of the channel (each after its first) joins the selection.
    void SelectChannelAttributes(DWORD channel);
    // {channel << 16 | type, the mimic's normalised value} of every selected attribute, in index order.
    std::vector<std::pair<DWORD, DWORD>> GetSelectedLevels();

    // The group's next step: a copy of the value block in which every selected attribute is its base plus
    // its offset moved by delta (percent, or with dmx raw values of its width), clamped to its range.
    // Taken the selection first; the bases are taken again from the present values when the group is not
    // valid or was stepped in the other unit. When every selected attribute is already at the limit the
    // delta points to, the offsets stay.
    SceneDataPtr StepGroup(LONG delta, bool dmx);
    // The next step takes new bases.
    void InvalidateGroup();

    // After a fresh render (or kPresetWaitMs without one): every attribute after the first of each channel
    // whose output intensity is dark (its top byte zero, or no intensity) takes the source's value at once
    // and joins the controlled set. Not undoable.
    void PresetDarkChannels(const SceneData &source, unsigned waitMs = kPresetWaitMs);
    // The same for each channel lit in the output whose intensity's top byte in next is zero: what a cue
    // takes out keeps the source's non-intensity values while it goes dark.
    void PresetChannelsGoingDark(const SceneData &source, const SceneData &next,
                                 unsigned waitMs = kPresetWaitMs);

    // A snapshot of values, selection and controlled set; restoring one taken from another mimic or of
    // another class does nothing. Restoring is not undoable and ends every fade.
    COMPtr<IMimicState> SaveState();
    void RestoreState(IMimicState *state);

    // The DMX-in floor of a channel's intensity; channels at or above 512 are ignored.
    void SetFloor(DWORD channel, BYTE level);

    // With options bit 0: every source of the tree adds its present contribution to the scene, then the
    // scene's values take the mimic's overrides and the floor, as a render would give them.
    void CaptureIntoScene(IScene *scene, DWORD options, DWORD captureFlags);

    // Copies of the last output and of the mimic's values, taken under the lock.
    void CopyOutput(SceneData &copy);
    void CopyValues(SceneData &copy);
    // The mimic's values with every fading attribute at its target: where the mimic is going. Commands
    // build their new values on it, so that what they leave alone keeps fading (see SetMimicValues).
    void CopyTargets(SceneData &copy);

    // Selected attributes the mimic does not control yet join the controlled set at their present output
    // value, which becomes their value and their target.
    void TakeSelection();
    // The attributes leave the controlled set and their fades end.
    void Release(const AttributeSelection &attributes);

    // Per-attribute dimmer profiles, keyed by the channel's stable id << 16 | type, in key order.
    using ProfileMap = std::map<DWORD, COMPtr<IProfile>>;
    ProfileMap GetProfiles();
    // A map that differs from the present one replaces it: a profile no longer under a key loses a use,
    // one newly under a key gains one, and every observer is told to reset.
    void SetProfiles(const ProfileMap &profiles);
    // The profile of the channel's attribute; null when none is set or the channel lacks the type.
    COMPtr<IProfile> GetAttributeProfile(DWORD channel, DWORD type);
    // The profile the operator last gave the selected channels (held with a reference; null for none),
    // which the set-profile message gives the channels selected when it comes.
    void SetCurrentProfile(IProfile *profile) { mCurrentProfile = COMPtr<IProfile>(profile); }
    COMPtr<IProfile> GetCurrentProfile() const { return mCurrentProfile; }

    // Waits until a render has completed after the call began; false when none completed within the
    // time-out (a stopped engine renders nothing). GUI thread only: the engine thread would wait on itself.
    bool WaitForRefresh(unsigned timeoutMs);
    // Renders completed so far.
    std::uint64_t RenderCount();

private:
    // Global attribute index of (channel, type); kNoIndex when the map lacks it.
    DWORD indexOf(DWORD channel, DWORD type);
    // Under the lock: the output value becomes the mimic's and the attribute controlled.
    void takeIndex(DWORD index);
    // Under the lock: the controlled values (blended where they fade) and the floor over the block.
    void applyOverrides(SceneData &block);
    // Under the lock: fades whose slot has arrived make their target the mimic's value.
    void finishFades();
    // Under the lock: the attribute's fade ends where it is (a value set at once, a release).
    void stopFade(DWORD index);
    // Under the lock: the value a fading attribute shows at its slot's present level.
    DWORD blended(DWORD index) const;
    // Stores the set into target and tells the observers what changed; true when it changed.
    bool storeSet(AttributeSelection &target, const AttributeSelection &set);
    // Tells the observers the channels and types between the first and the last attribute in which the
    // two sets differ; nothing when they are equal. Called without the lock: an observer reads the mimic.
    void tellChanged(const AttributeSelection &before, const AttributeSelection &after);
    // SetMimicValues without telling the observers.
    void setMimicValues(const SceneData &source, DWORD fadeMs);
    // Under the lock: every attribute of the channel after its first takes the source's value and joins
    // the set.
    void presetChannel(DWORD channel, const AttributeValues &source, AttributeSelection &controlled);
    // Waits for a render as the presets do; then the channels the test picks (the output's intensity top
    // byte, or -1 for a channel without one) are preset from the source.
    template <typename Pick> void preset(const SceneData &source, unsigned waitMs, Pick pick);

    COMPtr<IChannelMap> mMap;
    COMPtr<ILightSource> mRoot;
    // The pool the fade slots came from; null when the map has none.
    COMPtr<IAutoFadeAllocator> mPool;
    sys::CriticalSection mLock;
    SceneDataPtr mOutput;
    SceneDataPtr mValues;
    // Where each fading attribute is going.
    SceneDataPtr mTargets;
    // One slot per attribute index, with no owner: the mimic renders every pass and reads the level then.
    std::array<AutoFadeHandle, kMaxAttributes> mFadeSlots{};
    std::array<bool, kMaxAttributes> mFading{};
    DWORD mFadingCount = 0;
    AttributeSelection mControlled;
    AttributeSelection mSelection;
    std::array<BYTE, kFloorChannels> mFloor{};
    std::vector<COMPtr<IMimicObserver>> mObservers;
    ProfileMap mProfiles;
    COMPtr<IProfile> mCurrentProfile;

    // The group accumulator: per attribute index its base and offset, in percent or raw units.
    std::array<std::int64_t, kMaxAttributes> mGroupBase{};
    std::array<std::int64_t, kMaxAttributes> mGroupOffset{};
    bool mGroupValid = false;
    bool mGroupDmx = false;

    // Tells states taken from this mimic from those of another, also one made later at the same address.
    const std::uint64_t mSerial;
    COMPtr<ILightSource> mEffectScene;
    COMPtr<ICompositeLightSource> mEffects;

    std::mutex mRefreshMutex;
    std::condition_variable mRefreshed;
    std::uint64_t mRenders = 0;
};
