/*
 * Keeps the plan's menu as a fixed table and converts between command numbers and full command
 * ids. The category in an id is handed out by the framework at run time, so it is fetched once
 * through the id factory and cached. Composing and decoding an id both ask
 * GetLightingPlanCommandCategory, so they agree once it is known. The menu itself is built from
 * the bare numbers, and the group supplies the category.
 */
#include "kscore/plan/LightingPlanCommands.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/interfaces/IDynamicIdFactory.h"

#include <array>

namespace {
constexpr GUID kPlanCommandFamily = MakeGuid("{CF460360-1746-11D3-91F2-E0A596000000}");
FrameworkValueCache<WORD> sCategory;

constexpr WORD kCtrl = 1;

using namespace LightingPlanCommand;

// clang-format off
constexpr std::array<LightingPlanMenuEntry, 27> kMenu = {{
    {"File|Print Selection^PRINT", PrintSelection, 0, 0},
    {"Edit|Select All^SELECT", SelectAll, kCtrl, 'A'},
    {"Edit|Un-Select All^SELECT", DeselectAll, kCtrl, 'U'},
    {"Lighting Plan^OBJECT|", 0, 0, 0},
    {"Lighting Plan|Layer Options...", LayerOptions, 0, 0},
    {"Lighting Plan|-", 0, 0, 0},
    {"Lighting Plan|Move|Relative", MoveRelative, 0, 0},
    {"Lighting Plan|Move|Absolute", MoveAbsolute, 0, 0},
    {"Lighting Plan|Send|Back", SendBack, 0, 0},
    {"Lighting Plan|Send|Front", SendFront, 0, 0},
    {"Lighting Plan|Align|Vertical", AlignVertical, 0, 0},
    {"Lighting Plan|Align|Horizontal", AlignHorizontal, 0, 0},
    {"Lighting Plan|Marker|Clear All", ClearMarkers, 0, 0},
    {"Lighting Plan|Marker|Set (abs)", MarkerAbsolute, 0, 0},
    {"Lighting Plan|Marker|Set (rel)", MarkerRelative, 0, 0},
    {"Lighting Plan|Marker|Set polar (abs)", MarkerPolarAbsolute, 0, 0},
    {"Lighting Plan|Marker|Set polar (rel)", MarkerPolarRelative, 0, 0},
    {"Lighting Plan|Arrange...", Arrange, 0, 0},
    {"Lighting Plan|&Fixtures|&Renumber...", Renumber, 0, 0},
    {"Lighting Plan|&Fixtures|&Assign Position...", AssignPosition, 0, 0},
    {"Lighting Plan|&Fixtures|&Patch channels...", PatchChannels, 0, 0},
    {"Lighting Plan|&Fixtures|&Unpatch channels...", UnpatchChannels, 0, 0},
    {"Lighting Plan|-", 0, 0, 0},
    {"Lighting Plan|Redraw", Redraw, 0, 0},
    {"Lighting Plan|Zoom In", ZoomIn, 0, 0},
    {"Lighting Plan|Zoom Out", ZoomOut, 0, 0},
    {"Lighting Plan|Zoom All", ZoomAll, 0, 0},
}};
// clang-format on
} // namespace

std::span<const LightingPlanMenuEntry> LightingPlanMenu()
{
    return kMenu;
}

bool IsLightingPlanCommandEnabled(WORD number)
{
    // Number 0 is enabled, and it stands for Print Selection as well as for separators and menu
    // headings; only the path of an entry tells these apart.
    return number < End && number != SendBack && number != SendFront && number != Arrange;
}

const GUID &LightingPlanCommandFamily()
{
    return kPlanCommandFamily;
}

WORD GetLightingPlanCommandCategory()
{
    WORD category = 0;
    if (sCategory.Load(&category))
        return category;
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    // A failure returns before the store, so the 0 is not cached and cannot stick.
    if (!ids || FAILED(ids->GetId(&kPlanCommandFamily, &category)))
        return 0;
    sCategory.Store(category);
    return category;
}

DWORD GetLightingPlanCommandId(WORD number)
{
    // Category 5 and number 7 give 0x00050007. The cast comes before the shift because a WORD
    // would be promoted to a signed int, which a category of 0x8000 or more would overflow.
    return (static_cast<DWORD>(GetLightingPlanCommandCategory()) << 16) | number;
}

WORD LightingPlanCommandNumber(DWORD commandId)
{
    // With category 5, 0x00050017 gives 23, the last command, while 0x00050018 gives End. End
    // serves as "no command" because 0 is already a real command number.
    if ((commandId >> 16) != GetLightingPlanCommandCategory() || (commandId & 0xFFFF) >= End)
        return End;
    return static_cast<WORD>(commandId & 0xFFFF);
}

void AddLightingPlanMenu(ZAFCommandGroup &group)
{
    for (const LightingPlanMenuEntry &entry : kMenu)
        // The group owns the command from now on, and gives it the category, handler and context.
        group.Add(new ZAFCommand(entry.number, ORX::String(entry.path), entry.modifiers, entry.key, nullptr,
                                 ORX::String(), ORX::String(), ORX::String(), ORX::String(), nullptr));
}
