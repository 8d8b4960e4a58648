#include "kscore/engine/WatchTimer.h"

#include "kscore/lib/util/GuiSignal.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <thread>
#include <utility>

// The timer's object on the GUI thread: its ticks, and the request another thread left for it.
class WatchTimerTarget final : public QObject
{
public:
    WatchTimerTarget(int periodMs, std::function<void()> tick)
        : mPeriodMs(periodMs), mTick(std::move(tick)),
          mRequestLeft([this] { carryOut(mRunRequested.load(std::memory_order_acquire)); })
    {
    }

    // Any thread; another thread than the GUI thread only leaves the request and raises the signal, so
    // the engine thread may ask in its pass.
    void Request(bool run)
    {
        // The latest request is the one carried out, also when another thread's is still waiting.
        mRunRequested.store(run, std::memory_order_release);
        if (std::this_thread::get_id() == mOwner)
            carryOut(run);
        else
            mRequestLeft.Raise();
    }
    bool IsRunning() const { return mTimerId.load() != 0; }

protected:
    void timerEvent(QTimerEvent *) override { mTick(); }

private:
    void carryOut(bool run)
    {
        if (run)
        {
            if (!mTimerId)
                mTimerId = startTimer(mPeriodMs);
        }
        else if (const int id = mTimerId.exchange(0))
            killTimer(id);
    }

    const int mPeriodMs;
    const std::function<void()> mTick;
    const std::thread::id mOwner = std::this_thread::get_id();
    std::atomic<int> mTimerId{0};
    std::atomic<bool> mRunRequested{false};
    GuiSignal mRequestLeft;
};

WatchTimer::WatchTimer(int periodMs, std::function<void()> tick)
    : mTarget(new WatchTimerTarget(periodMs, std::move(tick)))
{
}

WatchTimer::~WatchTimer()
{
    // The object goes with its timer.
    if (QThread::currentThread() == mTarget->thread())
        delete mTarget;
    else
        mTarget->deleteLater();
}

void WatchTimer::Start()
{
    mTarget->Request(true);
}

void WatchTimer::Stop()
{
    mTarget->Request(false);
}

bool WatchTimer::IsRunning() const
{
    return mTarget->IsRunning();
}
