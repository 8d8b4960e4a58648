#pragma once
// The hot-key table of one show: which macro each key plays. A key is its flags (1 Ctrl, 2 Shift, 4 Alt,
// 8 a function key) and its number (for a function key n, F n). Only a key whose macro holds at least one
// message takes the key from the menus' accelerators, so a new show's empty macros leave them alone.

#include "platform/Types.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IMacro.h"

#include <vector>

class HotKeysHandler
{
public:
    static constexpr DWORD kCtrl = 1;
    static constexpr DWORD kShift = 2;
    static constexpr DWORD kAlt = 4;
    static constexpr DWORD kFunctionKey = 8;

    struct Entry
    {
        DWORD flags = 0;
        DWORD number = 0;
        COMPtr<IMacro> macro;
    };

    // An entry of the same flags and number keeps its place and takes the new macro; else a new entry
    // goes at the end.
    void SetEntry(DWORD flags, DWORD number, IMacro *macro);
    // The entry's macro, borrowed; null when the key has none.
    IMacro *Find(DWORD flags, DWORD number) const;
    const std::vector<Entry> &Entries() const { return mEntries; }
    // The entries whose macro holds a message: the keys taken from the accelerators.
    std::vector<Entry> ActiveEntries() const;
    void Clear() { mEntries.clear(); }

private:
    std::vector<Entry> mEntries;
};
