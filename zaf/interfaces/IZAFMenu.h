#pragma once
// The host's menu model (class 0x80000000): a tree of submenus, entries, separators and group
// place-holders built from the menu paths of framework commands, such as "File|Save As...^SAVE".

#include "zaf/interfaces/IZAFCommand.h"

// Properties of IZAFMenu::SetItemProperty.
namespace ZafMenuProperty {
inline constexpr DWORD Visible = 0;         // value non-zero: shown
inline constexpr DWORD EntryFlag = 1;       // entries only: a kept flag that does not change the rendering
inline constexpr DWORD Accelerator = 2;     // entries only: key << 16 | modifiers
inline constexpr DWORD SeparatorBefore = 3; // value non-zero: a separator line before the item
} // namespace ZafMenuProperty

struct IZAFMenu : IUnknown
{
    static constexpr IID iid = MakeGuid("{A7264841-E07C-11D0-8C9F-00C0D1570D74}");
    // Adds the path for the command (its command id and accelerator); E_FAIL for a null path or one
    // longer than the model takes.
    virtual HRESULT AddItem(const char16_t *path, IZAFCommand *command) = 0;
    // E_FAIL when the path names nothing or a submenu.
    virtual HRESULT RemoveItem(const char16_t *path) = 0;
    // E_FAIL unless the path names an entry and the property is one of ZafMenuProperty; also for a null
    // value.
    virtual HRESULT SetItemProperty(const char16_t *path, DWORD property, const DWORD *value) = 0;
    // Not supported: E_NOTIMPL.
    virtual HRESULT Reserved6(const char16_t *path, DWORD, DWORD) = 0;
};
