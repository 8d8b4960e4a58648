#pragma once
// The show's commands as the host's menus and accelerators show them: 62 entries in menu order, each a menu
// path (levels joined by "|", a group after "^", "-" a separator, a path ending in "|" declares a menu) with
// the command number behind it and its accelerator {modifiers, key}. Entries that only shape the menu carry
// no command; the last entry has no menu item and carries only Ctrl+T.

#include "platform/Types.h"

#include <span>

class ZAFCommandGroup;

struct ShowMenuEntry
{
    const char *path;
    // The show command's number; -1 for an entry that only shapes the menu.
    int command;
    // Accelerator modifiers (1 Ctrl, 2 Shift, 4 Alt, 8 function key, 16 named key) and key; 0 and 0 for none.
    WORD modifiers;
    WORD key;
};

// The list, in order.
std::span<const ShowMenuEntry> ShowMenuTree();

// Makes a command of each entry, in order, and adds it to the group.
void AddShowMenuTree(ZAFCommandGroup &group);
