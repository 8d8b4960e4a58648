#pragma once
// The executor of scene cues: the light source through which the cue list reaches the stage. It renders
// a static scene while nothing fades; a timed fade, in which every attribute moves from the outgoing look
// to the cue's scene with its own delay and time on a slot of the automatic-fade pool; or a manual fade,
// the same two looks blended by the up and the down fader.
//
// Threads: the GUI thread loads, goes, holds, cuts and handles the fader's posted events; the engine
// thread renders and ticks the slots. The fader's lock is held by the render, by the start and the end of
// a fade (which set the mode inside it, so no pass sees a fade half begun) and by Cut. The end of a timed
// fade is seen by the render and handed to the GUI thread by one posted event that carries the number of
// the fade it belongs to: an arrival that reaches the GUI thread after a later Go started another fade is
// that earlier fade's and leaves the new one running to its own end. The manual-fade watch may
// run on any thread (a fader moved by DMX input notifies on the engine thread) and has its 100 ms timer
// started and stopped on the GUI thread through posted requests. Nothing reads a source or a manual
// fader that is not there (after Cut or Unload), and Unload stops observing what it lets go.

#include "kscore/engine/AutoFadeSlot.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/ISceneFader.h"
#include "kscore/engine/LightSource.h"
#include "kscore/engine/WatchTimer.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/lib/util/GuiSignal.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/ISchedular.h"
#include "platform/Clock.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <array>
#include <atomic>
#include <cstdint>

