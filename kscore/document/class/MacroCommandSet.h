#pragma once
// The show's messages that macros can hold, registered with the host's standard message editor (class
// object 0x80000021) once per process, when the show document class is made: 34 messages in seven
// categories, each with its typed parameters ("type,label,adjuster,control"). Entries that take the same
// parameters share one parameter list.

#include "zaf/interfaces/IStandardMsgEditor.h"

#include <span>

struct MacroCommandEntry
{
    const char *category;
    const char *name;
    DWORD id;
    // Up to two parameter specs; null where there are fewer.
    const char *params[2];
    // The earlier entry (its position in the set) whose parameter list this one shares; -1 for none.
    int sharesWith;
};

// The set, in registration order.
std::span<const MacroCommandEntry> MacroCommandSet();

// The host's editor, asked of the object factory, without a reference (the factory keeps it for the life of
// its framework); null when the host offers none. Asked each time, so a module that outlives one framework
// never holds on to the editor of the last.
IStandardMsgEditor *GetMacroCommandRegistry();

// Registers the set with the editor; nothing without one. The number of entries registered.
int RegisterMacroCommandSet(IStandardMsgEditor *editor);
