// Posted window messages: Qt posted events to one object of the GUI thread, so messages for all windows
// keep the order in which they were posted, from any thread, and a message for a window that is gone
// by its turn is dropped.

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <mutex>

namespace {
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent
{
public:
    PostedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(kPostedMessageEvent), mWindow(window), mMessage(message), mWParam(wParam), mLParam(lParam)
    {
    }
    void Deliver() const
    {
        if (TWindow *target = GetWindowPtr(mWindow))
            target->HandleMessage(mMessage, mWParam, mLParam);
    }

private:
    HWND mWindow;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
};

class MessagePump : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != kPostedMessageEvent)
            return QObject::event(event);
        static_cast<PostedMessage *>(event)->Deliver();
        return true;
    }
};

// The pump lives for the process in the thread of the Qt application, whichever thread posts first.
MessagePump *pump()
{
    static std::mutex lock;
    static MessagePump *instance = nullptr;
    std::lock_guard guard(lock);
    if (!instance)
    {
        instance = new MessagePump;
        instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return instance;
}
} // namespace

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!QCoreApplication::instance() || !GetWindowPtr(window))
        return FALSE;
    QCoreApplication::postEvent(pump(), new PostedMessage(window, message, wParam, lParam));
    return TRUE;
}
