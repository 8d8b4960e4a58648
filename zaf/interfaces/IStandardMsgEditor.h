#pragma once
// The host's standard message editor (framework class object 0x80000021): the catalogue of the
// messages that macros can hold, with their names and typed parameters. Standard messages ask it for
// their text and have it edit their parameter records.

#include "zaf/interfaces/IMessage.h"

// The adjuster factory of the client library's property model: the editor makes the adjusters of a
// message's parameters with it.
struct IAdjusterFactory;
inline constexpr IID IID_IAdjusterFactory = MakeGuid("{7122A9B7-B12C-4603-8A3E-E927FC3B8A56}");

// A message's parameter list, built from spec texts "type,label,adjuster,control".
struct IMessageParams : IUnknown
{
    static constexpr IID iid = MakeGuid("{9E80F927-28C1-4743-9C67-1CEB8589379D}");
    virtual HRESULT AddParam(IAutoORXString *spec) = 0;
};

struct IStandardMsgEditor : IUnknown
{
    static constexpr IID iid = MakeGuid("{FAEA1E4A-90B1-478B-AEA6-B8958A87E6F0}");
    virtual HRESULT TakeText(IAutoORXString *text) = 0;
    // The message's name and parameter values; S_FALSE with an empty text for an unknown id.
    virtual HRESULT GetMessageText(ZAFId id, const void *record, IAutoORXString *text) = 0;
    // Edits the record in place; S_FALSE for an unknown id.
    virtual HRESULT EditMessage(HWND parent, IAdjusterFactory *adjusters, ZAFId id, void *record) = 0;
    // Lets the user pick a new message; S_FALSE when none was made.
    virtual HRESULT NewMessage(HWND parent, IMessage **out, const POINT *position) = 0;
    virtual HRESULT RegisterMessage(ZAFId id, const char *name, const char *description, const char *category,
                                    BOOL offered, IMessageParams *params) = 0;
    virtual HRESULT NewParams(IMessageParams **out) = 0;
};
