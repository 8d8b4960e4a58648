#pragma once
// An object that can show its own properties window: cues, periodic step sources; the explorer's
// "Properties..." item opens it for a node's object. The site is what the window is opened for (the show
// document), or null.

#include "platform/Guid.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

struct IPropertiesUI : IUnknown
{
    static constexpr IID iid = MakeGuid("{BDC038EC-77B1-4D34-96E5-3EADC3EA5DD0}");
    virtual HRESULT ShowProperties(HWND parent, IUnknown *site) = 0;
};
