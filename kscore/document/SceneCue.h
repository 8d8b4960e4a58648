#pragma once
// The cue that brings the stage to a recorded scene. It owns its scene, ten times in ms (a fade time and a
// wait for intensity going up and for going down, and one each for the colour, beam and focus attributes)
// and a fade curve per attribute id, and plays on the show's scene fader, the engine's executor of scene
// cues: loading hands the fader the cue with a timing table of four attribute groups when the cue fades
// by itself, or alone for a fade made by hand, which refuses the playback steps.
//
// The times are time adjusters on the cue's own adjuster site (with the follow time last), so the cue's
// pages and the undo history edit them like any other adjuster. GUI thread only.

#include "kscore/document/CueBase.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/ISceneFader.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/model/IProfile.h"

#include <array>
#include <map>

class SceneCue final
    : public ComObjectMore<CueBase, ISceneCue, Mixin<AdjusterSite>, Also<IAdjusterSite, AdjusterSite>>
{
public:
    // The times in the order of the cue's all-times record.
    enum Time : unsigned
    {
        kUpTime,
        kDownTime,
        kUpWait,
        kDownWait,
        kColourTime,
        kColourWait,
        kBeamTime,
        kBeamWait,
        kFocusTime,
        kFocusWait,
        // A time with no name and no id, in no site and not on the fader: kept for the all-times record.
        kExtraTime,
        kTimeCount
    };
    using Times = std::array<LONG, kTimeCount>;
    // Bit 0 of the flag word: the cue list does not preset the cue's channels while they are dark.
    static constexpr DWORD kFlagDisableMoveWhileDark = 0x1;

    // A new cue of the show that the document serves (a new empty scene on the engine's channel map, the
    // fades 5 s, the waits 0, faded by hand); null when the document offers no engine, no channel map or
    // no scene fader, or when memory runs out.
    static COMPtr<SceneCue> Create(IUnknown *document);

    // ICue
    // 3 while the cue fades by itself, or-ed with 8 while the fader holds.
    HRESULT GetState(DWORD *flags) override;
    // Onto the show's scene fader; the executor list is not needed.
    HRESULT Load(IContainer *executors) override;
    // Each E_FAIL for a cue faded by hand, else the fader's step (Start: Go with the same flags).
    HRESULT Start(bool go, bool cut) override;
    HRESULT Hold() override;
    HRESULT Resume() override;
    HRESULT Stop() override;
    // The fader's answer: 1, back to the cue before.
    HRESULT GetBackMode() override;

    // ISceneCue
    HRESULT GetScene(IScene **out) override;
    HRESULT GetFadeProfile(DWORD attributeId, IProfile **out) override;
    DWORD GetFlags() override { return mDisableMoveWhileDark ? kFlagDisableMoveWhileDark : 0; }
    void SetFadeType(DWORD type) override { mAutoFade = type == 0; }
    DWORD GetFadeType() override { return mAutoFade ? 0 : 1; }

    // IAdjusterSite: "Change ", the cue's Q-text, a blank and the adjuster's name.
    ORX::String UndoText(IAdjuster *adjuster) override;

    // Keeps the scene with a reference; a null scene is refused (E_POINTER) and the old one stays.
    HRESULT SetScene(IScene *scene);
    // A null curve makes the attribute fade in a straight line.
    void SetFadeProfile(DWORD attributeId, IProfile *profile);
    bool IsManualFade() const { return !mAutoFade; }
    void SetManualFade(bool manual) { mAutoFade = !manual; }
    bool GetDisableMoveWhileDark() const { return mDisableMoveWhileDark; }
    void SetDisableMoveWhileDark(bool disable) { mDisableMoveWhileDark = disable; }

    // Each setter clamps to the adjuster's limits and notifies.
    TimeAdjuster &TimeAdjusterOf(Time time) { return mTimes[time]; }
    LONG GetTime(Time time) const { return mTimes[time].Time(); }
    void SetTime(Time time, LONG milliseconds) { mTimes[time].SetClampedTime(milliseconds); }
    // Up and down fade; colour, beam and focus take the up time; the waits stay.
    void SetTimes(LONG up, LONG down);
    Times GetAllTimes() const;
    void SetAllTimes(const Times &times);
    // The four attribute groups as the fader takes them: intensity, beam, colour, focus.
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> FaderTimes() const;

private:
    SceneCue(COMPtr<ISceneFader> fader, COMPtr<IScene> scene);
    ~SceneCue() override = default;
    // Null for a cue faded by hand, which refuses the playback steps.
    ISceneFader *playingFader() const { return mAutoFade ? mFader.get() : nullptr; }
    // The fader's step for a cue that fades by itself, S_OK whatever the fader answers; else E_FAIL.
    HRESULT playStep(HRESULT (ISceneFader::*step)());

    COMPtr<IScene> mScene;
    // Counted: a cue kept by an undo history may outlive its show's engine. The fader lets go of its cues
    // when the engine shuts down, so no cycle outlives the show.
    COMPtr<ISceneFader> mFader;
    std::array<TimeAdjuster, kTimeCount> mTimes;
    std::map<DWORD, COMPtr<IProfile>> mProfiles;
    bool mAutoFade = false;
    bool mDisableMoveWhileDark = false;
};
