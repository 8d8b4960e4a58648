/*
 * Plays a scene through a scene fader with times that can be edited through adjusters. Create
 * takes the fader from the show and makes an empty scene on its channel map. Load hands the cue to
 * the fader, and Start, Hold, Resume, Stop and GetBackMode act on the fader that playingFader
 * returns, failing when there is none. The times sit in one array indexed by Time, and the table
 * of ids, defaults and names has to keep that order.
 */
#include "kscore/document/SceneCue.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/util/CueNumber.h"

#include <algorithm>
#include <new>

namespace {
// The adjuster ids are also how RecordSettings finds the times it sets, so a change here must be
// made there too. A row without a name leaves its adjuster unnamed.
struct TimeSpec
{
    DWORD adjusterId;
    DWORD messageId;
    LONG defaultMs;
    const char16_t *name;
};

// In the order of SceneCue::Time.
constexpr TimeSpec kTimeSpecs[SceneCue::kTimeCount] = {
    {0x80118019, 0x82000019, 5000, u"Up Time"},
    {0x8011801B, 0x8200001B, 5000, u"Down Time"},
    {0x8011801A, 0x8200001A, 0, u"Up Wait"},
    {0x8011801C, 0x8200001C, 0, u"Down Wait"},
    {0x8011801D, 0x8200001D, 5000, u"Colour Time"},
    {0x8011801E, 0x8200001E, 0, u"Colour Wait"},
    {0x8011801F, 0x8200001F, 5000, u"Beam Time"},
    {0x80118020, 0x82000020, 0, u"Beam Wait"},
    {0x80118021, 0x82000021, 5000, u"Focus Time"},
    {0x80118022, 0x82000022, 0, u"Focus Wait"},
    {0, 0, 0, nullptr},
};

// The order in which the site lists the times: each wait before its fade.
constexpr SceneCue::Time kSiteOrder[] = {SceneCue::kUpWait,   SceneCue::kUpTime,     SceneCue::kDownWait,
                                         SceneCue::kDownTime, SceneCue::kColourWait, SceneCue::kColourTime,
                                         SceneCue::kBeamWait, SceneCue::kBeamTime,   SceneCue::kFocusWait,
                                         SceneCue::kFocusTime};

// The adjusters are array members of the cue, so they live exactly as long as it does, whatever
// references to them are handed out.
TimeAdjuster timeAdjuster(SceneCue::Time time)
{
    return TimeAdjuster(Adjuster::StaticLifetime, kTimeSpecs[time].adjusterId, kTimeSpecs[time].messageId);
}

// Negative times become 0. Cast directly, -1 would turn into 4294967295 ms, a fade of about 49
// days.
DWORD fromMs(LONG milliseconds)
{
    return static_cast<DWORD>(std::max<LONG>(milliseconds, 0));
}
} // namespace

// The list must follow the order of Time, because mTimes[t] is paired with kTimeSpecs[t] by index
// alone: two entries swapped here would carry each other's ids.
SceneCue::SceneCue(COMPtr<ISceneFader> fader, COMPtr<IScene> scene)
    : mScene(std::move(scene)),
      mFader(std::move(fader)), mTimes{timeAdjuster(kUpTime),     timeAdjuster(kDownTime),
                                       timeAdjuster(kUpWait),     timeAdjuster(kDownWait),
                                       timeAdjuster(kColourTime), timeAdjuster(kColourWait),
                                       timeAdjuster(kBeamTime),   timeAdjuster(kBeamWait),
                                       timeAdjuster(kFocusTime),  timeAdjuster(kFocusWait),
                                       timeAdjuster(kExtraTime)}
{
    for (unsigned t = 0; t < kTimeCount; ++t)
    {
        mTimes[t].SetClampedTime(kTimeSpecs[t].defaultMs);
        if (kTimeSpecs[t].name)
            mTimes[t].SetName(kTimeSpecs[t].name);
    }
    // kExtraTime is not in this order, so it has a value like the others but is not listed on the
    // site.
    for (Time time : kSiteOrder)
        AddAdjuster(&mTimes[time]);
    AddAdjuster(&LinkTimeAdjuster());
}

// Null when the document is not a show, has no channel map or gives no fader, so a cue made here
// has both a fader and a scene.
COMPtr<SceneCue> SceneCue::Create(IUnknown *document)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    IChannelMap *map = show ? show->GetChannelMap() : nullptr;
    COMPtr<ISceneFader> fader;
    if (!map || FAILED(show->GetSceneFaderRef(fader.put())) || !fader)
        return {};
    COMPtr<IScene> scene(CreateScene(map));
    if (!scene)
        return {};
    // The nothrow new gives null when memory runs out, and adopt takes over the new object's first
    // reference without adding another.
    return COMPtr<SceneCue>::adopt(new (std::nothrow) SceneCue(std::move(fader), std::move(scene)));
}

HRESULT SceneCue::GetState(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = (mAutoFade ? 0x3 : 0) | (mFader->IsHeld() ? ICue::kHeld : 0);
    return S_OK;
}

