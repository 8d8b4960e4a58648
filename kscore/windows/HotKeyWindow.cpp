/*
 * Gives the hot-key handler a window to register system-wide keys on: Windows sends WM_HOTKEY to
 * that window, and EvHotKey passes the key's id to the handler.
 */
#include "kscore/windows/HotKeyWindow.h"

#include "platform/owl/SystemHotKeys.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(HotKeyWindow, TWindow)
    EV_MESSAGE(WM_HOTKEY, EvHotKey),
END_RESPONSE_TABLE;
// clang-format on

HotKeyWindow::HotKeyWindow(HotKeysHandler &handler) : mHandler(handler)
{
    // The styles must be set before Create, which makes the window from them; popup without
    // WS_VISIBLE keeps it hidden.
    Attr.Style &= ~WS_VISIBLE;
    Attr.Style |= WS_POPUP;
    Create();
}

HotKeyWindow::~HotKeyWindow()
{
    Destroy();
}

void HotKeyWindow::RegisterKey(int id, UINT modifiers, UINT virtualKey)
{
    RegisterHotKey(GetHandle(), id, modifiers, virtualKey);
}

void HotKeyWindow::UnregisterKey(int id)
{
    UnregisterHotKey(GetHandle(), id);
}

LRESULT HotKeyWindow::EvHotKey(WPARAM id, LPARAM)
{
    mHandler.EvHotKey(id);
    return 0;
}

void InstallHotKeyWindows()
{
    SetHotKeySystemMaker([](HotKeysHandler &handler) { return std::make_unique<HotKeyWindow>(handler); });
}

void RemoveHotKeyWindows()
{
    SetHotKeySystemMaker({});
}
