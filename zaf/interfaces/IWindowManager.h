#pragma once
// The host's window manager: it keeps the placement of framework windows (the view sites and the core's
// persistent windows) in their root document's window-position store and carries out the window
// messages that a macro or a Window-menu command sends to a view's window. Clients fetch it with
// CoGetClassObject(CLSID_ZAFWindowManager, CLSCTX_ALL, IWindowManager::iid).

#include "zaf/interfaces/IRootDocument.h"

inline constexpr CLSID CLSID_ZAFWindowManager = MakeGuid("{62DEEF37-A30B-48A0-9D98-D3EB2C207E0C}");

// Placement flag: the window reports its moves in screen coordinates rather than in its parent's.
inline constexpr DWORD kWindowScreenCoordinates = 0x4;

// Names a tracked window: its root document, its view id and its placement flags. Only the document and
// the view id tell two windows apart.
struct tagWindowContext
{
    // Not reference counted; null for a window of no document.
    IUnknown *document = nullptr;
    DWORD viewClassId = 0;
    DWORD viewNumber = 0;
    DWORD flags = 0;
};

// The commands of IWindowManager::WindowCommand.
namespace WindowManagerCommand {
inline constexpr DWORD Close = 0;
inline constexpr DWORD Maximise = 1;
inline constexpr DWORD Minimise = 2;
inline constexpr DWORD Restore = 3;
} // namespace WindowManagerCommand

struct IWindowManager : IUnknown
{
    static constexpr IID iid = MakeGuid("{F04B1DB7-5C04-4E79-BF59-72E15326B1EF}");
    // Follows the window's moves and system commands from now until it is destroyed; S_OK.
    virtual HRESULT TrackWindow(HWND window, const tagWindowContext *context) = 0;
    // The stored placement of the context's view; E_FAIL when its document keeps no positions.
    virtual HRESULT GetWindowPlacement(const tagWindowContext *context, WindowPositionEntry *entry) = 0;
    // No effect; S_OK.
    virtual HRESULT Reserved5(DWORD, DWORD, DWORD) = 0;
    // Closes, maximises, minimises or restores the tracked window of the view id in the active root
    // document (WindowManagerCommand); S_OK whether or not a window was found.
    virtual HRESULT WindowCommand(DWORD command, DWORD reserved1, DWORD viewClassId, DWORD viewNumber,
                                  DWORD reserved2) = 0;
};
