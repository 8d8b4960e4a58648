#include "host/BootLogRegistration.h"

#include "host/ZAFBootLog.h"
#include "platform/ComRuntime.h"
#include "platform/RegularFile.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/interfaces/IZAFFrameWork.h"

namespace {
void logRefusedFile(const std::string &path, const std::string &reason)
{
    WriteDiagnosticLine("Refused file ", PrintableFileName(path), ": ", reason);
}
} // namespace

BootLogRegistration::BootLogRegistration() : mPath(FindBootLogPath())
{
    OleInitialize(nullptr);
    // Registered as a local server: every module finds it with the full class context.
    CoRegisterClassObject(CLSID_ZAFBootLog, static_cast<IZAFBootLog *>(new ZAFBootLog(mPath)),
                          CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &mCookie);
    COMPtr<IZAFFrameWork> framework;
    if (SUCCEEDED(CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, IZAFFrameWork::iid,
                                   framework.putVoid())))
        framework->Initialize();
    // Files refused so far (the boot log's own place among them) are logged now, later ones at once.
    SetRefusedFileReceiver(logRefusedFile);
}

BootLogRegistration::~BootLogRegistration()
{
    SetRefusedFileReceiver(nullptr);
    if (mCookie)
        CoRevokeClassObject(mCookie);
    mCookie = 0;
    OleUninitialize();
}
