#pragma once
// A drawing of the lighting plan, as the model knows it: fixture types keep their plan symbol as one.
// The plan's drawing classes answer it; the model only holds, caches and hands drawings on.

#include "platform/Guid.h"
#include "platform/Unknown.h"

struct IDrawing : IUnknown
{
    static constexpr IID iid = MakeGuid("{ADDB2635-E597-4399-81C5-769F442C434D}");
};
