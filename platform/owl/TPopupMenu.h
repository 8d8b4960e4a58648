#pragma once
// Pop-up (context) menus: entries with command ids, separators, check marks, disabled entries and
// submenus, tracked at a screen point for an owner window through the modal-loop service.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

#include <memory>
#include <vector>

// Entry flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// Tracking flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class TPopupMenu
{
public:
    struct Item
    {
        UINT flags = MF_STRING;
        UINT id = 0;
        ORX::String text;
        // The entries of an MF_POPUP entry.
        std::shared_ptr<const TPopupMenu> submenu;

        bool IsSeparator() const { return flags & MF_SEPARATOR; }
        bool IsEnabled() const { return !(flags & (MF_GRAYED | MF_DISABLED)); }
        bool IsChecked() const { return flags & MF_CHECKED; }
    };

    // Appends a command entry (MF_STRING with MF_GRAYED, MF_DISABLED, MF_CHECKED as wished) or a
    // separator (MF_SEPARATOR; id and text are ignored).
    void AppendMenu(UINT flags, UINT id = 0, const ORX::String &text = {});
    // Appends a submenu entry; the submenu's entries are copied as they are now.
    void AppendMenu(const TPopupMenu &submenu, const ORX::String &text, UINT flags = MF_STRING);

    const std::vector<Item> &GetItems() const { return mItems; }
    int GetMenuItemCount() const { return static_cast<int>(mItems.size()); }
    // Whether the menu or one of its submenus has an enabled command entry with the id.
    bool HasEnabledCommand(UINT id) const;

    // Shows the menu at the screen point until an entry is chosen or the menu is dismissed. With
    // TPM_RETURNCMD answers the chosen command id, 0 when dismissed; without, the choice is posted to the
    // owner as WM_COMMAND and the answer is nonzero when an entry was chosen. Other windows' events run
    // while the menu is open, and one of them may close the owner: then nothing was chosen. A caller that
    // acts only on a choice needs nothing more; one that touches its window after the menu also when nothing
    // was chosen checks it with a TWindowGuard taken before, as the window may be deleted by then.
    int TrackPopupMenu(UINT flags, const TPoint &screenPoint, HWND owner) const;

private:
    std::vector<Item> mItems;
};
