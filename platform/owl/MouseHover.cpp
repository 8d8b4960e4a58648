/*
 * Waits for the mouse to rest on a window, then sends it WM_MOUSEHOVER. A request is a tracker
 * object parented to the window's widget; it filters the widget's events and runs a single-shot
 * timer that a larger move starts again. No list of requests is kept: a tracker is found by its
 * object name among the widget's direct children. The timeout, a Leave event, a cancel or a newer
 * request ends it.
 */
#include "platform/owl/MouseHover.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <optional>

namespace {
constexpr int kSystemHoverTimeMs = 400;
// Half the hover rectangle's side (SM_CXMOUSEHOVER, SM_CYMOUSEHOVER of 4 pixels).
constexpr int kHoverSlack = 2;
const char *const kTrackerName = "owlHoverTracker";

// One hover request: a timer that restarts while the mouse moves beyond the rectangle, ended by leaving.
class HoverTracker final : public QObject
{
public:
    HoverTracker(QWidget *widget, HWND window, int timeMs, std::optional<QPoint> at)
        : QObject(widget), mWindow(window), mAnchor(at), mLast(at)
    {
        setObjectName(kTrackerName);
        mTimer.setSingleShot(true);
        mTimer.setInterval(timeMs);
        connect(&mTimer, &QTimer::timeout, this, [this] { Hovered(); });
        widget->installEventFilter(this);
        mTimer.start();
    }

    // Ends the request: no message comes after this, and the tracker goes on the next turn of the loop.
    void Finish()
    {
        mTimer.stop();
        // The object lives on until the deferred delete runs. Without its name trackerOf no longer
        // finds it, so IsTrackingHover answers false at once and a new request can start beside
        // it.
        setObjectName(QString());
        deleteLater();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type())
        {
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The anchor is the middle of the rectangle: with the anchor at x 100, moves from 98
            // to 102 leave the timer running, and 103 starts it again and becomes the new anchor.
            if (!mAnchor || std::abs(at.x() - mAnchor->x()) > kHoverSlack ||
                std::abs(at.y() - mAnchor->y()) > kHoverSlack)
            {
                // The first move of a request made without a point only sets the anchor; the time
                // already run still counts.
                if (mAnchor)
                    mTimer.start();
                mAnchor = at;
            }
            // Kept for small moves too, so the message carries where the mouse really is and not
            // the anchor.
            mLast = at;
            break;
        }
        case QEvent::Leave:
            Finish();
            break;
        default:
            break;
        }
        // The filter only watches: the event still reaches the widget.
        return false;
    }

private:
    void Hovered()
    {
        auto *widget = static_cast<QWidget *>(parent());
        const QPoint at = mLast ? *mLast : widget->mapFromGlobal(QCursor::pos());
        WPARAM keys = 0;
        const Qt::MouseButtons buttons = QApplication::mouseButtons();
        if (buttons & Qt::LeftButton)
            keys |= MK_LBUTTON;
        if (buttons & Qt::RightButton)
            keys |= MK_RBUTTON;
        if (buttons & Qt::MiddleButton)
            keys |= MK_MBUTTON;
        // The handler may destroy the window, and its widget would take this tracker along, so the
        // call below uses locals and touches no member.
        const HWND window = mWindow;
        // The request is answered: a handler that asks again makes a new one.
        Finish();
        if (TWindow *target = GetWindowPtr(window))
        {
            owl_detail::EventScope scope;
            target->HandleMessage(WM_MOUSEHOVER, keys, MAKELPARAM(at.x(), at.y()));
        }
    }

    HWND mWindow;
    QTimer mTimer;
    std::optional<QPoint> mAnchor;
    std::optional<QPoint> mLast;
};

HoverTracker *trackerOf(const TWindow &window)
{
    QWidget *widget = window.GetWidget();
    return widget ? widget->findChild<HoverTracker *>(kTrackerName, Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

void owl_detail::TrackHover(TWindow &window, DWORD hoverTime, std::optional<TPoint> at)
{
    CancelHover(window);
    std::optional<QPoint> point;
    if (at)
        point = QPoint(at->x, at->y);
    // The widget owns the tracker as its child, so the pointer is not kept. A window without a
    // widget gets no request.
    if (QWidget *widget = window.GetWidget())
        new HoverTracker(widget, window.GetHandle(),
                         hoverTime == HOVER_DEFAULT ? kSystemHoverTimeMs : static_cast<int>(hoverTime),
                         point);
}

void owl_detail::CancelHover(TWindow &window)
{
    if (HoverTracker *tracker = trackerOf(window))
        tracker->Finish();
}

bool owl_detail::IsTrackingHover(const TWindow &window)
{
    return trackerOf(window) != nullptr;
}
