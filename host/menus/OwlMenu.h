#pragma once
// The menu tree as the frame's menu bar shows it (a window-layer menu). Entries carry their window
// command id (command id × 4) and read as the entry's text, a tab and its key text; submenus become
// popups whose id is the next popup id, from 16384 up, given after the popup's own submenus.

#include "platform/Types.h"
#include "zaf/interfaces/IZAFCommand.h"

class Menu;
class TDecoratedFrame;
class TMenu;

class OwlMenu
{
public:
    // Adds the menu's children, in menu order, at the end of the target (the bar's menu or a popup).
    void RenderChildren(const Menu &menu, TMenu &target);

private:
    // The id that the next popup takes.
    DWORD mNextPopupId = ZafCommandId::FirstPopupWindowId;
};

// The bar's menu of the tree's top-level items.
TMenu MenuBarFromTree(const Menu &root);
// Replaces what the frame's menu bar shows with the tree's top-level items.
void SetMenuFromTree(TDecoratedFrame &frame, const Menu &root);
