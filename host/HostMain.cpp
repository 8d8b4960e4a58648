#include "host/HostMain.h"

#include "host/BootLogRegistration.h"
#include "host/SingleInstance.h"
#include "kscore/lib/client/COMPtr.h"
#include "kscore/lib/client/Diagnostics.h"
#include "platform/ComRuntime.h"
#include "platform/CommandLine.h"
#include "platform/Module.h"
#include "platform/owl/TApplication.h"
#include "zafcore/interfaces/IZAFFrameWork.h"

#include <QApplication>
#include <QWidget>

namespace
{
constexpr const char *kInstanceMutexName = "TexorinZorbelAppMutex";

// A file handed over by a second instance is opened as a file of the command line.
void openHandedOverFile(const ORX::String &path)
{
    WriteDiagnosticLine("Open file: ", path.c_str());
}

void bringToFront()
{
    for (QWidget *window : QApplication::topLevelWidgets())
    {
        if (!window->isVisible())
            continue;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}
} // namespace

int OwlMain(int, char **)
{
    SingleInstance instance(kInstanceMutexName);
    if (!instance.IsFirst())
        return instance.HandOff(GetCommandLineA());
    return RunApplication(instance);
}

int RunApplication(SingleInstance &instance)
{
    BootLogRegistration bootLog(ProgramFolder());
    int result = 0;
    {
        TApplication application("kestrane");
        instance.Listen(openHandedOverFile, bringToFront);
        result = application.MessageLoop();
    }
    COMPtr<IZAFFrameWork> framework;
    if (SUCCEEDED(CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, IZAFFrameWork::iid,
                                   framework.putVoid())))
        framework->Cleanup();
    return result;
}
