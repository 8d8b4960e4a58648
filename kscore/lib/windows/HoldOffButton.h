#pragma once
// A push button that disables itself for a moment after each click, so that a hasty double click gives
// one command. It follows its clicks and its timer through a hook on its parent window: a control's own
// table hears neither.

#include "platform/owl/MessageHook.h"
#include "platform/owl/TButton.h"

class HoldOffButton : public TButton
{
public:
    static constexpr UINT kHoldOffMs = 500;

    HoldOffButton(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h,
                  bool isDefault = false);
    ~HoldOffButton() override;

    bool IsHoldingOff() const { return mHolding; }
    // The id of the parent's timer that ends the hold-off.
    UINT_PTR HoldOffTimerId() const;

protected:
    void SetupWindow() override;

private:
    LRESULT ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next, const bool &held);
    void StartHoldOff();
    void EndHoldOff();
    void Unhook();

    bool mHolding = false;
    ScopedMessageHook mParentHook;
};
