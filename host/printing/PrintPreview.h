#pragma once
// The printing service's preview: a preview frame whose pages sit on a grey layout with shadows, one
// page or two side by side in the printer page's proportions. Closing it or its Close button ends the
// modal loop that the service runs for it.

#include "platform/owl/TLayoutWindow.h"
#include "platform/owl/TPreviewWin.h"

// Grey, with a black shadow below and right of every page.
class PrintPreviewLayout : public TLayoutWindow
{
public:
    explicit PrintPreviewLayout(TWindow *parent);

    DECLARE_RESPONSE_TABLE(PrintPreviewLayout);

protected:
    void EvPaint();
};

class ZorbelPreviewWin : public TPreviewWin
{
public:
    ZorbelPreviewWin(TWindow *parent, TPrinter &printer, TPrintout &printout, const ORX::String &title);

    // Ends the preview: the parent (the main window) stops redrawing and its modal loop ends with IDCANCEL.
    void CmDone() override;
    // Two pages make sense only when more than one is shown.
    void CeTwoPage(TCommandEnabler &enabler) override;

    DECLARE_RESPONSE_TABLE(ZorbelPreviewWin);

protected:
    void LayoutPages() override;
    void EvClose();
    void EvSize(UINT sizeType, const TSize &size);
};
