#include "kscore/document/class/MacroCommandSet.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/FrameworkServices.h"

#include <array>
#include <vector>

namespace {
constexpr ClassId kMessageEditorClassId = 0x80000021;
// The set's registrations carry this flag and an empty description.
constexpr BOOL kOffered = 1;

constexpr const char *kAmountPercent = "int32,Amount,IADJ(0,100),Edit";
constexpr const char *kButtonPage = "String,Button Page,ButtonPages,ComboBox";
// A channel and a button are stored as the engine's index from 0 and shown as the number the mimic and
// the button pages show, one above ("NIADJ"): a typed channel 1 is the first channel. The channel's limit
// is the channel map's size; buttons keep the integer adjuster's default limits.
constexpr const char *kChannel = "uint32,Channel,NIADJ(1,512),Edit";
constexpr const char *kButtonNumber = "uint32,Button Number,NIADJ,Edit";

// clang-format off
constexpr std::array<MacroCommandEntry, 34> kSet = {{
    {"Mimic", "Home Movers", 0x80110023, {}, -1},
    {"Mimic", "Blackout", 0x80110024, {}, -1},
    {"Mimic", "Home Channel", 0x80110032, {kChannel}, -1},
    {"Mimic", "Home Selected", 0x80110031, {}, -1},
    {"Mimic", "ExecuteCommand", 0x8011002F, {"String,Command Text,SADJ,Edit"}, -1},
    {"Mimic", "Select All", 0x80110006, {}, -1},
    {"Mimic", "Un-Select All", 0x80110007, {}, -1},
    {"Mimic", "Select Non Zero", 0x80110008, {}, -1},
    {"Mimic", "Select Next", 0x8011002D, {}, -1},
    {"Mimic", "Select Previous", 0x8011002E, {}, -1},
    {"Mimic", "Rem. Dim", 0x8011002C, {kChannel}, -1},
    {"Mimic", "Adjust Fixed (DMX)", 0x8011000B, {"int32,Amount,IADJ(0,255),Edit"}, -1},
    {"Mimic", "Adjust Fixed (%)", 0x8011000C, {kAmountPercent}, -1},
    {"Mimic", "Adjust Relative (%)", 0x8011000D, {kAmountPercent}, 12},
    {"Mimic", "Release All", 0x80110035, {}, -1},
    {"Mimic", "Release Selected", 0x80110036, {}, -1},
    {"Mimic", "Select Group", 0x80110039, {"String,Plot Group,PlotGroups,ComboBox"}, -1},
    {"Submasters", "Load Submaster Page", 0x80110002, {"String,Submaster Page,SubPages,ComboBox"}, -1},
    {"Submasters", "Set Sub. Level (DMX)", 0x80110037, {"uint32,Submaster,NIADJ,Edit", "uint32,Level,IADJ(0,255),Edit"}, -1},
    {"Submasters", "Set Sub. Level (%)", 0x80110038, {"uint32,Submaster,NIADJ,Edit", "uint32,Level,IADJ(0,100),Edit"}, -1},
    {"Cues", "Load Next", 0x80110025, {}, -1},
    {"Cues", "Load Previous", 0x80110026, {}, -1},
    {"Cues", "Load First", 0x80110027, {}, -1},
    {"Cues", "Load Last", 0x80110028, {}, -1},
    {"Cues", "Cut Next", 0x80110029, {}, -1},
    {"Cues", "Cut Previous", 0x8011002A, {}, -1},
    {"Sequences", "Step All Seqences", 0x80110010, {}, -1},
    {"Sequences", "Pause All Seqences", 0x80110011, {}, -1},
    {"Sequences", "Un-Pause All Seqences", 0x80110012, {}, -1},
    {"Buttons", "Press Button", 0x8011001A, {kButtonPage, kButtonNumber}, -1},
    {"Buttons", "Button Down", 0x80110018, {kButtonPage, kButtonNumber}, 29},
    {"Buttons", "Button Up", 0x80110019, {kButtonPage, kButtonNumber}, 29},
    {"Step Source", "Step Step Source", 0x80110015, {"String,Step Source,StepSources,ComboBox"}, -1},
    {"Network", "Send Server Command", 0x8011003C, {"String,Server Name,SADJ,Edit", "String,Command,SADJ,Edit"}, -1},
}};
// clang-format on
} // namespace

std::span<const MacroCommandEntry> MacroCommandSet()
{
    return kSet;
}

IStandardMsgEditor *GetMacroCommandRegistry()
{
    COMPtr<IStandardMsgEditor> editor;
    if (FAILED(GetZAFClassObject(kMessageEditorClassId, IStandardMsgEditor::iid, editor.putVoid())))
        return nullptr;
    // The factory keeps its class objects for the life of its framework.
    return editor.get();
}

int RegisterMacroCommandSet(IStandardMsgEditor *editor)
{
    if (!editor)
        return 0;
    // Each entry's list; an entry that shares one takes the earlier entry's. The class lets its references
    // go when the set is registered: the editor keeps its own.
    std::vector<COMPtr<IMessageParams>> lists(kSet.size());
    int registered = 0;
    for (std::size_t i = 0; i < kSet.size(); ++i)
    {
        const MacroCommandEntry &entry = kSet[i];
        if (entry.sharesWith >= 0)
            lists[i] = lists[static_cast<std::size_t>(entry.sharesWith)];
        else if (entry.params[0] && SUCCEEDED(editor->NewParams(lists[i].put())) && lists[i])
            for (const char *spec : entry.params)
                if (spec)
                {
                    ORX::String text(spec);
                    lists[i]->AddParam(&text);
                }
        if (SUCCEEDED(
                editor->RegisterMessage(entry.id, entry.name, "", entry.category, kOffered, lists[i].get())))
            ++registered;
    }
    return registered;
}
