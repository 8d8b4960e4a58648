#pragma once
// A control's keys, focus loss, mouse and context menu through its own response table: a control object
// that handles WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KILLFOCUS, the button messages or WM_CONTEXTMENU itself (a
// spin edit, a shortcut-key edit, a list that drags its items or offers a menu) takes them before the
// control's class does, and what it passes on to default processing gets the class's own handling. The
// mouse of a list or a multi-line edit is that of its viewport. Without it a control's input goes straight
// to its class. Lives as long as the object that holds it; the widget may outlive it.

#include <memory>

class TWindow;

class InputForwarding
{
public:
    // Starts forwarding the input of the window's widget (which must exist).
    explicit InputForwarding(TWindow &control);
    ~InputForwarding();
    InputForwarding(const InputForwarding &) = delete;
    InputForwarding &operator=(const InputForwarding &) = delete;

private:
    class Filter;
    struct State;
    std::unique_ptr<State> mState;
};
