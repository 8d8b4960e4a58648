/*
 * Plays a recorded scene through a scene fader shared with other cues, and keeps the times, flags
 * and curves that shape the fade. Create gathers the fader and an empty scene first, so a
 * constructed cue has both. Load hands the cue to the fader, and the playback steps then go
 * through playingFader, which refuses them while the cue is faded by hand. The times live in one
 * array indexed by Time; the tables below it decide their ids, their order in the site and their
 * order in the stream. Save and Load must walk the same stored order.
 */
#include "kscore/document/cues/SceneCue.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/adjust/AdjusterClass.h"
#include "kscore/lib/adjust/PropertyDescriptions.h"
#include "kscore/lib/adjust/PropertyGroups.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/lib/util/CueNumber.h"

#include <algorithm>
#include <new>

namespace {
struct TimeSpec
{
    DWORD adjusterId;
    DWORD messageId;
    LONG defaultMs;
    // Null leaves the adjuster unnamed, as in the last row.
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

// The order in which the stored form holds the named times: each wait before its fade.
constexpr SceneCue::Time kStoredOrder[] = {SceneCue::kUpWait,   SceneCue::kUpTime,     SceneCue::kDownWait,
                                           SceneCue::kDownTime, SceneCue::kColourWait, SceneCue::kColourTime,
                                           SceneCue::kBeamWait, SceneCue::kBeamTime,   SceneCue::kFocusWait,
                                           SceneCue::kFocusTime};

// The named times as property lists show them, under the heading of scene cues.
struct PropertySpec
{
    // Also the index into kTimeSpecs, whose adjuster id becomes the property's id.
    SceneCue::Time time;
    const char *name;
};
constexpr PropertySpec kPropertySpecs[] = {
    {SceneCue::kUpTime, "Scene up fade"},   {SceneCue::kUpWait, "Scene up wait"},
    {SceneCue::kDownTime, "Scene dn fade"}, {SceneCue::kDownWait, "Scene dn wait"},
    {SceneCue::kColourTime, "Colour fade"}, {SceneCue::kColourWait, "Colur Wait"},
    {SceneCue::kBeamTime, "Beam Fade"},     {SceneCue::kBeamWait, "Beam Wait"},
    {SceneCue::kFocusTime, "Focus Fade"},   {SceneCue::kFocusWait, "Focus Wait"},
};
// Unsigned 32-bit values in an edit field.
constexpr DWORD kPropertyValueType = 1;
constexpr DWORD kPropertyControlEdit = 1;

// The order in which the site lists the times: each wait before its fade.
constexpr SceneCue::Time kSiteOrder[] = {SceneCue::kUpWait,   SceneCue::kUpTime,     SceneCue::kDownWait,
                                         SceneCue::kDownTime, SceneCue::kColourWait, SceneCue::kColourTime,
                                         SceneCue::kBeamWait, SceneCue::kBeamTime,   SceneCue::kFocusWait,
                                         SceneCue::kFocusTime};

TimeAdjuster timeAdjuster(SceneCue::Time time)
{
    return TimeAdjuster(Adjuster::StaticLifetime, kTimeSpecs[time].adjusterId, kTimeSpecs[time].messageId);
}

// A negative time becomes 0; converted directly, -1 ms would turn into 4294967295 ms, a fade of
// more than 49 days.
DWORD fromMs(LONG milliseconds)
{
    return static_cast<DWORD>(std::max<LONG>(milliseconds, 0));
}
} // namespace

// The initialisers of mTimes must follow the enum, because each later access uses a Time as the
// index.
SceneCue::SceneCue(ICueClass *cueClass, IUnknown *document, COMPtr<ISceneFader> fader, COMPtr<IScene> scene,
                   Origin origin)
    : ComObjectMore(cueClass, document, origin), mScene(std::move(scene)),
      mFader(std::move(fader)), mTimes{timeAdjuster(kUpTime),     timeAdjuster(kDownTime),
                                       timeAdjuster(kUpWait),     timeAdjuster(kDownWait),
                                       timeAdjuster(kColourTime), timeAdjuster(kColourWait),
                                       timeAdjuster(kBeamTime),   timeAdjuster(kBeamWait),
                                       timeAdjuster(kFocusTime),  timeAdjuster(kFocusWait),
                                       timeAdjuster(kExtraTime)}
{
    // Defaults and names are set before addToSite, while the times have not yet joined this cue's
    // site.
    for (unsigned t = 0; t < kTimeCount; ++t)
    {
        mTimes[t].SetClampedTime(kTimeSpecs[t].defaultMs);
        if (kTimeSpecs[t].name)
            mTimes[t].SetName(kTimeSpecs[t].name);
    }
    addToSite();
}

// Copying the map of curves copies references, so both cues share the curve objects, but setting
// or removing a curve in one leaves the other's map alone.
SceneCue::SceneCue(const SceneCue &other, COMPtr<IScene> scene)
    : ComObjectMore(other), mScene(std::move(scene)), mFader(other.mFader), mTimes(other.mTimes),
      mProfiles(other.mProfiles), mAutoFade(other.mAutoFade),
      mDisableMoveWhileDark(other.mDisableMoveWhileDark)
{
    // Detached first, so no copied time can keep the site of the cue it came from. The extra time,
    // which addToSite leaves out, stays without one.
    for (TimeAdjuster &time : mTimes)
        time.SetSite(nullptr);
    addToSite();
}

void SceneCue::addToSite()
{
    // The site is given addresses inside mTimes, which stay good because the array is a member and
    // never moves during the cue's life.
    for (Time time : kSiteOrder)
        AddAdjuster(&mTimes[time]);
    AddAdjuster(&LinkTimeAdjuster());
}

COMPtr<SceneCue> SceneCue::Create(ICueClass *cueClass, IUnknown *document, Origin origin)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    IChannelMap *map = show ? show->GetChannelMap() : nullptr;
    COMPtr<ISceneFader> fader;
    if (!map || FAILED(show->GetSceneFaderRef(fader.put())) || !fader)
        return {};
    COMPtr<IScene> scene(CreateScene(map));
    if (!scene)
        return {};
    return COMPtr<SceneCue>::adopt(
        new (std::nothrow) SceneCue(cueClass, show.get(), std::move(fader), std::move(scene), origin));
}

