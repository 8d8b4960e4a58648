#pragma once
// The pan and tilt pad of one moving-light channel: pan runs left to right, tilt bottom to top, and the
// window's centre is the DMX mid value 128 (the position 128/255). A cross-hair marker shows where the
// channel's pan and tilt stand; the operator drags it with the left button, and each move of the drag is
// one undoable step of the show that moves the light live through the show's mimic (a drag that loses the
// mouse to a menu or dialog ends where it got to; the mimic hands out
// copies of its values, so the pad edits the show's live values as LiveMimicValues describes). The whole
// marker stays inside the window: position 0 puts its centre half a marker from the left (bottom) edge, 1
// half a marker from the right (top) edge, and a point beyond an edge clamps to 0 or 1. A fixture set to
// invert pan (or tilt) shows and takes the axis the other way round.
//
// The host places the pad, tells it the channel (SetChannel) and binds its own controls to the pad's two
// adjusters after each SetChannel, so they edit the same values. GUI thread only.

#include "kscore/dialogs/LiveMimicValues.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <memory>

struct IKestraneDocument;

class PositionControl : public TWindow
{
public:
    static constexpr int kMarkerSize = 17;
    // The position at the window's centre: DMX 128 of 255.
    static constexpr double kCentre = 128.0 / 255.0;

    // values may be null (a pad that binds nothing); the document runs the pad's steps.
    PositionControl(TWindow *parent, LONG channel, IKestraneDocument *document,
                    std::shared_ptr<LiveMimicValues> values);
    ~PositionControl() override;

    // Binds the pad to the channel's tilt (vertical) and pan (horizontal), -1 to none. The previous
    // channel's attributes stay as the pad left them.
    void SetChannel(LONG channel);
    LONG GetChannel() const { return mChannel; }
    LiveAttributeAdjuster *Vertical() const { return mVertical.get(); }
    LiveAttributeAdjuster *Horizontal() const { return mHorizontal.get(); }
    bool IsDragging() const { return mDragging; }

    // Centre of the marker in client pixels, from the adjusters' positions (0.5 on an axis without one).
    TPoint MarkerPoint();
    // The positions a client point stands for, each clamped to 0..1.
    std::pair<double, double> PositionsAt(const TPoint &point) const;

    void EvSize(UINT sizeType, const TSize &size);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvCaptureChanged(HWND next);
    void EvPaint();
    DECLARE_RESPONSE_TABLE(PositionControl);

protected:
    void SetupWindow() override;

private:
    class Follower;

    void mapTo(int width, int height);
    void setFromPoint(const TPoint &point);
    void follow(Adjuster *adjuster, bool on);
    void adjusterChanged();

    LONG mChannel = -1;
    IKestraneDocument *mDocument;
    std::shared_ptr<LiveMimicValues> mValues;
    COMPtr<LiveAttributeAdjuster> mVertical;
    COMPtr<LiveAttributeAdjuster> mHorizontal;
    std::unique_ptr<Follower> mFollower;
    double mVerticalScale = 0;
    double mVerticalOffset = 0;
    double mHorizontalScale = 0;
    double mHorizontalOffset = 0;
    bool mDragging = false;
};
