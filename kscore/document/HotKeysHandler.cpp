#include "kscore/document/HotKeysHandler.h"

void HotKeysHandler::SetEntry(DWORD flags, DWORD number, IMacro *macro)
{
    for (Entry &entry : mEntries)
        if (entry.flags == flags && entry.number == number)
        {
            entry.macro = COMPtr<IMacro>(macro);
            return;
        }
    mEntries.push_back({flags, number, COMPtr<IMacro>(macro)});
}

IMacro *HotKeysHandler::Find(DWORD flags, DWORD number) const
{
    for (const Entry &entry : mEntries)
        if (entry.flags == flags && entry.number == number)
            return entry.macro.get();
    return nullptr;
}

std::vector<HotKeysHandler::Entry> HotKeysHandler::ActiveEntries() const
{
    std::vector<Entry> active;
    for (const Entry &entry : mEntries)
    {
        DWORD count = 0;
        if (entry.macro && SUCCEEDED(entry.macro->GetMessageCount(&count)) && count > 0)
            active.push_back(entry);
    }
    return active;
}