HRESULT SceneCue::GetTypeName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = u"Scene Cue";
    return S_OK;
}

HRESULT SceneCue::Clone(ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IScene> scene;
    // The scene is copied before the cue is allocated, so either failure leaves the caller with
    // null and this cue untouched.
    if (FAILED(mScene->Clone(scene.put())) || !scene)
        return E_FAIL;
    // The local pointer owns the new cue. The temporary below takes a further reference and
    // detaches it for the caller, so the cue survives when the local one is released.
    COMPtr<SceneCue> copy = COMPtr<SceneCue>::adopt(new (std::nothrow) SceneCue(*this, std::move(scene)));
    if (!copy)
        return E_OUTOFMEMORY;
    *out = COMPtr<ICue>(static_cast<ICue *>(copy.get())).detach();
    return S_OK;
}

DWORD SceneCue::GetWarnings()
{
    DWORD warnings = 0;
    // Waits are left out, since a wait of 0 is normal. The limit itself passes: 500 ms is not
    // marked, 499 ms is. The fade type plays no part, so a cue faded by hand is marked too.
    for (Time time : {kUpTime, kDownTime, kColourTime, kBeamTime, kFocusTime})
        if (GetTime(time) < kShortFadeMs)
            warnings |= ICue::kWarnShortFade;
    if (mScene->IsBlank())
        warnings |= ICue::kWarnEmpty;
    if (mScene->HasChildren())
        warnings |= ICue::kWarnEffects;
    return warnings;
}

