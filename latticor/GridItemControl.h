#pragma once

#include "latticor/LatticorExport.h"
#include "platform/Types.h"

namespace NKGrid {

class ControlAlias;

// What the pane's alias made of an editor's key: not its own, or its own with the editor gone (the edit
// ended or moved on) or the editor kept (its value refused the text, and the edit stays on the cell).
enum class AliasKey
{
    NotTaken,
    EditorGone,
    EditorKept,
};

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
    // For the editor's key and focus handlers (Shift read now). When the editor is kept the key must end
    // with it (KeepEvent): passed on, a Return would press the default button of the dialog around the grid.
    AliasKey AliasKeyDown(UINT key);
    void AliasFocusLost(HWND next);

    ControlAlias *mPaneAlias = nullptr;
};

} // namespace NKGrid
