#pragma once
// What the owner of a level pane decides about its cells: their colours and what a click on one does. The
// patch dialog's dimmer map colours the dimmers it has marked and patches the one double-clicked.

#include "platform/owl/TColor.h"

class DMXPaneCustomizer
{
public:
    virtual ~DMXPaneCustomizer() = default;
    virtual TColor GetTextColor(int index) = 0;
    virtual TColor GetBackColor(int index) = 0;
    // The left button was double-clicked on the cell.
    virtual void OnCellDoubleClick(int index) = 0;
    // The left button was released over the cell.
    virtual void OnCellClick(int index) = 0;
};
