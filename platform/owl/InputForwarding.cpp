#include "platform/owl/InputForwarding.h"

#include "platform/owl/TWindow.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

class InputForwarding::Filter : public QObject
{
public:
    Filter(TWindow &control, QWidget *widget) : QObject(widget), mControl(&control) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!mControl)
            return false;
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return mControl->ReceiveQtEvent(*event);
        default:
            return false;
        }
    }
    void Forget() { mControl = nullptr; }

private:
    TWindow *mControl;
};

// The widget owns the filter and may be gone with it first.
struct InputForwarding::State
{
    QPointer<Filter> filter;
};

InputForwarding::InputForwarding(TWindow &control) : mState(std::make_unique<State>())
{
    if (QWidget *widget = control.GetWidget())
    {
        mState->filter = new Filter(control, widget);
        widget->installEventFilter(mState->filter);
    }
}

InputForwarding::~InputForwarding()
{
    if (Filter *filter = mState->filter)
    {
        filter->Forget();
        if (auto *widget = qobject_cast<QWidget *>(filter->parent()))
            widget->removeEventFilter(filter);
        filter->deleteLater();
    }
}
