/*
 * Plays cues through a real cue manager and the show's scene fader, and writes what happens into
 * one shared text trail. CueShow patches six channels, builds the manager over the engine's fader
 * and attaches the recorder, after which tests append cues and step the fake clock pass by pass. A
 * PlayCue puts its scene on the fader in Load, and its other transport calls fail until that has
 * found a fader. Hooks, notices and macros end up in the same trail, so their order across the
 * three sources can be compared. Posted GUI work has to be run before its effects show up there.
 */
#include "tests/kscore/document/CueTestSupport.h"

#include "kscore/document/CueNotifications.h"
#include "zaf/interfaces/IMacro.h"

#include <QCoreApplication>

#include <array>

PlayCue::PlayCue(ISceneFader *fader, IScene *scene, LONG number, EventTrail &trail)
    : mFader(fader), mScene(scene), mTrail(trail)
{
    // The information object is created with this cue as its outer object. mInformation adopts its
    // inner unknown and is what keeps it alive; mInfo is a plain pointer into the same object and
    // is valid just as long.
    mInfo = CueInformation::Create(static_cast<ICue *>(this));
    mInformation = COMPtr<IUnknown>::adopt(mInfo->InnerUnknown());
    mInfo->SetNumber(number);
    // The macro names are built from the number's text, so this has to come after SetNumber. They
    // are fixed here: a later renumbering changes the hooks' text, which asks Name() afresh, but
    // not the macros'.
    mStartMacro = new TestMacro("start " + Name());
    mEndMacro = new TestMacro("end " + Name());
}

std::string PlayCue::Name()
{
    ORX::String text;
    mInfo->GetNumberText(&text);
    return text.narrow();
}

// Hands the query to the inner unknown of the cue information, so that the cue and its information
// answer as one COM object.
HRESULT PlayCue::QueryMore(REFIID iid, void **out)
{
    return mInformation->QueryInterface(iid, out);
}

HRESULT PlayCue::GetState(DWORD *flags)
{
    *flags = 0;
    // The fader may be null, but mOnExecutor becomes true only after Load has checked it, so this
    // test also guards the pointer. The other transport methods rely on the same rule.
    if (mOnExecutor)
        *flags = 0x3 | (mFader->IsHeld() ? ICue::kHeld : 0);
    return S_OK;
}

HRESULT PlayCue::Load(IContainer *)
{
    if (!mFader)
        return E_FAIL;
    // One entry for each time group, carrying the group's own index. With the default fadeMs group
    // 2 gets {2, 0, 1000, 0, 1000}. The value is read at loading, so a test has to change fadeMs
    // before the cue is loaded.
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> times;
    for (DWORD g = 0; g < kSceneFaderTimeGroups; ++g)
        times[g] = SceneFaderTimes{g, 0, fadeMs, 0, fadeMs};
    mOnExecutor = true;
    return mFader->LoadSceneWithCue(this, times.data());
}

// The go argument is ignored and the fader is told true each time; only cut is passed on.
HRESULT PlayCue::Start(bool, bool cut)
{
    if (!mOnExecutor)
        return E_FAIL;
    return mFader->Go(true, cut);
}

HRESULT PlayCue::Hold()
{
    return mOnExecutor ? mFader->Hold() : E_FAIL;
}

HRESULT PlayCue::Resume()
{
    return mOnExecutor ? mFader->Resume() : E_FAIL;
}

HRESULT PlayCue::Stop()
{
    return mOnExecutor ? mFader->ReleaseFade() : E_FAIL;
}

HRESULT PlayCue::GetBackMode()
{
    return mOnExecutor ? mFader->GetBackMode() : E_FAIL;
}

HRESULT PlayCue::OnStarted(IUnknown *)
{
    mTrail.push_back("started " + Name());
    return S_OK;
}

HRESULT PlayCue::OnEnded(IUnknown *)
{
    mTrail.push_back("ended " + Name());
    return S_OK;
}

// The adjuster is a member of the cue, not an object of its own, so the pointer handed out must
// not be used once the cue is gone.
HRESULT PlayCue::GetFollowTimeAdjuster(IAdjuster **out)
{
    *out = COMPtr<IAdjuster>(&followTime).detach();
    return S_OK;
}

HRESULT PlayCue::GetFollowAction(CueFollowAction *action)
{
    *action = follow;
    return S_OK;
}

