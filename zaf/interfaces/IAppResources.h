#pragma once
// Images of the application's own module (bitmaps, cursors, icons), looked up by resource name or id.

#include "platform/Resources.h"

using HCURSOR = struct HCURSOR__ *;
using HICON = struct HICON__ *;

struct IAppResources : IUnknown
{
    static constexpr IID iid = MakeGuid("{2DA2CBB0-4918-11D2-B7A3-008048C36FE8}");
    // Each answers S_OK with a handle, or E_FAIL (and null) when the module holds no such resource.
    virtual HRESULT LoadBitmap(ResourceName name, HBITMAP *out) = 0;
    virtual HRESULT LoadCursor(ResourceName name, HCURSOR *out) = 0;
    virtual HRESULT LoadIcon(ResourceName name, HICON *out) = 0;
    // Not supported: E_FAIL.
    virtual HRESULT Reserved6(void *, void *, void *) = 0;
};
