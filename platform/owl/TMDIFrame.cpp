/*
 * Routes commands in both MDI frames through one shared helper, so the plain and the decorated
 * frame pick the same starting window. Each constructor passes its base no client window, then
 * makes the frame the client's parent and installs it; the typed GetClientWindow casts that same
 * window back for the helper.
 */
#include "platform/owl/TMDIFrame.h"

#include "platform/owl/TMDIChild.h"
#include "platform/owl/WindowHandles.h"

#include <QWidget>

namespace {
// The window with the focus inside the frame, else the active child's target, else the client.
TWindow *mdiCommandTarget(TFrameWindow &frame, TMDIClient *client)
{
    if (frame.IsCreated())
    {
        // The focus window counts only if its parent chain reaches this frame; otherwise, or with
        // no focus window, the active child decides. Before creation there is no widget to ask.
        TWindow *focus = WindowFromWidget(frame.GetWidget()->focusWidget());
        for (TWindow *window = focus; window; window = window->GetParent())
        {
            if (window == &frame)
                return focus;
        }
    }
    if (client)
    {
        if (TMDIChild *active = client->GetActiveMDIChild())
            return active->GetCommandTarget();
        return client;
    }
    return &frame;
}
} // namespace

TMDIFrame::TMDIFrame(const ORX::String &title, UINT, TMDIClient &clientWindow, TModule *module)
    : TFrameWindow(nullptr, title, nullptr, module)
{
    clientWindow.SetParent(this);
    SetClientWindow(&clientWindow);
}

TMDIClient *TMDIFrame::GetClientWindow() const
{
    return dynamic_cast<TMDIClient *>(TFrameWindow::GetClientWindow());
}

TWindow *TMDIFrame::GetCommandTarget()
{
    return mdiCommandTarget(*this, GetClientWindow());
}

TDecoratedMDIFrame::TDecoratedMDIFrame(const ORX::String &title, UINT, TMDIClient &clientWindow,
                                       bool trackMenuSelection, TModule *module)
    : TDecoratedFrame(nullptr, title, nullptr, trackMenuSelection, module)
{
    clientWindow.SetParent(this);
    SetClientWindow(&clientWindow);
}

TMDIClient *TDecoratedMDIFrame::GetClientWindow() const
{
    return dynamic_cast<TMDIClient *>(TFrameWindow::GetClientWindow());
}

TWindow *TDecoratedMDIFrame::GetCommandTarget()
{
    return mdiCommandTarget(*this, GetClientWindow());
}
