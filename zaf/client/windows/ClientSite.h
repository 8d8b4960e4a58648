#pragma once
// A site for a framework view inside a window of the core: the view (its client window) makes its
// window in the site's parent window, and the site keeps that window at the placement it is given.
// WindowSite is such a site that is itself a child window, keeping the view's window over its whole
// client area and closing the view when it is destroyed. GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocView.h"

// Answers IUnknown and IClientWindowSite. The count only counts: the site lives in its window.
class ClientSite : public UnownedComObject<IClientWindowSite>
{
public:
    // The client window is held; no window is hosted yet.
    ClientSite(TWindow *parent, IClientWindow *clientWindow);
    ClientSite(const ClientSite &) = delete;
    ClientSite &operator=(const ClientSite &) = delete;
    ~ClientSite() override = default;

    // None, S_OK.
    HRESULT GetOwner(IUnknown **out) override;
    HRESULT GetClientWindow(IUnknown **out) override;
    HRESULT GetParentWindow(HWND *window) override;
    HRESULT Close() override { return S_OK; }
    // Lets the client window go and forgets the hosted window (which is not deleted).
    HRESULT DetachClientWindow() override;

    void SetPlacement(const TRect &rect);
    const TRect &Placement() const { return mPlacement; }
    // Closes the view held before, then has the new client window make its window here, placed.
    void AttachClientWindow(IClientWindow *clientWindow);
    // Has the client window make its window here.
    void CreateClientWindow();
    // Closes the hosted view in its document.
    void CloseHostedView();
    // The window is gone: the client window hears of it and its view closes.
    void CloseClientWindow();
    void ActivateHostedView();
    // Hands the object to a view that shows one object.
    void SetObjectViewTarget(IUnknown *object);
    // A view of the view class for the argument, attached here; *view holds it (null when none was made).
    void CreateView(IDocViewClass *viewClass, DWORD argument, IDocView **view);
    // The same, then the object for the view; the view with one reference, or null.
    IDocView *CreateViewWithObject(IDocViewClass *viewClass, DWORD argument, IUnknown *object);

    IClientWindow *ClientWindow() const { return mClientWindow.get(); }
    TWindow *HostedWindow() const { return mHostedWindow; }

protected:
    void PlaceHostedWindow();
    void ReleaseClientWindow() { mClientWindow.reset(); }

private:
    void HostWindowOf(IClientWindow *clientWindow);

    TRect mPlacement;
    COMPtr<IClientWindow> mClientWindow;
    TWindow *mParent;
    TWindow *mHostedWindow = nullptr;
};

class WindowSite : public TWindow, public ClientSite
{
public:
    WindowSite(TWindow *parent, IClientWindow *clientWindow);
    // The window goes (closing the view), then the client window is let go.
    ~WindowSite() override;

    void EvSize(UINT sizeType, const TSize &size);
    void EvDestroy();

    DECLARE_RESPONSE_TABLE(WindowSite);
};

// A site child of the parent at that place (its client pixels) showing the object in a new view of the
// framework's macro view class over the document; the site stays empty when no such view can be made.
WindowSite *CreateMacroViewSite(TWindow *parent, const TRect &place, IDocument *document, IUnknown *object);
