#pragma once
// The faces of a top-level document: its window-position store, its macros and player, and the storage
// face that child documents may offer to be saved and loaded with their root.

#include "platform/Storage.h"
#include "platform/Unknown.h"

struct IContainer;
struct IMacroPlayer;

// Where a view's window stood. The rectangle words are kept in the order the caller gives them.
struct WindowPositionEntry
{
    // Flag bit: the view is open. The low bits hold the window's show state (1, 2 or 3).
    static constexpr DWORD kOpen = 0x80000000;
    static constexpr DWORD kShowStateMask = 0x3;
    // The show state of an entry made before its window ever reported one.
    static constexpr DWORD kNewFlags = 3;

    DWORD rect[4] = {0, 0, 0, 0};
    DWORD flags = kNewFlags;
    // Kept in memory only; a loaded entry has them 0.
    DWORD extra[2] = {0, 0};
};

// Remembered window positions, keyed by a view class id and a number the caller chooses.
struct IWindowPositions : IUnknown
{
    static constexpr IID iid = MakeGuid("{7BD970DC-6489-467B-A80B-ECF57194D79E}");
    // E_FAIL when there is no entry for the key.
    virtual HRESULT GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry) = 0;
    // Creates or overwrites the entry.
    virtual HRESULT SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry *entry) = 0;
};

struct IRootDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{CDFC0575-1111-4164-B357-4B6AADB73C0D}");
    virtual HRESULT GetMacros(IContainer **out) = 0;
    // Created on first use; E_FAIL when no macro player class is registered.
    virtual HRESULT GetMacroPlayer(IMacroPlayer **out) = 0;
    // 1 when the messages were queued behind a running macro, 0 otherwise (also for null).
    virtual LONG PlayMacro(IUnknown *messages) = 0;
};

// Offered by a child document that keeps sections of its own in its root's compound file.
struct IChildDocStorage : IUnknown
{
    static constexpr IID iid = MakeGuid("{771AAFEE-C4EF-4BF1-AEF6-C24291A30EC0}");
    virtual HRESULT Save(IStorage *storage) = 0;
    virtual HRESULT Load(IStorage *storage) = 0;
};
