#pragma once
// The commands a show object offers of its own (a position's rename is its command 0), which the object
// lists run on it. Slots in the order below after IUnknown's.

#include "platform/Types.h"
#include "platform/Unknown.h"

struct IObjectCommands : IUnknown
{
    static constexpr IID iid = MakeGuid("{1D3ABFFC-47BD-482F-9676-4EECE65C7705}");
    // The states GetCommandState answers.
    static constexpr DWORD kNotOffered = 0;
    static constexpr DWORD kAvailable = 1;
    static constexpr DWORD kUnavailable = 2;

    // Runs the command; a dialog it opens is owned by the parent window.
    virtual HRESULT ExecuteCommand(DWORD command, HWND parent) = 0;
    virtual HRESULT GetCommandState(DWORD command, DWORD *state) = 0;
};
