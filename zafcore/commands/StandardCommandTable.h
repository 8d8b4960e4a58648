#pragma once
// The standard Edit and File commands that a view class offers by its flags, in their fixed order
// (Select All stands before Print).

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <span>

namespace StandardCommand {
inline constexpr DWORD Undo = 0x800E0000;
inline constexpr DWORD Redo = 0x800E0001;
inline constexpr DWORD Cut = 0x800E0002;
inline constexpr DWORD Copy = 0x800E0003;
inline constexpr DWORD Paste = 0x800E0004;
inline constexpr DWORD Clear = 0x800E0005;
inline constexpr DWORD Print = 0x800E0006;
inline constexpr DWORD PrintPreview = 0x800E0007;
inline constexpr DWORD SelectAll = 0x800E0008;
} // namespace StandardCommand

namespace StandardCommandOption {
// The caption is followed by a blank and the view class's name.
inline constexpr DWORD AppendViewClassName = 0x1;
// A separator follows the command in its menu.
inline constexpr DWORD SeparatorAfter = 0x2;
} // namespace StandardCommandOption

struct StandardCommandRow
{
    // The view-class flag bit that offers the command.
    DWORD availability;
    // "Edit|" or "File|".
    const char16_t *menu;
    const char16_t *caption;
    // "^UNDO", "^DATA" or "^PRINT".
    const char16_t *group;
    // The shortcut, as a ShortcutKey {modifiers, key}; {0, 0} for none.
    DWORD modifiers;
    DWORD key;
    DWORD messageId;
    DWORD options;

    // key << 16 | modifiers.
    DWORD Accelerator() const { return key << 16 | modifiers; }
    // The menu, the caption (with AppendViewClassName a blank and the name follow) and the group.
    ORX::String MenuPath(const ORX::String &viewClassName) const;
};

std::span<const StandardCommandRow> StandardCommandTable();
