/*
 * Draws a tool's button picture into a fresh 16 by 16 bitmap through a memory DC and returns the
 * bitmap by value. The ground is filled first, then one black pen and a hollow brush serve every
 * case, so outlines leave the grey showing. The bitmap id picks the strokes, and related ids share
 * a case and differ by a few lines.
 */
#include "kscore/plan/PaletteGlyphs.h"

#include "platform/owl/TMemoryDC.h"

namespace {
constexpr int kSide = 16;
const TColor kFace(192, 192, 192);
} // namespace

TBitmap MakePaletteGlyph(std::uint32_t bitmapId)
{
    TBitmap glyph(kSide, kSide);
    TMemoryDC dc(glyph);
    dc.FillRect(TRect(0, 0, kSide, kSide), TBrush(kFace));
    dc.SelectObject(TPen(TColor::Black));
    dc.SelectObject(TBrush::Hollow());
    auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    switch (bitmapId)
    {
    case 100: // selection: an arrow
        line(3, 2, 3, 13);
        line(3, 2, 11, 10);
        line(3, 13, 7, 10);
        line(7, 10, 11, 10);
        line(6, 10, 9, 15);
        break;
    case 101: // line
        line(2, 13, 14, 2);
        break;
    case 102: // circle
        dc.Ellipse(2, 2, 14, 14);
        break;
    case 103: // rectangle
        dc.Rectangle(2, 4, 14, 12);
        break;
    case 2006: // ellipse
        dc.Ellipse(1, 4, 15, 12);
        break;
    case 2007: // arc
        // The box is a circle of radius 12 around (14, 14), mostly off the glyph. The end points
        // lie straight above and straight left of that centre, so just the upper left quarter is
        // drawn.
        dc.Arc(TRect(2, 2, 26, 26), TPoint(14, 2), TPoint(2, 14));
        break;
    case 172: // scaffold pipe: two parallel lines
        line(2, 11, 11, 2);
        line(5, 14, 14, 5);
        break;
    case 2017: // curved scaffold pipe: two arcs
        dc.Arc(TRect(2, 2, 26, 26), TPoint(14, 2), TPoint(2, 14));
        // Same centre (14, 14) but radius 8, which keeps the two arcs 4 pixels apart all along the
        // bend.
        dc.Arc(TRect(6, 6, 22, 22), TPoint(14, 6), TPoint(6, 14));
        break;
    case 2011: // text
        line(3, 3, 13, 3);
        line(8, 3, 8, 14);
        break;
    case 2010: // rotate
        dc.Arc(TRect(2, 2, 14, 14), TPoint(14, 8), TPoint(8, 2));
        line(14, 8, 12, 5);
        break;
    case 2008: // reference
    case 2012: // origin
        dc.Ellipse(4, 4, 12, 12);
        line(1, 8, 15, 8);
        line(8, 1, 8, 15);
        break;
    case 226: // marker
        line(3, 3, 13, 13);
        line(3, 13, 13, 3);
        break;
    case 2004: // zoom area
    case 122:  // zoom in
    case 123:  // zoom out
    case 2005: // zoom all
        dc.Ellipse(2, 2, 11, 11);
        line(10, 10, 15, 15);
        // The four zoom ids share lens and handle: 2004 stays empty, 123 gets a minus, 122 a plus,
        // and 2005 a minus with a frame round the glyph.
        if (bitmapId != 2004)
            line(4, 6, 9, 6);
        if (bitmapId == 122)
            line(6, 4, 6, 9);
        if (bitmapId == 2005)
            dc.Rectangle(0, 0, 16, 16);
        break;
    case 124: // grid setup: a three by three grid
        // Runs for 2, 8 and 14, giving three lines each way.
        for (int at = 2; at <= 14; at += 6)
        {
            line(at, 2, at, 15);
            line(2, at, 15, at);
        }
        break;
    case 2016: // pan
        line(8, 1, 8, 15);
        line(1, 8, 15, 8);
        line(5, 4, 8, 1);
        line(11, 4, 8, 1);
        break;
    case 2014: // rotate left
    case 2015: // rotate right
        dc.Arc(TRect(2, 2, 14, 14), TPoint(8, 2), TPoint(2, 8));
        line(bitmapId == 2014 ? 2 : 14, 8, 8, 8);
        break;
    default:
        // An id without a case still gets a picture, a small square.
        dc.Rectangle(5, 5, 11, 11);
        break;
    }
    dc.RestoreObjects();
    return glyph;
}
