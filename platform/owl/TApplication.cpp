#include "platform/owl/TApplication.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Turns SIGTERM and SIGINT into a quit of the event loop through a self-pipe: a signal handler may
// only write to a descriptor, never touch Qt.
class TerminationSignals
{
public:
    TerminationSignals()
    {
        if (pipe2(sPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        mNotifier = new QSocketNotifier(sPipe[0], QSocketNotifier::Read);
        QObject::connect(mNotifier, &QSocketNotifier::activated, [] {
            char c;
            while (read(sPipe[0], &c, 1) == 1)
            {
            }
            TApplication::Quit(0);
        });
        struct sigaction action
        {
        };
        action.sa_handler = [](int) {
            char c = 1;
            [[maybe_unused]] ssize_t n = write(sPipe[1], &c, 1);
        };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &mOldTerm);
        sigaction(SIGINT, &action, &mOldInt);
    }
    ~TerminationSignals()
    {
        if (!mNotifier)
            return;
        sigaction(SIGTERM, &mOldTerm, nullptr);
        sigaction(SIGINT, &mOldInt, nullptr);
        delete mNotifier;
        close(sPipe[0]);
        close(sPipe[1]);
    }

private:
    static inline int sPipe[2] = {-1, -1};
    QSocketNotifier *mNotifier = nullptr;
    struct sigaction mOldTerm
    {
    };
    struct sigaction mOldInt
    {
    };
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
    gApplication = this;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, mQt.get(),
                     [this] { RunIdle(); });
}

TApplication::~TApplication()
{
    // Windows go while Qt is still there.
    delete SetMainWindow(nullptr);
    gApplication = nullptr;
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
    if (gQuitRequested)
        return gQuitResult;
    return mQt->exec();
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
