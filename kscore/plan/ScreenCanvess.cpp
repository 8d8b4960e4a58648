/*
 * Collects a frame's drawing in an off-screen bitmap and copies it to the window in one go, which
 * avoids flicker. BeginFrame pushes the bitmap's DC as the drawing target and EndFrame pops it, so
 * drawing belongs between the two.
 */
#include "kscore/plan/ScreenCanvess.h"

#include "platform/owl/TClientDC.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TWindow.h"

#include <algorithm>

ScreenCanvess::ScreenCanvess(TWindow &window) : DeviceCanvess(false), mWindow(window)
{
    SetScreenCanvas();
}

ScreenCanvess::~ScreenCanvess() = default;

void ScreenCanvess::BeginFrame()
{
    const TRect &viewport = Viewport();
    // At least 1 by 1, so an empty viewport still gets a bitmap.
    const int width = std::max(viewport.right, 1);
    const int height = std::max(viewport.bottom, 1);
    // A frame begun but never ended still has its DC pushed; it is popped before that DC may be
    // destroyed below.
    if (mInFrame)
        PopDC();
    if (!mFrame || mFrame->Width() != width || mFrame->Height() != height)
    {
        // The DC goes first because it was built on the old bitmap.
        mFrameDC.reset();
        mFrame = std::make_unique<TBitmap>(width, height);
        mFrameDC = std::make_unique<TMemoryDC>(*mFrame);
    }
    mFrameDC->FillRect(TRect(0, 0, width, height), TBrush(kBackground));
    PushDC(*mFrameDC);
    mInFrame = true;
    SetColour(0xFF000000);
}

void ScreenCanvess::EndFrame()
{
    if (!mInFrame)
        return;
    PopDC();
    mInFrame = false;
    // Without a window the frame is still kept for Frame().
    if (!mWindow.IsCreated())
        return;
    TClientDC client(mWindow);
    client.BitBlt(0, 0, mFrame->Width(), mFrame->Height(), *mFrameDC, 0, 0, SRCCOPY);
}

void ScreenCanvess::XorCrosshair(const TPoint &device)
{
    const TRect &viewport = Viewport();
    PushTransform();
    // Plain drawing is forced for the two lines, then the caller's mode is put back.
    const bool xorMode = IsXorMode();
    SetXorMode(false);
    // In device pixels: the mapping's inverse of the two ends.
    Point top;
    Point bottom;
    Point left;
    Point right;
    DeviceToWorld({device.x, viewport.top}, top);
    DeviceToWorld({device.x, viewport.bottom}, bottom);
    DeviceToWorld({viewport.left, device.y}, left);
    DeviceToWorld({viewport.right, device.y}, right);
    DrawLine(top, bottom);
    DrawLine(left, right);
    SetXorMode(xorMode);
    PopTransform();
}
