#pragma once
// The host's handler of the application-wide File, Window and Help commands, as the application hands
// it out (IZAFApplication::GetApplicationUI).

#include "platform/Unknown.h"

struct IDocument;

struct IApplicationUI : IUnknown
{
    static constexpr IID iid = MakeGuid("{3C482F91-FB82-11D2-B857-008048C36FE8}");
    // No role in this system; S_OK.
    virtual HRESULT Reserved3() = 0;
    // Saves the document to its file, or asks for a file name when it has none. S_OK when saved,
    // S_FALSE when the user cancelled, the failure of the save otherwise (the user has been told).
    virtual HRESULT SaveDocument(IDocument *document) = 0;
};
