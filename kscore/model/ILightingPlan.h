#pragma once
// The lighting plan of a show: the show's plan drawing, and the patching of the channels whose channel
// tags are selected on it. The show document keeps one for its whole life and hands it out borrowed.

#include "kscore/model/IDrawing.h"
#include "platform/Guid.h"
#include "platform/Unknown.h"

struct ILightingPlan : IUnknown
{
    static constexpr IID iid = MakeGuid("{8203D8B1-3D70-4007-9F95-F38E904994D2}");
    // The plan drawing, no reference added for the caller.
    virtual IDrawing *GetDrawing() = 0;
    // The compartments of the selected channel tags, in selection order, patched (or un-patched) through
    // the show as one undoable step; then every item of the plan is repainted.
    virtual HRESULT PatchSelected() = 0;
    virtual HRESULT UnpatchSelected() = 0;
};
