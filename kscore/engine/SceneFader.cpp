/*
 * Crossfades from the look on stage to the scene of a loaded cue, by timed slots or by two manual
 * faders. Go calls finish, then startFade, and starts one slot per attribute; manualWatch follows
 * the faders and raises an event that starts a manual fade. RenderInto blends the outgoing and
 * incoming looks while mActive is set and otherwise renders the static one. A completed fade
 * reaches finish through HandleEvent or the watch timer. mLock guards looks, cues and times,
 * mLinkLock the observer, events and fader pointers; the observer is asked for its mimic scene
 * with neither held.
 */
#include "kscore/engine/SceneFader.h"

#include "kscore/engine/AttributeBlend.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/XFader.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "platform/HResult.h"
#include "zaf/client/Diagnostics.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace {

// Rounds to the nearest whole percent: 2 gives 328 / 255 = 1, 128 gives 12928 / 255 = 50 and 255
// gives 25628 / 255 = 100.
DWORD Percent(BYTE level)
{
    return (DWORD(level) * 100 + 128) / 255;
}

} // namespace

SceneFader::SceneFader(IChannelMap *map, ISchedular *schedular, const IClock &clock)
    : mClock(clock), mSchedular(schedular), mPool(map ? map->GetAutoFadeAllocator() : nullptr),
      mEmpty(SceneData::Create(map))
{
    SetChannelMap(map);
    observe(mStatic, COMPtr<ILightSource>(CreateScene(map)));
    // The slots get no observer, so their level changes do not mark the fader changed; GetOutput
    // does that while a fade is active.
    for (AutoFadeHandle &fade : mFades)
        fade.Allocate(mPool.get(), nullptr);
    for (DWORD g = 0; g < kSceneFaderTimeGroups; ++g)
        mDefaultTimes[g] = SceneFaderTimes{g, 0, 1000, 0, 1000};
    mActiveTimes = mDefaultTimes;
    mLoadedTimes = mDefaultTimes;
}

COMPtr<SceneFader> SceneFader::Create(IChannelMap *map, ISchedular *schedular, const IClock &clock)
{
    return COMPtr<SceneFader>::adopt(new (std::nothrow) SceneFader(map, schedular, clock));
}

SceneFader::~SceneFader()
{
    Unload();
    for (AutoFadeHandle &fade : mFades)
        fade.Free(mPool.get());
}

// Replaces a look and moves this object's observer registration along with it; a null source only
// detaches the old one.
void SceneFader::observe(COMPtr<ILightSource> &slot, COMPtr<ILightSource> source)
{
    if (slot)
        slot->RemoveObserver(ObserverFace());
    slot = std::move(source);
    if (slot)
        slot->AddObserver(ObserverFace());
}

DWORD SceneFader::attributeCount()
{
    IChannelMap *map = ChannelMap();
    return map ? std::min(map->GetAttributeCount(), kMaxAttributes) : 0;
}

HRESULT SceneFader::SetObserver(ISceneFaderObserver *observer)
{
    CritSecLock lock(mLinkLock);
    mObserver = COMPtr<ISceneFaderObserver>(observer);
    return S_OK;
}

HRESULT SceneFader::ClearObserver(DWORD)
{
    CritSecLock lock(mLinkLock);
    mObserver.reset();
    return S_OK;
}

HRESULT SceneFader::SetEvents(ISceneFaderEvents *events)
{
    CritSecLock lock(mLinkLock);
    mEvents = COMPtr<ISceneFaderEvents>(events);
    return S_OK;
}

HRESULT SceneFader::ClearEvents(DWORD)
{
    CritSecLock lock(mLinkLock);
    mEvents.reset();
    return S_OK;
}

