#include "host/HostMain.h"

#include "host/BootLogRegistration.h"
#include "host/SingleInstance.h"
#include "host/documents/CommandLineFiles.h"
#include "host/framework/ZAFFramework.h"
#include "platform/CommandLine.h"
#include "platform/Module.h"
#include "platform/OrxString.h"
#include "platform/RegularFile.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/Diagnostics.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
constexpr const char *kInstanceMutexName = "TexorinZorbelAppMutex";
// The exit code of a command line the program does not understand (EX_USAGE).
constexpr int kUsageError = 64;

// The window the user last worked in that the main frame owns (a dialog, a box), while it stays.
QPointer<QWidget> &lastActivePopup()
{
    static QPointer<QWidget> popup;
    return popup;
}

bool ownedBy(QWidget *window, QWidget *frame)
{
    for (QWidget *owner = window ? window->parentWidget() : nullptr; owner; owner = owner->parentWidget())
        if (owner->window() == frame)
            return true;
    return false;
}

// Remembers, as the user moves between the program's windows, the last active one the frame owns; none
// once the frame itself is worked in again. The watch ends the following before the application goes.
void followActivePopups(ZAFFramework &application, QObject &watch)
{
    QObject::connect(qApp, &QApplication::focusChanged, &watch, [&application](QWidget *, QWidget *now) {
        QWidget *frame = WidgetFromHandle(application.GetMainWindowHandle());
        QWidget *window = now ? now->window() : nullptr;
        if (!frame || !window)
            return;
        if (window == frame)
            lastActivePopup() = nullptr;
        else if (ownedBy(window, frame))
            lastActivePopup() = window;
    });
}

// A later start brings the program forward as the user left it: the frame restored when it was
// minimised, then the window the user last worked in brought forward and given the keyboard: the box the
// program waits on (which nothing else may come above, or the frame under it takes no input), else the
// last active window the frame owns, else the frame. Raising every window in turn left them in whatever
// order the list of windows had.
void bringToFront(ZAFFramework &application)
{
    QWidget *frame = WidgetFromHandle(application.GetMainWindowHandle());
    if (!frame || !frame->isVisible())
        return;
    if (frame->isMinimized())
        frame->showNormal();
    QWidget *popup = QApplication::activeModalWidget();
    if (!popup || !popup->isVisible())
        popup = lastActivePopup();
    if (!popup || !popup->isVisible() || !ownedBy(popup, frame))
        popup = frame;
    popup->raise();
    popup->activateWindow();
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
    QObject popupWatch;
    followActivePopups(application, popupWatch);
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
        [&application] { bringToFront(application); },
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
