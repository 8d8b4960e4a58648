#pragma once
// The commands of the lighting-plan view as the menu bar shows them while a plan view is current: 27
// entries in menu order, each a menu path (levels joined by "|", a group after "^", "-" a separator, a
// path ending in "|" declares a menu), the view's command number behind it (0 for the entries that only
// shape the menu), its accelerator {modifiers, key} and whether the view offers it. A command's id is its
// number in the plan commands' category: (category << 16) | number.

#include "platform/Guid.h"
#include "platform/Types.h"

#include <span>

class ZAFCommandGroup;

namespace LightingPlanCommand {
enum : WORD
{
    PrintSelection = 0,
    SelectAll = 1,
    DeselectAll = 2,
    Redraw = 3,
    ZoomIn = 4,
    ZoomOut = 5,
    ZoomAll = 6,
    LayerOptions = 7,
    MoveRelative = 8,
    MoveAbsolute = 9,
    SendBack = 10,
    SendFront = 11,
    AlignVertical = 12,
    AlignHorizontal = 13,
    ClearMarkers = 14,
    MarkerAbsolute = 15,
    MarkerRelative = 16,
    MarkerPolarAbsolute = 17,
    MarkerPolarRelative = 18,
    Arrange = 19,
    Renumber = 20,
    AssignPosition = 21,
    PatchChannels = 22,
    UnpatchChannels = 23,
    // One past the last number.
    End = 24,
};
} // namespace LightingPlanCommand

struct LightingPlanMenuEntry
{
    const char *path;
    WORD number;
    // Accelerator modifiers (1 Ctrl) and key; 0 and 0 for none.
    WORD modifiers;
    WORD key;
};

std::span<const LightingPlanMenuEntry> LightingPlanMenu();

// Send Back, Send Front and Arrange... are shown greyed; every other command is offered.
bool IsLightingPlanCommandEnabled(WORD number);

// The family whose dynamic id is the plan commands' category.
const GUID &LightingPlanCommandFamily();
// The category of the plan commands; 0 while no framework answers (asked again on the next call).
WORD GetLightingPlanCommandCategory();
DWORD GetLightingPlanCommandId(WORD number);
// The number of a plan command id; LightingPlanCommand::End for an id of another category or past the
// last command.
WORD LightingPlanCommandNumber(DWORD commandId);

// Makes a command of each entry, in order, and adds it to the group.
void AddLightingPlanMenu(ZAFCommandGroup &group);
