#pragma once
// A drop-down list of an adjuster's choices, in the adjuster's order, showing its selection; the user's
// choice becomes the adjuster's select-data action: a choice from the open list at once, a key or wheel notch
// on the closed box when it is accepted (Return, the focus leaving the box); Escape puts the adjuster's
// choice back.

#include "kscore/lib/windows/AdjusterControl.h"
#include "platform/owl/TComboBox.h"

class TModule;

class AdjusterComboBox : public TComboBox, public AdjusterControl
{
public:
    // A drop-down list made in code, unsorted; or the combo box of a dialog item.
    AdjusterComboBox(TWindow *parent, int id, int x, int y, int w, int h, TModule *module = nullptr);
    AdjusterComboBox(TWindow *parent, int resourceId, TModule *module = nullptr);

    // Selects the adjuster's choice.
    void ShowValue() override;
    // Fills the list with the adjuster's choices, then selects its choice.
    void ShowRange() override;
    // The default row, as wide as the longest choice when that is wider (at least 20 pixels), its window
    // 20 rows high for the list; left as the caller preset it when the adjuster has no choices.
    void GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size) override;
    TWindow &GetControlWindow() override { return *this; }
    // The list opens below the field by itself here: the window keeps the height of the closed field.
    void Place(const TRect &rect) override;

protected:
    void SetupWindow() override;
    void ParentMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Chosen();

    // The height of the closed field in the latest layout; 0 before one.
    int mFieldHeight = 0;
};
