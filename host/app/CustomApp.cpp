#include "host/app/CustomApp.h"

#include "host/app/ZAFApplicationImpl.h"

namespace {
// Top-level groups and menus, then the groups and separators inside File, Edit and Window. Being the
// first commands of the host, they fix the order of the menu bar and of the groups in each menu.
constexpr const char16_t *kStandardMenuSkeleton[] = {
    u"^FILE",          u"File^FILE|",
    u"^EDIT",          u"Edit^EDIT|",
    u"^CONTAINER",     u"^OBJECT",
    u"^WINDOW",        u"^MACRO",
    u"Window^WINDOW|", u"^HELP",
    u"File|^CREATE",   u"File|-",
    u"File|^CLOSE",    u"File|-",
    u"File|^SAVE",     u"File|-",
    u"File|^PRINT",    u"File|^PRINTSETUP",
    u"File|-",         u"File|^DOCPROPS",
    u"File|-",         u"File|^EXIT",
    u"Edit|^UNDO",     u"Edit|-",
    u"Edit|^DATA",     u"Edit|-",
    u"Edit|^SETTINGS", u"Window|^VIEWS",
    u"Window|-",       u"Window|^MDI",
    u"Window|-",       u"Window|^DOCUMENTS",
    u"Help^HELP|",
};
} // namespace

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