// The caller gets a reference of its own to each macro. The cast goes through IObserver, and the
// playMacro service later recovers the TestMacro with a dynamic_cast to read its name.
HRESULT PlayCue::GetMacros(IUnknown **start, IUnknown **end)
{
    *start = COMPtr<IUnknown>(static_cast<IObserver *>(mStartMacro.get())).detach();
    *end = COMPtr<IUnknown>(static_cast<IObserver *>(mEndMacro.get())).detach();
    return S_OK;
}

HRESULT PlayCue::GetCueInformation(ICueInformation **out)
{
    *out = COMPtr<ICueInformation>(mInfo).detach();
    return S_OK;
}

HRESULT PlayCue::GetScene(IScene **out)
{
    *out = COMPtr<IScene>(mScene).detach();
    return S_OK;
}

// Success with a null profile: a caller has to test the pointer and not just the result.
HRESULT PlayCue::GetFadeProfile(DWORD, IProfile **out)
{
    *out = nullptr;
    return S_OK;
}

HRESULT NoticeRecorder::Subscribe(IUnknown *subject)
{
    // A subject without ISubject is refused before anything is subscribed.
    COMPtr<ISubject> source = QueryAs<ISubject>(subject);
    if (!source)
        return E_NOINTERFACE;
    for (DWORD id : {CueManagerMsg1Id(), CurrentCueChangedMsgId(), CueManagerMsg3Id(), CueEndedMsgId(),
                     CueManagerMsg5Id(), CueManagerMsg7Id(), CueModeChangedMsgId()})
        source->Subscribe(this, id, 0);
    return S_OK;
}

HRESULT NoticeRecorder::Notify(IUnknown *, DWORD eventId, DWORD, void *data)
{
    // The low word holds the message's number and the rest is dropped, so an id of 0x00050002 is
    // written as "2:".
    const DWORD number = eventId & 0xFFFF;
    std::string text = std::to_string(number) + ":";
    switch (number)
    {
    // The data of these three is read as a LONG, so index 4 in message 1 gives "1:4".
    case 1:
    case 2:
    case 8:
        text += std::to_string(*static_cast<LONG *>(data));
        break;
    case 3:
    case 4: {
        COMPtr<ICueInformation> information;
        // The data is a void pointer, so it must have been made from an ICue pointer exactly;
        // another interface of the same cue would have a different address.
        static_cast<ICue *>(data)->GetCueInformation(information.put());
        ORX::String name;
        information->GetNumberText(&name);
        text += name.narrow();
        break;
    }
    // Messages 5 and 7 come here, with a bool as their data. A newly subscribed id with other data
    // needs a case of its own above.
    default:
        text += *static_cast<bool *>(data) ? "1" : "0";
        break;
    }
    mTrail.push_back(text);
    return S_OK;
}

// Each call makes a fresh scene over the engine's channels and passes its one reference to the
// caller, so later changes of the live look do not reach a scene already given out.
HRESULT LiveLook::GetMimicScene(DWORD, IScene **out)
{
    COMPtr<Scene> scene(CreateScene(&mEngine.Channels()));
    mEngine.Tree().GetMimic().CaptureIntoScene(scene.get(), 3, 0);
    *out = scene.detach();
    return S_OK;
}

