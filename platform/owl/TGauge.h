#pragma once
// Gauges (progress bars): a bar filled from the range's lower end up to the value.

#include "platform/owl/CommonControls.h"
#include "platform/owl/TControl.h"

class TGauge : public TControl
{
public:
    TGauge(TWindow *parent, int id, int x, int y, int w, int h)
        : TControl(parent, kProgressClass, id, {}, x, y, w, h)
    {
    }
    TGauge(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    void SetRange(int minimum, int maximum) { Send(PBM_SETRANGE32, static_cast<WPARAM>(minimum), maximum); }
    void GetRange(int &minimum, int &maximum) const
    {
        minimum = static_cast<int>(Send(PBM_GETRANGE, TRUE));
        maximum = static_cast<int>(Send(PBM_GETRANGE, FALSE));
    }
    int GetValue() const { return static_cast<int>(Send(PBM_GETPOS)); }
    // Kept inside the range; answers the previous value.
    int SetValue(int value) { return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(value))); }
    int DeltaValue(int delta) { return static_cast<int>(Send(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    void SetStep(int step) { Send(PBM_SETSTEP, static_cast<WPARAM>(step)); }
    // One step on; past the upper end it starts again from the lower.
    void StepIt() { Send(PBM_STEPIT); }
};
