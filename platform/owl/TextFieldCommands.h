#pragma once
// The standard Edit commands for the text field that has the keyboard focus, whichever window holds it
// (an edit control, or the line edit inside a grid cell or a combo box): Cut, Copy and Paste act on its
// selection and the clipboard as the field's own keys do.

#include "platform/Types.h"

enum class TextFieldCommand
{
    Cut,
    Copy,
    Paste,
};

// The handle of the text field (a single- or multi-line text editor) that has the keyboard focus; null
// when the focus is elsewhere or nowhere.
HWND GetFocusedTextField();
// Runs the command on the text field; false when the handle names no text field.
bool RunTextFieldCommand(HWND field, TextFieldCommand command);
