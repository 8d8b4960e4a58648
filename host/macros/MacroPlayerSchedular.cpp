#include "host/macros/MacroPlayerSchedular.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <chrono>
#include <climits>

MacroPlayerSchedular::MacroPlayerSchedular(MacroTickFunction tick)
{
    // A coarse timer may fire up to 5 % early, which would cut a long timed wait short.
    mTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mTimer, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
    SetInterval(kStartInterval);
}

void MacroPlayerSchedular::SetInterval(DWORD milliseconds)
{
    mTimer.stop();
    if (milliseconds == kStopped)
        return;
    mTimer.start(static_cast<int>(milliseconds > static_cast<DWORD>(INT_MAX) ? INT_MAX : milliseconds));
}

std::unique_ptr<IMacroTickSource> MakeMacroPlayerSchedular(MacroTickFunction tick)
{
    return std::make_unique<MacroPlayerSchedular>(std::move(tick));
}

DWORD MacroTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

EscapeKeyWatcher::EscapeKeyWatcher()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

EscapeKeyWatcher &EscapeKeyWatcher::Instance()
{
    static EscapeKeyWatcher *const watcher = new EscapeKeyWatcher;
    return *watcher;
}

bool EscapeKeyWatcher::Query()
{
    const bool answer = mDown || mPressedSinceQuery;
    mPressedSinceQuery = false;
    return answer;
}

bool EscapeKeyWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
        {
            const bool pressed = event->type() == QEvent::KeyPress;
            mDown = pressed;
            if (pressed)
                mPressedSinceQuery = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool QueryEscapeKey()
{
    return EscapeKeyWatcher::Instance().Query();
}
