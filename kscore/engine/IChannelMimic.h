#pragma once
// The operator's face of the live mimic: selection, take and release, levels. The engine answers it by
// forwarding to its mimic; where the mimic makes an undoable action (the selection steps, the releases,
// the adjusts), the face executes it at once through the engine's executor and answers the executor's
// result, S_FALSE when no action was made. The show document's face does the same through the
// document's undo history.
// Channel numbers are 0-based channel indices, types attribute types, attribute ids the channel map's
// unique attribute ids. Slots after IUnknown's in the order below.

#include "kscore/engine/IMimicObserver.h"
#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"

struct IChannelMimic : IUnknown
{
    static constexpr IID iid = MakeGuid("{1F78A7E0-B81C-46DB-9929-695FA69BB45E}");
    virtual HRESULT AddObserver(IMimicObserver *observer) = 0;
    virtual HRESULT RemoveObserver(IMimicObserver *observer) = 0;
    virtual HRESULT SelectAll() = 0;
    virtual HRESULT SelectNext() = 0;
    virtual HRESULT SelectPrevious() = 0;
    virtual bool IsAttributeSelected(DWORD channel, DWORD type) = 0;
    virtual bool HasAttribute(DWORD channel, DWORD type) = 0;
    virtual bool IsControlledById(DWORD attributeId) = 0;
    virtual bool IsControlled(DWORD channel, DWORD type) = 0;
    virtual HRESULT TakeById(DWORD attributeId) = 0;
    virtual HRESULT Take(DWORD channel, DWORD type) = 0;
    virtual HRESULT ReleaseAll() = 0;
    virtual HRESULT ReleaseSelected() = 0;
    // A percentage (0..100), or with dmx a raw value of each selected attribute's width.
    virtual HRESULT SetToValue(DWORD value, bool dmx) = 0;
    // Not the mimic's: the engine's command line (IKSLightEngine::ExecuteCommand).
    virtual HRESULT ExecuteCommand(IAutoORXString *line, BYTE record) = 0;
    virtual DWORD GetChannelCount() = 0;
};
