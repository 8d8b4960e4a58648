#pragma once
// MDI frames: a frame whose client window is an MDI client. Commands start at the window with the
// keyboard focus in the frame, else at the active MDI child (and its client window), and go up through
// the MDI client to the frame. TDecoratedMDIFrame is the same with the decorations of TDecoratedFrame
// (menu bar, status bar, hints).

#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TMDIClient.h"

class TMDIFrame : public TFrameWindow
{
public:
    // The frame adopts the client, which must not be created yet. The menu resource id is kept for
    // callers that pass one; menus are the menu bar's business.
    TMDIFrame(const ORX::String &title, UINT menuResourceId, TMDIClient &clientWindow,
              TModule *module = nullptr);

    TMDIClient *GetClientWindow() const;
    TWindow *GetCommandTarget() override;
};

class TDecoratedMDIFrame : public TDecoratedFrame
{
public:
    TDecoratedMDIFrame(const ORX::String &title, UINT menuResourceId, TMDIClient &clientWindow,
                       bool trackMenuSelection = false, TModule *module = nullptr);

    TMDIClient *GetClientWindow() const;
    TWindow *GetCommandTarget() override;
};
