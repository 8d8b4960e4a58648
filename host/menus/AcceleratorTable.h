#pragma once
// The frame's accelerators: one entry for every command that the current context admits, in command
// table order, with the keys of its accelerator word (key << 16 | modifiers, the modifier bits of
// ShortcutKey) as a window-layer accelerator whose command is the window command id. A command without
// an accelerator keeps an entry that no key runs. Installed on the frame, the keys send it WM_COMMAND
// with the window command id, while the frame is the active window or while a top-level window that
// shares the frame's keys (a view site in a frame of its own) is.

#include "platform/owl/TAcceleratorTable.h"

#include <vector>

struct IZAFCommandClass;
struct IZAFContextDescription;

class AcceleratorTable
{
public:
    // The keys of a ShortcutKey pair: Ctrl, Shift and Alt; then a function-key number (1 for F1), a
    // virtual-key code, or a character. Key 0 (no key) for key 0 and for function keys beyond F24.
    static TAccelerator KeysOf(DWORD modifiers, DWORD key);

    // The entries of every command that the description admits (it must not be null); the answer of
    // the command class's enumeration.
    HRESULT Collect(IZAFCommandClass *commands, IZAFContextDescription *description);
    void Add(DWORD accelerator, DWORD windowCommandId);

    // Replaces the keys installed on the frame by this table's. Where two commands share keys, the first
    // in table order keeps them.
    void Install(TWindow &frame) const;

    const std::vector<TAccelerator> &Entries() const { return mEntries; }

private:
    std::vector<TAccelerator> mEntries;
};