class SceneFader final : public SharedComObject<ISceneFader, ICueExecutor, IProgressProvider,
                                                Also<ILightSource, LightSource>, Mixin<LightSource>>
{
public:
    static constexpr DWORD kMaxAttributes = 1024;
    enum Mode : DWORD
    {
        kStatic = 0,
        kManual = 1,
        kTimed = 2,
    };
    enum LoadKind : DWORD
    {
        kNothingLoaded = 0,
        kLoadedForManual = 1,
        kLoadedWithTimes = 2,
    };
    static constexpr DWORD kRunning = 4;
    // Posted to the fader's event object on the GUI thread.
    static constexpr int kEventFadeArrived = 1001;
    static constexpr int kEventManualBegins = 1003;
    static constexpr int kWatchPeriodMs = 100;

    // On the GUI thread. Takes 1024 slots of the map's automatic-fade pool; the clock times the fades for
    // the diagnostics.
    SceneFader(IChannelMap *map, ISchedular *schedular, const IClock &clock = MonotonicClock::Instance());
    // Null when memory runs out.
    static COMPtr<SceneFader> Create(IChannelMap *map, ISchedular *schedular,
                                     const IClock &clock = MonotonicClock::Instance());

    // ISceneFader
    HRESULT SetObserver(ISceneFaderObserver *observer) override;
    HRESULT ClearObserver(DWORD) override;
    HRESULT SetEvents(ISceneFaderEvents *events) override;
    HRESULT ClearEvents(DWORD) override;
    HRESULT Unload() override;
    HRESULT Reserved() override { return S_OK; }
    HRESULT LoadScene(ISceneCue *cue) override;
    HRESULT LoadSceneWithCue(ISceneCue *cue, const SceneFaderTimes *times) override;
    HRESULT Go(bool notify, bool defaultTimes) override;
    HRESULT Hold() override;
    HRESULT GetProgress(WORD *progress) override;
    bool IsHeld() override { return mHeld.load(); }
    HRESULT Resume() override;
    HRESULT ReleaseFade() override;
    HRESULT GetBackMode() override { return S_FALSE; }
    HRESULT Cut() override;
    HRESULT SetManualFaders(IModulator *up, IModulator *down) override;
    HRESULT GetLevelsPercent(DWORD *downPercent, DWORD *upPercent) override;

    // ICueExecutor: the fader takes its events through SetEvents above and ignores this.
    HRESULT SetEvents(IUnknown *) override { return S_OK; }

    // IProgressProvider: "Up: <up>% , Dn: <down>% ".
    HRESULT GetProgressText(ORX::String *out) override;

    // Light source: an active fade renders again on every pass.
    SceneData *GetOutput() override;
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;
    // A source or a manual fader changed: mark changed, then the manual-fade watch.
    void OnLightSourceChanged() override;

    DWORD GetMode() const { return mMode.load(); }
    DWORD GetRunState() const { return mRunState.load(); }
    DWORD GetLoadKind() const { return mLoadKind.load(); }
    DWORD GetManualState() const { return mManualState.load(); }
    bool IsActive() const { return mActive.load(); }
    BYTE UpLevel() const { return mUpLevel.load(); }
    BYTE DownLevel() const { return mDownLevel.load(); }
    // The attributes whose progress UpLevel and DownLevel show in a timed fade.
    DWORD UpReference() const { return mUpReference; }
    DWORD DownReference() const { return mDownReference; }
    // The slot of the attribute's fade.
    const AutoFadeHandle &AttributeFade(DWORD index) const { return mFades[index]; }
    bool IsWatchTimerRunning() const { return mWatchTimer.IsRunning(); }
    // The watch timer's handler (GUI thread): confirms both faders at the top or at the bottom.
    void OnWatchTimer();
    // The handler of the fader's posted events (GUI thread); fade is the number of the fade an arrival
    // event belongs to (other events ignore it). False for a type it does not know.
    bool HandleEvent(int type, std::uint32_t fade = 0);

protected:
    void RenderInto(AttributeValues &work) override;

private:
    ~SceneFader() override;

    // The live look from the observer as a light source; null without an observer.
    COMPtr<ILightSource> liveLook();
    void startFade(Mode mode);
    void finish();
    // Replaces an observed source (the fader leaves the old one's observers and joins the new one's).
    void observe(COMPtr<ILightSource> &slot, COMPtr<ILightSource> source);
    void manualWatch();
    void readFaders(BYTE &up, BYTE &down);
    void renderTimed(const SceneData &from, const SceneData &to, SceneData &out);
    DWORD attributeCount();
    std::int64_t nowMs() const { return mClock.NowMicros() / 1000; }

    const IClock &mClock;
    // Guards the cues, the sources, the profiles, the references and the time groups against the render.
    sys::CriticalSection mLock;
    COMPtr<ISceneCue> mLoadedCue;
    COMPtr<IUnknown> mRunningCue;
    COMPtr<ILightSource> mOutgoing;
    COMPtr<ISceneCue> mFadeCue;
    COMPtr<ILightSource> mIncoming;
    COMPtr<ILightSource> mStatic;
    // Guards the manual faders, the observer and the events sink.
    sys::CriticalSection mLinkLock;
    COMPtr<IModulator> mUpFader;
    COMPtr<IModulator> mDownFader;
    COMPtr<ISceneFaderObserver> mObserver;
    COMPtr<ISceneFaderEvents> mEvents;
    std::atomic<DWORD> mManualState{0};
    std::atomic<DWORD> mMode{kStatic};
    std::atomic<DWORD> mRunState{0};
    std::atomic<BYTE> mUpLevel{0};
    std::atomic<BYTE> mDownLevel{0};
    COMPtr<ISchedular> mSchedular;
    COMPtr<IAutoFadeAllocator> mPool;
    // All zeros: the stand-in for a look that is missing.
    SceneDataPtr mEmpty;
    std::array<AutoFadeHandle, kMaxAttributes> mFades;
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> mActiveTimes;
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> mLoadedTimes;
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> mDefaultTimes;
    std::array<COMPtr<IProfile>, kMaxAttributes> mProfiles;
    bool mAnyProfile = false;
    DWORD mUpReference = 0;
    DWORD mDownReference = 0;
    std::atomic<std::uint32_t> mRenderCount{0};
    std::atomic<std::int64_t> mGoTickMs{0};
    std::atomic<bool> mComplete{false};
    // The number of the fade last started (counted under the lock) and of the last whose arrival the
    // render has told the GUI thread: one arrival per fade.
    std::atomic<std::uint32_t> mFadeNumber{0};
    std::atomic<std::uint32_t> mPostedArrival{0};
    std::atomic<bool> mHeld{false};
    std::atomic<bool> mActive{false};
    std::atomic<DWORD> mLoadKind{kNothingLoaded};
    WatchTimer mWatchTimer{kWatchPeriodMs, [this] { OnWatchTimer(); }};
    // What the engine thread tells the GUI thread from its pass, without allocating: a manual fade has
    // begun, a fade has arrived (the last arrived fade's number is mPostedArrival).
    GuiSignal mManualBegins{[this] { HandleEvent(kEventManualBegins); }};
    GuiSignal mFadeArrived{[this] { HandleEvent(kEventFadeArrived, mPostedArrival.load()); }};
};
