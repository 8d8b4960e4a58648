#pragma once
// One-pixel raised and sunken frames for the panes of the core's windows, and the module's table of the
// system colours they are drawn in.

#include "platform/owl/Geometry.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TDC.h"

#include <array>

// The entries of the system colour table, in table order. The first four are the dark, shadow, face and
// highlight colours that Draw3dFrame takes.
enum SystemColourIndex
{
    kColourBtnText,
    kColourBtnShadow,
    kColourBtnFace,
    kColourBtnHighlight,
    kColourWhite,
    kColourWindow,
    kSystemColourCount
};

using SystemColourTable = std::array<TColor, kSystemColourCount>;

// Reads the system colours into the module's table; run when the module loads, and again to follow a
// change of the palette. GUI thread.
void InitSystemColours();
// The module's table, which the panes read directly. Read before InitSystemColours ran, it is filled
// first, so it never holds colours that were not read.
const SystemColourTable &SystemColours();

// A one-pixel frame just inside the rectangle: the top and left edges in the first colour, then the
// right and bottom edges in the second, which takes the top-right and bottom-left corners. Each edge is
// an opaque empty ExtTextOut; the context's background colour is restored.
void Draw3dRect(TDC &dc, const TRect &rect, const TColor &topLeft, const TColor &bottomRight);
// Two nested frames: one on the rectangle and one on the rectangle grown by a pixel on every side.
// Sunken: shadow over face inside, dark over highlight outside; raised: face over shadow inside,
// highlight over dark outside.
void Draw3dFrame(TDC &dc, const TRect &rect, const TColor &dark, const TColor &shadow, const TColor &face,
                 const TColor &highlight, bool sunken);
