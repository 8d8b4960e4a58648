/*
 * Hosts a view's window inside a parent window and keeps it at a given placement.
 * AttachClientWindow closes the old view, stores the new client window and calls its CreateInSite,
 * which can come back to GetParentWindow for the parent handle; the window object found for the
 * returned handle is then moved into place. WindowSite passes itself as that parent, feeds its
 * size in as the placement and closes the view when its window is destroyed. CreateMacroViewSite
 * puts these steps together for a macro view.
 */
#include "zaf/client/windows/ClientSite.h"

#include "platform/owl/WindowHandles.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/ZafIds.h"

ClientSite::ClientSite(TWindow *parent, IClientWindow *clientWindow)
    : mClientWindow(clientWindow), mParent(parent)
{
}

HRESULT ClientSite::GetOwner(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT ClientSite::GetClientWindow(IUnknown **out)
{
    // The caller receives a reference of its own and must release it; with no client window the
    // answer is null and still S_OK.
    if (!out)
        return E_POINTER;
    *out = mClientWindow.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT ClientSite::GetParentWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = mParent ? mParent->GetHandle() : nullptr;
    return S_OK;
}

HRESULT ClientSite::DetachClientWindow()
{
    mClientWindow.reset();
    mHostedWindow = nullptr;
    return S_OK;
}

void ClientSite::SetPlacement(const TRect &rect)
{
    mPlacement = rect;
    PlaceHostedWindow();
}

void ClientSite::AttachClientWindow(IClientWindow *clientWindow)
{
    if (mClientWindow)
        CloseHostedView();
    // Replaces whatever the closing view left behind. The hosted window is cleared too, so if the
    // new view makes no window, PlaceHostedWindow does nothing instead of moving the old one.
    mClientWindow = clientWindow;
    mHostedWindow = nullptr;
    HostWindowOf(clientWindow);
    PlaceHostedWindow();
}

void ClientSite::CreateClientWindow()
{
    HostWindowOf(mClientWindow.get());
}

void ClientSite::CloseHostedView()
{
    // This local reference keeps the view alive through Close, which can come back to
    // DetachClientWindow and drop mClientWindow.
    if (COMPtr<IDocView> view{mClientWindow.get(), IDocView::iid})
        view->Close();
}

void ClientSite::CloseClientWindow()
{
    // OnClosed comes first so that the client window can forget its window and site; a window part
    // that has done so finds nothing left to destroy or detach when the view closes next.
    if (mClientWindow)
        mClientWindow->OnClosed();
    CloseHostedView();
}

void ClientSite::ActivateHostedView()
{
    if (COMPtr<IView> view{mClientWindow.get(), IView::iid})
        view->ActivateView();
}

void ClientSite::SetObjectViewTarget(IUnknown *object)
{
    if (COMPtr<IObjectView> view{mClientWindow.get(), IObjectView::iid})
        view->SetObject(object);
}

void ClientSite::CreateView(IDocViewClass *viewClass, DWORD argument, IDocView **view)
{
    if (!view)
        return;
    // The parameter is read as well as written: a view passed in is released first, so callers
    // must start with null or a reference they own.
    if (*view)
    {
        (*view)->Release();
        *view = nullptr;
    }
    if (!viewClass || FAILED(viewClass->CreateSiteView(argument, nullptr, view)) || !*view)
        return;
    // A view that does not answer IClientWindow is still returned to the caller, but the site
    // keeps the client window it had.
    if (COMPtr<IClientWindow> clientWindow{*view, IClientWindow::iid})
        AttachClientWindow(clientWindow.get());
}

IDocView *ClientSite::CreateViewWithObject(IDocViewClass *viewClass, DWORD argument, IUnknown *object)
{
    IDocView *view = nullptr;
    CreateView(viewClass, argument, &view);
    // The object is delivered through mClientWindow, so this has to follow the attachment made in
    // CreateView.
    if (view && object)
        SetObjectViewTarget(object);
    return view;
}

void ClientSite::PlaceHostedWindow()
{
    if (mHostedWindow)
        mHostedWindow->MoveWindow(mPlacement, false);
}

void ClientSite::HostWindowOf(IClientWindow *clientWindow)
{
    HWND handle = nullptr;
    if (!clientWindow || FAILED(clientWindow->CreateInSite(this, &handle)))
        return;
    // Every window of the window layer has its object; a handle without one is not hosted.
    mHostedWindow = GetWindowPtr(handle);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(WindowSite, TWindow)
    EV_WM_SIZE,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

WindowSite::WindowSite(TWindow *parent, IClientWindow *clientWindow)
    : TWindow(parent, ORX::String()), ClientSite(this, clientWindow)
{
}

WindowSite::~WindowSite()
{
    // The window goes first, so that the view hears of it before it is let go: a view left holding its
    // window would reach it after this object deleted it.
    Destroy();
    ReleaseClientWindow();
}

void WindowSite::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    // The placement is in client coordinates, so a client area of 300 by 200 gives the rectangle
    // 0, 0, 300, 200.
    SetPlacement(TRect(0, 0, size.cx, size.cy));
}

void WindowSite::EvDestroy()
{
    if (ClientWindow())
        ClientWindow()->OnClosed();
    CloseHostedView();
    TWindow::EvDestroy();
}

WindowSite *CreateMacroViewSite(TWindow *parent, const TRect &place, IDocument *document, IUnknown *object)
{
    auto *site = new WindowSite(parent, nullptr);
    site->Attr.Style = WS_CHILD | WS_VISIBLE;
    site->Attr.X = place.left;
    site->Attr.Y = place.top;
    site->Attr.W = place.Width();
    site->Attr.H = place.Height();
    // The site needs its handle before a view is attached, since that handle is the parent for the
    // view's window. From here each exit returns the site, with or without a view.
    site->Create();
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IDocViewClass> viewClass;
    if (!document || !factory ||
        FAILED(factory->GetClassObject(ZafClass::MacroView, IDocViewClass::iid, viewClass.putVoid())) ||
        !viewClass)
        return site;
    COMPtr<IDocView> view;
    if (FAILED(viewClass->CreateView(document, view.put())) || !view)
        return site;
    COMPtr<IClientWindow> client = QueryAs<IClientWindow>(view.get());
    if (!client)
        return site;
    site->AttachClientWindow(client.get());
    site->SetObjectViewTarget(object);
    return site;
}
