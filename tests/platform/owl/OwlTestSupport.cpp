#include "tests/platform/owl/OwlTestSupport.h"

#include <QEventLoop>
#include <QTimer>

bool RunUntil(const std::function<bool()> &condition, int deadlineMs)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    deadline.start(deadlineMs);
    poll.start(1);
    if (!condition())
        loop.exec();
    return condition();
}
