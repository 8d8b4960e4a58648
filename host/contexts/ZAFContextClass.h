#pragma once
// The class object of context descriptions (class 0x80000016). The host application object makes it
// at start-up with the application and registers it; the main frame asks it for the description of
// the current context whenever it rebuilds its menu bar and accelerators.

#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IZAFContext.h"

struct IZAFApplication;

class ZAFContextClass final : public ZAFClassObjectBase<IZAFContextClass>
{
public:
    // The application is kept without a reference: it outlives the registered class object.
    explicit ZAFContextClass(IZAFApplication *application);

    // The description of the context (a view site, any object, or null), one reference for the caller:
    // a live description with the same identities when there is one, else a new one.
    HRESULT CreateContextDescription(IUnknown *context, IZAFContextDescription **out) override;

private:
    ~ZAFContextClass() override = default;

    IZAFApplication *mApplication;
};

// Makes the context class for the application and registers it with the object factory; the
// registration's answer.
HRESULT RegisterContextClass(IObjectFactory *factory, IZAFApplication *application);

// The registered context class, fetched from the object factory on first use and kept without a
// reference; null while none is registered.
IZAFContextClass *GetZAFContextClass();
