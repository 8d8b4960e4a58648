/*
 * Tells whether the caller runs on the application's thread, and reports a wrong one to stderr and
 * then to a replaceable handler kept in an atomic, since reports come from other threads.
 */
#include "platform/owl/GuiThreadCheck.h"

#include "platform/Threads.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cassert>
#include <cstdio>

namespace {
void stopInDebugBuilds(const char *, UINT)
{
    assert(!"a GUI-thread-only call from another thread");
}

std::atomic<WrongThreadHandler> gHandler{&stopInDebugBuilds};
} // namespace

WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler)
{
    // Null becomes the default here, so ReportWrongThread can call the stored handler unchecked.
    return gHandler.exchange(handler ? handler : &stopInDebugBuilds);
}

bool OnGuiThread()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void ReportWrongThread(const char *call, UINT message)
{
    std::fprintf(stderr, "%s(message 0x%04x) from thread %u, not the GUI thread: refused, answering 0\n",
                 call, message, static_cast<unsigned>(GetCurrentThreadId()));
    // Flushed first, because the handler may end the process.
    std::fflush(stderr);
    gHandler.load()(call, message);
}
