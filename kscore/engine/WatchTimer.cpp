#include "kscore/engine/WatchTimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <utility>

namespace {
// Posted to the timer's object when a request comes from another thread.
constexpr int kEventStart = QEvent::User + 101;
constexpr int kEventStop = QEvent::User + 102;
} // namespace

// The timer's object on the GUI thread: its posted requests and its ticks.
class WatchTimerTarget final : public QObject
{
public:
    WatchTimerTarget(int periodMs, std::function<void()> tick) : mPeriodMs(periodMs), mTick(std::move(tick))
    {
    }

    void Request(bool run)
    {
        if (QThread::currentThread() == thread())
            carryOut(run);
        else
            QCoreApplication::postEvent(
                this, new QEvent(static_cast<QEvent::Type>(run ? kEventStart : kEventStop)));
    }
    bool IsRunning() const { return mTimerId.load() != 0; }

    bool event(QEvent *e) override
    {
        const int type = static_cast<int>(e->type());
        if (type != kEventStart && type != kEventStop)
            return QObject::event(e);
        carryOut(type == kEventStart);
        return true;
    }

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
    std::atomic<int> mTimerId{0};
};

WatchTimer::WatchTimer(int periodMs, std::function<void()> tick)
    : mTarget(new WatchTimerTarget(periodMs, std::move(tick)))
{
}

WatchTimer::~WatchTimer()
{
    // The object goes with its pending requests and its timer.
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
