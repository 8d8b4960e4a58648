#pragma once
// Sliders bound to an adjuster: the thumb shows the adjuster's position (0 at the left, or at the bottom of
// a vertical slider) over 32000 steps, the tick marks stand at the adjuster's ticks, and the user's moves
// become the adjuster's actions: a line step one increment or decrement, a page step two, a drag a
// set-position action at every step without telling the adjuster's site, which hears of the drag once at
// its end.

#include "kscore/lib/windows/AdjusterControl.h"
#include "platform/owl/TSlider.h"

class TModule;

class AdjusterSlider : public TSlider, public AdjusterControl
{
public:
    // The number of thumb positions; the slider's range is 0 to this.
    static constexpr int kPositions = 32000;

    // The slider of a dialog item, or one made in code; horizontal false makes it vertical.
    AdjusterSlider(TWindow *parent, int resourceId, bool horizontal, TModule *module = nullptr);
    AdjusterSlider(TWindow *parent, int id, bool horizontal, int x, int y, int w, int h,
                   TModule *module = nullptr);

    // Enabled while bound; an unbound slider rests in the middle.
    void SetAdjuster(Adjuster *adjuster) override;
    using AdjusterControl::SetAdjuster;
    void ShowValue() override;
    // The adjuster's ticks.
    void ShowRange() override;
    TWindow &GetControlWindow() override { return *this; }

    bool IsVertical() const { return mVertical; }
    // The thumb's place as a position of the adjuster, 0 to 1.
    double ThumbValue() const;

protected:
    void SetupWindow() override;
    void ParentMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Scrolled(UINT code);

    bool mVertical;
};

// A horizontal slider made in code whose row in a form is as high as a scroll bar and 10 px more, and ten
// times as wide as that.
class HorzAdjusterSlider : public AdjusterSlider
{
public:
    HorzAdjusterSlider(TWindow *parent, int id, int x, int y, int w, int h, TModule *module = nullptr);

    void GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size) override;
};
