#pragma once
// The widgets of the window layer: a Qt widget class with a link back to the TWindow that owns it,
// through which every Qt event passes on its way to the widget's own handling.

#include "platform/owl/TWindow.h"

#include <QEvent>

#include <utility>

namespace owl_detail {
// Counts the window-layer events and control notifications being handled on the GUI thread. While one
// is, a widget that a handler destroys may still be on the stack (the button whose click closed its
// dialog), so it is deleted later, from the event loop.
class EventScope
{
public:
    EventScope();
    ~EventScope();
    EventScope(const EventScope &) = delete;
    EventScope &operator=(const EventScope &) = delete;
    static bool Active();
};

// Moves the widget to (x, y) of its parent, or of the screen for a top-level window. A top-level window
// that the window system has not placed yet answers (0, 0) for its place: a move there leaves it unplaced,
// so it opens where the window system puts it (a dialog centred over its owner as it is shown), not in the
// corner of the screen.
void MoveWidget(QWidget *widget, int x, int y);

class WidgetLink
{
public:
    explicit WidgetLink(TWindow *owner) : mOwner(owner) {}
    virtual ~WidgetLink() = default;
    // The window lets go of its widget; events reach Qt alone from then on.
    void Detach() { mOwner = nullptr; }

protected:
    TWindow *mOwner;
};
} // namespace owl_detail

template <class Base> class TWindowWidget : public Base, public owl_detail::WidgetLink
{
public:
    template <class... Args>
    explicit TWindowWidget(TWindow *owner, Args &&...args)
        : Base(std::forward<Args>(args)...), WidgetLink(owner)
    {
    }
    ~TWindowWidget() override
    {
        if (mOwner)
            mOwner->WidgetDeleted();
    }

protected:
    bool event(QEvent *event) override
    {
        if (!mOwner)
            return Base::event(event);
        bool ran = false;
        bool qtResult = true;
        bool handled;
        {
            owl_detail::EventScope scope;
            handled = mOwner->ReceiveQtEvent(*event, [this, &ran, &qtResult](QEvent &e) {
                ran = true;
                qtResult = QtHandling(&e);
            });
        }
        if (ran)
            return qtResult;
        // A window destroyed by its own handler leaves the event handled.
        if (handled || !mOwner)
            return true;
        return QtHandling(event);
    }

private:
    // The widget class's own handling. Mouse buttons and moves belong to the window under the mouse: they
    // never reach its parent window, as Qt would pass on an event the widget ignored. Wheels, keys and
    // context menus do go on to the parent, as their default processing passes them in Windows and in
    // dialogs.
    bool QtHandling(QEvent *event)
    {
        bool result = Base::event(event);
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            event->accept();
            break;
        default:
            break;
        }
        return result;
    }
};
