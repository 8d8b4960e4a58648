/*
 * Runs a drag of a data object to its end and turns the outcome into an effect and a result code.
 * DoDragDrop gives the drag to the modal responder if there is one; otherwise it starts a Qt drag
 * whose mime data holds the object, which DragDataObject takes out again on the dropping side.
 */
#include "platform/owl/DragDrop.h"

#include "platform/com/COMPtr.h"
#include "platform/owl/DragMimeData.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace {
// The data object itself rides with a drag inside the process.
class DataObjectMime : public QMimeData
{
public:
    explicit DataObjectMime(IDataObject *data) : mData(data) {}
    COMPtr<IDataObject> mData;
};

Qt::DropActions actionsOf(DWORD effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DWORD effectOf(Qt::DropAction action)
{
    switch (action)
    {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}
} // namespace

QMimeData *NewDragMimeData(IDataObject *data)
{
    return new DataObjectMime(data);
}

IDataObject *DragDataObject(const QMimeData *mime)
{
    const auto *carried = dynamic_cast<const DataObjectMime *>(mime);
    return carried ? carried->mData.get() : nullptr;
}

DWORD ModalResponder::RunDragDrop(IDataObject *, DWORD)
{
    return DROPEFFECT_NONE;
}

HRESULT DoDragDrop(IDataObject *data, IDropSource *source, DWORD okEffects, DWORD *effect)
{
    if (!data || !source)
        return E_INVALIDARG;
    DWORD done = DROPEFFECT_NONE;
    // The drag takes the mouse.
    CancelMode();
    // The mask drops an effect the caller did not allow: DROPEFFECT_MOVE against okEffects of
    // DROPEFFECT_COPY gives 2 & 1 = 0, so the drag counts as cancelled. With no widget under the
    // cursor no drag starts, which also ends as cancelled.
    if (ModalResponder *responder = CurrentModalResponder())
        done = responder->RunDragDrop(data, okEffects) & okEffects;
    else if (QWidget *from = QApplication::widgetAt(QCursor::pos()))
    {
        // Qt deletes the QDrag, and the drag owns its mime data, so neither is freed here.
        auto *drag = new QDrag(from);
        drag->setMimeData(NewDragMimeData(data));
        done = effectOf(drag->exec(actionsOf(okEffects))) & okEffects;
    }
    if (effect)
        *effect = done;
    return done == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}
