#pragma once
// Taking data objects dropped on a window: a window registered with a drop target is told when a drag
// inside the process enters it, moves over it, leaves it and is dropped on it. Points are screen
// coordinates; the key state is the MK_xxx bits of the buttons and keys held. The target answers the
// effect it would take (DROPEFFECT_xxx); a target that refuses the drag at its entry (a failure result) is
// told nothing more of it. A window keeps at most one target, which it holds until it is revoked or the
// window is destroyed.

#include "platform/DataObject.h"
#include "platform/owl/Geometry.h"

struct IDropTarget : IUnknown
{
    static constexpr IID iid = MakeGuid("{00000122-0000-0000-C000-000000000046}");
    virtual HRESULT DragEnter(IDataObject *data, DWORD keyState, TPoint point, DWORD *effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, TPoint point, DWORD *effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject *data, DWORD keyState, TPoint point, DWORD *effect) = 0;

protected:
    ~IDropTarget() = default;
};

// S_OK; E_INVALIDARG for a stale handle or no target; DRAGDROP_E_ALREADYREGISTERED when the window has one.
HRESULT RegisterDragDrop(HWND window, IDropTarget *target);
// S_OK; DRAGDROP_E_NOTREGISTERED when the window has none (or the handle is stale).
HRESULT RevokeDragDrop(HWND window);

constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
