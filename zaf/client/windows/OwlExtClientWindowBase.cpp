/*
 * Creates a view's window inside a site and takes it down again. The end can come from either
 * side: OnClosed only forgets the window and site, while CloseWindowPart destroys and deletes the
 * window itself. Both clear the pointers, so the window is not deleted a second time.
 */
#include "zaf/client/windows/OwlExtClientWindowBase.h"

#include "platform/owl/WindowHandles.h"

OwlExtClientWindowBase::OwlExtClientWindowBase(TModule *module) : mModule(module) {}

HRESULT OwlExtClientWindowBase::CreateInSite(IClientWindowSite *site, HWND *window)
{
    if (!site || !window)
        return E_POINTER;
    mSite = site;
    HWND parent = nullptr;
    site->GetParentWindow(&parent);
    if (mWindow)
        return E_FAIL;
    TWindow *made = CreateOwlWindow(OwlWindowFromHandle(parent), mModule);
    if (!made)
        return E_FAIL;
    mWindow = made;
    mWindow->Create();
    *window = mWindow->GetHandle();
    return S_OK;
}

HRESULT OwlExtClientWindowBase::OnClosed()
{
    mWindow = nullptr;
    mSite = nullptr;
    return S_OK;
}

HRESULT OwlExtClientWindowBase::AdjustMinMaxInfo(void *)
{
    return S_OK;
}

HRESULT OwlExtClientWindowBase::GetSite(IClientWindowSite **out)
{
    if (!out)
        return E_POINTER;
    *out = mSite;
    if (mSite)
        mSite->AddRef();
    return S_OK;
}

TWindow *OwlExtClientWindowBase::OwlWindowFromHandle(HWND window)
{
    return GetWindowPtr(window);
}

void OwlExtClientWindowBase::CloseWindowPart()
{
    if (mClosing)
        return;
    // Set before any outside call, so a close that comes back during the steps below returns at
    // once.
    mClosing = true;
    // The site must forget the hosted window before it is deleted, or it could still try to move
    // it.
    if (mSite)
        mSite->DetachClientWindow();
    if (TWindow *window = mWindow)
    {
        mWindow = nullptr;
        window->Destroy(0);
        delete window;
    }
    // Read again because destroying the window can lead to OnClosed, which clears mSite.
    if (IClientWindowSite *site = mSite)
    {
        mSite = nullptr;
        site->Close();
    }
}
