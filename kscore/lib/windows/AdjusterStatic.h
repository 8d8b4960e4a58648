#pragma once
// Labels bound to an adjuster: AdjusterStatic shows the adjuster's name, and AdjusterSliderEdit adds a
// slider that edits the adjuster and a field that shows its text, as further windows of the same parent.

#include "kscore/lib/windows/AdjusterControl.h"
#include "platform/owl/TStatic.h"

class AdjusterSlider;
class AdjusterSpinner;
class TModule;

class AdjusterStatic : public TStatic, public AdjusterControl
{
public:
    // A label made in code, empty until bound; or the label of a dialog item.
    AdjusterStatic(TWindow *parent, int id, int x, int y, int w, int h, TModule *module = nullptr);
    AdjusterStatic(TWindow *parent, int resourceId, TModule *module = nullptr);

    // Enabled while bound.
    void SetAdjuster(Adjuster *adjuster) override;
    using AdjusterControl::SetAdjuster;
    // The adjuster's name; the empty text when unbound.
    void ShowState() override;
    TWindow &GetControlWindow() override { return *this; }

protected:
    // Shows the name of an adjuster bound before the window existed, as a row of a form is.
    void SetupWindow() override;
};

class AdjusterSliderEdit : public AdjusterStatic
{
public:
    // On dialog items: the label, the field and the slider.
    AdjusterSliderEdit(TWindow *parent, int labelId, int editId, int sliderId);
    // On dialog items: the label on the first id, the slider on the next and the field on the one after.
    AdjusterSliderEdit(TWindow *parent, int firstId);
    // Made in code for a form's row, whose own label names the adjuster: the slider and the field share the
    // row, on the ids after the first.
    AdjusterSliderEdit(TWindow *parent, int firstId, int x, int y, int w, int h, TModule *module = nullptr);

    // Binds the label, the slider and the field.
    void SetAdjuster(Adjuster *adjuster) override;
    using AdjusterControl::SetAdjuster;
    void GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size) override;
    bool CreateWindows() override;
    // The slider takes the row but for the field, which takes its last third.
    void Place(const TRect &rect) override;
    void SetWindowsFont(const TFont &font) override;
    void DeleteWindows() override;

    AdjusterSlider &GetSlider() const { return *mSlider; }
    AdjusterSpinner &GetEdit() const { return *mEdit; }

private:
    // Owned by the parent, as its children.
    AdjusterSlider *mSlider;
    AdjusterSpinner *mEdit;
};
