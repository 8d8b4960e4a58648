#include "host/BootLogRegistration.h"

#include "host/ZAFBootLog.h"
#include "platform/ComRuntime.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IZAFFrameWork.h"

BootLogRegistration::BootLogRegistration(const std::string &programFolder)
    : mPath(FindBootLogPath(programFolder))
{
    OleInitialize(nullptr);
    // Registered as a local server: every module finds it with the full class context.
    CoRegisterClassObject(CLSID_ZAFBootLog, static_cast<IZAFBootLog *>(new ZAFBootLog(mPath)),
                          CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &mCookie);
    COMPtr<IZAFFrameWork> framework;
    if (SUCCEEDED(CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, IZAFFrameWork::iid,
                                   framework.putVoid())))
        framework->Initialize();
}

BootLogRegistration::~BootLogRegistration()
{
    if (mCookie)
        CoRevokeClassObject(mCookie);
    mCookie = 0;
    OleUninitialize();
}
