#pragma once
// The process's hot keys: the one handler that takes the live show's keys from the system and plays the
// key's macro when the key is pressed anywhere on the desktop. The keys are taken by a hidden window of
// the window layer, which the layer makes through the maker it installs at start-up (the show document
// sits below the windows); the window hands a pressed key back as WM_HOTKEY, and EvHotKey runs the live
// table's entry at the key's id. Without a maker (a headless show, the model's tests) the handler only
// keeps what it would have taken.
//
// It exists from the first hot-key table made to the last one gone. GUI thread only.

#include "platform/Types.h"

#include <functional>
#include <memory>
#include <vector>

class HotKeyTable;
class HotKeysHandler;

// The system half of the handler: a hidden window of the window layer that takes keys and hands them back
// to EvHotKey. Modifiers and key are the system's (MOD_*, virtual-key code).
class HotKeySystem
{
public:
    virtual ~HotKeySystem() = default;
    // A key another program holds simply does not fire.
    virtual void RegisterKey(int id, UINT modifiers, UINT virtualKey) = 0;
    virtual void UnregisterKey(int id) = 0;
};

using HotKeySystemMaker = std::function<std::unique_ptr<HotKeySystem>(HotKeysHandler &handler)>;

// Installed by the window layer when it starts (an empty maker uninstalls it, and the handler's window
// goes); a handler that exists then takes its window at once and takes the live keys again.
void SetHotKeySystemMaker(HotKeySystemMaker maker);

class HotKeysHandler
{
public:
    // The system's modifier bits.
    static constexpr UINT kModAlt = 0x1;
    static constexpr UINT kModControl = 0x2;
    static constexpr UINT kModShift = 0x4;
    static constexpr UINT kVirtualKeyF1 = 0x70;

    // The process's handler; null while no hot-key table exists.
    static HotKeysHandler *Instance();

    // Lets go of the live table's keys, takes the table and its keys (none for null).
    void SetTable(HotKeyTable *table);
    HotKeyTable *LiveTable() const { return mLive; }
    // Takes the key of every entry whose macro holds a message, with the entry's position as its id.
    void RegisterAll();
    void UnregisterAll();
    // A pressed key: the live table runs the entry at the id.
    void EvHotKey(WPARAM id);

    // The number of the live table's entries after RegisterAll, 0 after UnregisterAll.
    LONG RegisteredCount() const { return mRegisteredCount; }
    // The ids taken, in order.
    const std::vector<int> &RegisteredIds() const { return mRegisteredIds; }

    // The system's modifiers of a key's flags; a function key's virtual key is VK_F1 - 1 + its number,
    // any other key's number is its virtual-key code.
    static UINT SystemModifiers(DWORD flags);
    static UINT VirtualKey(DWORD flags, DWORD number);

private:
    friend class HotKeyTable;
    friend void SetHotKeySystemMaker(HotKeySystemMaker maker);

    HotKeysHandler();
    ~HotKeysHandler();
    // The tables' count: the first makes the handler, the last takes it away.
    static void TableMade(HotKeyTable *table);
    static void TableGone(HotKeyTable *table);
    void remakeWindow();

    HotKeyTable *mLive = nullptr;
    LONG mRegisteredCount = 0;
    std::vector<int> mRegisteredIds;
    std::unique_ptr<HotKeySystem> mWindow;
};
