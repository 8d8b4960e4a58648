#include "kscore/lib/util/ThreadSafeActionQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <deque>
#include <mutex>

namespace {
QEvent::Type queueEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
} // namespace

// Lives on the GUI thread and receives one posted event for every message posted.
class ThreadSafeActionQueueImpl : public QObject
{
public:
    explicit ThreadSafeActionQueueImpl(ThreadSafeActionQueue *owner_) : owner(owner_)
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            if (thread() != app->thread())
                moveToThread(app->thread());
    }

    ~ThreadSafeActionQueueImpl() override
    {
        *alive = false;
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (ThreadMsg *msg : pending)
            delete msg;
        pending.clear();
    }

    void Post(ThreadMsg *msg)
    {
        // The event is made and posted under the lock: the GUI thread takes the lock before it
        // reads an event, so everything the poster wrote is visible to it.
        std::lock_guard<std::recursive_mutex> guard(lock);
        pending.push_back(msg);
        QCoreApplication::postEvent(this, new QEvent(queueEventType()));
    }

    bool event(QEvent *e) override
    {
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            // Taken before the event is read: see Post.
        }
        if (e->type() != queueEventType())
            return QObject::event(e);
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            kickOutstanding = false;
        }
        RunPending();
        return true;
    }

    // Takes one message at a time out under the lock and runs it outside. A nested pass (from a
    // nested event loop inside a message) takes the following messages; none is taken twice.
    void RunPending()
    {
        std::shared_ptr<bool> stillAlive = alive;
        for (;;)
        {
            ThreadMsg *msg = nullptr;
            ThreadSafeActionQueue *runner = nullptr;
            {
                std::lock_guard<std::recursive_mutex> guard(lock);
                if (pending.empty())
                    return;
                msg = pending.front();
                pending.pop_front();
                runner = owner;
                // Event dispatchers deliver, inside a nested loop, only events posted after the
                // pass that is running now began (Qt's GLib dispatcher does so). One fresh event
                // lets a nested loop in this message reach the messages still waiting.
                if (!pending.empty() && !kickOutstanding)
                {
                    kickOutstanding = true;
                    QCoreApplication::postEvent(this, new QEvent(queueEventType()));
                }
            }
            std::unique_ptr<ThreadMsg> done(msg);
            if (runner)
                runner->Execute(msg);
            done.reset();
            // A message may have destroyed the queue's owner, and the queue with it.
            if (!*stillAlive)
                return;
        }
    }

    ThreadSafeActionQueue *owner;
    std::recursive_mutex lock;
    std::deque<ThreadMsg *> pending;
    bool kickOutstanding = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

ThreadSafeActionQueue::ThreadSafeActionQueue() : impl(new ThreadSafeActionQueueImpl(this)) {}

ThreadSafeActionQueue::~ThreadSafeActionQueue()
{
    // Deleting the object also drops the events still posted to it.
    if (impl->thread() == QThread::currentThread() || !QCoreApplication::instance())
        delete impl;
    else
    {
        {
            std::lock_guard<std::recursive_mutex> guard(impl->lock);
            impl->owner = nullptr;
            for (ThreadMsg *msg : impl->pending)
                delete msg;
            impl->pending.clear();
        }
        impl->deleteLater();
    }
    impl = nullptr;
}

void ThreadSafeActionQueue::Post(ThreadMsg *msg)
{
    if (msg)
        impl->Post(msg);
}

void ThreadSafeActionQueue::Execute(ThreadMsg *msg)
{
    msg->Run();
}
