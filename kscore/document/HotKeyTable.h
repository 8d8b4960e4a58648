#pragma once
// The hot-key table of one show: which macro each key plays. A key is its flags (1 Ctrl, 2 Shift, 4 Alt,
// 8 a function key) and its number (for a function key n, F n). The keys of one show at a time, the live
// table's, are taken from the system by the process's hot-key handler (HotKeysHandler.h); a key is taken
// only while its macro holds at least one message, so a new show's empty macros take nothing. A key's
// id is its position in the table, so every change of a live table lets go of its keys and takes them
// again.
//
// Stored form: u32 version 1, u32 count n, u32 check -n, then n entries of u32 entry version 1, u32 flags,
// u32 number and the macro as an object (the null form for none). A newer table or entry version throws
// NeedAppUpdate. A check that does not match the count reads as an empty table, as it always has; an
// entry cut short or a macro that cannot be read fails the read at that entry. Either way nothing changes
// unless the whole table was read.
//
// GUI thread only.

#include "platform/Types.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IMacro.h"

#include <functional>
#include <vector>

class HotKeyTable
{
public:
    static constexpr DWORD kCtrl = 1;
    static constexpr DWORD kShift = 2;
    static constexpr DWORD kAlt = 4;
    static constexpr DWORD kFunctionKey = 8;
    static constexpr DWORD kVersion = 1;
    static constexpr DWORD kEntryVersion = 1;

    struct Entry
    {
        DWORD flags = 0;
        DWORD number = 0;
        COMPtr<IMacro> macro;
    };

    // Plays a macro's message list (the show's macro player).
    using MacroPlayer = std::function<void(IUnknown *messages)>;

    // The first table of the process becomes live.
    HotKeyTable();
    // A live table lets go of its keys first; the last table takes the handler with it.
    ~HotKeyTable();
    HotKeyTable(const HotKeyTable &) = delete;
    HotKeyTable &operator=(const HotKeyTable &) = delete;

    void SetMacroPlayer(MacroPlayer player) { mPlayer = std::move(player); }

    // A null macro is ignored. An entry of the same flags and number keeps its place and takes the new
    // macro; else a new entry goes at the end.
    void SetEntry(DWORD flags, DWORD number, IMacro *macro);
    // The position of the key's entry; -1 when it has none.
    LONG Find(DWORD flags, DWORD number) const;
    // The entry's macro, borrowed; null when the key has none.
    IMacro *MacroOf(DWORD flags, DWORD number) const;
    const std::vector<Entry> &Entries() const { return mEntries; }
    // The entries whose macro holds a message: the keys taken from the system while the table is live.
    std::vector<Entry> ActiveEntries() const;

    bool IsLive() const;
    // The table's keys replace the live table's.
    void MakeLive();
    // Takes the keys again when live (a macro that became empty or not changes what is taken).
    void Register();
    // Plays the macro of the entry at the position; nothing for an entry without one.
    void Run(LONG index);

    HRESULT Write(IBinOutStream *stream) const;
    HRESULT Read(IBinInStream *stream);

private:
    std::vector<Entry> mEntries;
    MacroPlayer mPlayer;
};

// Whether the macro holds at least one message.
bool MacroHasMessages(IMacro *macro);
// Whether the two macros are stored alike (name, texts, key and every step); two nulls are alike.
bool SameMacro(IMacro *a, IMacro *b);

// "Modify hot keys": the keys take the macros of after (each key keeps its place in the table), undo gives
// them those of before. A live table takes its keys again each way. The show's undo history keeps it, and
// the history goes with the show, so the table (the show's) is not counted.
class SetHotKeysAction final : public ActionBase
{
public:
    SetHotKeysAction(HotKeyTable &table, std::vector<HotKeyTable::Entry> before,
                     std::vector<HotKeyTable::Entry> after);

private:
    ~SetHotKeysAction() override = default;
    bool DoIt() override;
    void UndoIt() override;
    void put(const std::vector<HotKeyTable::Entry> &entries);

    HotKeyTable &mTable;
    std::vector<HotKeyTable::Entry> mBefore;
    std::vector<HotKeyTable::Entry> mAfter;
};
