#include "kscore/lib/windows/HoldOffButton.h"

namespace {
// Parent timer ids of hold-off buttons: this prefix and the button's id, apart from the parent's own.
constexpr UINT_PTR kTimerIdPrefix = 0x484F0000;
} // namespace

class HoldOffButton::ParentHook : public TMessageHook
{
public:
    explicit ParentHook(HoldOffButton &button) : mButton(&button) {}

    LRESULT HookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next) override
    {
        if (!mButton)
            return next();
        if (message == WM_TIMER && static_cast<UINT_PTR>(wParam) == mButton->HoldOffTimerId())
        {
            mButton->EndHoldOff();
            return 0;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(mButton->GetId()) &&
            HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == mButton->GetHandle())
        {
            // The click reaches the parent first.
            LRESULT result = next();
            if (mButton)
                mButton->StartHoldOff();
            return result;
        }
        return next();
    }
    void WindowDestroyed(HWND) override
    {
        if (mButton)
            mButton->mHookedParent = nullptr;
    }
    void Forget() { mButton = nullptr; }

private:
    HoldOffButton *mButton;
};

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
    return kTimerIdPrefix | static_cast<UINT_PTR>(GetId() & 0xFFFF);
}

void HoldOffButton::SetupWindow()
{
    TButton::SetupWindow();
    Unhook();
    if (TWindow *parent = GetParent(); parent && parent->IsCreated())
    {
        mHook = std::make_shared<ParentHook>(*this);
        if (AddMessageHook(parent->GetHandle(), mHook))
            mHookedParent = parent->GetHandle();
    }
}

void HoldOffButton::StartHoldOff()
{
    TWindow *parent = GetParent();
    if (!parent || !parent->SetTimer(HoldOffTimerId(), kHoldOffMs))
        return;
    mHolding = true;
    EnableWindow(false);
}

void HoldOffButton::EndHoldOff()
{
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
    if (mHook)
    {
        mHook->Forget();
        if (mHookedParent)
            RemoveMessageHook(mHookedParent, mHook.get());
    }
    mHook.reset();
    mHookedParent = nullptr;
}
