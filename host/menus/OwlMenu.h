#pragma once
// Rendering of a menu tree into the frame's Qt menu bar. Entries become actions whose data is their
// window command id (command id × 4) and whose text is the entry's text, a tab and its key text;
// submenus become popups whose menu action carries the next popup id, from 16384 up, given after the
// popup's own submenus. The bar's triggered and hovered signals name the action, so the frame reads
// the id from the action's data.

#include "platform/Types.h"
#include "zaf/interfaces/IZAFCommand.h"

class Menu;
class QMenuBar;
class QWidget;

class OwlMenu
{
public:
    // Renders the menu's children, in menu order, at the end of the target (the bar or a popup).
    void RenderChildren(const Menu &menu, QWidget &target);

private:
    // The id that the next popup takes.
    DWORD mNextPopupId = ZafCommandId::FirstPopupWindowId;
};

// Replaces what the bar shows with the tree's top-level items: the popups and actions of a previous
// rendering are destroyed.
void SetMenuFromTree(QMenuBar &bar, const Menu &root);
