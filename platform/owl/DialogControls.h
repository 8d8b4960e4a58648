#pragma once
// The control classes that dialog resources name. A class makes the Qt widget for one resource item and
// reports the control's notifications (BN_CLICKED, EN_CHANGE, ...) through the function it is given; the
// dialog turns them into WM_COMMAND messages. The built-in classes are "button" (push buttons, check
// boxes, radio buttons and group boxes by their BS_ style), "edit", "static" and "combobox". Libraries
// register their own classes (grids, tab controls) by name.

#include "platform/owl/DialogResource.h"

#include <functional>

class QWidget;

using ControlNotify = std::function<void(UINT notifyCode)>;
using DialogControlFactory =
    std::function<QWidget *(const DialogItem &item, QWidget *parent, ControlNotify notify)>;

// Registers a control class under its name (compared without regard to case); a later registration of
// the same name replaces the earlier one. GUI thread.
void RegisterDialogControlClass(const char *className, DialogControlFactory factory);
// The factory of a class, or null when no class has that name.
const DialogControlFactory *FindDialogControlClass(const char *className);
