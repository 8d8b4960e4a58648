#pragma once
// The pictures on the tool palette's buttons, drawn here (16 x 16, black on the button's grey) rather than
// read from bitmaps: a sketch of what each tool draws or does, picked by the tool's bitmap id.

#include "platform/owl/TBitmap.h"

#include <cstdint>

TBitmap MakePaletteGlyph(std::uint32_t bitmapId);
