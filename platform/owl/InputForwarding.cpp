#include "platform/owl/InputForwarding.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowWidget.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

class InputForwarding::Filter : public QObject
{
public:
    Filter(TWindow &control, QWidget *widget) : QObject(widget), mControl(&control) {}

    bool eventFilter(QObject *target, QEvent *event) override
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
        case QEvent::MouseMove: {
            // A handler may destroy the control (an edit that ends when it loses the focus): its widget then
            // goes once the event is over.
            owl_detail::EventScope scope;
            // The control class's own handling is the widget's, past the filters, this one among them.
            QPointer<QObject> widget = target;
            return mControl->ReceiveQtEvent(*event, [widget](QEvent &e) {
                if (widget)
                    widget->event(&e);
            });
        }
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
