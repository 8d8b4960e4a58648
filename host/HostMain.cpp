#include "host/HostMain.h"

#include "host/BootLogRegistration.h"
#include "host/SingleInstance.h"
#include "host/framework/ZAFFramework.h"
#include "platform/CommandLine.h"
#include "platform/Module.h"
#include "zaf/client/Diagnostics.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {
constexpr const char *kInstanceMutexName = "TexorinZorbelAppMutex";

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
    ZAFFramework application;
    if (!application.ProcessCommandLineOptions(GetCommandLineA()))
        return application.ExitStatus();
    // A file handed over by a second instance is opened as a file of the command line.
    instance.Listen(
        [&application](const ORX::String &path) {
            WriteDiagnosticLine("Open file: ", path.c_str());
            application.OpenFile(path);
        },
        bringToFront);
    if (const int status = application.Start(GetCommandLineA()); status != 0)
    {
        std::fprintf(stderr, "kestrane: the main window could not be opened (status %d)\n", status);
        return 1;
    }
    return application.MessageLoop();
}
