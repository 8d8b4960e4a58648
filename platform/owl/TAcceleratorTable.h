#pragma once
// Accelerator tables: keys that run commands. Installed on a frame, each key sends the frame WM_COMMAND
// with its command id and notification code 1 (as a key's command comes), while the frame is the active
// window or while a top-level window that shares the frame's keys (ShareKeys) is; a modal dialog holds
// them back. Where two accelerators have the same keys, the first in table order keeps them.

#include "platform/Types.h"

#include <vector>

class TWindow;

// What an accelerator's flags say: its key is a virtual-key code (else a character), and the modifier
// keys held with it.
constexpr UINT FVIRTKEY = 0x01;
constexpr UINT FSHIFT = 0x04;
constexpr UINT FCONTROL = 0x08;
constexpr UINT FALT = 0x10;

struct TAccelerator
{
    UINT flags = 0;
    // With FVIRTKEY a virtual-key code; else a character, whose key is the one that types it, upper-cased
    // ('s' and 'S' are one key), with 1 to 26 standing for A to Z as Ctrl and a letter type them.
    UINT key = 0;
    UINT command = 0;
};

class TAcceleratorTable
{
public:
    // The object name of the frame's shortcuts that an installed table made.
    static constexpr const char *InstalledObjectName = "owlAcceleratorTable";

    void Add(const TAccelerator &accelerator) { mAccelerators.push_back(accelerator); }
    const std::vector<TAccelerator> &GetAccelerators() const { return mAccelerators; }

    // Whether a key of the keyboard gives the accelerator: false for key 0, a virtual-key code without a
    // key of its own, a control character other than 1 to 26, and a character beyond the basic plane.
    static bool HasKey(const TAccelerator &accelerator);

    // Replaces the keys installed on the frame's window (those of an earlier table) by this table's.
    // Nothing while the window does not exist.
    void Install(TWindow &frame) const;
    // Makes the frame's installed keys (those of this and every later Install) work while the top-level
    // window is active as well. The window keeps the frame only to recognise it.
    static void ShareKeys(TWindow &window, TWindow &frame);

private:
    std::vector<TAccelerator> mAccelerators;
};
