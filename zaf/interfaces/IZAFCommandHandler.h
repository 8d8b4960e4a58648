#pragma once

#include "zaf/interfaces/ZafIds.h"

// Told by a menu or tool bar how a command appears.
struct IZAFCommandEnabler : IUnknown
{
    static constexpr IID iid = MakeGuid("{9F862F6C-045A-416E-8D16-878A099781E8}");
    virtual HRESULT SetText(const char16_t *text) = 0;
    virtual HRESULT Enable(SHORT enabled) = 0;
    virtual HRESULT SetCheck(DWORD state) = 0;
};

// S_OK when the command was handled, S_FALSE when not.
struct IZAFCommandHandler : IUnknown
{
    static constexpr IID iid = MakeGuid("{26861907-91B9-42B3-8F64-DA5F230C3C8B}");
    virtual HRESULT ExecuteCommand(DWORD commandId) = 0;
    virtual HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) = 0;
};
