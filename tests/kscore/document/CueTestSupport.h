#pragma once
// What the cue-list tests share: a recording cue that writes its hooks and names its macros in the trail;
// a recorder of the cue manager's notices; and a show made as the program makes it (its engine on a fake
// clock with a driver in memory), with a cue manager of the test's own over the show's scene fader and
// real scene cues made by their class.

#include "kscore/document/CueManager.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/CueInformation.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <string>
#include <vector>

// Hooks, macros and notices in the order they happened, shared by the cues and the recorder of a show.
using EventTrail = std::vector<std::string>;

// A macro stand-in: the trail names it by its text.
class TestMacro final : public ComObject<IObserver>
{
public:
    explicit TestMacro(std::string name_) : name(std::move(name_)) {}
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override { return S_OK; }
    std::string name;
};

// A scene cue with its number that writes its start and end hooks into the trail and plays macros named
// after it, for the tests of the order of the cue list's hooks, notices and macros (real scene cues have
// no hook of their own to see and play framework macros); it loads itself onto the fader it was given
// (none: no executor is found).
class PlayCue final : public ComObject<ICue, ISceneCue>
{
public:
    PlayCue(ISceneFader *fader, IScene *scene, LONG number, EventTrail &trail);

    // ICue
    HRESULT GetState(DWORD *flags) override;
    HRESULT Load(IContainer *executors) override;
    HRESULT Start(bool go, bool cut) override;
    HRESULT Hold() override;
    HRESULT Resume() override;
    HRESULT Stop() override;
    HRESULT GetBackMode() override;
    HRESULT OnStarted(IUnknown *document) override;
    HRESULT OnEnded(IUnknown *document) override;
    HRESULT GetFollowTimeAdjuster(IAdjuster **out) override;
    HRESULT GetFollowAction(CueFollowAction *action) override;
    HRESULT GetMacros(IUnknown **start, IUnknown **end) override;
    HRESULT GetCueInformation(ICueInformation **out) override;
    HRESULT GetTypeName(ORX::String *out) override
    {
        *out = u"Play Cue";
        return S_OK;
    }
    HRESULT GetCueClass(ICueClass **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Clone(ICue **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ShowProperties(HWND, IUnknown *) override { return E_NOTIMPL; }
    HRESULT SetSubPage(const ORX::String &) override { return E_NOTIMPL; }
    HRESULT GetSubPage(ORX::String *) override { return E_NOTIMPL; }
    LONG GetLinkTime() override { return followTime.Time(); }
    HRESULT SetFollowAction(const CueFollowAction &action) override
    {
        follow = action;
        return S_OK;
    }
    HRESULT SetMacros(IMacro *, IMacro *) override { return E_NOTIMPL; }
    DWORD GetWarnings() override { return 0; }

    // ISceneCue
    HRESULT GetScene(IScene **out) override;
    HRESULT GetFadeProfile(DWORD, IProfile **out) override;
    DWORD GetFlags() override { return 0; }
    void SetFadeType(DWORD) override {}
    DWORD GetFadeType() override { return 0; }

    std::string Name();

    // Every attribute fades up and down in this time.
    DWORD fadeMs = 1000;
    CueFollowAction follow;
    TimeAdjuster followTime{Adjuster::StaticLifetime};

protected:
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    ~PlayCue() override = default;

    COMPtr<ISceneFader> mFader;
    COMPtr<IScene> mScene;
    EventTrail &mTrail;
    COMPtr<IUnknown> mInformation;
    CueInformation *mInfo = nullptr;
    bool mOnExecutor = false;
    COMPtr<TestMacro> mStartMacro;
    COMPtr<TestMacro> mEndMacro;
};

// A cue of another kind than a scene cue: a number and nothing to play.
class OtherCue final : public ComObject<ICue>
{
public:
    explicit OtherCue(LONG number);
    HRESULT GetState(DWORD *flags) override;
    HRESULT Load(IContainer *) override { return E_FAIL; }
    HRESULT Start(bool, bool) override { return E_FAIL; }
    HRESULT Hold() override { return E_FAIL; }
    HRESULT Resume() override { return E_FAIL; }
    HRESULT Stop() override { return E_FAIL; }
    HRESULT GetBackMode() override { return E_FAIL; }
    HRESULT OnStarted(IUnknown *) override { return S_OK; }
    HRESULT OnEnded(IUnknown *) override { return S_OK; }
    HRESULT GetFollowTimeAdjuster(IAdjuster **) override { return E_NOTIMPL; }
    HRESULT GetFollowAction(CueFollowAction *) override { return S_OK; }
    HRESULT GetMacros(IUnknown **start, IUnknown **end) override;
    HRESULT GetTypeName(ORX::String *out) override;
    HRESULT GetCueClass(ICueClass **out) override;
    HRESULT Clone(ICue **out) override;
    HRESULT ShowProperties(HWND, IUnknown *) override { return E_NOTIMPL; }
    HRESULT SetSubPage(const ORX::String &) override { return E_NOTIMPL; }
    HRESULT GetSubPage(ORX::String *) override { return E_NOTIMPL; }
    LONG GetLinkTime() override { return 0; }
    HRESULT SetFollowAction(const CueFollowAction &) override { return S_OK; }
    HRESULT SetMacros(IMacro *, IMacro *) override { return E_NOTIMPL; }
    DWORD GetWarnings() override { return 0; }
    HRESULT GetCueInformation(ICueInformation **out) override;

private:
    ~OtherCue() override = default;

    COMPtr<IUnknown> mInformation;
    CueInformation *mInfo = nullptr;
};

// Writes the cue manager's notices into the trail: "1:<index>", "2:<index>", "3:<cue>", "4:<cue>",
// "5:<held>", "7:<ready>", "8:<mode>".
class NoticeRecorder final : public ComObject<IObserver>
{
public:
    explicit NoticeRecorder(EventTrail &trail) : mTrail(trail) {}
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

private:
    EventTrail &mTrail;
};

// The mimic's face for the fader, as the show gives it: the live look captured into a new scene.
class LiveLook final : public ComObject<ISceneFaderObserver>
{
public:
    explicit LiveLook(LightingEngine &engine) : mEngine(engine) {}
    HRESULT GetMimicScene(DWORD, IScene **out) override;
    HRESULT ReleaseMimic(DWORD) override { return S_OK; }

private:
    LightingEngine &mEngine;
};

// A show whose engine has six channels on dimmers 10 to 15 and a cue manager of the test's own over the
// show's scene fader (the show's own manager stays idle); the show is the document the manager hands its
// cues.
class CueShow : public ShowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new cue manager with an empty list in place of the current one.
    void NewManager();
    // A cue of the number whose scene puts the first two channels at the level; appended to the cue list.
    COMPtr<PlayCue> Add(LONG number, BYTE level = 255, bool withExecutor = true);
    void AddAll(std::initializer_list<LONG> numbers);
    // A scene cue of the show from its class, numbered, with the first two channels at the level in its
    // scene, fading by itself with the up and down times (colour, beam and focus take the up time).
    COMPtr<SceneCue> MakeScene(LONG number, BYTE level, LONG upMs = 1000, LONG downMs = 1000);
    // The same appended to the cue list, which loads its first cue when it is inserted: the fader takes
    // the times the cue has then.
    COMPtr<SceneCue> AddScene(LONG number, BYTE level, LONG upMs = 1000, LONG downMs = 1000);
    void AddScenes(std::initializer_list<LONG> numbers);
    PlayCue *CueAt(LONG index);
    SceneCue *SceneAt(LONG index) { return static_cast<SceneCue *>(manager->GetCue(index)); }
    // One engine pass 10 ms after the previous, then the GUI thread's posted events.
    void Pass(bool deliver = true);
    void Passes(int count, bool deliver = true);
    EventTrail Take() { return std::exchange(trail, {}); }
    std::pair<LONG, LONG> LiveAndLoaded()
    {
        return {manager->GetLiveCueIndex(), manager->GetLoadedCueIndex()};
    }

    KestraneDocument *document = NewShow();
    COMPtr<IKestraneDocument> show{document};
    LightingEngine &engine = *document->GetLightingEngine();
    std::vector<COMPtr<PatchedCompartment>> lights;
    COMPtr<LiveLook> live{new LiveLook(engine)};
    COMPtr<SceneCueClass> cueClass = COMPtr<SceneCueClass>(new SceneCueClass);
    EventTrail trail;
    COMPtr<NoticeRecorder> recorder{new NoticeRecorder(trail)};
    COMPtr<CueManager> manager;
    COMPtr<IContainer> cues;
    // The mimic face NewManager gives the manager; none by default, so that no arrival waits for a pass.
    IChannelMimic *mimicFace = nullptr;
};
