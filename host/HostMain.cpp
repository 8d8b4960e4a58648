#include "host/HostMain.h"

#include "host/BootLogRegistration.h"
#include "host/SingleInstance.h"
#include "host/documents/CommandLineFiles.h"
#include "host/framework/ZAFFramework.h"
#include "platform/CommandLine.h"
#include "platform/Module.h"
#include "platform/OrxString.h"
#include "platform/RegularFile.h"
#include "zaf/client/Diagnostics.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
constexpr const char *kInstanceMutexName = "TexorinZorbelAppMutex";
// The exit code of a command line the program does not understand (EX_USAGE).
constexpr int kUsageError = 64;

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

int OwlMain(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            arguments.emplace_back(argv[i]);
    if (const std::vector<std::string> unknown = UnknownOptions(arguments); !unknown.empty())
    {
        for (const std::string &option : unknown)
            std::fprintf(stderr, "kestrane: unknown option %s\n", PrintableFileName(option).c_str());
        std::fputs(kCommandLineUsage, stderr);
        return kUsageError;
    }
    SingleInstance instance(kInstanceMutexName);
    if (instance.GetRole() == SingleInstance::Role::Unavailable)
    {
        std::fprintf(stderr, "kestrane: cannot lock the single-instance lock: no usable folder for it\n");
        for (const std::string &problem : instance.Problems())
            std::fprintf(stderr, "kestrane:   %s\n", PrintableFileName(problem).c_str());
        return 1;
    }
    for (const std::string &problem : instance.Problems())
        std::fprintf(stderr, "kestrane: not using %s\n", PrintableFileName(problem).c_str());
    if (!instance.Problems().empty())
        std::fprintf(stderr, "kestrane: the single-instance lock is in %s\n",
                     PrintableFileName(instance.Folder()).c_str());
    const std::vector<std::string> files = FilesOnCommandLine(argc, argv);
    if (!instance.IsFirst())
        return instance.HandOff(files);
    return RunApplication(instance, files);
}

int RunApplication(SingleInstance &instance, const std::vector<std::string> &files)
{
    BootLogRegistration bootLog;
    ZAFFramework application;
    if (!application.ProcessCommandLineOptions(GetCommandLineA()))
        return application.ExitStatus();
    // A file handed over by a second instance is opened as a file of the command line. Without the
    // socket no later start could hand its files over, and each would wait for us in vain.
    const bool listening = instance.Listen(
        [&application](const std::string &path) {
            WriteDiagnosticLine("Open file: ", PrintableFileName(path));
            HRESULT result = S_OK;
            if (application.OpenFile(ORX::String::FromBytes(path), &result))
                return true;
            // The later start hears the answer at once; the user is told why once the hand-off is done.
            QTimer::singleShot(
                0, [&application, path, result] { application.ReportUnopenedFile(path, result); });
            return false;
        },
        bringToFront,
        [] { WriteDiagnosticLine("A later start stopped waiting while its file was being opened"); });
    if (!listening)
    {
        const std::string error = PrintableFileName(instance.ListenError());
        WriteDiagnosticLine("Cannot take files from later starts: ", error);
        std::fprintf(stderr, "kestrane: cannot take files from later starts: %s\n", error.c_str());
        return 1;
    }
    if (const int status = application.Start(files); status != 0)
    {
        std::fprintf(stderr, "kestrane: the main window could not be opened (status %d)\n", status);
        return 1;
    }
    return application.MessageLoop();
}
