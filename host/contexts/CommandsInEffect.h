#pragma once
// What the main frame shows for a context: a fresh menu tree of every admitted command with a menu
// path, and the accelerator table of every admitted command. A command is admitted when its context
// object is in the context's description or when it has no context; the application's own commands
// are therefore always in effect.

#include "host/menus/AcceleratorTable.h"
#include "host/menus/ZAFMenu.h"
#include "platform/com/COMPtr.h"

struct IZAFContextClass;

struct CommandsInEffect
{
    COMPtr<ZAFMenu> menu;
    AcceleratorTable accelerators;
};

// Collects both for the context (null for none); the first failure of the description, the menu walk
// or the enumeration.
HRESULT CollectCommandsInEffect(IZAFContextClass *contexts, IZAFCommandClass *commands, IUnknown *context,
                                CommandsInEffect &out);
