#pragma once
// The window of a level pane: the pane with its vertical scroll bar along the right edge.

#include "kscore/lib/windows/OwlScrollBar.h"
#include "kscore/windows/DMXPane.h"

class DMXWnd : public TWindow
{
public:
    static constexpr int kScrollBarId = 100;

    // An empty pane until SetLevels.
    explicit DMXWnd(TWindow *parent, TModule *module = nullptr);

    void SetLevels(const BYTE *first, const BYTE *end) { mPane->SetLevels(first, end); }
    void SetCustomizer(DMXPaneCustomizer *customizer) { mPane->SetCustomizer(customizer); }
    void PaintChangedLevels() { mPane->PaintChangedLevels(); }
    void SetCellCount(int count);
    DMXPane &Pane() { return *mPane; }
    OWLUtil::ScrollBar &ScrollBar() { return *mScrollBar; }

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(DMXWnd);

protected:
    // A derived window's own pane (made with this window as parent and the scroll bar), in place of the
    // plain one.
    DMXWnd(TWindow *parent, TModule *module, DMXPane *(*makePane)(DMXWnd &window));

private:
    void Layout(const TSize &size);

    // Children of the window: deleted with it.
    OWLUtil::ScrollBar *mScrollBar;
    DMXPane *mPane;
};