HRESULT SceneFader::Unload()
{
    // The faders are moved out under mLinkLock but unhooked after it, since their change callback
    // takes the same lock in readFaders.
    COMPtr<IModulator> up, down;
    {
        CritSecLock lock(mLinkLock);
        up = std::move(mUpFader);
        down = std::move(mDownFader);
    }
    if (up)
        up->RemoveObserver(ObserverFace());
    if (down)
        down->RemoveObserver(ObserverFace());
    CritSecLock lock(mLock);
    mRunningCue.reset();
    mFadeCue.reset();
    mSchedular.reset();
    mLoadedCue.reset();
    observe(mOutgoing, nullptr);
    observe(mIncoming, nullptr);
    observe(mStatic, nullptr);
    return S_OK;
}

HRESULT SceneFader::LoadScene(ISceneCue *cue)
{
    CritSecLock lock(mLock);
    mLoadedCue = COMPtr<ISceneCue>(cue);
    // The kind decides who may start the cue: manualWatch takes only kLoadedForManual, Go only
    // kLoadedWithTimes.
    mLoadKind = kLoadedForManual;
    return S_OK;
}

HRESULT SceneFader::LoadSceneWithCue(ISceneCue *cue, const SceneFaderTimes *times)
{
    CritSecLock lock(mLock);
    mLoadedCue = COMPtr<ISceneCue>(cue);
    mLoadKind = kLoadedWithTimes;
    // The caller's array must hold kSceneFaderTimeGroups entries; null keeps the times loaded
    // before.
    if (times)
        std::copy_n(times, kSceneFaderTimeGroups, mLoadedTimes.begin());
    return S_OK;
}

// Gets the live look from the observer's mimic scene 0, or null when there is none. Callers must
// not hold mLock, and they call ReleaseMimic(0) once they have stored the look.
COMPtr<ILightSource> SceneFader::liveLook()
{
    COMPtr<ISceneFaderObserver> observer;
    {
        CritSecLock lock(mLinkLock);
        observer = mObserver;
    }
    COMPtr<IScene> scene;
    if (!observer || FAILED(observer->GetMimicScene(0, scene.put())) || !scene)
        return nullptr;
    return QueryAs<ILightSource>(scene.get());
}

// Prepares a fade without running it: the slots only get their range and times here, and Go starts
// them afterwards for a timed fade. A manual fade blends with the fader levels instead.
void SceneFader::startFade(Mode mode)
{
    COMPtr<ISceneFaderObserver> observer;
    COMPtr<ISceneFaderEvents> events;
    {
        CritSecLock lock(mLinkLock);
        observer = mObserver;
        events = mEvents;
    }
    // Taken before the lock: the observer may wait for a pass, which renders under the lock.
    COMPtr<ILightSource> outgoing = liveLook();
    {
        CritSecLock lock(mLock);
        mUpLevel = 0;
        mDownLevel = 0;
        if (mRunningCue && events)
            events->OnCueEnded(mRunningCue.get());
        observe(mOutgoing, outgoing);
        mFadeCue = mLoadedCue;
        COMPtr<IScene> scene;
        if (mFadeCue)
            mFadeCue->GetScene(scene.put());
        COMPtr<ILightSource> incoming = QueryAs<ILightSource>(scene.get());
        // Restarted before its output is read below, so rising and falling are judged on the
        // restarted look.
        if (incoming)
            incoming->Restart();
        observe(mIncoming, incoming);

        IChannelMap *map = ChannelMap();
        const AttributeDescriptor *descriptors = map ? map->GetAttributeDescriptors() : nullptr;
        const DWORD count = descriptors ? attributeCount() : 0;
        SceneData *from = mOutgoing ? mOutgoing->GetOutput() : nullptr;
        SceneData *to = mIncoming ? mIncoming->GetOutput() : nullptr;
        AttributeValues fromValues(nullptr, from);
        AttributeValues toValues(nullptr, to);
        std::uint64_t upLongest = 0, downLongest = 0;
        mUpReference = 0;
        mDownReference = 0;
        for (DWORD i = 0; i < count; ++i)
        {
            const DWORD group = std::min(map->GetAttributeTypeGroup(descriptors[i].mAttributeType), DWORD(3));
            const SceneFaderTimes &times = mActiveTimes[group];
            // A value rises only when the target is strictly greater; equal values take the down
            // times.
            const bool rising = from && to && toValues.GetValue(i) > fromValues.GetValue(i);
            const DWORD delay = rising ? times.upDelay : times.downDelay;
            const DWORD time = rising ? times.upTime : times.downTime;
            mFades[i].Setup(0, 255, delay, time);
            // Widened before the addition, so a delay and a time near the DWORD limit cannot wrap.
            const std::uint64_t length = std::uint64_t(delay) + time;
            std::uint64_t &longest = rising ? upLongest : downLongest;
            // The attribute with the longest delay plus time stands for its direction in the level
            // readouts: 500 + 2000 loses to 0 + 3000, and a tie keeps the earlier attribute. If
            // nothing rises, mUpReference stays 0 and the up reading is taken from attribute 0.
            if (length > longest)
            {
                longest = length;
                (rising ? mUpReference : mDownReference) = i;
            }
        }
        mAnyProfile = false;
        for (COMPtr<IProfile> &profile : mProfiles)
            profile.reset();
        for (DWORD i = 0; i < count && mLoadedCue; ++i)
        {
            mLoadedCue->GetFadeProfile(map->GetAttributeId(i), mProfiles[i].put());
            mAnyProfile = mAnyProfile || mProfiles[i];
        }
        if (events)
        {
            mRunningCue.reset();
            events->OnCueStarted(mFadeCue.get(), static_cast<IProgressProvider *>(this), mRunningCue.put());
        }
        mLoadedCue.reset();
        mLoadKind = kNothingLoaded;
        // The new number makes an arrival still queued for the previous fade stale in HandleEvent.
        ++mFadeNumber;
        mActive = true;
        mMode = mode;
    }
    if (observer)
        observer->ReleaseMimic(0);
    if (events)
        events->OnFadeBegun();
    MarkChanged();
}

