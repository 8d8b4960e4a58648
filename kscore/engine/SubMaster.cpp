/*
 * Plays a cue's scene at the level of a fader, with a latch that can hold it at full. SetScene
 * stores the cue and reload turns it into an observed light source; RenderInto and Capture then
 * scale that source by the fader, or by 255 while latched. The fader and the source report changes
 * through the same observer face, which runs the watch before passing the change on. The watch
 * notices a threshold and the timer confirms it, so latching and releasing need both. Observers
 * are added and removed outside mLock.
 */
#include "kscore/engine/SubMaster.h"

#include "kscore/engine/CueInformation.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/ISceneCue.h"

#include <new>

SubMaster::SubMaster(IChannelMap *map)
{
    SetChannelMap(map);
}

SubMaster::~SubMaster()
{
    ReleaseReferences();
}

COMPtr<SubMaster> SubMaster::Create(IChannelMap *map)
{
    return COMPtr<SubMaster>::adopt(new (std::nothrow) SubMaster(map));
}

HRESULT SubMaster::SetScene(ISceneCue *cue)
{
    {
        CritSecLock lock(mLock);
        mCue = COMPtr<ISceneCue>(cue);
    }
    reload();
    return S_OK;
}

HRESULT SubMaster::GetScene(ISceneCue **out)
{
    if (!out)
        return E_POINTER;
    // The applied cue is the one the last reload took, so it belongs to the source being rendered.
    CritSecLock lock(mLock);
    *out = COMPtr<ISceneCue>(mAppliedCue).detach();
    return S_OK;
}

void SubMaster::reload()
{
    COMPtr<ILightSource> old;
    COMPtr<ILightSource> source;
    {
        CritSecLock lock(mLock);
        COMPtr<IScene> scene;
        if (mCue && SUCCEEDED(mCue->GetScene(scene.put())) && scene)
            source = QueryAs<ILightSource>(scene.get());
        old = std::exchange(mSource, source);
        mAppliedCue = mCue;
    }
    // Leaving comes before joining, so a cue that yields the same source again ends up observed.
    // The local reference keeps the old source alive until it has been left.
    if (old)
        old->RemoveObserver(ObserverFace());
    if (source)
        source->AddObserver(ObserverFace());
    MarkChanged();
}

HRESULT SubMaster::SetFader(IModulator *fader)
{
    COMPtr<IModulator> old;
    {
        CritSecLock lock(mLock);
        old = std::exchange(mFader, COMPtr<IModulator>(fader));
    }
    if (old)
        old->RemoveObserver(ObserverFace());
    if (fader)
        fader->AddObserver(ObserverFace());
    MarkChanged();
    return S_OK;
}

HRESULT SubMaster::GetText(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    COMPtr<ISceneCue> cue;
    {
        CritSecLock lock(mLock);
        // Without a scene the caller's text stays as it was, and the answer is still S_OK.
        if (!mSource)
            return S_OK;
        cue = mAppliedCue;
    }
    if (COMPtr<ICueInformation> information = QueryAs<ICueInformation>(cue.get()))
        information->GetName(out);
    return S_OK;
}

HRESULT SubMaster::GetAdjuster(DWORD id, IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<ISceneCue> cue;
    {
        CritSecLock lock(mLock);
        if (!mSource)
            return S_FALSE;
        cue = mAppliedCue;
    }
    if (id != kLabelAdjusterId)
        return S_OK;
    // A cue without an adjuster site has no label to edit.
    const COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(cue.get());
    return site ? site->GetAdjuster(CueInformation::kNameAdjusterId, out) : S_OK;
}

HRESULT SubMaster::SetExclusive(bool exclusive)
{
    mExclusive = exclusive;
    return S_OK;
}

bool SubMaster::IsExclusive()
{
    return mExclusive;
}

IModulator *SubMaster::GetFader()
{
    CritSecLock lock(mLock);
    return mFader.get();
}

BYTE SubMaster::faderLevel()
{
    CritSecLock lock(mLock);
    return mFader ? mFader->GetLevel() : 0;
}

