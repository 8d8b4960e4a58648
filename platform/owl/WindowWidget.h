#pragma once
// The widgets of the window layer: a Qt widget class with a link back to the TWindow that owns it,
// through which every Qt event passes on its way to the widget's own handling.

#include "platform/owl/TWindow.h"

#include <QEvent>

#include <utility>

namespace owl_detail {
class WidgetLink
{
public:
    explicit WidgetLink(TWindow *owner) : mOwner(owner) {}
    virtual ~WidgetLink() = default;
    // The window lets go of its widget; events reach Qt alone from then on.
    void Detach() { mOwner = nullptr; }
    // True while the widget is handling one of its events; it must then not be deleted at once.
    bool IsDispatching() const { return mDepth > 0; }

protected:
    TWindow *mOwner;
    int mDepth = 0;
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
        ++mDepth;
        bool handled = mOwner->ReceiveQtEvent(*event);
        --mDepth;
        // A window destroyed by its own handler leaves the event handled.
        if (handled || !mOwner)
            return true;
        return Base::event(event);
    }
};