// Ends the present fade and makes the live look the static one. Go also calls it when nothing is
// running; an empty mRunningCue then sends no OnCueEnded.
void SceneFader::finish()
{
    COMPtr<ISceneFaderObserver> observer;
    COMPtr<ISceneFaderEvents> events;
    {
        CritSecLock lock(mLinkLock);
        observer = mObserver;
        events = mEvents;
    }
    COMPtr<ILightSource> live = liveLook();
    {
        CritSecLock lock(mLock);
        mComplete = false;
        if (mRunningCue && events)
            events->OnCueEnded(mRunningCue.get());
        mRunningCue.reset();
        // Tested before mMode becomes kStatic below. For a timed fade Go gives this notice itself,
        // right after the start.
        if (events && mMode == kManual)
            events->OnReadyForNextCue();
        // Without an observer there is no live look: the static scene stays as it was.
        if (live)
            observe(mStatic, live);
        mActive = false;
        observe(mOutgoing, nullptr);
        observe(mIncoming, nullptr);
        mMode = kStatic;
    }
    if (observer)
        observer->ReleaseMimic(0);
    MarkChanged();
}

// Runs a held fade on, or replaces the present look or timed fade by the loaded cue. S_FALSE means
// nothing was started: a manual fade is in charge, or no cue was loaded with times.
HRESULT SceneFader::Go(bool notify, bool defaultTimes)
{
    if (mMode == kManual)
        return S_FALSE;
    const DWORD count = attributeCount();
    if (mHeld)
    {
        mHeld = false;
        mRunState = kRunning;
        for (DWORD i = 0; i < count; ++i)
            mFades[i].Go();
        return S_OK;
    }
    COMPtr<ISceneFaderEvents> events;
    {
        CritSecLock lock(mLinkLock);
        events = mEvents;
    }
    if (events)
        events->PurgeFinishedCues();
    {
        // The lock is dropped again before finish, which asks the observer for the mimic scene and
        // must do so unlocked.
        CritSecLock lock(mLock);
        if (!mLoadedCue || mLoadKind != kLoadedWithTimes)
            return S_FALSE;
    }
    finish();
    if (events)
        events->PurgeFinishedCues();
    {
        CritSecLock lock(mLock);
        mActiveTimes = defaultTimes ? mDefaultTimes : mLoadedTimes;
    }
    startFade(kTimed);
    if (notify && events)
        events->OnReadyForNextCue();
    for (DWORD i = 0; i < count; ++i)
        mFades[i].Go();
    mRunState = kRunning;
    mGoTickMs = nowMs();
    mRenderCount = 0;
    return S_OK;
}

