#pragma once
// The process-wide command table: one slot for every live command, whose command id is its slot +
// ZafCommandId::First. A destroyed command's slot is emptied and handed to the next new command, so
// the table's count only grows. It holds no references. GUI thread only.

#include "zaf/interfaces/IZAFCommand.h"

class CommandImpl;

namespace CommandTable {
// The most slots the table hands out: one for every id from ZafCommandId::First to ZafCommandId::Last.
inline constexpr DWORD kMaxSlots = ZafCommandId::Last - ZafCommandId::First + 1;

// Enters the command in the first empty slot, else appends one; false when every slot is taken.
bool Enter(CommandImpl *command, DWORD *slot);
// Empties the command's slot.
void Vacate(DWORD slot);
DWORD Count();
// The command in the slot; null for an empty slot or one beyond the count.
CommandImpl *At(DWORD slot);
// The live command of a command id; null when the id names none.
CommandImpl *Find(DWORD commandId);
} // namespace CommandTable