// The held bit comes from the shared fader, not from this cue, so it also shows on cues other than
// the one being played. A cue that fades by itself gives 0x3, or 0xB while the fader holds; one
// faded by hand gives 0 or 0x8.
HRESULT SceneCue::GetState(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = (mAutoFade ? 0x3 : 0) | (mFader->IsHeld() ? ICue::kHeld : 0);
    return S_OK;
}

std::array<SceneFaderTimes, kSceneFaderTimeGroups> SceneCue::FaderTimes() const
{
    auto group = [this](DWORD index, Time upWait, Time upTime, Time downWait, Time downTime) {
        return SceneFaderTimes{index, fromMs(GetTime(upWait)), fromMs(GetTime(upTime)),
                               fromMs(GetTime(downWait)), fromMs(GetTime(downTime))};
    };
    // Each group has separate places for up and down, but only intensity has separate times; the
    // others pass one pair twice. A beam wait of 1000 and fade of 5000 give {1, 1000, 5000, 1000,
    // 5000}. Beam is group 1 and colour group 2, the reverse of their order in Time.
    return {group(0, kUpWait, kUpTime, kDownWait, kDownTime),
            group(1, kBeamWait, kBeamTime, kBeamWait, kBeamTime),
            group(2, kColourWait, kColourTime, kColourWait, kColourTime),
            group(3, kFocusWait, kFocusTime, kFocusWait, kFocusTime)};
}

HRESULT SceneCue::Load(IContainer *)
{
    if (!mAutoFade)
        return mFader->LoadScene(this);
    // The table is a local, so its address is good only until the call returns. It is a snapshot:
    // times changed afterwards reach the fader with the next load.
    const auto times = FaderTimes();
    return mFader->LoadSceneWithCue(this, times.data());
}

HRESULT SceneCue::Start(bool go, bool cut)
{
    ISceneFader *fader = playingFader();
    if (!fader)
        return E_FAIL;
    // A scene that is also a light source is restarted before the fader goes; one without that
    // interface is just played.
    if (COMPtr<ILightSource> source = QueryAs<ILightSource>(mScene.get()))
        source->Restart();
    fader->Go(go, cut);
    return S_OK;
}

// Takes the step as a pointer to member, so Hold, Resume and Stop share one check; the virtual
// call still reaches the fader's own override. Start stays apart because Go takes arguments and
// the scene may need a restart first.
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
    // Here the fader's own answer is passed on, since it carries the mode and not just success.
    return fader ? fader->GetBackMode() : E_FAIL;
}

// Gives out the cue's own scene with a reference added, not a copy, so changes made through it
// show in the cue.
HRESULT SceneCue::GetScene(IScene **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IScene>(mScene).detach();
    return S_OK;
}

HRESULT SceneCue::SetScene(IScene *scene)
{
    if (!scene)
        return E_POINTER;
    mScene = scene;
    return S_OK;
}

HRESULT SceneCue::GetFadeProfile(DWORD attributeId, IProfile **out)
{
    if (!out)
        return E_POINTER;
    // An attribute without a curve is no error: the answer is S_OK with null, so callers must test
    // the pointer.
    const auto found = mProfiles.find(attributeId);
    *out = found == mProfiles.end() ? nullptr : COMPtr<IProfile>(found->second).detach();
    return S_OK;
}

// Null erases the entry instead of storing it, so an entry in the map always holds a curve.
void SceneCue::SetFadeProfile(DWORD attributeId, IProfile *profile)
{
    if (profile)
        mProfiles[attributeId] = profile;
    else
        mProfiles.erase(attributeId);
}

// A null adjuster or missing cue information leaves its part of the text empty. With the number
// text "12" and the adjuster "Up Time" the result is "Change 12 Up Time".
ORX::String SceneCue::UndoText(IAdjuster *adjuster)
{
    ORX::String name;
    if (adjuster)
        adjuster->GetName(&name);
    ORX::String number;
    if (ICueInformation *information = Information())
        information->GetNumberText(&number);
    return "Change " + number + " " + name;
}

