#pragma once
// A device context for drawing on a window outside WM_PAINT (rubber bands, the plan's drag feedback): it
// draws on the window's backing image, which the window keeps from then on (TWindow::GetBackingImage),
// and the window shows the change when the context ends. Coordinates are the client area's. Not valid
// for a window that has no widget.

#include "platform/owl/TDC.h"

class TWindow;

class TClientDC : public TDC
{
public:
    explicit TClientDC(TWindow &window);
    ~TClientDC() override;

private:
    HWND mHandle;
};
