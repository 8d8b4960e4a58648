#pragma once
// Macros: named message lists that the user records, edits and plays.

#include "zaf/interfaces/IMessageContainer.h"

struct IMacro : IUnknown
{
    static constexpr IID iid = MakeGuid("{9D8EE343-FD65-11D0-8CB9-00C0D1570D74}");
    virtual HRESULT GetName(IAutoORXString *name) = 0;
    virtual HRESULT GetSecondText(IAutoORXString *text) = 0;
    // The menu path, in the command syntax ("Macro|Name").
    virtual HRESULT GetMenuPath(IAutoORXString *path) = 0;
    // Not supported: null and E_NOTIMPL.
    virtual HRESULT Reserved6(IUnknown **out) = 0;
    // key word << 16 | modifier word.
    virtual HRESULT GetAccelerator(DWORD *accelerator) = 0;
    // The number of plain messages, counted through block messages.
    virtual HRESULT GetMessageCount(DWORD *count) = 0;
    // The byte size of the macro's stored form.
    virtual HRESULT GetSavedSize(DWORD *size) = 0;
    // A copy with the next free default name.
    virtual HRESULT Clone(IMacro **out) = 0;
};

struct IModifyMacro : IUnknown
{
    static constexpr IID iid = MakeGuid("{D0C7F63B-2902-11CF-8E78-00C0DF48DF77}");
    virtual HRESULT SetName(IAutoORXString *name) = 0;
    virtual HRESULT SetSecondText(IAutoORXString *text) = 0;
    virtual HRESULT SetMenuPath(IAutoORXString *path) = 0;
    // Low 16 bits the modifier word, high 16 bits the key word.
    virtual HRESULT SetAccelerator(DWORD accelerator) = 0;
    // Not supported: E_NOTIMPL.
    virtual HRESULT Reserved7(IUnknown *argument) = 0;
};
