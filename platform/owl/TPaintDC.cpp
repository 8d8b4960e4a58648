#include "platform/owl/TPaintDC.h"

#include "platform/owl/TWindow.h"

#include <QImage>
#include <QWidget>

#include <algorithm>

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
    mPaintRegion = window.GetPaintRegion();
    // Qt clips a widget's painting to the update; an image needs it said, region and all: a paint of two
    // parts far apart must leave what lies between them as it stands in the image.
    if (window.GetBackingImage())
        SelectClipRgn(&mPaintRegion);
}

bool TPaintDC::RectVisible(const TRect &rect) const
{
    if (!IsValid() || rect.IsEmpty())
        return false;
    // The paint's rectangles come in bands from the top down, so the search starts at the first band
    // that reaches below the rectangle's top.
    const std::vector<TRect> &parts = mPaintRegion.GetRects();
    auto part = std::partition_point(parts.begin(), parts.end(),
                                     [&](const TRect &candidate) { return candidate.bottom <= rect.top; });
    for (; part != parts.end() && part->top < rect.bottom; ++part)
        if (rect.left < part->right && part->left < rect.right && rect.top < part->bottom)
            return true;
    return false;
}
