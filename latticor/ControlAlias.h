#pragma once

#include "latticor/GridItemControl.h"
#include "latticor/LatticorExport.h"
#include "platform/Types.h"

namespace NKGrid {

class GridPane;

// The keys and focus of the editor the pane shows: Escape abandons the edit, Tab moves to the next column
// (Shift: the previous), Return and Down to the next row, Up to the previous one, each staying on the cell
// when its value refuses the text; losing the focus accepts the edit and ends it, except to the cell's own
// button, whose command comes to the edit.
class LATTICOR_EXPORT ControlAlias
{
public:
    explicit ControlAlias(GridPane &pane) : mPane(pane) {}

    // Whether the key was the alias's, and then whether the editor is still there: an editor gone must not be
    // touched, one kept keeps the key.
    AliasKey KeyDown(UINT key, bool shift);
    // Tab characters are swallowed, so a Tab never beeps or types.
    static bool SwallowsChar(UINT character);
    // next: the window that takes the focus (null when none or not known).
    void FocusLost(HWND next);

private:
    GridPane &mPane;
};

} // namespace NKGrid