HRESULT SceneFader::Hold()
{
    if (mMode != kTimed)
        return S_OK;
    const DWORD count = attributeCount();
    for (DWORD i = 0; i < count; ++i)
        mFades[i].Hold();
    // The mode stays kTimed and the looks stay in place; the next Go sees mHeld and runs the same
    // slots on.
    mHeld = true;
    return S_OK;
}

HRESULT SceneFader::GetProgress(WORD *progress)
{
    if (!progress)
        return E_POINTER;
    *progress = mMode == kTimed && !mHeld ? 65535 : 0;
    return S_OK;
}

HRESULT SceneFader::Resume()
{
    if (mMode != kTimed || !mHeld)
        return E_FAIL;
    mHeld = false;
    return S_OK;
}

HRESULT SceneFader::ReleaseFade()
{
    finish();
    return S_OK;
}

HRESULT SceneFader::Cut()
{
    COMPtr<ISceneFaderEvents> events;
    {
        CritSecLock lock(mLinkLock);
        events = mEvents;
    }
    {
        CritSecLock lock(mLock);
        if (events)
            events->OnCueEnded(mRunningCue.get());
        mComplete = false;
        mRunningCue.reset();
        observe(mStatic, COMPtr<ILightSource>(CreateScene(ChannelMap())));
        mActive = false;
        observe(mOutgoing, nullptr);
        observe(mIncoming, nullptr);
        mLoadKind = kNothingLoaded;
    }
    MarkChanged();
    return S_OK;
}

HRESULT SceneFader::SetManualFaders(IModulator *up, IModulator *down)
{
    if (!up || !down)
        return E_POINTER;
    COMPtr<IModulator> oldUp, oldDown;
    {
        CritSecLock lock(mLinkLock);
        oldUp = std::exchange(mUpFader, COMPtr<IModulator>(up));
        oldDown = std::exchange(mDownFader, COMPtr<IModulator>(down));
    }
    // The old faders are unhooked before the new ones are hooked up, so setting the same fader
    // again leaves it registered.
    if (oldUp)
        oldUp->RemoveObserver(ObserverFace());
    if (oldDown)
        oldDown->RemoveObserver(ObserverFace());
    up->AddObserver(ObserverFace());
    down->AddObserver(ObserverFace());
    return S_OK;
}

// The down level is the first parameter, the up level the second. For a timed fade they are the
// reference attributes' levels before any profile.
HRESULT SceneFader::GetLevelsPercent(DWORD *downPercent, DWORD *upPercent)
{
    if (!downPercent || !upPercent)
        return E_POINTER;
    *downPercent = Percent(mDownLevel);
    *upPercent = Percent(mUpLevel);
    return S_OK;
}

HRESULT SceneFader::GetProgressText(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    const std::string text = "Up: " + std::to_string(Percent(mUpLevel)) + "% " + ", " +
                             "Dn: " + std::to_string(Percent(mDownLevel)) + "% ";
    *out = ORX::String(text.c_str());
    return S_OK;
}

SceneData *SceneFader::GetOutput()
{
    if (mActive)
        MarkChanged();
    return LightSource::GetOutput();
}

