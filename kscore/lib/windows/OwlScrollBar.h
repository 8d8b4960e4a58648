#pragma once
// A scroll-bar control that moves itself as the user asks (thumb drags in full 32-bit positions, line and
// page steps, the ends) and tells a client its new position. It hears its notifications through a hook on
// its parent, where they arrive; the parent's own table hears them after it.

#include "platform/owl/MessageHook.h"
#include "platform/owl/TScrollBar.h"

class TModule;

namespace OWLUtil {

// Receives a scroll bar's position after every move the user made.
class ScrollBarClient
{
public:
    virtual ~ScrollBarClient() = default;
    virtual void HorizontalPosition(int position) = 0;
    virtual void VerticalPosition(int position) = 0;
};

class ScrollBar : public TScrollBar
{
public:
    static constexpr int kLineMagnitude = 1;
    static constexpr int kPageMagnitude = 10;

    // No tab stop; no client until one is set.
    ScrollBar(TWindow *parent, int id, bool horizontal, TModule *module = nullptr);
    ~ScrollBar() override;

    // Not owned; null: nobody is told.
    void SetClient(ScrollBarClient *client) { mClient = client; }

protected:
    void SetupWindow() override;

private:
    // A WM_HSCROLL or WM_VSCROLL of this bar.
    void Scrolled(UINT message, UINT code);

    ScrollBarClient *mClient = nullptr;
    ScopedMessageHook mParentHook;
};

} // namespace OWLUtil
