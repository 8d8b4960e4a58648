#include "platform/owl/TApplication.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Turns SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in the terminal, the terminal or the desktop session
// going) into a quit of the event loop through a self-pipe: a signal handler may only write to a
// descriptor, never touch Qt. The loop's end is marked as an end from outside, so the application keeps
// what it must before its windows go (TApplication::EndingFromOutside). A second SIGTERM or SIGINT while
// the program is ending ends it at once, with the signal's own default: a user who presses Ctrl+C again is
// never left waiting on work that hangs. SIGHUP never does, as a session's end sends it right behind its
// SIGTERM; a SIGHUP that was ignored when the program started (nohup) stays ignored.
class TerminationSignals
{
public:
    TerminationSignals()
    {
        sInsisting = 0;
        sEndedFromOutside = false;
        if (pipe2(sPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        mNotifier = new QSocketNotifier(sPipe[0], QSocketNotifier::Read);
        QObject::connect(mNotifier, &QSocketNotifier::activated, [] {
            char c;
            while (read(sPipe[0], &c, 1) == 1)
            {
            }
            sEndedFromOutside = true;
            TApplication::Quit(0);
        });
        struct sigaction action
        {
        };
        action.sa_handler = [](int signal) {
            if (signal != SIGHUP)
            {
                if (sInsisting)
                {
                    // The handler's own signal is blocked while it runs: it is delivered, with its default
                    // action, as soon as the handler returns.
                    ::signal(signal, SIG_DFL);
                    raise(signal);
                    return;
                }
                sInsisting = 1;
            }
            char c = 1;
            [[maybe_unused]] ssize_t n = write(sPipe[1], &c, 1);
        };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &mOldTerm);
        sigaction(SIGINT, &action, &mOldInt);
        sigaction(SIGHUP, nullptr, &mOldHup);
        mHupHandled = mOldHup.sa_handler != SIG_IGN;
        if (mHupHandled)
            sigaction(SIGHUP, &action, nullptr);
    }
    ~TerminationSignals()
    {
        if (!mNotifier)
            return;
        sigaction(SIGTERM, &mOldTerm, nullptr);
        sigaction(SIGINT, &mOldInt, nullptr);
        if (mHupHandled)
            sigaction(SIGHUP, &mOldHup, nullptr);
        delete mNotifier;
        close(sPipe[0]);
        close(sPipe[1]);
    }

    // Whether a signal from outside ended the event loop; cleared once the application has answered it.
    static bool TakeEndedFromOutside() { return std::exchange(sEndedFromOutside, false); }

private:
    static inline int sPipe[2] = {-1, -1};
    // A SIGTERM or SIGINT has come: the next one ends the program at once.
    static inline volatile sig_atomic_t sInsisting = 0;
    // GUI thread only.
    static inline bool sEndedFromOutside = false;
    QSocketNotifier *mNotifier = nullptr;
    struct sigaction mOldTerm
    {
    };
    struct sigaction mOldInt
    {
    };
    struct sigaction mOldHup
    {
    };
    bool mHupHandled = false;
};

// Tells the application that its display has gone before Qt ends the process. Qt's X connection, once
// broken (the X server ended, the link that carried it dropped), is found so by the event loop, which writes
// a warning ("The X11 connection broke") and calls exit(1) right after, in one step: the at-exit list then
// runs while every window is out of reach, and no moment of the program's own comes between (a watch of the
// connection's descriptor may come after Qt's check in the same pass of the loop). Qt's messages pass through
// here first; the first one on the GUI thread while the connection is in error (the connection's own record,
// whatever the message says) lets the application keep, without the display, what an end from outside keeps.
//
// Qt hands a message of its default category, which that warning is, to the handler only while the logging
// rules (QT_LOGGING_RULES, the user's or the system's qtlogging.ini, QT_LOGGING_CONF) leave its warnings on.
// So the default category's warnings are always on, and the rules' own word on them is kept here: a warning
// the rules turned off reaches this handler, never the writer, and stderr shows what the rules show. Every
// other category and message type is left as the rules set it.
class DisplayWatch
{
public:
    // Made on the GUI thread, once the application (which reads the rules) is made.
    DisplayWatch()
    {
        sGuiThread = std::this_thread::get_id();
        sPrevious = qInstallMessageHandler(&DisplayWatch::message);
        sPreviousFilter = QLoggingCategory::installFilter(&DisplayWatch::filter);
        // Applied once more with the rules' filter known: a category another thread made in between was
        // filtered without it.
        QLoggingCategory::installFilter(&DisplayWatch::filter);
    }
    ~DisplayWatch()
    {
        // The rules' own word on the default category's warnings comes back with the previous filter.
        QLoggingCategory::installFilter(sPreviousFilter);
        qInstallMessageHandler(sPrevious);
    }
    DisplayWatch(const DisplayWatch &) = delete;
    DisplayWatch &operator=(const DisplayWatch &) = delete;

private:
    static bool isDefaultCategory(const char *category)
    {
        return !category || std::strcmp(category, "default") == 0;
    }

