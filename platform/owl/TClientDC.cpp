/*
 * Points a device context at a window's backing image and requests a repaint when the context
 * ends.
 */
#include "platform/owl/TClientDC.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <QImage>
#include <QWidget>

namespace {
QPaintDevice *backingOf(TWindow &window)
{
    return window.IsCreated() ? &window.EnsureBackingImage() : nullptr;
}
} // namespace

TClientDC::TClientDC(TWindow &window) : TDC(backingOf(window)), mHandle(window.GetHandle()) {}

TClientDC::~TClientDC()
{
    Retarget(nullptr);
    // Looked up by handle because the widget may be gone by now; update() only schedules the
    // repaint.
    if (QWidget *widget = WidgetFromHandle(mHandle))
        widget->update();
}
