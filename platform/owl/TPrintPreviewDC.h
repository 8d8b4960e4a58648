#pragma once
// A printer context that draws a page picture for the screen: the printout draws on it in the printer's
// pixels and asks it the printer's device capabilities, and the picture (a QPicture, where Windows would
// record a metafile) is then drawn scaled into a window.

#include "platform/owl/TPrintDC.h"

class TPrintPreviewDC : public TPrintDC
{
public:
    // Paints on the page device (a picture) for the printer's context.
    TPrintPreviewDC(TPrintDC &printer, QPaintDevice &page);

    bool IsPreview() const override { return true; }
    TPrintDC *GetPrinterDC() override { return &mPrinter; }
    int GetDeviceCaps(int index) const override { return mPrinter.GetDeviceCaps(index); }

private:
    TPrintDC &mPrinter;
};
