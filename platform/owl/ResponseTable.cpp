/*
 * Finds the handler for a message, command, enabler or notification in an object's chain of
 * response tables and runs it. Each Dispatch method turns its input into a search by kind,
 * message, id and code, calls the entry's dispatcher on this object, and answers false when
 * nothing matched so that the caller can go on. RegisterWindowMessage stands apart: it gives names
 * the message ids that such tables can use.
 */
#include "platform/owl/ResponseTable.h"

#include "platform/owl/TCommandEnabler.h"

#include <QString>

#include <map>
#include <mutex>

const TResponseEntry *TResponseTable::Find(TResponseEntry::Kind kind, UINT message, UINT id,
                                           UINT notifyCode) const
{
    for (const TResponseEntry &entry : mEntries)
    {
        if (entry.kind != kind || entry.message != message)
            continue;
        if (kind != TResponseEntry::Kind::Message && !entry.Covers(id))
            continue;
        // Only these two kinds compare the code; for the others the caller's code has no effect on
        // the match.
        if ((kind == TResponseEntry::Kind::ChildNotify || kind == TResponseEntry::Kind::Notify) &&
            entry.notifyCode != notifyCode)
            continue;
        return &entry;
    }
    for (BaseTable base : mBases)
    {
        // A base is held as a function, so its static table is built on first use and the order in
        // which source files are initialised does not matter.
        if (const TResponseEntry *entry = base().Find(kind, message, id, notifyCode))
            return entry;
    }
    return nullptr;
}

const TResponseTable &TEventHandler::ResponseTable()
{
    static const TResponseTable table{{}, {}};
    return table;
}

bool TEventHandler::DispatchTableMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    const TResponseEntry *entry = GetResponseTable().Find(TResponseEntry::Kind::Message, message);
    if (!entry)
        return false;
    result = entry->dispatch(*this, wParam, lParam);
    return true;
}

bool TEventHandler::DispatchTableCommand(UINT id, UINT notifyCode, bool fromControl)
{
    const TResponseTable &table = GetResponseTable();
    const TResponseEntry *entry = nullptr;
    if (fromControl)
    {
        // An entry for the exact notification wins; only a click falls back to the command entry,
        // so a button and a menu item with the same id can share one EV_COMMAND handler.
        entry = table.Find(TResponseEntry::Kind::ChildNotify, WM_COMMAND, id, notifyCode);
        if (!entry && notifyCode == BN_CLICKED)
            entry = table.Find(TResponseEntry::Kind::Command, WM_COMMAND, id);
    }
    else if (notifyCode <= 1)
        // 0 comes from a menu, 1 from an accelerator.
        entry = table.Find(TResponseEntry::Kind::Command, WM_COMMAND, id);
    // Also ends here, without a search, a code above 1 that came from no control.
    if (!entry)
        return false;
    // The id travels in the low word because a range handler reads it from there: one entry for
    // 100 to 110 learns that 105 was chosen.
    entry->dispatch(*this, MAKEWPARAM(static_cast<int>(id), static_cast<int>(notifyCode)), 0);
    return true;
}

bool TEventHandler::DispatchTableCommandEnable(TCommandEnabler &enabler)
{
    const TResponseTable &table = GetResponseTable();
    // The whole chain is searched for an enable handler first, so one in a base class wins over a
    // plain command handler in the derived class.
    if (const TResponseEntry *entry =
            table.Find(TResponseEntry::Kind::CommandEnable, WM_COMMAND_ENABLE, enabler.GetId()))
    {
        entry->dispatch(*this, 0, reinterpret_cast<LPARAM>(&enabler));
        return true;
    }
    if (table.Find(TResponseEntry::Kind::Command, WM_COMMAND, enabler.GetId()))
    {
        enabler.Enable(true);
        return true;
    }
    return false;
}

bool TEventHandler::DispatchTableNotify(WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (!header)
        return false;
    const TResponseEntry *entry = GetResponseTable().Find(TResponseEntry::Kind::Notify, WM_NOTIFY,
                                                          static_cast<UINT>(wParam), header->code);
    if (!entry)
        return false;
    result = entry->dispatch(*this, wParam, lParam);
    return true;
}

UINT RegisterWindowMessage(const char *name)
{
    static std::mutex lock;
    static std::map<QString, UINT> ids;
    if (!name || !*name)
        return 0;
    QString key = QString::fromUtf8(name).toCaseFolded();
    // Held over both the search and the insertion, so two threads that register the same new name
    // get one id.
    std::lock_guard guard(lock);
    if (auto found = ids.find(key); found != ids.end())
        return found->second;
    // Names are never removed, so the map's size is the next free offset: the first name gets
    // kFirstRegisteredMessage, the second that plus 1. Once the ids run out, names already known
    // still find theirs above.
    UINT id = kFirstRegisteredMessage + static_cast<UINT>(ids.size());
    if (id > kLastRegisteredMessage)
        return 0;
    ids.emplace(key, id);
    return id;
}
