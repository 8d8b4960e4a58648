#pragma once
// Dragging a data object out of a window: DoDragDrop runs the drag until the user drops it or gives up,
// and answers the effect of the drop. In the program it is a Qt drag inside the process (the data object
// travels with it); a modal responder, when installed, takes the drag instead (RunDragDrop).

#include "platform/DataObject.h"

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;

// The source's say in a drag: whether it goes on, and what the cursor shows.
struct IDropSource : IUnknown
{
    static constexpr IID iid = MakeGuid("{00000121-0000-0000-C000-000000000046}");
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    virtual HRESULT GiveFeedback(DWORD effect) = 0;

protected:
    ~IDropSource() = default;
};

// DRAGDROP_S_DROP with the effect of the drop, DRAGDROP_S_CANCEL when nothing took it, E_INVALIDARG
// without a data object or a source.
HRESULT DoDragDrop(IDataObject *data, IDropSource *source, DWORD okEffects, DWORD *effect);
