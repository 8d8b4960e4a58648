#pragma once
// The client-window side of a view that is a window of the window layer: it makes the view's window
// inside a site, hears when that window is gone, and closes it on the view's own account. Each view
// supplies its window (CreateOwlWindow). QueryInterface, AddRef and Release are the view's.

#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IClientWindowSite.h"

class OwlExtClientWindowBase : public IClientWindow
{
public:
    explicit OwlExtClientWindowBase(TModule *module);
    OwlExtClientWindowBase(const OwlExtClientWindowBase &) = delete;
    OwlExtClientWindowBase &operator=(const OwlExtClientWindowBase &) = delete;

    // E_FAIL when the view has a window already or makes none; the site is kept without a reference.
    HRESULT CreateInSite(IClientWindowSite *site, HWND *window) override;
    // The window is gone: it and the site are forgotten (the window object is its parent's to delete).
    HRESULT OnClosed() override;
    HRESULT AdjustMinMaxInfo(void *record) override;
    HRESULT GetSite(IClientWindowSite **out) override;

    // The window object bound to the handle, or null when the window layer has none for it.
    static TWindow *OwlWindowFromHandle(HWND window);

    TWindow *Window() const { return mWindow; }
    bool IsClosing() const { return mClosing; }

protected:
    virtual ~OwlExtClientWindowBase() = default;

    // The view's window, a child of the parent, not yet created; null when the view makes none.
    virtual TWindow *CreateOwlWindow(TWindow *parent, TModule *module) = 0;
    // Closes the window part once: the site lets the view go, the window is destroyed and deleted, and the
    // site is closed.
    void CloseWindowPart();

private:
    TModule *mModule;
    IClientWindowSite *mSite = nullptr;
    TWindow *mWindow = nullptr;
    bool mClosing = false;
};
