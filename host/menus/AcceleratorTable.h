#pragma once
// The frame's accelerators: one entry for every command that the current context admits, in command
// table order, with the keys of its accelerator word (key << 16 | modifiers, the modifier bits of
// ShortcutKey) and its window command id. A command without an accelerator keeps an entry that no key
// runs. Installed on the frame, the keys run a callback with the window command id, while the frame is
// the active window or while a top-level window that shares the frame's keys (a view site in a frame of
// its own) is.

#include "platform/Types.h"

#include <QKeySequence>

#include <functional>
#include <vector>

class QWidget;
struct IZAFCommandClass;
struct IZAFContextDescription;

struct AcceleratorEntry
{
    DWORD windowCommandId = 0;
    // Empty when no key runs the command.
    QKeySequence keys;
};

class AcceleratorTable
{
public:
    // The object name of the frame's shortcuts that an installed table made.
    static constexpr const char *InstalledObjectName = "ZAFAcceleratorTable";

    // The keys of a ShortcutKey pair: Ctrl, Shift and Alt; then a function-key number (1 for F1), a
    // virtual-key code, or a character, upper-cased (1 to 26 stand for A to Z, as their key text
    // shows). Empty for key 0 and for keys that no keyboard key gives.
    static QKeySequence KeysOf(DWORD modifiers, DWORD key);

    // The entries of every command that the description admits (it must not be null); the answer of
    // the command class's enumeration.
    HRESULT Collect(IZAFCommandClass *commands, IZAFContextDescription *description);
    void Add(DWORD accelerator, DWORD windowCommandId);

    // Replaces the keys installed on the frame by this table's: while the frame's window, or a window
    // that shares its keys, is active, each key runs the callback with its window command id. Where two
    // commands share keys, the first in table order keeps them.
    void Install(QWidget &frame, std::function<void(DWORD windowCommandId)> run) const;

    // Makes the frame's installed keys (those of this and every later Install) work while the top-level
    // window is active as well. The window keeps the frame only to recognise it.
    static void ShareFrameKeys(QWidget &window, QWidget &frame);

    const std::vector<AcceleratorEntry> &Entries() const { return mEntries; }

private:
    std::vector<AcceleratorEntry> mEntries;
};
