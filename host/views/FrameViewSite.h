#pragma once
// A view site that is a top-level frame window of its own, beside the main frame. It can cover its
// whole screen without frame or caption (WM_USER with wParam 1) and come back (any other wParam). While
// it is active, the main frame's keys run the main frame's commands, and it is the active site, as an MDI
// child is while it is the active child: its view is the context and its show the current one, so every key
// and command typed here acts on the show the window belongs to. It stays the active site while a dialog
// or another window that is no site has the keyboard; the main frame coming in front, or the site's window
// going, gives the front back to the main frame's active child.

#include "host/views/SitePlacement.h"
#include "host/views/ViewSite.h"
#include "platform/owl/TFrameWindow.h"

class FrameViewSite final : public TFrameWindow, public ViewSite, public SitePlacement
{
    ZAF_DECLARE_EVENT_TABLE(ViewSite)

public:
    // The placement flags of the view sites.
    static constexpr DWORD kPlacementFlags = 3;

    FrameViewSite(TFrameWindow *mainFrame, IClientWindowSiteServerClientNotify *notify,
                  IZAFApplication *application, IUnknown *view);
    ~FrameViewSite() override;

    TWindow &SiteWindow() override { return *this; }
    // The frame, then the view's window inside it.
    bool Create() override;

    bool IsFullScreen() const { return mFullScreen; }
    TWindow *MainFrame() const { return mMainFrame; }

    LRESULT EvMDIActivate(WPARAM deactivated, LPARAM activated);
    void EvActivate(UINT state, bool minimized, HWND other);
    void EvClose();
    void EvDestroy();
    LRESULT EvGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT EvFullScreen(WPARAM wParam, LPARAM lParam);

    DECLARE_RESPONSE_TABLE(FrameViewSite);

protected:
    void SetupWindow() override;

private:
    TFrameWindow *mMainFrame;
    // The main frame's window, which may go before this site does.
    HWND mMainFrameHandle = nullptr;
    DWORD mSavedStyle = 0;
    TRect mSavedRect;
    bool mFullScreen = false;
};
