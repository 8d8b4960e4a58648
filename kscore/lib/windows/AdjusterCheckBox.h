#pragma once
// A check box bound to an adjuster: checked while the adjuster's value is not 0. Each toggle by the user,
// with the mouse or the keyboard alike, sets the adjuster to 1 or 0 as one action.

#include "kscore/lib/windows/AdjusterControl.h"
#include "platform/owl/TButton.h"

class TModule;

class AdjusterCheckBox : public TCheckBox, public AdjusterControl
{
public:
    AdjusterCheckBox(TWindow *parent, int id, const ORX::String &title, int x, int y, int w, int h,
                     TModule *module = nullptr);
    // The check box of a dialog item, bound at once.
    AdjusterCheckBox(TWindow *parent, int resourceId, Adjuster *adjuster);

    // Enabled while bound.
    void SetAdjuster(Adjuster *adjuster) override;
    using AdjusterControl::SetAdjuster;
    void ShowValue() override;
    TWindow &GetControlWindow() override { return *this; }

protected:
    void SetupWindow() override;
    void ParentMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Toggled();
};
