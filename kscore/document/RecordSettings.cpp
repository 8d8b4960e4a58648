/*
 * Turns the operator's record choices into a new scene cue and works out the number to propose for
 * one. CreateSceneCue finds the cue class through the object factory, lets it make a cue for the
 * document and fills that in through the cue's own interfaces. A failure to make the cue or to
 * reach its main interfaces gives null, while a time whose adjuster is missing is simply passed
 * over.
 */
#include "kscore/document/RecordSettings.h"

#include "kscore/document/cues/ICue.h"
#include "kscore/lib/naming/KSTime.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <array>

namespace {
// The scene cue's class number among the core's classes.
constexpr ClassId kSceneCueClassIndex = 6;
// The scene cue's time adjusters on its adjuster site: up, down, and colour, beam and focus.
constexpr DWORD kUpTimeId = 0x80118019;
constexpr DWORD kDownTimeId = 0x8011801B;
constexpr std::array<DWORD, 3> kAttributeTimeIds = {0x8011801D, 0x8011801F, 0x80118021};

constexpr std::array<const char *, kRecordModeCount> kActionNames = {
    "Record Cue", "Record Submaster", "Record ScenePallete Entry", "Record SubScene", "Record Sequence Step"};

// Sets the time as text, the way an adjuster is edited. Without a site or an adjuster the cue
// keeps the time it was made with.
void SetTime(IAdjusterSite *site, DWORD id, LONG milliseconds)
{
    COMPtr<IAdjuster> adjuster;
    if (site && SUCCEEDED(site->GetAdjuster(id, adjuster.put())) && adjuster)
        adjuster->SetText(KSTime(milliseconds).Text(), 0);
}
} // namespace

RecordSettings::RecordSettings(CueNumber cueNumber) : number(cueNumber) {}

CueNumber RecordSettings::NextWholeNumber(ICueManager *cues)
{
    COMPtr<IContainer> list;
    DWORD count = 0;
    // A missing list and an empty one are treated alike. The count must not be 0 below, where
    // count - 1 would wrap round.
    if (!cues || FAILED(cues->GetCues(list.put())) || !list || FAILED(list->GetCount(&count)) || count == 0)
        return CueNumber(1, 0);
    COMPtr<ICue> last;
    COMPtr<ICueInformation> information;
    if (FAILED(list->GetItemAs(count - 1, ICue::iid, last.putVoid())) || !last ||
        FAILED(last->GetCueInformation(information.put())) || !information)
        return CueNumber(1, 0);
    // Numbers are kept in hundredths, and the integer division drops the part after the point: 350
    // / 100 + 1 is 4, so Q3.5 is followed by Q4, and so is Q3.
    return CueNumber(information->GetNumber() / 100 + 1, 0);
}

ORX::String RecordSettings::GetActionName() const
{
    // The mode is checked before it serves as an index into the names, since it is a plain LONG.
    return mode >= 0 && mode < kRecordModeCount ? ORX::String(kActionNames[static_cast<std::size_t>(mode)])
                                                : ORX::String();
}

COMPtr<ISceneCue> RecordSettings::CreateSceneCue(IUnknown *document) const
{
    // The category forms the upper 16 bits of the class id and the class number the lower 16: a
    // category of 2 would give 0x00020006.
    WORD category = 0;
    GetKestraneIdCategory(&category);
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<ICueClass> cueClass;
    if (!factory ||
        FAILED(factory->GetClassObject((static_cast<ClassId>(category) << 16) | kSceneCueClassIndex,
                                       ICueClass::iid, cueClass.putVoid())) ||
        !cueClass)
        return {};
    COMPtr<ICue> cue;
    if (FAILED(cueClass->CreateCue(document, cue.put())) || !cue)
        return {};
    COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue.get());
    COMPtr<ICueInformation> information;
    if (!sceneCue || FAILED(cue->GetCueInformation(information.put())) || !information)
        return {};
    sceneCue->SetFadeType(static_cast<DWORD>(fadeType));
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(cue.get());
    SetTime(site.get(), kUpTimeId, upTime);
    SetTime(site.get(), kDownTimeId, downTime);
    // The three attribute times follow the up time: with 3000 up and 4000 down they all become
    // 3000. The waits are not touched.
    for (DWORD id : kAttributeTimeIds)
        SetTime(site.get(), id, upTime);
    information->SetName(name);
    information->SetNumber(number.value);
    return sceneCue;
}