HRESULT SceneCue::SetTimes(LONG up, LONG down)
{
    SetTime(kUpTime, up);
    SetTime(kDownTime, down);
    // Colour, beam and focus follow the up time: SetTimes(3000, 4000) gives 3000 to up and these
    // three and 4000 to down. Waits keep their values. SetUpTime, in contrast, changes the up time
    // alone.
    for (Time time : {kColourTime, kBeamTime, kFocusTime})
        SetTime(time, up);
    return S_OK;
}

HRESULT SceneCue::GetTimes(LONG *up, LONG *down)
{
    if (!up || !down)
        return E_POINTER;
    *up = GetTime(kUpTime);
    *down = GetTime(kDownTime);
    return S_OK;
}

SceneCue::Times SceneCue::GetAllTimes() const
{
    Times times{};
    for (unsigned t = 0; t < kTimeCount; ++t)
        times[t] = mTimes[t].Time();
    return times;
}

HRESULT SceneCue::GetAllTimes(SceneCueTimes *out)
{
    if (!out)
        return E_POINTER;
    *out = GetAllTimes();
    return S_OK;
}

HRESULT SceneCue::SetAllTimes(const SceneCueTimes &times)
{
    // Covers the extra time as well. Each entry is clamped by its own adjuster, so the values read
    // back can differ from those passed in.
    for (unsigned t = 0; t < kTimeCount; ++t)
        mTimes[t].SetClampedTime(times[t]);
    return S_OK;
}

HRESULT SceneCue::SetUpTime(LONG milliseconds)
{
    SetTime(kUpTime, milliseconds);
    return S_OK;
}

HRESULT SceneCue::SetDownTime(LONG milliseconds)
{
    SetTime(kDownTime, milliseconds);
    return S_OK;
}

HRESULT SceneCue::SetManualFade(bool manual)
{
    // The playback steps obey the new type at once, but a timing table goes to the fader only with
    // the next Load.
    mAutoFade = !manual;
    return S_OK;
}

HRESULT SceneCue::IsManualFade(bool *manual)
{
    if (!manual)
        return E_POINTER;
    *manual = !mAutoFade;
    return S_OK;
}

HRESULT SceneCue::GetDisableMoveWhileDark(bool *disable)
{
    if (!disable)
        return E_POINTER;
    *disable = mDisableMoveWhileDark;
    return S_OK;
}

HRESULT SceneCue::SetDisableMoveWhileDark(bool disable)
{
    mDisableMoveWhileDark = disable;
    return S_OK;
}

void SceneCue::CopyTimesFrom(ISceneCue *other)
{
    SceneCueTimes times{};
    bool manual = false;
    bool disable = false;
    // Everything is read into locals before anything is changed, so a failing source leaves this
    // cue as it was. The scene and the curves are not taken over.
    if (!other || FAILED(other->GetAllTimes(&times)) || FAILED(other->IsManualFade(&manual)) ||
        FAILED(other->GetDisableMoveWhileDark(&disable)))
        return;
    SetAllTimes(times);
    mAutoFade = !manual;
    mDisableMoveWhileDark = disable;
}

TimeAdjuster *SceneCue::GetTimeAdjuster(unsigned time)
{
    // The pointer leads into the cue and carries no reference, so it must not be used after the
    // cue is gone. Indexes from kTimeCount upwards give null.
    return time < kTimeCount ? &mTimes[time] : nullptr;
}

HRESULT SceneCue::CanCopy(IUnknown *document)
{
    // The clipboard calls ask the scene for the interface each time, so they follow a scene
    // replaced by SetScene or a read.
    COMPtr<ICopyClipboard> scene = QueryAs<ICopyClipboard>(mScene.get());
    return scene ? scene->CanCopy(document) : E_FAIL;
}

