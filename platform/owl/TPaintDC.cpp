#include "platform/owl/TPaintDC.h"

#include "platform/owl/TWindow.h"

#include <QImage>
#include <QWidget>

namespace {
// A widget can only be painted on while Qt delivers its paint event; a window that keeps its pixels in
// an image is painted there.
QPaintDevice *paintingDevice(const TWindow &window)
{
    QWidget *widget = window.GetWidget();
    if (!widget || !widget->testAttribute(Qt::WA_WState_InPaintEvent))
        return nullptr;
    if (QImage *backing = window.GetBackingImage())
        return backing;
    return widget;
}
} // namespace

TPaintDC::TPaintDC(TWindow &window) : TDC(paintingDevice(window))
{
    if (!IsValid())
        return;
    mPaintRect = window.GetPaintRect();
    // Qt clips a widget's painting to the update; an image needs it said.
    if (window.GetBackingImage())
        IntersectClipRect(mPaintRect);
}
