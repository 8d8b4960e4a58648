#pragma once
// The further faces of a framework message: its diagnostic text and its changes.

#include "zaf/interfaces/IMessage.h"

// The load error of a message stored in a version that this program does not read.
inline constexpr HRESULT ZAF_E_MESSAGE_VERSION = static_cast<HRESULT>(0x80048206);

struct IMessageDescription : IUnknown
{
    static constexpr IID iid = MakeGuid("{0CF2A672-D3ED-11D1-B2ED-00600894D72A}");
    // Copies the message's text with its terminating NUL into the buffer of *length characters. When
    // the buffer has no room for both, it receives an empty string (if it has room for that), *length
    // becomes the text's length and the answer is S_FALSE.
    virtual HRESULT GetMessageText(char *buffer, DWORD *length) = 0;
};

struct IModifyMessage : IUnknown
{
    static constexpr IID iid = MakeGuid("{4CD5040B-B339-4532-8EA3-150022F6E99E}");
    virtual HRESULT SetId(ZAFId id) = 0;
    // Adds the bits to the flags; no bit is ever cleared.
    virtual HRESULT SetFlags(DWORD bits) = 0;
    // Lets the user edit the message's parameters; factory is asked for the adjuster factory.
    virtual HRESULT EditData(HWND parent, IUnknown *factory, void *reserved) = 0;
};