namespace {
// The static registers the type once per process, and every later show in the same run uses the
// same number.
DWORD CueDimmerType()
{
    static const DWORD type = RegisterPatchType("Cue dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}
} // namespace

void CueShow::SetUp()
{
    // Channel c takes dimmer 10 + c, so channel 0 is on 10 and channel 5 on 15. The layout is
    // rebuilt once after the loop, when all six are patched.
    for (DWORD c = 0; c < 6; ++c)
    {
        lights.emplace_back(new PatchedCompartment(CueDimmerType(), 10 + c));
        ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
    }
    engine.Edits().RebuildChannelLayout();
    engine.Tree().GetSceneFader()->SetObserver(live.get());
    NewManager();
}

void CueShow::NewManager()
{
    if (manager)
    {
        // Detach first, then run what the old manager had already posted, then throw the trail
        // away: in another order its late notices would be counted as the new manager's.
        manager->Detach();
        RunGuiThreadWork();
        Take();
    }
    cues.reset();
    CueManagerServices services;
    services.fader = engine.Tree().GetSceneFader();
    services.schedular = engine.Channels().GetSchedular();
    services.document = show.get();
    services.mimic = mimicFace;
    // A cue's own macros are the framework's; the trail names them by their message count.
    services.playMacro = [this](IUnknown *macro) {
        if (auto *test = dynamic_cast<TestMacro *>(macro))
        {
            trail.push_back("macro " + test->name);
            return;
        }
        DWORD count = 0;
        // A macro that is not an IMacro leaves the count at 0 and is written as "macro of 0".
        if (COMPtr<IMacro> framework = QueryAs<IMacro>(macro))
            framework->GetMessageCount(&count);
        trail.push_back("macro of " + std::to_string(count));
    };
    manager = CueManager::Create(services);
    ASSERT_TRUE(manager);
    ASSERT_EQ(static_cast<ISubject *>(manager.get())->Attach(recorder.get()), S_OK);
    ASSERT_EQ(manager->GetCues(cues.put()), S_OK);
}

// The engine is a reference into the document, so the manager is detached, the observer cleared
// and the posted work run while the show is still held.
void CueShow::TearDown()
{
    manager->Detach();
    engine.Tree().GetSceneFader()->ClearObserver(0);
    RunGuiThreadWork();
    show.reset();
    ShowTest::TearDown();
}

// Without an executor the cue gets a null fader, so its Load answers E_FAIL. The cue returned is
// the one in the list, not a copy.
COMPtr<PlayCue> CueShow::Add(LONG number, BYTE level, bool withExecutor)
{
    COMPtr<Scene> scene(CreateScene(&engine.Channels()));
    scene->SetLevelByIndex(0, level);
    scene->SetLevelByIndex(1, level);
    COMPtr<PlayCue> cue(
        new PlayCue(withExecutor ? engine.Tree().GetSceneFader() : nullptr, scene.get(), number, trail));
    EXPECT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
    return cue;
}

void CueShow::AddAll(std::initializer_list<LONG> numbers)
{
    for (LONG number : numbers)
        Add(number);
}

COMPtr<SceneCue> CueShow::MakeScene(LONG number, BYTE level, LONG upMs, LONG downMs)
{
    COMPtr<ICue> made;
    EXPECT_EQ(cueClass->CreateCue(show.get(), made.put()), S_OK);
    COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
    cue->Information()->SetNumber(number);
    COMPtr<IScene> scene;
    // The levels are written into the scene the cue itself holds, so there is no need to set it
    // back.
    cue->GetScene(scene.put());
    scene->SetLevelByIndex(0, level);
    scene->SetLevelByIndex(1, level);
    cue->SetManualFade(false);
    cue->SetTimes(upMs, downMs);
    return cue;
}

COMPtr<SceneCue> CueShow::AddScene(LONG number, BYTE level, LONG upMs, LONG downMs)
{
    COMPtr<SceneCue> cue = MakeScene(number, level, upMs, downMs);
    EXPECT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
    return cue;
}

void CueShow::AddScenes(std::initializer_list<LONG> numbers)
{
    for (LONG number : numbers)
        AddScene(number, 255);
}

// The cast is unchecked: use it for lists filled by Add, and SceneAt for those filled by AddScene.
PlayCue *CueShow::CueAt(LONG index)
{
    return static_cast<PlayCue *>(manager->GetCue(index));
}

void CueShow::Pass(bool deliver)
{
    // The clock counts microseconds and moves before the pass, so the pass sees the new time.
    // Passes(100) covers 1 s, the default fade. With deliver false the posted events stay queued
    // until a later delivery.
    clock.Advance(10'000);
    engine.Pass().RunPass();
    if (deliver)
        RunGuiThreadWork();
}

void CueShow::Passes(int count, bool deliver)
{
    for (int i = 0; i < count; ++i)
        Pass(deliver);
}

OtherCue::OtherCue(LONG number)
{
    mInfo = CueInformation::Create(static_cast<ICue *>(this));
    mInformation = COMPtr<IUnknown>::adopt(mInfo->InnerUnknown());
    mInfo->SetNumber(number);
}

HRESULT OtherCue::GetState(DWORD *flags)
{
    *flags = 0;
    return S_OK;
}

// Both pointers are cleared and the call succeeds: a cue without macros is no error.
HRESULT OtherCue::GetMacros(IUnknown **start, IUnknown **end)
{
    *start = nullptr;
    *end = nullptr;
    return S_OK;
}

HRESULT OtherCue::GetTypeName(ORX::String *out)
{
    *out = u"Other Cue";
    return S_OK;
}

HRESULT OtherCue::GetCueClass(ICueClass **out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT OtherCue::Clone(ICue **out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT OtherCue::GetCueInformation(ICueInformation **out)
{
    *out = COMPtr<ICueInformation>(mInfo).detach();
    return S_OK;
}
