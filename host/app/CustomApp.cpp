#include "host/app/CustomApp.h"

#include "host/app/StandardMenuSkeleton.h"
#include "host/app/ZAFApplicationImpl.h"

CustomApp::CustomApp(const AppServices &services, ServerLock &lock)
    : ExternalConnection(lock), ZAFCommandGroup(nullptr, static_cast<ICustomApplication *>(this),
                                                static_cast<ICustomApplication *>(this))
{
    // Held while the parts are made: anything they call may take and drop a reference on this object.
    ++mRefs;
    ZAFApplicationImpl *application =
        ZAFApplicationImpl::Create(static_cast<ICustomApplication *>(this), services);
    mApplication = application->InnerUnknown();
    application->CreateCoreApplication(static_cast<ICustomApplication *>(this));
    for (const char16_t *path : kStandardMenuSkeleton)
        Add(new ZAFCommand(ORX::String(path)));
    --mRefs;
}

CustomApp::~CustomApp()
{
    mApplication.reset();
}

HRESULT CustomApp::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == ICustomApplication::iid)
        *out = static_cast<ICustomApplication *>(this);
    else if (iid == IExternalConnection::iid)
        *out = static_cast<IExternalConnection *>(this);
    else
        return mApplication ? mApplication->QueryInterface(iid, out) : E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CustomApp::AddRef()
{
    return ++mRefs;
}

ULONG CustomApp::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
    {
        // References taken and dropped while the parts go must not destroy the object again.
        mRefs = 0x40000000;
        delete this;
    }
    return left;
}

HRESULT CustomApp::OnCustomCommand()
{
    return S_OK;
}

HRESULT CustomApp::Reserved4(void *)
{
    return E_NOTIMPL;
}
