/*
 * Turns a constant table of menu paths, command numbers and accelerators into commands owned by a
 * ZAFCommandGroup. AddShowMenuTree walks the table once from top to bottom, maps each show command
 * number to its document command id and hands path and accelerator on unparsed, so the "|", "^"
 * and "-" marks have no meaning to this code. ShowMenuTree gives read access to the same table.
 * Rows depend on their position, since a separator or menu declaration has no command to identify
 * it.
 */
#include "kscore/document/class/ShowMenuTree.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "zaf/client/ZAFCommandGroup.h"

#include <array>

namespace {
// These bits combine in an entry's modifiers and decide how its key is read: Ctrl+Shift+R is 1 | 2
// = 3 with 'R', while Shift+Down is 16 | 2 = 18 with 40.
constexpr WORD kCtrl = 1;
constexpr WORD kShift = 2;
// With this bit the key is the function key's number, not a character or virtual-key code: Go's
// {8, 1} is F1 and Unload's {8, 5} is F5.
constexpr WORD kFunction = 8;
// Tells key codes from characters, which overlap: 40 is the Down key's code but also the character
// "(".
constexpr WORD kNamed = 16;
// Virtual-key codes of the named keys.
constexpr WORD kEnd = 35;
constexpr WORD kHome = 36;
constexpr WORD kUp = 38;
constexpr WORD kDown = 40;

using namespace ShowCommand;

// clang-format off
constexpr std::array<ShowMenuEntry, 62> kTree = {{
    {"File|Import^CREATE|Vardelle...", ImportVardelle, 0, 0},
    {"File|Import^CREATE|Fixtures...", ImportFixtures, 0, 0},
    {"File|Import^CREATE|Strand Fixtures...", ImportStrandFixtures, 0, 0},
    {"File|Import^CREATE|Symbols...", ImportSymbols, 0, 0},
    {"File|Export^CREATE|Transfer To Vardelle...", TransferToVardelle, 0, 0},
    {"File|Export^CREATE|Fixture Library...", ExportFixtureLibrary, 0, 0},
    {"File|Export^CREATE|RadarAvivez Fixture Library...", ExportRadarAvivezFixtureLibrary, 0, 0},
    {"File|Export^CREATE|Fixture Library To Cloud...", ExportFixtureLibraryToCloud, 0, 0},
    {"File|^PRINT|-", -1, 0, 0},
    {"File|Show Properties...^DOCPROPS", ShowProperties, 0, 0},
    {"Edit|Renumber Cues", RenumberCues, 0, 0},
    {"Edit|Make Live", MakeLive, 0, 0},
    {"Setup^CONTAINER|", -1, 0, 0},
    {"Setup|Fixture Pallette", FixturePallette, 0, 0},
    {"Setup^CONTAINER|-", -1, 0, 0},
    {"Setup|Fixture Library...", ShowCommand::FixtureLibrary, 0, 0},
    {"Setup|Positions...", Positions, 0, 0},
    {"Setup|Profiles...", Profiles, 0, 0},
    {"Setup|Event Sources...", EventSources, 0, 0},
    {"Setup|Patch...", Patch, 0, 0},
    {"Setup|Interfaces...", Interfaces, 0, 0},
    {"Setup|Network...", Network, 0, 0},
    {"Setup^CONTAINER|-", -1, 0, 0},
    {"Setup|Organize|Channels...", OrganizeChannels, 0, 0},
    {"Setup|Preferences...", Preferences, 0, 0},
    {"Setup|Calibrate Movers...", SetupMovers, 0, 0},
    {"Commands^CONTAINER|", -1, 0, 0},
    {"Commands|&Record", Record, kCtrl, 'R'},
    {"Commands|&Re-Record", ReRecord, kCtrl | kShift, 'R'},
    {"Commands|&Record Copy Cue...", RecordCopyCue, 0, 0},
    {"Commands|-", -1, 0, 0},
    {"Commands|&Go", Go, kFunction, 1},
    {"Commands|&Hold", Hold, kFunction, 2},
    {"Commands|&Back", Back, kFunction, 3},
    {"Commands|&Load Cue", LoadCue, kCtrl, 'L'},
    {"Commands|Go&to Cue", GotoCue, kCtrl, 'G'},
    {"Commands|&Unload", Unload, kFunction, 5},
    {"Commands|-", -1, 0, 0},
    {"Commands|Load Su&bpage", LoadSubpage, kCtrl, 'B'},
    {"Commands|New &Plot Group", NewPlotGroup, kCtrl | kShift, 'G'},
    {"Commands|-", -1, 0, 0},
    {"Commands|Select Non Zero", SelectNonZero, kCtrl, 'A'},
    {"Commands|Unselect All", UnselectAll, kCtrl, 'U'},
    {"Commands|-", -1, 0, 0},
    {"Commands|Home Movers", HomeMovers, kCtrl | kShift, 'H'},
    {"Commands|Blackout", Blackout, kCtrl | kShift, 'B'},
    {"Commands|-", -1, 0, 0},
    {"Commands|Load Next Cue", LoadNextCue, kNamed | kShift, kDown},
    {"Commands|Load Previous Cue", LoadPreviousCue, kNamed | kShift, kUp},
    {"Commands|Load First Cue", LoadFirstCue, kNamed | kShift, kHome},
    {"Commands|Load Last Cue", LoadLastCue, kNamed | kShift, kEnd},
    {"Commands|-", -1, 0, 0},
    {"Commands|Cut Next Cue", CutNextCue, kNamed | kCtrl, kDown},
    {"Commands|Cut Previous Cue", CutPreviousCue, kNamed | kCtrl, kUp},
    {"Tools^CONTAINER|Channel Test", ChannelTest, 0, 0},
    {"Tools^CONTAINER|Variables...", ShowCommand::Variables, 0, 0},
    {"Window^CONTAINER|Run Show^VIEWS", RunShow, 0, 0},
    {"Window^CONTAINER|Command Window^VIEWS", CommandWindow, 0, 0},
    {"Window^CONTAINER|Palletes^VIEWS", Palletes, 0, 0},
    {"Help|Contact...^SUPPORT", Contact, 0, 0},
    {"Help|About", About, 0, 0},
    // No menu item: Ctrl with the character "t".
    {"", ShowCommand::ToDoItem, kCtrl, 't'},
}};
// clang-format on
} // namespace

std::span<const ShowMenuEntry> ShowMenuTree()
{
    // The span points into constant static storage, so it costs no copy and stays valid as long as
    // the module is loaded.
    return kTree;
}

// Each call makes a fresh set of 62 commands with no check for earlier ones, so calling it twice
// on a group adds everything twice.
void AddShowMenuTree(ZAFCommandGroup &group)
{
    for (const ShowMenuEntry &entry : kTree)
    {
        const ORX::String path(entry.path);
        // The sign is tested before the cast because -1 as a WORD would be 65535 and pass for a
        // command number; entries that only shape the menu get id 0.
        const DWORD id =
            entry.command >= 0 ? GetKestraneDocumentCommandId(static_cast<WORD>(entry.command)) : 0;
        // The group owns the command from now on.
        group.Add(new ZAFCommand(id, path, entry.modifiers, entry.key, nullptr, ORX::String(), ORX::String(),
                                 ORX::String(), ORX::String(), nullptr));
    }
}
