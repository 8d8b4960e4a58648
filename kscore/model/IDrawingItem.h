#pragma once
// An item on the lighting plan, as the model knows it: a fixture keeps its plan item and persists it as a
// shared object. The plan's item classes answer it; the model only holds and hands items on, and asks the
// plan (through the hooks of Fixture.h) to make one and to attach one to its fixture. The show's fixture
// edits place an item, read where it stands and ask whose it is.

#include "platform/Unknown.h"

struct IDrawingItem : IUnknown
{
    static constexpr IID iid = MakeGuid("{2D0653D8-1C35-40D5-A11D-3EE28028EA01}");
    // The show object the item belongs to (a fixture for a fixture's symbol), with a reference; null and
    // S_FALSE when it belongs to none.
    virtual HRESULT GetOwner(IUnknown **out) = 0;
    // The item's position on the plan (its first point), in drawing units.
    virtual HRESULT GetPosition(double *x, double *y) = 0;
    // Moves the item so that its position is the point; its other points move with it.
    virtual HRESULT MoveTo(double x, double y) = 0;
};
