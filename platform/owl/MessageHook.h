#pragma once
// Message hooks: a way to follow another window's messages without owning its class, as sub-classing a
// window does. A hook on a window sees every message the window receives (sent, posted or translated
// from Qt events) before the window's own handling and may pass it on, or keep it. A window's hooks
// live as long as the window: they are told when it is destroyed and dropped with it. GUI thread only.

#include "platform/Types.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace owl_detail {
class HookChain;
} // namespace owl_detail

// The rest of a message's way: the hooks added before this one, then the window itself.
class TMessageChain
{
public:
    TMessageChain(const TMessageChain &) = delete;
    TMessageChain &operator=(const TMessageChain &) = delete;

    // Passes the message on and answers the window's result. It goes on once; later calls answer the
    // same result. Once the window is destroyed the message goes no further and the answer is 0.
    LRESULT operator()();
    bool Passed() const { return mPassed; }

private:
    friend class owl_detail::HookChain;
    TMessageChain(owl_detail::HookChain &chain, std::size_t next) : mChain(chain), mNext(next) {}

    owl_detail::HookChain &mChain;
    std::size_t mNext;
    bool mPassed = false;
    LRESULT mResult = 0;
};

class TMessageHook
{
public:
    virtual ~TMessageHook() = default;

    // One message of the window. Answer next() to pass it on (before or after acting on it), or a
    // result of the hook's own to keep it from the window; a message from a Qt event that is kept
    // does not get Qt's handling either. The hook may remove itself or destroy the window meanwhile.
    virtual LRESULT HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                TMessageChain &next) = 0;
    // The window is gone and its handle names nothing any more; the hook is dropped right after. The
    // window's object may be on its way out already, so the hook must not delete it. The default does
    // nothing.
    virtual void WindowDestroyed(HWND window);
};

// Hooks a live window (not a control); the last hook added sees a message first. The window keeps a
// reference to the hook until it is removed or the window is destroyed. False, and nothing added, for
// a handle that names no window, a null hook or a hook that is on the window already.
bool AddMessageHook(HWND window, std::shared_ptr<TMessageHook> hook);
// Takes the hook off the window; it sees no message after this, not even one already on its way.
// False when the hook is not on the window.
bool RemoveMessageHook(HWND window, const TMessageHook *hook);
// The number of hooks on the window.
std::size_t MessageHookCount(HWND window);

// A hook that an object keeps on a window (a control on its parent, say) for as long as it wants it: the
// handler sees the window's messages until Detach, the object's end or the window's end, whichever comes
// first, and never after. held stays true while the object keeps the hook: a handler that passes the
// message on (next()) reads it before it touches the object again, which the window may have deleted.
class ScopedMessageHook
{
public:
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next,
                                          const bool &held)>;

    ScopedMessageHook() = default;
    ~ScopedMessageHook() { Detach(); }
    ScopedMessageHook(const ScopedMessageHook &) = delete;
    ScopedMessageHook &operator=(const ScopedMessageHook &) = delete;

    // Hooks the window, after letting go of any window hooked before; false when it cannot be hooked.
    bool Attach(HWND window, Handler handler);
    void Detach();
    // The window hooked now; null when none (also once it is destroyed).
    HWND Window() const { return mWindow; }

private:
    class Hook;
    std::shared_ptr<Hook> mHook;
    HWND mWindow = nullptr;
};

namespace owl_detail {
bool HasMessageHooks(HWND window);
// Runs the message through the window's hooks and then through the window's own handling.
LRESULT CallMessageHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         const std::function<LRESULT()> &handleItself);
// Tells the hooks of a destroyed window and drops them.
void DropMessageHooks(HWND window);
} // namespace owl_detail
