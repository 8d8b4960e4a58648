#pragma once
// The window-position store of a top-level document: per view class id and caller's number, where the
// view's window stood and whether it was open, so that a reopened document can restore its views.
//
// Persisted form (inside the document's "WindS" stream, after the section's own version word),
// little-endian through the framework binary stream:
//   u32 version 1, u32 count,
//   then per entry in key order: key word 1 (framework id), u32 key word 2, u32 entry version 1,
//   u32 rect word 1, rect word 3, rect word 2, rect word 4 (the historical order), u32 flags.
// The two extra words of an entry are not stored.

#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IRootDocument.h"

#include <map>
#include <utility>

class WindowPositions
{
public:
    static constexpr DWORD kVersion = 1;
    static constexpr DWORD kEntryVersion = 1;

    // Keys order by view class id, then number, both unsigned.
    using Key = std::pair<DWORD, DWORD>;

    // E_FAIL when there is no entry for the key.
    HRESULT GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry) const;
    // Creates or overwrites the entry; E_POINTER for a null entry.
    HRESULT SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry &entry);

    // What the window messages of a view do to its entry; a missing entry is made first.
    void SetRect(DWORD viewClassId, DWORD number, const DWORD rect[4]);
    // The view closed: its open bit goes, the show state stays.
    void MarkClosed(DWORD viewClassId, DWORD number);
    // Maximised (2), minimised (1) or restored (3): the view is open in that show state.
    void MarkShown(DWORD viewClassId, DWORD number, DWORD showState);
    // The view is open: its open bit is set, the show state stays.
    void MarkOpen(DWORD viewClassId, DWORD number);

    const std::map<Key, WindowPositionEntry> &Entries() const { return mEntries; }
    void Clear() { mEntries.clear(); }

    // The first failure of the stream, else S_OK.
    HRESULT Write(IBinOutStream *stream) const;
    // Replaces the entries with the stream's. Every field is checked as it is read, and the count
    // sizes nothing: a short or failed stream ends the read with a failure and keeps the entries as
    // they were. Two entries with one key are refused as damage.
    HRESULT Read(IBinInStream *stream);

private:
    WindowPositionEntry &EntryOf(DWORD viewClassId, DWORD number);

    std::map<Key, WindowPositionEntry> mEntries;
};
