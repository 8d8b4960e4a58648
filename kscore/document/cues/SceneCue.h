#pragma once
// The cue that brings the stage to a recorded scene. It owns its scene, ten times in ms (a fade time and a
// wait for intensity going up and for going down, and one each for the colour, beam and focus attributes)
// and a fade curve per attribute id, and plays on the show's scene fader, the engine's executor of scene
// cues: loading hands the fader the cue with a timing table of four attribute groups when the cue fades
// by itself, or alone for a fade made by hand, which refuses the playback steps.
//
// The times are time adjusters on the cue's own adjuster site (with the follow time last), so the cue's
// pages and the undo history edit them like any other adjuster. Its stored form (version 2) follows the
// common part of every cue: the scene, the ten named times as seconds, the fade type, the
// disable-move-while-dark flag and an empty list of fade curves. GUI thread only.

#include "kscore/document/cues/CueBase.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/ISceneFader.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/model/IProfile.h"
#include "zaf/interfaces/IProperties.h"

#include <array>
#include <map>

class SceneCue final : public ComObjectMore<CueBase, ISceneCue, ICopyClipboard, IProperties,
                                            Mixin<AdjusterSite>, Also<IAdjusterSite, AdjusterSite>>
{
public:
    static constexpr DWORD kVersion = 2;
    // A fade time below this many ms is marked in the cue list.
    static constexpr LONG kShortFadeMs = 500;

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
    using Times = SceneCueTimes;
    static_assert(kTimeCount == kSceneCueTimeCount);
    // Bit 0 of the flag word: the cue list does not preset the cue's channels while they are dark.
    static constexpr DWORD kFlagDisableMoveWhileDark = 0x1;

    // A new cue of the class for the show that the document serves (a new empty scene on the engine's
    // channel map, the fades 5 s, the waits 0, faded by hand); null when the document offers no engine, no
    // channel map or no scene fader, or when memory runs out. A cue made to be read from a stream leaves
    // its macros to the read (see CueBase).
    static COMPtr<SceneCue> Create(ICueClass *cueClass, IUnknown *document, Origin origin = Origin::New);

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
    HRESULT GetTypeName(ORX::String *out) override;
    // A cue with the same times, flags and common part and a copy of the scene.
    HRESULT Clone(ICue **out) override;
    // kWarnShortFade when a fade time (not a wait) is below 500 ms, kWarnEmpty when the scene holds no
    // value, kWarnEffects when effects are attached to it.
    DWORD GetWarnings() override;

    // IPersistObject: version 2 after the common part; a newer version is read as 2.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

    // ICopyClipboard: the scene's.
    HRESULT CanCopy(IUnknown *document) override;
    HRESULT CopyToClipboard(IUnknown *document) override;
    HRESULT GetClipboardFormatName(ORX::String *out) override;

    // IProperties: the ten named times by their adjuster ids.
    HRESULT SetProperty(DWORD id, const PropertyValue *value) override;
    HRESULT GetProperty(DWORD id, PropertyValue *value) override;
    HRESULT GetPropertiesDescription(IPropertiesDescription **out) override;

    // ISceneCue
    HRESULT GetScene(IScene **out) override;
    HRESULT GetFadeProfile(DWORD attributeId, IProfile **out) override;
    DWORD GetFlags() override { return mDisableMoveWhileDark ? kFlagDisableMoveWhileDark : 0; }
    void SetFadeType(DWORD type) override { mAutoFade = type == 0; }
    DWORD GetFadeType() override { return mAutoFade ? 0 : 1; }

    // IAdjusterSite: "Change ", the cue's Q-text, a blank and the adjuster's name.
    ORX::String UndoText(IAdjuster *adjuster) override;

    // ISceneCue, the cue list's part. Each time setter clamps to the adjuster's limits and notifies.
    HRESULT SetManualFade(bool manual) override;
    HRESULT IsManualFade(bool *manual) override;
    HRESULT GetTimes(LONG *up, LONG *down) override;
    HRESULT SetTimes(LONG up, LONG down) override;
    HRESULT GetAllTimes(SceneCueTimes *out) override;
    HRESULT SetAllTimes(const SceneCueTimes &times) override;
    HRESULT SetUpTime(LONG milliseconds) override;
    HRESULT SetDownTime(LONG milliseconds) override;
    HRESULT GetDisableMoveWhileDark(bool *disable) override;
    HRESULT SetDisableMoveWhileDark(bool disable) override;
    void CopyTimesFrom(ISceneCue *other) override;
    TimeAdjuster *GetTimeAdjuster(unsigned time) override;

    // Keeps the scene with a reference; a null scene is refused (E_POINTER) and the old one stays.
    HRESULT SetScene(IScene *scene);
    // A null curve makes the attribute fade in a straight line.
    void SetFadeProfile(DWORD attributeId, IProfile *profile);
    bool IsManualFade() const { return !mAutoFade; }
    bool GetDisableMoveWhileDark() const { return mDisableMoveWhileDark; }

    TimeAdjuster &TimeAdjusterOf(Time time) { return mTimes[time]; }
    LONG GetTime(Time time) const { return mTimes[time].Time(); }
    void SetTime(Time time, LONG milliseconds) { mTimes[time].SetClampedTime(milliseconds); }
    Times GetAllTimes() const;
    // The four attribute groups as the fader takes them: intensity, beam, colour, focus.
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> FaderTimes() const;

private:
    SceneCue(ICueClass *cueClass, IUnknown *document, COMPtr<ISceneFader> fader, COMPtr<IScene> scene,
             Origin origin);
    // The scene is copied, not shared; the fader is.
    SceneCue(const SceneCue &other, COMPtr<IScene> scene);
    ~SceneCue() override = default;
    void addToSite();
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