    // Called for each category whenever the rules are applied, on any thread.
    static void filter(QLoggingCategory *category)
    {
        if (const QLoggingCategory::CategoryFilter previous = sPreviousFilter)
            previous(category);
        if (!isDefaultCategory(category->categoryName()))
            return;
        sRulesShowDefaultWarnings = category->isWarningEnabled();
        category->setEnabled(QtWarningMsg, true);
    }

    static void message(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const bool hidden =
            type == QtWarningMsg && isDefaultCategory(context.category) && !sRulesShowDefaultWarnings;
        // Qt hands over its own writer when no other was installed.
        if (sPrevious && !hidden)
            sPrevious(type, context, text);
        if (std::this_thread::get_id() != sGuiThread)
            return;
        TApplication *application = GetApplicationObject();
        if (sTold || !application || !qApp || !displayBroken())
            return;
        sTold = true;
        application->DisplayLost();
    }

    static bool displayBroken()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        return connection && xcb_connection_has_error(connection);
    }

    static inline QtMessageHandler sPrevious = nullptr;
    // Read by the filter on any thread.
    static inline std::atomic<QLoggingCategory::CategoryFilter> sPreviousFilter = nullptr;
    // Whether the rules show the default category's warnings; read on any thread.
    static inline std::atomic<bool> sRulesShowDefaultWarnings = true;
    static inline std::thread::id sGuiThread;
    // Once per process: the process ends right after. GUI thread only.
    static inline bool sTold = false;
};

namespace {
TApplication *gApplication = nullptr;
// A quit asked for before the event loop runs (a signal while a modal dialog of the start-up waits): the
// loop then returns at once instead of waiting for a quit that has come and gone.
bool gQuitRequested = false;
int gQuitResult = 0;

void requestQuit(int result)
{
    gQuitRequested = true;
    gQuitResult = result;
    QCoreApplication::exit(result);
}
} // namespace

TApplication *GetApplicationObject()
{
    return gApplication;
}

TApplication::TApplication(const char *name, HINSTANCE instance)
    : TModule(name, instance), mArgv{strdup(name), nullptr}
{
    mQt = std::make_unique<QApplication>(mArgc, mArgv);
    mQt->setQuitOnLastWindowClosed(false);
    gQuitRequested = false;
    owl_detail::TrackKeyState();
    mSignals = new TerminationSignals;
    mDisplayWatch = new DisplayWatch;
    gApplication = this;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, mQt.get(),
                     [this] { RunIdle(); });
}

TApplication::~TApplication()
{
    // Windows go while Qt is still there.
    delete SetMainWindow(nullptr);
    gApplication = nullptr;
    delete mDisplayWatch;
    delete mSignals;
    // Widgets of windows destroyed from inside their own events wait for the event loop to delete them;
    // the loop may not turn again, and Qt drops what is still posted when it goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mQt.reset();
    free(mArgv[0]);
}

int TApplication::Start()
{
    InitMainWindow();
    if (!mMainWindow)
        return 0;
    if (!mMainWindow->Create())
        return -1;
    mMainWindow->Show(mCmdShow);
    return 0;
}

int TApplication::MessageLoop()
{
    const int result = gQuitRequested ? gQuitResult : mQt->exec();
    if (TerminationSignals::TakeEndedFromOutside())
        EndingFromOutside();
    return result;
}

void TApplication::Quit(int result)
{
    requestQuit(result);
}

TWindow *TApplication::SetMainWindow(TWindow *window)
{
    TWindow *previous = mMainWindow;
    mMainWindow = window;
    return previous;
}

void TApplication::ForgetMainWindow(TWindow *window)
{
    if (mMainWindow == window)
        mMainWindow = nullptr;
}

bool TApplication::CanClose()
{
    return !mMainWindow || mMainWindow->CanClose();
}

bool TApplication::IdleAction(long idleCount)
{
    return mMainWindow && mMainWindow->IdleAction(idleCount);
}

void TApplication::RunIdle()
{
    // Idle work that opens a modal loop must not start the same work again inside it.
    if (mInIdle)
        return;
    mInIdle = true;
    IdleAction(0);
    mInIdle = false;
}
