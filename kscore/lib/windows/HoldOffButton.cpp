/*
 * Disables a button for half a second after its click by listening in on the parent's messages.
 * SetupWindow hooks the parent; ParentMessage lets a click through and then starts the hold-off,
 * and takes the timer message that ends it. Unhooking ends a running hold-off first, because
 * without the hook its timer would go unheard.
 */
#include "kscore/lib/windows/HoldOffButton.h"

namespace {
// Parent timer ids of hold-off buttons: this prefix and the button's id, apart from the parent's own.
constexpr UINT_PTR kTimerIdPrefix = 0x484F0000;
} // namespace

HoldOffButton::HoldOffButton(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h,
                             bool isDefault)
    : TButton(parent, id, text, x, y, w, h, isDefault)
{
}

HoldOffButton::~HoldOffButton()
{
    Unhook();
}

UINT_PTR HoldOffButton::HoldOffTimerId() const
{
    // The low 16 bits carry the control id: button 101 (0x65) gets timer 0x484F0065.
    return kTimerIdPrefix | static_cast<UINT_PTR>(GetId() & 0xFFFF);
}

void HoldOffButton::SetupWindow()
{
    TButton::SetupWindow();
    // A window made a second time drops the earlier hook before it attaches to its present parent.
    Unhook();
    if (TWindow *parent = GetParent(); parent && parent->IsCreated())
        mParentHook.Attach(parent->GetHandle(), [this](UINT message, WPARAM wParam, LPARAM lParam,
                                                       TMessageChain &next, const bool &held) {
            return ParentMessage(message, wParam, lParam, next, held);
        });
}

LRESULT HoldOffButton::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next,
                                     const bool &held)
{
    if (message == WM_TIMER && static_cast<UINT_PTR>(wParam) == HoldOffTimerId())
    {
        EndHoldOff();
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(GetId()) &&
        HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == GetHandle())
    {
        // The click reaches the parent first, which may delete the button meanwhile.
        LRESULT result = next();
        // Read after the parent has handled the click, through a reference rather than a member;
        // when it is false, the button is not touched again.
        if (held)
            StartHoldOff();
        return result;
    }
    return next();
}

void HoldOffButton::StartHoldOff()
{
    TWindow *parent = GetParent();
    // The timer comes first: if it cannot be set, the button stays enabled, since nothing would
    // enable it again.
    if (!parent || !parent->SetTimer(HoldOffTimerId(), kHoldOffMs))
        return;
    mHolding = true;
    EnableWindow(false);
}

void HoldOffButton::EndHoldOff()
{
    // A window timer repeats until it is killed.
    if (TWindow *parent = GetParent())
        parent->KillTimer(HoldOffTimerId());
    mHolding = false;
    if (IsCreated())
        EnableWindow(true);
}

void HoldOffButton::Unhook()
{
    if (mHolding)
        EndHoldOff();
    mParentHook.Detach();
}
