/*
 * Ties the life of one process-wide handler to a count of hot-key tables and keeps the system's
 * keys in step with the live table. Switching tables or replacing the window first lets go of what
 * was taken, then takes the live entries again. A pressed key comes back as an entry position,
 * which the live table runs.
 */
#include "kscore/document/HotKeysHandler.h"

#include "kscore/document/HotKeyTable.h"

namespace {
HotKeysHandler *gHandler = nullptr;
LONG gTables = 0;

HotKeySystemMaker &WindowMaker()
{
    static HotKeySystemMaker maker;
    return maker;
}
} // namespace

void SetHotKeySystemMaker(HotKeySystemMaker maker)
{
    WindowMaker() = std::move(maker);
    if (gHandler)
        gHandler->remakeWindow();
}

HotKeysHandler *HotKeysHandler::Instance()
{
    return gHandler;
}

HotKeysHandler::HotKeysHandler()
{
    if (WindowMaker())
        mWindow = WindowMaker()(*this);
}

HotKeysHandler::~HotKeysHandler() = default;

void HotKeysHandler::remakeWindow()
{
    // Must come before the reset: the ids were taken through the old window, and only it can let
    // go of them.
    UnregisterAll();
    mWindow.reset();
    if (WindowMaker())
        mWindow = WindowMaker()(*this);
    if (mLive)
        RegisterAll();
}

void HotKeysHandler::TableMade(HotKeyTable *table)
{
    if (gTables == 0)
    {
        gHandler = new HotKeysHandler;
        gHandler->SetTable(table);
    }
    ++gTables;
}

void HotKeysHandler::TableGone(HotKeyTable *table)
{
    --gTables;
    if (!gHandler)
        return;
    // Runs before the delete below, since the destructor itself lets go of no keys.
    if (gHandler->mLive == table)
        gHandler->SetTable(nullptr);
    if (gTables == 0)
    {
        delete gHandler;
        gHandler = nullptr;
    }
}

void HotKeysHandler::SetTable(HotKeyTable *table)
{
    UnregisterAll();
    mLive = table;
    if (mLive)
        RegisterAll();
}

void HotKeysHandler::RegisterAll()
{
    // Clears only the record, so a caller lets go of earlier keys through UnregisterAll first.
    mRegisteredIds.clear();
    if (!mLive)
        return;
    const auto &entries = mLive->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!MacroHasMessages(entries[i].macro.get()))
            continue;
        const int id = static_cast<int>(i);
        if (mWindow)
            mWindow->RegisterKey(id, SystemModifiers(entries[i].flags),
                                 VirtualKey(entries[i].flags, entries[i].number));
        mRegisteredIds.push_back(id);
    }
    mRegisteredCount = static_cast<LONG>(entries.size());
}

// Works from the recorded ids, not the table's entries, so it stays right after the entries have
// changed.
void HotKeysHandler::UnregisterAll()
{
    if (mWindow)
        for (int id : mRegisteredIds)
            mWindow->UnregisterKey(id);
    mRegisteredIds.clear();
    mRegisteredCount = 0;
}

void HotKeysHandler::EvHotKey(WPARAM id)
{
    if (mLive)
        mLive->Run(static_cast<LONG>(id));
}

// The bit values differ, so flags can't pass straight through: Ctrl+Shift is 3 here but 0x2 | 0x4
// = 6 for the system.
UINT HotKeysHandler::SystemModifiers(DWORD flags)
{
    UINT modifiers = 0;
    if (flags & HotKeyTable::kCtrl)
        modifiers |= kModControl;
    if (flags & HotKeyTable::kShift)
        modifiers |= kModShift;
    if (flags & HotKeyTable::kAlt)
        modifiers |= kModAlt;
    return modifiers;
}

UINT HotKeysHandler::VirtualKey(DWORD flags, DWORD number)
{
    // F5 gives 0x70 - 1 + 5 = 0x74.
    if (flags & HotKeyTable::kFunctionKey)
        return kVirtualKeyF1 - 1 + number;
    return number;
}
