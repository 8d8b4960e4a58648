#pragma once
// What the window manager attaches to a tracked window: a hook on the window that follows its moves and
// system commands and reports them as framework window messages to the window's root document (where
// the placement is kept and a macro recorder may record them), and takes the window out of the
// tracked-window table when it is destroyed. The window's hooks own it, so it goes with its window.

#include "platform/owl/Geometry.h"
#include "platform/owl/MessageHook.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IWindowManager.h"

// Framework messages to the window of a view; the record starts with the view class id (an id field)
// and the view number.
namespace ViewWindowMessage {
inline constexpr ZAFId Close = 0x80010001;
inline constexpr ZAFId Maximise = 0x80010002;
inline constexpr ZAFId Minimise = 0x80010003;
inline constexpr ZAFId Restore = 0x80010004;
// Followed by the new rectangle.
inline constexpr ZAFId Move = 0x80010005;
// Followed by the title of the view's document (empty for the active root document).
inline constexpr ZAFId Activate = 0x80010006;

// Record type words: id and number; with a rectangle; with a string.
inline constexpr DWORD ViewRecord = 0x14;
inline constexpr DWORD MoveRecord = 0x814;
inline constexpr DWORD ActivateRecord = 0x714;
} // namespace ViewWindowMessage

class PersistentWndAlias final : public TMessageHook, private ZAFMessageSender
{
public:
    // Follows the window from now on and tracks it under the context unless another window is tracked
    // under it already. False, and nothing done, for a handle that names no window.
    static bool Attach(HWND window, const tagWindowContext &context);

    PersistentWndAlias(const PersistentWndAlias &) = delete;
    PersistentWndAlias &operator=(const PersistentWndAlias &) = delete;

    LRESULT HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        TMessageChain &next) override;
    // A window whose widget Qt deleted sends no WM_DESTROY; it is forgotten here all the same.
    void WindowDestroyed(HWND window) override;

private:
    PersistentWndAlias(HWND window, const tagWindowContext &context);

    void OnEnterSizeMove();
    void OnExitSizeMove();
    void OnSysCommand(WPARAM command);
    void Forget();

    // The window's rectangle in screen coordinates.
    TRect WindowRect() const;
    // Sends the message with {view class id, view number} and the rest of the record to the document.
    void SendToDocument(ZAFId messageId, BinStruct &record);

    HWND mWindow;
    tagWindowContext mContext;
    TRect mLastRect;
};