void SceneFader::RenderInto(AttributeValues &work)
{
    CritSecLock lock(mLock);
    ++mRenderCount;
    SceneData &out = *work.Data();
    if (!mActive)
    {
        if (mStatic)
            mStatic->Render(out);
        return;
    }
    // A look that is missing (no observer gave one, a cue without a scene) is an empty stage.
    SceneData *to = mIncoming ? mIncoming->GetOutput() : nullptr;
    SceneData *from = mOutgoing ? mOutgoing->GetOutput() : nullptr;
    const SceneData &fromBlock = from ? *from : *mEmpty;
    const SceneData &toBlock = to ? *to : *mEmpty;
    if (mMode == kManual)
    {
        // Copied once, since manualWatch can store new levels without taking mLock; the whole
        // block then uses one pair.
        const BYTE up = mUpLevel, down = mDownLevel;
        BlendBlocks(fromBlock, toBlock, out, [up, down](DWORD, bool rising) { return rising ? up : down; });
        return;
    }
    renderTimed(fromBlock, toBlock, out);
}

// Blends with a separate progress for each attribute and learns in the same pass whether all slots
// have arrived. The reference levels are stored before the profile is applied, so the readouts
// show the slot's progress and not the mapped value.
void SceneFader::renderTimed(const SceneData &from, const SceneData &to, SceneData &out)
{
    bool allArrived = true;
    BlendBlocks(from, to, out, [&](DWORD i, bool) {
        const AutoFadeHandle &fade = mFades[i];
        // A fade that got no slot from an exhausted pool stands at its target.
        const bool hasSlot = fade.Slot() != nullptr;
        BYTE p = hasSlot ? fade.Level() : 255;
        allArrived = allArrived && (!hasSlot || fade.GetState() == AutoFadeSlot::kArrived);
        if (i == mUpReference)
            mUpLevel = p;
        if (i == mDownReference)
            mDownLevel = p;
        if (mProfiles[i])
            p = mProfiles[i]->Map(p);
        return p;
    });
    // Told once per fade: the GUI thread finishes only the fade last arrived.
    const std::uint32_t fade = mFadeNumber;
    // The exchange must come last: it marks the fade as told, so reaching it before the arrival
    // would swallow the event. When fade 7 arrives, the first render swaps an older number for 7
    // and raises; the next finds 7 and stays quiet.
    if (mRunState == kRunning && allArrived && mPostedArrival.exchange(fade) != fade)
    {
        mComplete = true;
        mFadeArrived.Raise();
    }
}

bool SceneFader::HandleEvent(int type, std::uint32_t fade)
{
    switch (type)
    {
    case kEventFadeArrived: {
        // An earlier fade's arrival, handled after a Go started this one: this fade runs on.
        if (fade != mFadeNumber)
            return true;
        WriteDiagnosticLine("SceneFader Ellapsed:", nowMs() - mGoTickMs);
        WriteDiagnosticLine("SceneFader Refresh Calls:", mRenderCount.load());
        mRunState = 0;
        // Cut or another finish has cleared the flag since the event was raised, so this fade is
        // over already.
        if (!mComplete)
            return true;
        finish();
        COMPtr<ISceneFaderEvents> events;
        {
            CritSecLock lock(mLinkLock);
            events = mEvents;
        }
        if (events)
            events->OnFadeArrived();
        return true;
    }
    case kEventManualBegins:
        startFade(kManual);
        return true;
    default:
        return false;
    }
}

void SceneFader::readFaders(BYTE &up, BYTE &down)
{
    COMPtr<IModulator> upFader, downFader;
    {
        CritSecLock lock(mLinkLock);
        upFader = mUpFader;
        downFader = mDownFader;
    }
    up = upFader ? upFader->GetLevel() : 0;
    down = downFader ? downFader->GetLevel() : 0;
}

void SceneFader::OnLightSourceChanged()
{
    MarkChanged();
    manualWatch();
    // Marked again because manualWatch may have stored new levels after a render had already used
    // the old ones.
    MarkChanged();
}

