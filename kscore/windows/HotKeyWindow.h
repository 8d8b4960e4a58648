#pragma once
// The hidden window that takes the live show's hot keys from the system for the process's hot-key handler
// and hands each press back to it (WM_HOTKEY, the key's id in wParam). The window layer makes it through
// the maker InstallHotKeyWindows puts in place; it is never shown.

#include "kscore/document/HotKeysHandler.h"
#include "platform/owl/TWindow.h"

class HotKeyWindow final : public TWindow, public HotKeySystem
{
public:
    explicit HotKeyWindow(HotKeysHandler &handler);
    ~HotKeyWindow() override;

    void RegisterKey(int id, UINT modifiers, UINT virtualKey) override;
    void UnregisterKey(int id) override;

private:
    LRESULT EvHotKey(WPARAM id, LPARAM keys);

    HotKeysHandler &mHandler;

    DECLARE_RESPONSE_TABLE(HotKeyWindow);
};

// Installs the maker of the handler's window (the program does so once its windows can be made); the
// handler of a show already open takes its window at once.
void InstallHotKeyWindows();
// Takes the maker away again; the handler's window goes with it.
void RemoveHotKeyWindows();
