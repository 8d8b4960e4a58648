#pragma once
// A printer's context on a sheet of paper at a resolution of its own, printing only inside the edge its
// printer cannot print on (a print queue's printer; a file prints to the paper's edges): it answers the
// device capabilities as a printer's context does, in pixels of the paper (the printable part's size also in
// whole millimetres), and paints into the picture it is given, whose top-left pixel is the first one the
// printer prints.

#include "platform/owl/TPrintDC.h"

#include <QImage>

class PaperDC final : public TPrintDC
{
public:
    // The edge the printer cannot print on, in pixels from each side of the paper.
    struct Edges
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    PaperDC(QImage &printable, int dotsPerInch, int paperWidth, int paperHeight, Edges edges)
        : TPrintDC(printable), mDotsPerInch(dotsPerInch), mWidth(paperWidth), mHeight(paperHeight),
          mEdges(edges)
    {
    }

    int GetDeviceCaps(int index) const override
    {
        switch (index)
        {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return mDotsPerInch;
        case HORZRES:
            return mWidth - mEdges.left - mEdges.right;
        case VERTRES:
            return mHeight - mEdges.top - mEdges.bottom;
        case HORZSIZE:
            return (mWidth - mEdges.left - mEdges.right) * 254 / (mDotsPerInch * 10);
        case VERTSIZE:
            return (mHeight - mEdges.top - mEdges.bottom) * 254 / (mDotsPerInch * 10);
        case PHYSICALWIDTH:
            return mWidth;
        case PHYSICALHEIGHT:
            return mHeight;
        case PHYSICALOFFSETX:
            return mEdges.left;
        case PHYSICALOFFSETY:
            return mEdges.top;
        default:
            return 0;
        }
    }

private:
    int mDotsPerInch;
    int mWidth;
    int mHeight;
    Edges mEdges;
};
