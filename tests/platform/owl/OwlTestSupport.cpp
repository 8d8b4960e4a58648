#include "tests/platform/owl/OwlTestSupport.h"

#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QRect>
#include <QTimer>

bool RunUntil(const std::function<bool()> &condition, int deadlineMs)
{
    // The answer is the condition as it was seen when the wait ended: evaluated again, it could see a later
    // state (a window half drawn again) than the one that ended the wait.
    bool held = condition();
    if (held)
        return true;
    QEventLoop loop;
    const auto look = [&] {
        if (!held)
            held = condition();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        look();
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        look();
        if (held)
            loop.quit();
    });
    deadline.start(deadlineMs);
    poll.start(1);
    loop.exec();
    return held;
}

int DarkPixels(const QImage &picture, const QRect &area)
{
    int dark = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    return dark;
}
