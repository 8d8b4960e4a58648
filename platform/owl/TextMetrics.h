#pragma once
// The metrics of a font as window code lays text out by them (GetTextMetrics): its height, ascent,
// descent and the average and widest character widths, in pixels on the screen.

#include "platform/owl/GdiObjects.h"

class TWindow;

struct TEXTMETRIC
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
};

// The font's metrics on the screen; null: the application's font.
TEXTMETRIC GetFontTextMetrics(const TFont *font);
// The metrics of the font the window's text is drawn in (its own, else the one it takes from its parent);
// the application's font for a window that is not created.
TEXTMETRIC GetWindowTextMetrics(const TWindow &window);
