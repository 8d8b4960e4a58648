#pragma once
// The plan's canvas on screen: every frame is drawn whole into a back buffer the size of the viewport and
// shown in the window at its end, so nothing is drawn in rubber-band mode (feedback is simply drawn on top
// of each frame) and a frame starts cleared to a pale ivory, drawing in black. The back buffer is drawn
// through the window layer's device contexts; no graphics library of its own is needed.

#include "kscore/plan/DeviceCanvess.h"
#include "platform/owl/TBitmap.h"

#include <memory>

class TMemoryDC;
class TWindow;

class ScreenCanvess final : public DeviceCanvess
{
public:
    static constexpr TColor kBackground{255, 255, 230};

    explicit ScreenCanvess(TWindow &window);
    ~ScreenCanvess() override;

    void BeginFrame() override;
    void EndFrame() override;
    // Everything on screen counts as visible: nothing is culled.
    bool IsVisible(const WorldRect &) override { return true; }
    // Two plain lines in the current colour through the device point, across the viewport.
    void XorCrosshair(const TPoint &device) override;
    void XorDeviceRectangle(const TRect &) override {}
    // The last frame drawn; null before the first.
    const TBitmap *Frame() const { return mFrame.get(); }

private:
    TWindow &mWindow;
    std::unique_ptr<TBitmap> mFrame;
    std::unique_ptr<TMemoryDC> mFrameDC;
    bool mInFrame = false;
};
