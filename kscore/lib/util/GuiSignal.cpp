#include "kscore/lib/util/GuiSignal.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// One event counter for the process, never closed, so a raise can never write to a closed descriptor;
// its notifier (one for each application, made with the first signal once an application exists) has the
// GUI thread answer every raised signal.
class SignalCounter
{
public:
    static SignalCounter &Instance()
    {
        static SignalCounter counter;
        return counter;
    }

    void Add(GuiSignal *signal)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSignals.push_back(signal);
        if (!mNotifier && mFd >= 0 && QCoreApplication::instance())
        {
            mNotifier = new QSocketNotifier(mFd, QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(mNotifier, &QSocketNotifier::activated, [this] { AnswerAll(); });
        }
    }
    void Remove(GuiSignal *signal)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSignals.erase(std::remove(mSignals.begin(), mSignals.end(), signal), mSignals.end());
    }
    // Any thread: a system call on a counter that cannot fill, neither allocating nor waiting.
    void Wake() const
    {
        const std::uint64_t one = 1;
        if (mFd >= 0) [[maybe_unused]]
            const ssize_t written = ::write(mFd, &one, sizeof one);
    }

    void AnswerAll()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(mFd, &count, sizeof count);
        // A handler may make or delete signals: the list is copied, and a signal deleted meanwhile is
        // not answered.
        std::vector<GuiSignal *> raised;
        {
            std::lock_guard<std::mutex> lock(mLock);
            raised = mSignals;
        }
        for (GuiSignal *signal : raised)
        {
            bool alive = false;
            {
                std::lock_guard<std::mutex> lock(mLock);
                alive = std::find(mSignals.begin(), mSignals.end(), signal) != mSignals.end();
            }
            if (alive)
                signal->Answer();
        }
    }

private:
    SignalCounter() : mFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

    const int mFd;
    // Taken by threads that make, delete or answer signals; never by a raise.
    std::mutex mLock;
    std::vector<GuiSignal *> mSignals;
    QPointer<QSocketNotifier> mNotifier;
};
} // namespace

GuiSignal::GuiSignal(std::function<void()> handler) : mHandler(std::move(handler))
{
    SignalCounter::Instance().Add(this);
}

GuiSignal::~GuiSignal()
{
    SignalCounter::Instance().Remove(this);
}

void GuiSignal::Raise()
{
    mRaised.store(true, std::memory_order_release);
    SignalCounter::Instance().Wake();
}

void GuiSignal::Answer()
{
    if (mRaised.exchange(false, std::memory_order_acquire) && mHandler)
        mHandler();
}

void GuiSignal::AnswerAll()
{
    SignalCounter::Instance().AnswerAll();
}
