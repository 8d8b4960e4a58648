#pragma once
// A drawing of the lighting plan, as the model knows it: fixture types keep their plan symbol as one.
// The plan's drawing classes answer it; the model only holds, caches, copies and hands drawings on.

#include "platform/Guid.h"
#include "platform/Unknown.h"

struct IDrawing : IUnknown
{
    static constexpr IID iid = MakeGuid("{ADDB2635-E597-4399-81C5-769F442C434D}");
    // A new drawing holding copies of this one's items, with one reference; E_NOTIMPL (out left null) for a
    // drawing that cannot be copied.
    virtual HRESULT Clone(IDrawing **out) = 0;
    // Copies of the source's items (and what goes with them) in place of this drawing's; E_FAIL for a
    // source of another kind, E_NOTIMPL for a drawing that cannot take a copy.
    virtual HRESULT CopyFrom(IDrawing *source) = 0;
};
