#pragma once

#include "latticor/LatticorExport.h"
#include "platform/Types.h"

namespace NKGrid {

class ControlAlias;

// What every in-place editor adds to its control: moving the cell value in and out, and the alias through
// which its keys and focus reach the pane that edits.
class LATTICOR_EXPORT GridItemControl
{
public:
    // false loads the cell value into the control, true stores the control's content into the value.
    virtual void TransferData(bool store) = 0;
    // Set by the pane while the editor is shown, cleared before the pane lets it go.
    void SetAlias(ControlAlias *alias) { mPaneAlias = alias; }

protected:
    ~GridItemControl() = default;
    // For the editor's key and focus handlers: true when the alias took the key (Shift read now).
    bool AliasKeyDown(UINT key);
    void AliasFocusLost(HWND next);

    ControlAlias *mPaneAlias = nullptr;
};

} // namespace NKGrid
