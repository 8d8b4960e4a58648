#include "zafcore/commands/CommandTable.h"

#include "zaf/client/CIArray.h"
#include "zafcore/commands/CommandImpl.h"

namespace {
// Never destroyed: commands that outlive static destruction still vacate their slots. Capacity 32;
// when full it grows to the larger of twice its capacity and 16.
CIArray<CommandImpl> &table()
{
    static auto *instance = new CIArray<CommandImpl>(32, 0, 16, false, true);
    return *instance;
}
} // namespace

namespace CommandTable {
bool Enter(CommandImpl *command, DWORD *slot)
{
    CIArray<CommandImpl> &commands = table();
    const LONG empty = commands.Find(nullptr);
    if (empty >= 0)
    {
        *commands.ElementAt(static_cast<DWORD>(empty)) = command;
        *slot = static_cast<DWORD>(empty);
        return true;
    }
    if (commands.GetSize() >= kMaxSlots)
        return false;
    *slot = commands.GetSize();
    commands.Add(command);
    return true;
}

void Vacate(DWORD slot)
{
    CIArray<CommandImpl> &commands = table();
    if (slot < commands.GetSize())
        *commands.ElementAt(slot) = nullptr;
}

DWORD Count()
{
    return table().GetSize();
}

CommandImpl *At(DWORD slot)
{
    CIArray<CommandImpl> &commands = table();
    return slot < commands.GetSize() ? commands.At(slot) : nullptr;
}

CommandImpl *Find(DWORD commandId)
{
    return At(commandId - ZafCommandId::First);
}
} // namespace CommandTable
