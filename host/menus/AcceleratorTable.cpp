/*
 * Builds the window's accelerator table from the commands' packed shortcut values. Collect
 * enumerates the commands admitted for a context and passes each to Add, which unpacks the value
 * and stores an entry; Install copies the entries to a frame. Entries accumulate, since neither
 * Collect nor Install clears them.
 */
#include "host/menus/AcceleratorTable.h"

#include "platform/com/COMPtr.h"
#include "platform/owl/VirtualKeys.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IZAFCommand.h"

namespace {
constexpr DWORD kLastFunctionKey = 24;
} // namespace

TAccelerator AcceleratorTable::KeysOf(DWORD modifiers, DWORD key)
{
    TAccelerator keys;
    if (modifiers & ShortcutKey::FunctionKey)
    {
        // Function keys count from 1: key 5 becomes VK_F1 + 4, which is F5. Numbers outside 1 to
        // 24 give an entry with no key.
        if (key == 0 || key > kLastFunctionKey)
            return keys;
        keys.flags = FVIRTKEY;
        keys.key = VK_F1 + (key - 1);
    }
    else if (modifiers & ShortcutKey::VirtualKey)
    {
        keys.flags = FVIRTKEY;
        keys.key = key;
    }
    else
        keys.key = key;
    // Without a key the modifiers mean nothing, so the flags are dropped too.
    if (keys.key == 0)
        return {};
    if (modifiers & ShortcutKey::Ctrl)
        keys.flags |= FCONTROL;
    if (modifiers & ShortcutKey::Shift)
        keys.flags |= FSHIFT;
    if (modifiers & ShortcutKey::Alt)
        keys.flags |= FALT;
    return keys;
}

HRESULT AcceleratorTable::Collect(IZAFCommandClass *commands, IZAFContextDescription *description)
{
    if (!commands || !description)
        return E_POINTER;
    COMPtr<IZAFEnumCommand> admitted;
    HRESULT hr = commands->EnumCommands(description, admitted.put());
    // A success code without an enumerator is turned into E_FAIL, so the loop below has one to
    // call.
    if (FAILED(hr) || !admitted)
        return FAILED(hr) ? hr : E_FAIL;
    IZAFCommand *command = nullptr;
    ULONG fetched = 0;
    while (admitted->Next(1, &command, &fetched) == S_OK && fetched == 1)
    {
        // Takes over the reference that Next handed out, so it is released at the end of each
        // pass.
        COMPtr<IZAFCommand> held = COMPtr<IZAFCommand>::adopt(command);
        DWORD commandId = 0;
        DWORD accelerator = 0;
        held->GetCommandId(&commandId);
        held->GetAccelerator(&accelerator);
        Add(accelerator, commands->WindowIdFromCommandId(commandId));
    }
    return S_OK;
}

void AcceleratorTable::Add(DWORD accelerator, DWORD windowCommandId)
{
    // The low 16 bits hold the modifiers and the high 16 bits the key: 0x00410000 has key 0x41 and
    // no modifiers.
    TAccelerator entry = KeysOf(accelerator & 0xFFFF, accelerator >> 16);
    entry.command = windowCommandId;
    mEntries.push_back(entry);
}

void AcceleratorTable::Install(TWindow &frame) const
{
    TAcceleratorTable table;
    for (const TAccelerator &entry : mEntries)
        table.Add(entry);
    table.Install(frame);
}
