#include "platform/owl/TPaintDC.h"

#include "platform/owl/TWindow.h"

#include <QWidget>

namespace {
// A widget can only be painted on while Qt delivers its paint event.
QWidget *paintingWidget(const TWindow &window)
{
    QWidget *widget = window.GetWidget();
    return widget && widget->testAttribute(Qt::WA_WState_InPaintEvent) ? widget : nullptr;
}
} // namespace

TPaintDC::TPaintDC(TWindow &window) : TDC(paintingWidget(window))
{
    if (IsValid())
        mPaintRect = window.GetPaintRect();
}