// Only group 0 has separate down times. The others use one wait and one time for both directions:
// with the defaults, colour gives {2, 0, 5000, 0, 5000}. Beam is group 1 and colour group 2, the
// reverse of their order in Time.
std::array<SceneFaderTimes, kSceneFaderTimeGroups> SceneCue::FaderTimes() const
{
    auto group = [this](DWORD index, Time upWait, Time upTime, Time downWait, Time downTime) {
        return SceneFaderTimes{index, fromMs(GetTime(upWait)), fromMs(GetTime(upTime)),
                               fromMs(GetTime(downWait)), fromMs(GetTime(downTime))};
    };
    return {group(0, kUpWait, kUpTime, kDownWait, kDownTime),
            group(1, kBeamWait, kBeamTime, kBeamWait, kBeamTime),
            group(2, kColourWait, kColourTime, kColourWait, kColourTime),
            group(3, kFocusWait, kFocusTime, kFocusWait, kFocusTime)};
}

HRESULT SceneCue::Load(IContainer *)
{
    // A cue faded by hand is loaded without times. One that fades by itself passes them along with
    // the scene.
    if (!mAutoFade)
        return mFader->LoadScene(this);
    // A named local keeps the array alive through the call that reads its data pointer.
    const auto times = FaderTimes();
    return mFader->LoadSceneWithCue(this, times.data());
}

HRESULT SceneCue::Start(bool go, bool cut)
{
    ISceneFader *fader = playingFader();
    if (!fader)
        return E_FAIL;
    // The scene is restarted before the fader goes, so that it does not come in from where it
    // stood after an earlier run. A scene that is no light source skips this.
    if (COMPtr<ILightSource> source = QueryAs<ILightSource>(mScene.get()))
        source->Restart();
    fader->Go(go, cut);
    return S_OK;
}

// Shared by the steps that need only a playing fader. The step's own result is dropped, so S_OK
// says that there was a fader, not that the step had an effect.
HRESULT SceneCue::playStep(HRESULT (ISceneFader::*step)())
{
    ISceneFader *fader = playingFader();
    if (!fader)
        return E_FAIL;
    (fader->*step)();
    return S_OK;
}

HRESULT SceneCue::Hold()
{
    return playStep(&ISceneFader::Hold);
}

HRESULT SceneCue::Resume()
{
    return playStep(&ISceneFader::Resume);
}

HRESULT SceneCue::Stop()
{
    return playStep(&ISceneFader::ReleaseFade);
}

HRESULT SceneCue::GetBackMode()
{
    ISceneFader *fader = playingFader();
    return fader ? fader->GetBackMode() : E_FAIL;
}

// The copy made here adds a reference and detach hands it to the caller, while the cue keeps its
// own.
HRESULT SceneCue::GetScene(IScene **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IScene>(mScene).detach();
    return S_OK;
}

HRESULT SceneCue::SetScene(IScene *scene)
{
    // Refusing null keeps the scene that Create has set, so the cue is not left without one.
    if (!scene)
        return E_POINTER;
    mScene = scene;
    return S_OK;
}

HRESULT SceneCue::GetFadeProfile(DWORD attributeId, IProfile **out)
{
    if (!out)
        return E_POINTER;
    // An attribute without a profile is no failure: the answer is S_OK with a null profile, so
    // callers must test the pointer.
    const auto found = mProfiles.find(attributeId);
    *out = found == mProfiles.end() ? nullptr : COMPtr<IProfile>(found->second).detach();
    return S_OK;
}

void SceneCue::SetFadeProfile(DWORD attributeId, IProfile *profile)
{
    // Null removes the entry, so the map holds no null profiles.
    if (profile)
        mProfiles[attributeId] = profile;
    else
        mProfiles.erase(attributeId);
}

ORX::String SceneCue::UndoText(IAdjuster *adjuster)
{
    ORX::String name;
    if (adjuster)
        adjuster->GetName(&name);
    ORX::String number;
    if (ICueInformation *information = Information())
        information->GetNumberText(&number);
    // With the number text 4 and the up time's adjuster this gives "Change 4 Up Time". A part that
    // cannot be found stays empty.
    return "Change " + number + " " + name;
}

// The attribute times take the up time, as in RecordSettings::CreateSceneCue: SetTimes(3000, 4000)
// sets down to 4000 and up, colour, beam and focus to 3000. The waits stay as they are.
void SceneCue::SetTimes(LONG up, LONG down)
{
    SetTime(kUpTime, up);
    SetTime(kDownTime, down);
    for (Time time : {kColourTime, kBeamTime, kFocusTime})
        SetTime(time, up);
}

// A copy of all the times in the order of Time, including the extra time that the site does not
// list. It can be given back to SetAllTimes as it is.
SceneCue::Times SceneCue::GetAllTimes() const
{
    Times times{};
    for (unsigned t = 0; t < kTimeCount; ++t)
        times[t] = mTimes[t].Time();
    return times;
}

void SceneCue::SetAllTimes(const Times &times)
{
    // Each value is clamped on its way in, so a time outside its adjuster's range reads back
    // changed.
    for (unsigned t = 0; t < kTimeCount; ++t)
        mTimes[t].SetClampedTime(times[t]);
}
