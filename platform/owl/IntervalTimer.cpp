#include "platform/owl/IntervalTimer.h"

#include <QTimer>

#include <climits>

IntervalTimer::IntervalTimer(std::function<void()> tick) : mTimer(std::make_unique<QTimer>())
{
    // A coarse timer may fire up to 5 % early, which would cut a long timed wait short.
    mTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(mTimer.get(), &QTimer::timeout, [tick = std::move(tick)] { tick(); });
}

IntervalTimer::~IntervalTimer() = default;

void IntervalTimer::Start(UINT milliseconds)
{
    mTimer->start(static_cast<int>(milliseconds > static_cast<UINT>(INT_MAX) ? INT_MAX : milliseconds));
}

void IntervalTimer::Stop()
{
    mTimer->stop();
}

bool IntervalTimer::IsActive() const
{
    return mTimer->isActive();
}

UINT IntervalTimer::Interval() const
{
    return static_cast<UINT>(mTimer->interval());
}
