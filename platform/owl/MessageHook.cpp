#include "platform/owl/MessageHook.h"

#include "platform/owl/WindowHandles.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// In owl_detail rather than file-local: HookChain, named in the header, holds a HookList.
namespace owl_detail {
struct HookEntry
{
    std::shared_ptr<TMessageHook> hook;
    // Set when the hook comes off its window: a message already on its way passes it by.
    bool removed = false;
};
using HookList = std::vector<std::shared_ptr<HookEntry>>;
} // namespace owl_detail

namespace {
using owl_detail::HookEntry;
using owl_detail::HookList;

// The hooks of each window in the order they were added.
std::map<HWND, HookList> &Hooks()
{
    static std::map<HWND, HookList> hooks;
    return hooks;
}
} // namespace

namespace owl_detail {
// One message on its way through a window's hooks, newest first, and then through the window. It holds
// the entries it started with, so a hook that comes off its window meanwhile lives until the message
// is done, and one added meanwhile sees the next message.
class HookChain
{
public:
    HookChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const HookList &hooks,
              const std::function<LRESULT()> &handleItself)
        : mWindow(window), mMessage(message), mWParam(wParam), mLParam(lParam),
          mHooks(hooks.rbegin(), hooks.rend()), mHandleItself(handleItself)
    {
    }

    LRESULT Run(std::size_t from)
    {
        for (std::size_t i = from; i < mHooks.size(); ++i)
        {
            if (!WindowLives())
                return 0;
            if (mHooks[i]->removed)
                continue;
            TMessageChain next(*this, i + 1);
            return mHooks[i]->hook->HookMessage(mWindow, mMessage, mWParam, mLParam, next);
        }
        return WindowLives() ? mHandleItself() : 0;
    }

private:
    // A window destroyed on the way takes no more of the message.
    bool WindowLives() const { return GetWindowPtr(mWindow) != nullptr; }

    HWND mWindow;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
    HookList mHooks;
    const std::function<LRESULT()> &mHandleItself;
};

bool HasMessageHooks(HWND window)
{
    return Hooks().count(window) != 0;
}

LRESULT CallMessageHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         const std::function<LRESULT()> &handleItself)
{
    const auto found = Hooks().find(window);
    if (found == Hooks().end())
        return handleItself();
    HookChain chain(window, message, wParam, lParam, found->second, handleItself);
    return chain.Run(0);
}

void DropMessageHooks(HWND window)
{
    const auto found = Hooks().find(window);
    if (found == Hooks().end())
        return;
    const HookList hooks = std::move(found->second);
    Hooks().erase(found);
    for (const std::shared_ptr<HookEntry> &entry : hooks)
        entry->removed = true;
    for (auto entry = hooks.rbegin(); entry != hooks.rend(); ++entry)
        (*entry)->hook->WindowDestroyed(window);
}
} // namespace owl_detail

LRESULT TMessageChain::operator()()
{
    if (!mPassed)
    {
        mPassed = true;
        mResult = mChain.Run(mNext);
    }
    return mResult;
}

void TMessageHook::WindowDestroyed(HWND) {}

bool AddMessageHook(HWND window, std::shared_ptr<TMessageHook> hook)
{
    if (!hook || !GetWindowPtr(window))
        return false;
    HookList &hooks = Hooks()[window];
    if (std::any_of(hooks.begin(), hooks.end(),
                    [&hook](const std::shared_ptr<HookEntry> &entry) { return entry->hook == hook; }))
        return false;
    hooks.push_back(std::make_shared<HookEntry>(HookEntry{std::move(hook)}));
    return true;
}

bool RemoveMessageHook(HWND window, const TMessageHook *hook)
{
    const auto found = Hooks().find(window);
    if (found == Hooks().end())
        return false;
    HookList &hooks = found->second;
    const auto entry =
        std::find_if(hooks.begin(), hooks.end(),
                     [hook](const std::shared_ptr<HookEntry> &each) { return each->hook.get() == hook; });
    if (entry == hooks.end())
        return false;
    (*entry)->removed = true;
    hooks.erase(entry);
    if (hooks.empty())
        Hooks().erase(found);
    return true;
}

std::size_t MessageHookCount(HWND window)
{
    const auto found = Hooks().find(window);
    return found == Hooks().end() ? 0 : found->second.size();
}

class ScopedMessageHook::Hook final : public TMessageHook
{
public:
    Hook(ScopedMessageHook &owner, Handler handler) : mOwner(&owner), mHandler(std::move(handler)) {}

    LRESULT HookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next) override
    {
        return mHeld ? mHandler(message, wParam, lParam, next, mHeld) : next();
    }
    void WindowDestroyed(HWND) override
    {
        if (mHeld)
            mOwner->mWindow = nullptr;
    }
    void Forget() { mHeld = false; }

private:
    ScopedMessageHook *mOwner;
    Handler mHandler;
    bool mHeld = true;
};

bool ScopedMessageHook::Attach(HWND window, Handler handler)
{
    Detach();
    auto hook = std::make_shared<Hook>(*this, std::move(handler));
    if (!AddMessageHook(window, hook))
        return false;
    mHook = std::move(hook);
    mWindow = window;
    return true;
}

void ScopedMessageHook::Detach()
{
    if (mHook)
    {
        mHook->Forget();
        if (mWindow)
            RemoveMessageHook(mWindow, mHook.get());
    }
    mHook.reset();
    mWindow = nullptr;
}
