#pragma once
// The data object a drag inside the process carries, in the Qt drag's data: DoDragDrop wraps it, the drop
// targets unwrap it. Only the window layer and its tests use this header.

struct IDataObject;
class QMimeData;

// New drag data carrying the object (it holds a reference); the caller (or the drag) owns it.
QMimeData *NewDragMimeData(IDataObject *data);
// The object the drag data carries, borrowed; null for data of any other drag.
IDataObject *DragDataObject(const QMimeData *mime);
