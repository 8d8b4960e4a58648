#pragma once
// A top-level frame window with an optional client window that fills its client area. The frame is
// where menu and accelerator commands arrive: it routes a command, and a command enabler, to the window
// with the keyboard focus (or the client window), up its parent chain to the frame, and last to the
// application, as far as the first response table that answers.

#include "platform/owl/TWindow.h"

#include <string>

class TFrameWindow : public TWindow
{
public:
    TFrameWindow(TWindow *parent, const ORX::String &title, TWindow *clientWindow = nullptr,
                 TModule *module = nullptr);

    TWindow *GetClientWindow() const { return mClientWindow; }
    // The client window (a child of the frame) is kept filling the frame's client area; the previous one
    // is handed back to the caller.
    TWindow *SetClientWindow(TWindow *clientWindow);

    // The frame's icons (the caption's and the task bar's): the module's bitmap resource of that id, the
    // application's module when none is given. False when the module has no such bitmap.
    bool SetIcon(TModule *module, UINT resourceId);
    bool SetIconSm(TModule *module, UINT resourceId);

    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
    void EvCommandEnable(TCommandEnabler &commandEnabler) override;

    // Where routing starts: the window that holds the keyboard focus inside the frame, else the client
    // window, else the frame.
    virtual TWindow *GetCommandTarget();

    DECLARE_RESPONSE_TABLE(TFrameWindow);

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const TSize &size);
    // The part of the frame's client area that the client window fills; frames with decorations (menu
    // bar, status bar, a caption of their own) keep those outside it. Refit after it changes.
    virtual TRect GetClientWindowArea() const { return GetClientRect(); }
    void FitClientWindow();

private:
    void ApplyIcons();
    // The command target and its parents up to the frame, then the frame.
    std::vector<TWindow *> RouteFromTarget();

    TWindow *mClientWindow = nullptr;
    // Where the images of the large and the small icon live; empty for none.
    std::string mIconLocation;
    std::string mSmallIconLocation;
};
