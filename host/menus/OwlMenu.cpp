/*
 * Turns the menu tree into window-layer menus by walking it depth first, filling each popup before
 * attaching it to its parent. One OwlMenu serves the whole walk, because its id counter must run
 * on across all levels.
 */
#include "host/menus/OwlMenu.h"

#include "host/menus/Menu.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TMenu.h"

void OwlMenu::RenderChildren(const Menu &menu, TMenu &target)
{
    for (const MenuItem *child = menu.First(); child; child = child->NextItem())
    {
        // This comes before the visibility test, so a hidden item still draws its line, and
        // separators need no branch of their own.
        if (child->SeparatorBefore())
            target.AppendSeparator();
        if (!child->IsVisible())
            continue;
        if (child->Kind() == MenuItem::EntryKind)
        {
            const auto *entry = static_cast<const MenuEntry *>(child);
            target.AppendEntry(static_cast<UINT>(entry->CommandId() * 4), entry->GetText());
        }
        else if (child->Kind() == MenuItem::MenuKind)
        {
            const auto *subMenu = static_cast<const Menu *>(child);
            TMenu popup;
            RenderChildren(*subMenu, popup);
            target.AppendPopup(popup, static_cast<UINT>(mNextPopupId++), subMenu->GetText());
        }
    }
}

TMenu MenuBarFromTree(const Menu &root)
{
    TMenu bar;
    // A fresh object restarts the popup ids for each bar.
    OwlMenu rendering;
    rendering.RenderChildren(root, bar);
    return bar;
}

void SetMenuFromTree(TDecoratedFrame &frame, const Menu &root)
{
    frame.SetMenu(MenuBarFromTree(root));
}
