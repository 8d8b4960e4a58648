#pragma once
// A submaster: renders the scene of its scene cue scaled by its fader's level, and nothing without both.
// The engine makes 32 of them, each driven by an input fader and added to the root at full level; loading
// a submaster page hands each its entry's cue.
//
// The latch: a fader pushed above 250 and still above 250 at one of the following 100 ms watch ticks
// latches the submaster at full, whatever the fader does next, until a tick has seen the fader below 10
// and the fader rises above 10 again. Watch states: 0 armed, 1 fader up (latch cleared), 2 above 250
// with the timer running, 3 latched, 4 below 10 with the timer running.
//
// Threads: the engine thread renders under the submaster's lock; the GUI thread exchanges the fader and
// the cue under the same lock, so a render never sees half an exchange. The fader tells the submaster of
// every level change on whichever thread moved it (the engine thread for DMX input); the watch timer
// belongs to the GUI thread, so a start or stop asked for elsewhere is posted there. The watch state and
// the latch are atomics that both threads read.

#include "kscore/engine/ISubMaster.h"
#include "kscore/engine/LightSource.h"
#include "kscore/engine/WatchTimer.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/util/CriticalSection.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IContainer.h"

#include <atomic>

class SubMaster final : public SharedComObject<Also<ILightSource, LightSource>, Mixin<LightSource>,
                                               Also<ILightSourceObserver, LightSource>, ISubMaster,
                                               IObjectLifeTime, AdjusterSite>
{
public:
    // Bit of Capture's flags that asks submasters to take part.
    static constexpr DWORD kCaptureSubmasters = 1;
    static constexpr int kWatchPeriodMs = 100;
    // The watch's thresholds: above kLatchAbove latches, below kReleaseBelow releases, above
    // kReleaseBelow raises the fader off its rest.
    static constexpr BYTE kLatchAbove = 250;
    static constexpr BYTE kReleaseBelow = 10;
    // The adjuster the submaster windows edit: the label of the entry it plays, which is its cue's name.
    static constexpr DWORD kLabelAdjusterId = 0x80118014;

    // A submaster on the map with one reference (its creator's), without fader or cue; made on the GUI
    // thread, whose event loop runs its watch timer.
    static COMPtr<SubMaster> Create(IChannelMap *map);

    // ISubMaster
    HRESULT SetScene(ISceneCue *cue) override;
    HRESULT GetScene(ISceneCue **out) override;
    HRESULT SetFader(IModulator *fader) override;
    HRESULT GetText(ORX::String *out) override;
    HRESULT SetExclusive(bool exclusive) override;
    bool IsExclusive() override;
    IModulator *GetFader() override;

    // ILightSource: with bit 0 of flags, unless exclusive, the scene adds its contribution at
    // ((latched ? 255 : fader level) x level) >> 8, so full under full passes 254.
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;

    // ILightSourceObserver: the fader watch, then the source's own change.
    void OnLightSourceChanged() override;

    // IAdjusterSite: the label adjuster (kLabelAdjusterId) is the applied cue's name adjuster; every other
    // id answers S_OK and no adjuster. Without a scene: S_FALSE and no adjuster.
    HRESULT GetAdjuster(DWORD id, IAdjuster **out) override;

    // IObjectLifeTime: leaves the fader and the scene and lets them and the cue go; the owner calls it
    // before it lets go of the submaster, since the fader holds the submaster as its observer.
    HRESULT ReleaseReferences() override;

    // The watch as the operator windows and tests see it.
    DWORD WatchState() const { return mWatchState.load(); }
    bool IsLatched() const { return mLatched.load(); }
    bool IsWatchTimerRunning() const { return mWatchTimer.IsRunning(); }
    // One tick of the watch timer (GUI thread).
    void OnWatchTimer();

protected:
    void RenderInto(AttributeValues &work) override;

private:
    explicit SubMaster(IChannelMap *map);
    ~SubMaster() override;

    // The cue's scene becomes the source, observed; the old source is left.
    void reload();
    void watch(BYTE level);
    BYTE faderLevel();

    sys::CriticalSection mLock;
    COMPtr<IModulator> mFader;
    COMPtr<ISceneCue> mCue;
    COMPtr<ILightSource> mSource;
    COMPtr<ISceneCue> mAppliedCue;
    std::atomic<bool> mExclusive{false};
    std::atomic<DWORD> mWatchState{0};
    std::atomic<bool> mLatched{false};
    WatchTimer mWatchTimer{kWatchPeriodMs, [this] { OnWatchTimer(); }};
};
