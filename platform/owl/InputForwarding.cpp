#include "platform/owl/InputForwarding.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowWidget.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

class InputForwarding::Filter : public QObject
{
public:
    Filter(TWindow &control, QWidget *widget) : QObject(widget), mControl(&control)
    {
        // A list or a multi-line edit has its mouse on its viewport, whose events reach the control's own
        // handling through a filter of the scroll area.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            mViewport = area->viewport();
    }

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (!mControl || mPassing)
            return false;
        const bool onViewport = mViewport && target == mViewport;
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
            if (onViewport)
                return false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        // A right click on a list's lines asks for the menu on its viewport: the control's WM_CONTEXTMENU.
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        // A handler may destroy the control (an edit that ends when it loses the focus): its widget then goes
        // once the event is over.
        owl_detail::EventScope scope;
        QPointer<QObject> widget = target;
        QPointer<Filter> self = this;
        return mControl->ReceiveQtEvent(*event, [widget, self, onViewport](QEvent &e) {
            if (!widget)
                return;
            // The control class's own handling is the widget's, past the filters, this one among them; on
            // the viewport it is the scroll area's filter, which the event passes through once more.
            if (!onViewport)
                widget->event(&e);
            else if (self)
            {
                self->mPassing = true;
                QCoreApplication::sendEvent(widget, &e);
                if (self)
                    self->mPassing = false;
            }
        });
    }
    QWidget *Viewport() const { return mViewport; }
    void Forget() { mControl = nullptr; }

private:
    TWindow *mControl;
    QPointer<QWidget> mViewport;
    bool mPassing = false;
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
        if (QWidget *viewport = mState->filter->Viewport())
            viewport->installEventFilter(mState->filter);
    }
}

InputForwarding::~InputForwarding()
{
    if (Filter *filter = mState->filter)
    {
        filter->Forget();
        if (auto *widget = qobject_cast<QWidget *>(filter->parent()))
            widget->removeEventFilter(filter);
        if (QWidget *viewport = filter->Viewport())
            viewport->removeEventFilter(filter);
        filter->deleteLater();
    }
}
