#pragma once
// Window placement shared by the core's dialogs and panes: a pop-up at the mouse cursor, a window over a
// dialog's placeholder control, a rectangle kept on the work area, a list filled from texts.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

#include <vector>

class TDialog;
class TWindow;

namespace OWLUtil {

// Keeps the window's size and puts its top edge at the cursor, centred on it; then 20 pixels in from the
// screen's right or bottom edge when it would pass them, and at x = 20 when its left edge would be
// negative. Moved without repainting.
void MoveWindowToCursor(TWindow &window);
// The control's rectangle in the dialog's client coordinates (empty for no such control).
TRect GetDlgItemClientRect(TDialog &dialog, int controlId);
// Lays the window over the dialog's control: the control's rectangle becomes the window's.
bool MoveWindowOverDlgItem(TDialog &dialog, TWindow &window, int controlId);
// Shifts the rectangle onto the screen's work area without resizing it.
void KeepRectInWorkArea(TRect &rect);
// Adds each text in order to a list box or combo box (TListBox, TComboBox).
template <class ListControl>
void AddStringsToControl(const std::vector<ORX::String> &texts, ListControl &control)
{
    for (const ORX::String &text : texts)
        control.AddString(text);
}

} // namespace OWLUtil
