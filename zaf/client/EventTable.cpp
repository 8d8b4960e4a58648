/*
 * Resolves, searches and rewrites event tables, arrays of entries that run up to an End entry. Ids
 * start out as getter functions; the first search, walk or rebase calls them through
 * FixupEventTable, which then clears the unresolved flag kept on the table's first entry. A search
 * answers the first entry of the trigger's kind that the trigger accepts, so an earlier entry
 * hides a later one.
 */
#include "zaf/client/EventTable.h"

#include "zaf/client/BinStruct.h"

namespace {
// The kind is tested as well because in a message entry matchMode is a mask, which could happen to
// equal kIdRange.
bool isRange(const EventTableEntry &entry)
{
    return (entry.kind == EventKind::Command || entry.kind == EventKind::CommandState) &&
           entry.matchMode == EventTableEntry::kIdRange;
}

std::uint64_t resolve(IdGetter getter)
{
    DWORD id = 0;
    return *getter(&id);
}

void resolveIfNeeded(EventTableEntry *table)
{
    if (table->flags & EventTableEntry::kUnresolved)
        FixupEventTable(table);
}

// Swaps the high word only: moving category 1 to 3 turns 0x00010005 into 0x00030005, while
// 0x00020005 stays as it is.
DWORD rebased(DWORD id, WORD fromCategory, WORD toCategory)
{
    return (id >> 16) == fromCategory ? (static_cast<DWORD>(toCategory) << 16) | (id & 0xFFFF) : id;
}
} // namespace

bool CommandTrigger::Matches(const EventTableEntry &entry) const
{
    switch (entry.matchMode)
    {
    case EventTableEntry::kSingleId:
        return entry.id == mCommandId;
    case EventTableEntry::kIdRange:
        // The end is exclusive: a range from 100 to 110 takes 109 but not 110.
        return entry.id <= mCommandId && mCommandId < entry.endId;
    default:
        return false;
    }
}

bool MsgEventTrigger::Matches(const EventTableEntry &entry) const
{
    // The high word must always agree, and matchMode says which low bits count: 0xFFFF asks for
    // the exact id, while 0xFF00 lets 0x80010203 match an entry for 0x80010200.
    const DWORD mask = 0xFFFF0000u | entry.matchMode;
    return (mMessageId & mask) == (static_cast<DWORD>(entry.id) & mask);
}

void FixupEventTable(EventTableEntry *table)
{
    for (EventTableEntry *entry = table; entry->kind != EventKind::End; ++entry)
    {
        if (entry->kind == EventKind::Head)
            continue;
        if (entry->idGetter)
            entry->id = resolve(entry->idGetter);
        if (isRange(*entry))
            entry->endId = entry->endIdGetter ? resolve(entry->endIdGetter) : EventTableEntry::kOpenEnd;
    }
    table->flags &= static_cast<BYTE>(~EventTableEntry::kUnresolved);
}

const EventTableEntry *FindEventTableEntry(EventTableEntry *table, const EventTrigger &trigger)
{
    resolveIfNeeded(table);
    const EventKind kind = trigger.Kind();
    for (const EventTableEntry *entry = table; entry->kind != EventKind::End; ++entry)
    {
        if (entry->kind == kind && trigger.Matches(*entry))
            return entry;
    }
    return nullptr;
}

void ForEachEventTableEntry(EventTableEntry *table, TableEntryAction &action)
{
    resolveIfNeeded(table);
    for (const EventTableEntry *entry = table; entry->kind != EventKind::End; ++entry)
        action.Visit(*entry);
}

void RebaseEventTableCategory(EventTableEntry *table, WORD fromCategory, WORD toCategory)
{
    // Resolving must come first: a later fixup would call the getters again and overwrite the
    // rebased ids.
    resolveIfNeeded(table);
    for (EventTableEntry *entry = table; entry->kind != EventKind::End; ++entry)
    {
        if (entry->kind == EventKind::Head)
            continue;
        entry->id = rebased(static_cast<DWORD>(entry->id), fromCategory, toCategory);
        // An open end is a marker and not an id, so it is left alone.
        if (isRange(*entry) && entry->endId != EventTableEntry::kOpenEnd)
            entry->endId = rebased(static_cast<DWORD>(entry->endId), fromCategory, toCategory);
    }
}

DWORD event_table_detail::RecordSize(const void *record)
{
    return record ? BinStruct::SizeOfRecord(record) : 0;
}
