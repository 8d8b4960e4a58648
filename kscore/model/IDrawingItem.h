#pragma once
// An item on the lighting plan, as the model knows it: a fixture keeps its plan item and persists it as a
// shared object. The plan's item classes answer it; the model only holds and hands items on, and asks the
// plan (through the hooks of Fixture.h) to make one and to attach one to its fixture.

#include "platform/Unknown.h"

struct IDrawingItem : IUnknown
{
    static constexpr IID iid = MakeGuid("{2D0653D8-1C35-40D5-A11D-3EE28028EA01}");
};