HRESULT SubMaster::Capture(BYTE level, IScene *target, DWORD flags)
{
    COMPtr<ILightSource> source;
    BYTE effective = 0;
    {
        CritSecLock lock(mLock);
        // Without a fader a submaster contributes nothing (the engine gives every submaster one).
        if (!(flags & kCaptureSubmasters) || mExclusive || !mFader)
            return S_OK;
        const DWORD master = mLatched ? 255 : mFader->GetLevel();
        // The shift divides by 256, not 255: fader 128 under level 255 gives 32640 >> 8 = 127, and
        // level 1 under a full fader gives 255 >> 8 = 0, which skips the source below.
        effective = static_cast<BYTE>((master * level) >> 8);
        source = mSource;
    }
    // Called without the lock; the local reference keeps the source alive if SetScene exchanges it
    // meanwhile.
    if (effective != 0 && source)
        return source->Capture(effective, target, flags);
    return S_OK;
}

HRESULT SubMaster::ReleaseReferences()
{
    COMPtr<IModulator> fader;
    COMPtr<ILightSource> source;
    COMPtr<ISceneCue> cue;
    COMPtr<ISceneCue> applied;
    {
        // Once these are moved out, a render finds no fader or source and adds nothing, while the
        // locals keep both alive until they have been left.
        CritSecLock lock(mLock);
        fader = std::move(mFader);
        source = std::move(mSource);
        cue = std::move(mCue);
        applied = std::move(mAppliedCue);
    }
    if (fader)
        fader->RemoveObserver(ObserverFace());
    if (source)
        source->RemoveObserver(ObserverFace());
    mWatchTimer.Stop();
    return S_OK;
}

void SubMaster::RenderInto(AttributeValues &work)
{
    // Held through the whole render, unlike in Capture, so an exchange of fader or scene waits
    // until it is finished.
    CritSecLock lock(mLock);
    if (!mFader || !mSource)
        return;
    // The work block is clear, so the scaled merge is the scene scaled by the fader, or the scene whole
    // while latched.
    mSource->RenderScaled(*work.Data(), mLatched ? 255 : mFader->GetLevel());
}

void SubMaster::OnLightSourceChanged()
{
    watch(faderLevel());
    LightSource::OnLightSourceChanged();
}

// Makes at most one transition per call, on whichever thread reported the change. States 2 and 4
// wait for the timer and are left alone here. Level 10 itself neither raises nor releases the
// fader.
void SubMaster::watch(BYTE level)
{
    switch (mWatchState.load())
    {
    case 0:
        if (level > kReleaseBelow)
        {
            mWatchState = 1;
            // The latch of the previous round ends here, when the fader rises again. The exchange
            // tells whether it was set, so an ordinary rise marks no extra change.
            if (mLatched.exchange(false))
                MarkChanged();
        }
        break;
    case 1:
        if (level > kLatchAbove)
        {
            mWatchState = 2;
            mWatchTimer.Start();
        }
        break;
    case 3:
        if (level < kReleaseBelow)
        {
            mWatchState = 4;
            mWatchTimer.Start();
        }
        break;
    default:
        break;
    }
}

void SubMaster::OnWatchTimer()
{
    bool hasFader = false;
    {
        CritSecLock lock(mLock);
        hasFader = static_cast<bool>(mFader);
    }
    // faderLevel answers 0 for a missing fader, which state 4 would take for a fader pulled down,
    // so the tick leaves the state alone.
    if (!hasFader)
        return;
    const BYTE level = faderLevel();
    const DWORD state = mWatchState;
    // A tick that finds the fader back at 250 or lower changes nothing: state 2 and the timer
    // stay, and a later tick can still latch.
    if (state == 2 && level > kLatchAbove)
    {
        mWatchState = 3;
        mWatchTimer.Stop();
        mLatched = true;
        bool applied = false;
        {
            CritSecLock lock(mLock);
            applied = static_cast<bool>(mAppliedCue);
        }
        // The cue's scene is fetched anew, and reload also marks the change that the latch made to
        // the output.
        if (applied)
            reload();
    }
    else if (state == 4 && level < kReleaseBelow)
    {
        mWatchTimer.Stop();
        // mLatched stays set: a fader pulled down to 5 is armed again after this tick, but the
        // scene plays on at 255 until the fader passes 10.
        mWatchState = 0;
    }
}