HRESULT SceneCue::CopyToClipboard(IUnknown *document)
{
    COMPtr<ICopyClipboard> scene = QueryAs<ICopyClipboard>(mScene.get());
    return scene ? scene->CopyToClipboard(document) : E_FAIL;
}

HRESULT SceneCue::GetClipboardFormatName(ORX::String *out)
{
    COMPtr<ICopyClipboard> scene = QueryAs<ICopyClipboard>(mScene.get());
    return scene ? scene->GetClipboardFormatName(out) : E_FAIL;
}

HRESULT SceneCue::SetProperty(DWORD id, const PropertyValue *value)
{
    if (!value)
        return E_POINTER;
    return SetAdjusterValue(id, *value);
}

HRESULT SceneCue::GetProperty(DWORD id, PropertyValue *value)
{
    return GetAdjusterValue(id, value);
}

HRESULT SceneCue::GetPropertiesDescription(IPropertiesDescription **out)
{
    if (!out)
        return E_POINTER;
    COMPtr<PropertyDescriptions> descriptions(new PropertyDescriptions);
    for (const PropertySpec &property : kPropertySpecs)
        descriptions->AddProperty(kTimeSpecs[property.time].adjusterId, kPropertyValueType, property.name,
                                  nullptr, AdjusterClassIds::CueTime, kPropertyControlEdit,
                                  &PropertyGroup::SceneCue);
    *out = descriptions.detach();
    return S_OK;
}

HRESULT SceneCue::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The document goes first, ahead of the version number. SceneCueClass::CreateFromStream
    // consumes it to find the show, so Load below begins at the version.
    stream->WriteObjectVersion(Document());
    WriteUInt32(stream, kVersion);
    CueBase::Save(stream);
    stream->WriteSharedObject(mScene.get());
    // The divisor is a double to keep the fraction: 2500 ms is stored as 2.5, where whole-number
    // division would give 2.
    for (Time time : kStoredOrder)
        stream->WriteDouble(GetTime(time) / 1000.0);
    stream->WriteUInt8(mAutoFade ? 1 : 0);
    stream->WriteUInt8(mDisableMoveWhileDark ? 1 : 0);
    // Fade curves are not stored: a cue read back fades every attribute in a straight line.
    WriteUInt32(stream, 0);
    return stream->GetStatus();
}

HRESULT SceneCue::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    // A newer form is read as far as this one knows it.
    const DWORD version = std::min(ReadUInt32(reader), kVersion);
    CueBase::Load(stream);
    COMPtr<IScene> scene;
    stream->ReadSharedObject(IScene::iid, scene.putVoid());
    // A cue always has a scene: an unreadable one leaves the present scene.
    if (scene)
        mScene = scene;
    // Must match the order in Save, as the stream carries no names for the times. 2.5 s becomes
    // 2500 ms again, and SetTime clamps what is out of range.
    for (Time time : kStoredOrder)
    {
        double seconds = 0;
        stream->ReadDouble(&seconds);
        SetTime(time, MillisecondsOf(seconds));
    }
    BYTE flag = 0;
    stream->ReadUInt8(&flag);
    mAutoFade = flag != 0;
    // A version 0 form ends before this flag, so the cue keeps the value it has, false in a new
    // cue.
    if (version >= 1)
    {
        flag = 0;
        stream->ReadUInt8(&flag);
        mDisableMoveWhileDark = flag != 0;
    }
    if (version >= 2)
    {
        // Save writes a count of 0, but a form with curves still has to be read through, id and
        // curve in turn, to leave the stream behind the list.
        const DWORD count = ReadUInt32(reader);
        // The status test ends the loop once the stream fails, so a damaged count cannot keep it
        // running.
        for (DWORD i = 0; i < count && SUCCEEDED(stream->GetStatus()); ++i)
        {
            ReadUInt32(reader);
            COMPtr<IProfile> dropped;
            stream->ReadSharedObject(IProfile::iid, dropped.putVoid());
        }
    }
    return stream->GetStatus();
}
