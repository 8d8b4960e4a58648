/*
 * Connects the Qt drag events of a widget to the IDropTarget registered for its window.
 * RegisterDragDrop installs a DropTargetFilter as a child of the widget; the filter unwraps the
 * data object, translates keys, point and effects, calls the target and turns the effect it leaves
 * into the answer to Qt. A move, leave or drop reaches the target only after an entry it accepted,
 * which mInside records.
 */
#include "platform/owl/DropTarget.h"

#include "platform/com/COMPtr.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/DragMimeData.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowMessages.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace {
// The object name of the filter that hands a window's drags to its target.
constexpr const char *kDropTargetFilterName = "owlDropTarget";

DWORD dropKeyState(const QDropEvent &event)
{
    DWORD keys = 0;
    if (event.buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// Qt wants a single action, so move wins over copy and copy over link: an effect of 3 (copy and
// move) gives MoveAction. No known bit gives IgnoreAction, which answer() treats as a refusal.
Qt::DropAction dropActionOf(DWORD effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DWORD dropEffectsOf(Qt::DropActions actions)
{
    DWORD effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effects |= DROPEFFECT_LINK;
    return effects;
}

// The widget is the parent, so the filter goes with the window and lets go of its target then.
class DropTargetFilter final : public QObject
{
public:
    DropTargetFilter(QWidget *widget, IDropTarget *target) : QObject(widget), mWidget(widget), mTarget(target)
    {
        setObjectName(kDropTargetFilterName);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type())
        {
        case QEvent::DragEnter: {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            // Cleared before the target is asked, so a refused entry leaves the rest of the drag
            // without calls to the target.
            mInside = false;
            IDataObject *data = DragDataObject(drag->mimeData());
            // Goes in as the effects the source allows and comes back as the target's choice.
            DWORD effect = dropEffectsOf(drag->possibleActions());
            // Data without an object from this process is refused before the target is called.
            // Returning true keeps the refused event from the widget's own handlers.
            if (!data || FAILED(mTarget->DragEnter(data, dropKeyState(*drag), screenPoint(*drag), &effect)))
            {
                drag->ignore();
                return true;
            }
            mInside = true;
            answer(*drag, effect);
            return true;
        }
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!mInside)
                return false;
            DWORD effect = dropEffectsOf(drag->possibleActions());
            mTarget->DragOver(dropKeyState(*drag), screenPoint(*drag), &effect);
            answer(*drag, effect);
            return true;
        }
        case QEvent::DragLeave:
            if (!mInside)
                return false;
            mInside = false;
            mTarget->DragLeave();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!mInside)
                return false;
            // Cleared before the call, so drag events that arrive while the target is still
            // handling the drop are not taken as part of this drag.
            mInside = false;
            DWORD effect = dropEffectsOf(drop->possibleActions());
            mTarget->Drop(DragDataObject(drop->mimeData()), dropKeyState(*drop), screenPoint(*drop), &effect);
            answer(*drop, effect);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    TPoint screenPoint(const QDropEvent &event) const
    {
        // The event's position is relative to the widget: (10, 20) in a widget whose corner is at
        // (100, 50) on the screen becomes (110, 70).
        const QPoint global = mWidget->mapToGlobal(event.position().toPoint());
        return TPoint(global.x(), global.y());
    }
    static void answer(QDropEvent &event, DWORD effect)
    {
        const Qt::DropAction action = dropActionOf(effect);
        if (action == Qt::IgnoreAction)
        {
            event.ignore();
            return;
        }
        event.setDropAction(action);
        event.accept();
    }

    QWidget *mWidget;
    COMPtr<IDropTarget> mTarget;
    bool mInside = false;
};

// Looks at direct children only, so that a filter belonging to a child window is not mistaken for
// this widget's own.
DropTargetFilter *dropFilterOf(QWidget *widget)
{
    return widget->findChild<DropTargetFilter *>(kDropTargetFilterName, Qt::FindDirectChildrenOnly);
}
} // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget *target)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget || !target)
        return E_INVALIDARG;
    if (dropFilterOf(widget))
        return DRAGDROP_E_ALREADYREGISTERED;
    widget->installEventFilter(new DropTargetFilter(widget, target));
    widget->setAcceptDrops(true);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    DropTargetFilter *filter = widget ? dropFilterOf(widget) : nullptr;
    if (!filter)
        return DRAGDROP_E_NOTREGISTERED;
    widget->setAcceptDrops(false);
    // Deleting the filter also removes it from the widget's event filters, so a new target can be
    // registered afterwards.
    delete filter;
    return S_OK;
}
