#pragma once
// Where a drawing control's palette button of a tool stands, for the tests that click it.

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/MouseTool.h"
#include "platform/owl/TGadgetWindow.h"

#include <QPoint>

#include <utility>

class QWidget;

// The palette's button of the tool with the name: its tool bar's widget and the button's centre there; no
// widget when the palette has no such tool or the tool no button.
inline std::pair<QWidget *, QPoint> PaletteButton(DrawingControl &control, const char *name)
{
    const auto &palette = control.GetPalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i]->GetKind() == PalleteEntry::kTool &&
            static_cast<MouseTool *>(palette[i].get())->GetName().narrow() == name)
        {
            TGadget *button = control.GetToolBar()->GadgetWithId(
                static_cast<int>(DrawingControl::kFirstPaletteCommand + i));
            if (!button)
                break;
            const TRect b = button->GetBounds();
            return {control.GetToolBar()->GetWidget(),
                    QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2)};
        }
    return {nullptr, {}};
}
