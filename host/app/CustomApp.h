#pragma once
// The application object as the rest of the system sees it: one identity behind which the host's
// application implementation and, inside that, the framework's core application are aggregated, so
// whoever asks it for an interface reaches all three. It also declares the standard menu skeleton: the
// top-level menus and the ordered groups of File, Edit and Window into which every module's commands
// fall.

#include "host/app/AppServices.h"
#include "host/app/ExternalConnection.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/ZAFObjectDiags.h"

class CustomApp final : public ICustomApplication,
                        public ExternalConnection,
                        public ZAFCommandGroup,
                        public ZAFObjectDiags
{
public:
    // Made with a count of 0; the creator takes the first reference. The skeleton's commands belong to
    // the application (no category, the application as handler and context).
    explicit CustomApp(const AppServices &services, ServerLock &lock = ServerLock::Get());

    // ICustomApplication and IExternalConnection here; every other id is asked of the application
    // implementation, which passes what it does not answer on to the core application. Hand-written: its
    // connection and command-group parts are built from its own arguments, which the toolkit's bases
    // are not given.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT OnCustomCommand() override;
    HRESULT Reserved4(void *) override;

private:
    ~CustomApp() override;

    ULONG mRefs = 0;
    // The inner IUnknown of the aggregated application implementation.
    COMPtr<IUnknown> mApplication;
};
