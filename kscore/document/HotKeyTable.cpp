/*
 * Keeps macros under pairs of flags and number, in the order the pairs were first set, and reads
 * and writes them as a stream. One table at a time can be the handler's live one; a change to the
 * entries of that table is wrapped in UnregisterAll and RegisterAll, while other tables change
 * without touching the handler. SetHotKeysAction makes changes undoable by putting lists of
 * entries back through SetEntry.
 */
#include "kscore/document/HotKeyTable.h"

#include "kscore/document/ContainerStreams.h"
#include "kscore/document/HotKeysHandler.h"
#include "kscore/lib/naming/StreamShorthands.h"

bool MacroHasMessages(IMacro *macro)
{
    DWORD count = 0;
    return macro && SUCCEEDED(macro->GetMessageCount(&count)) && count > 0;
}

bool SameMacro(IMacro *a, IMacro *b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    // Different objects are compared by their stored bytes. An empty form counts as no match, so
    // two macros that cannot be stored are not taken for equal.
    const std::vector<char> first = StoredForm(a);
    return !first.empty() && first == StoredForm(b);
}

SetHotKeysAction::SetHotKeysAction(HotKeyTable &table, std::vector<HotKeyTable::Entry> before,
                                   std::vector<HotKeyTable::Entry> after)
    : ActionBase(u"Modify hot keys"), mTable(table), mBefore(std::move(before)), mAfter(std::move(after))
{
}

bool SetHotKeysAction::DoIt()
{
    put(mAfter);
    return true;
}

void SetHotKeysAction::UndoIt()
{
    put(mBefore);
}

// Entries are matched by flags and number, so keys the list does not name keep their macros.
void SetHotKeysAction::put(const std::vector<HotKeyTable::Entry> &entries)
{
    for (const HotKeyTable::Entry &entry : entries)
        mTable.SetEntry(entry.flags, entry.number, entry.macro.get());
}

HotKeyTable::HotKeyTable()
{
    HotKeysHandler::TableMade(this);
}

HotKeyTable::~HotKeyTable()
{
    HotKeysHandler::TableGone(this);
}

// A null macro changes nothing; it does not remove the entry.
void HotKeyTable::SetEntry(DWORD flags, DWORD number, IMacro *macro)
{
    if (!macro)
        return;
    const bool live = IsLive();
    if (live)
        HotKeysHandler::Instance()->UnregisterAll();
    // A known pair has its macro replaced in place, so the indexes of the entries, which Run
    // takes, stay as they were.
    const LONG index = Find(flags, number);
    if (index < 0)
        mEntries.push_back({flags, number, COMPtr<IMacro>(macro)});
    else
        mEntries[static_cast<std::size_t>(index)].macro = COMPtr<IMacro>(macro);
    if (live)
        HotKeysHandler::Instance()->RegisterAll();
}

LONG HotKeyTable::Find(DWORD flags, DWORD number) const
{
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].flags == flags && mEntries[i].number == number)
            return static_cast<LONG>(i);
    return -1;
}

IMacro *HotKeyTable::MacroOf(DWORD flags, DWORD number) const
{
    const LONG index = Find(flags, number);
    return index < 0 ? nullptr : mEntries[static_cast<std::size_t>(index)].macro.get();
}

// Entries without messages are left out, so a position in this list need not be the index Run
// expects.
std::vector<HotKeyTable::Entry> HotKeyTable::ActiveEntries() const
{
    std::vector<Entry> active;
    for (const Entry &entry : mEntries)
        if (MacroHasMessages(entry.macro.get()))
            active.push_back(entry);
    return active;
}

bool HotKeyTable::IsLive() const
{
    const HotKeysHandler *handler = HotKeysHandler::Instance();
    return handler && handler->LiveTable() == this;
}

void HotKeyTable::MakeLive()
{
    if (!IsLive())
        if (HotKeysHandler *handler = HotKeysHandler::Instance())
            handler->SetTable(this);
}

// Registers the live table afresh; for a table that is not live it does nothing.
void HotKeyTable::Register()
{
    if (IsLive())
    {
        HotKeysHandler::Instance()->UnregisterAll();
        HotKeysHandler::Instance()->RegisterAll();
    }
}

void HotKeyTable::Run(LONG index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size())
        return;
    IMacro *macro = mEntries[static_cast<std::size_t>(index)].macro.get();
    if (!macro || !mPlayer)
        return;
    // The pointer holds its own reference to the messages until the player returns.
    if (COMPtr<IMessageContainer> messages = QueryAs<IMessageContainer>(macro))
        mPlayer(messages.get());
}

HRESULT HotKeyTable::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    const DWORD count = static_cast<DWORD>(mEntries.size());
    WriteUInt32(stream, kVersion);
    WriteUInt32(stream, count);
    // The check is the count's negative in 32 bits, so the two add up to 0: for 3 entries it is
    // 0xFFFFFFFD.
    WriteUInt32(stream, 0u - count);
    for (const Entry &entry : mEntries)
    {
        WriteUInt32(stream, kEntryVersion);
        WriteUInt32(stream, entry.flags);
        WriteUInt32(stream, entry.number);
        stream->WriteObject(entry.macro.get());
    }
    return stream->GetStatus();
}

HRESULT HotKeyTable::Read(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    const DWORD count = ReadUInt32(reader);
    const DWORD check = ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // The entries gather here first, so a read that fails halfway returns with the table and its
    // registrations untouched.
    std::vector<Entry> entries;
    // A count whose check does not match was never a table: it reads as an empty one.
    if (count + check == 0)
        for (DWORD i = 0; i < count; ++i)
        {
            ReadVersion(reader, kEntryVersion);
            Entry entry;
            entry.flags = ReadUInt32(reader);
            entry.number = ReadUInt32(reader);
            if (FAILED(stream->GetStatus()))
                return stream->GetStatus();
            const HRESULT read = stream->ReadObject(IMacro::iid, entry.macro.putVoid());
            if (FAILED(read))
                return read;
            if (FAILED(stream->GetStatus()))
                return stream->GetStatus();
            entries.push_back(std::move(entry));
        }
    const bool live = IsLive();
    if (live)
        HotKeysHandler::Instance()->UnregisterAll();
    mEntries = std::move(entries);
    if (live)
        HotKeysHandler::Instance()->RegisterAll();
    return S_OK;
}