// Walks a manual fade through its states. State 0 waits for a fader above 10 with a manual cue
// loaded, 1 for both above 250 and 3 for both below 10; 2 and 4 belong to OnWatchTimer, which
// confirms the position. A level of exactly 10 neither starts a fade nor counts as lowered, and
// the next fade needs both faders brought down first.
void SceneFader::manualWatch()
{
    if (mMode != kManual && mLoadKind != kLoadedForManual)
        return;
    BYTE up = 0, down = 0;
    readFaders(up, down);
    if (mMode != kStatic)
    {
        mUpLevel = up;
        mDownLevel = down;
    }
    switch (mManualState.load())
    {
    case 0: {
        bool loaded = false;
        {
            CritSecLock lock(mLock);
            loaded = mLoadedCue && mLoadKind == kLoadedForManual;
        }
        if ((up > 10 || down > 10) && loaded)
        {
            mManualState = 1;
            mManualBegins.Raise();
        }
        break;
    }
    case 1:
        if (up > 250 && down > 250)
        {
            mManualState = 2;
            mWatchTimer.Start();
        }
        break;
    case 3:
        if (up < 10 && down < 10)
        {
            mManualState = 4;
            mWatchTimer.Start();
        }
        break;
    default:
        break;
    }
}

// Reads the faders afresh and moves on only if both are still at the end position; otherwise state
// and timer are left as they are.
void SceneFader::OnWatchTimer()
{
    BYTE up = 0, down = 0;
    readFaders(up, down);
    const DWORD state = mManualState;
    if (state == 2 && up >= 251 && down >= 251)
    {
        mManualState = 3;
        mWatchTimer.Stop();
        finish();
    }
    else if (state == 4 && up < 10 && down < 10)
    {
        mWatchTimer.Stop();
        mManualState = 0;
    }
}

// Adds the present look to the target as a child. A static look answers for itself; a fade goes in
// as a mixer built from the present levels, or as the incoming look alone once it is all but
// complete.
HRESULT SceneFader::Capture(BYTE level, IScene *target, DWORD flags)
{
    const DWORD mode = mMode;
    if (mode == kStatic)
    {
        COMPtr<ILightSource> still;
        {
            CritSecLock lock(mLock);
            still = mStatic;
        }
        return still ? still->Capture(level, target, flags) : S_OK;
    }
    COMPtr<ICompositeLightSource> composite = QueryAs<ICompositeLightSource>(target);
    if (!composite)
        return E_INVALIDARG;
    CritSecLock lock(mLock);
    // After Cut the mode stays while both looks are gone: there is nothing to capture.
    if (!mIncoming || !mOutgoing)
        return S_OK;
    if (mode == kManual)
    {
        // A profile can map a nearly full level to something else, so this shortcut is taken only
        // without profiles.
        if (mUpLevel >= 253 && mDownLevel >= 253 && !mAnyProfile)
            return composite->AddChild(mIncoming.get(), 255);
        COMPtr<SimpleXFader> mix = COMPtr<SimpleXFader>::adopt(
            new SimpleXFader(ChannelMap(), mOutgoing.get(), mIncoming.get(), mUpLevel, mDownLevel));
        return composite->AddChild(mix.get(), level);
    }
    const DWORD count = attributeCount();
    std::array<BYTE, kMaxAttributes> progress{};
    bool allNearlyThere = true;
    for (DWORD i = 0; i < count; ++i)
    {
        const BYTE p = mFades[i].Slot() ? mFades[i].Level() : 255;
        // Tested on the level before the profile: 250 of 255 is near enough, while 249 on a single
        // attribute calls for the mixer.
        allNearlyThere = allNearlyThere && p >= 250;
        progress[i] = mProfiles[i] ? mProfiles[i]->Map(p) : p;
    }
    if (allNearlyThere && !mAnyProfile)
        return composite->AddChild(mIncoming.get(), 255);
    std::array<IUnknown *, kMaxAttributes> held{};
    // Borrowed pointers: mProfiles holds the references, and mLock keeps startFade from replacing
    // them during the call.
    for (DWORD i = 0; i < count; ++i)
        held[i] = mProfiles[i].get();
    COMPtr<XFader> mix = COMPtr<XFader>::adopt(new XFader(ChannelMap(), mOutgoing.get(), mIncoming.get(),
                                                          progress.data(), count, held.data(), count));
    return composite->AddChild(mix.get(), level);
}
