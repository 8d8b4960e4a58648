#pragma once
// The device context of a window's WM_PAINT handler: it paints the window's widget during the paint
// event that sent the message, clipped by Qt to the area being painted, with the window's client
// coordinates. Qt has already filled the background by then. A window that a client DC has drawn on keeps
// its pixels in an image: the paint DC draws there, clipped to the update's region, and the widget shows it
// after.

#include "platform/owl/TDC.h"

class TWindow;

class TPaintDC : public TDC
{
public:
    // Outside a paint event of the window's widget the context is not valid and draws nothing.
    explicit TPaintDC(TWindow &window);

    // The part of the client area that this paint is for.
    const TRect &GetPaintRect() const { return mPaintRect; }
    // Whether any part of the rectangle (client coordinates) lies in the part being painted: what lies
    // wholly outside it need not be drawn.
    bool RectVisible(const TRect &rect) const;

private:
    TRect mPaintRect;
    TRegion mPaintRegion;
};
