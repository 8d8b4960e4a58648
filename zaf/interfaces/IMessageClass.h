#pragma once
// The class objects of the framework's block and composite messages. Both are persist class objects:
// CreateFromStream makes a message that reads itself, CreateInstance answers E_NOTIMPL (messages are
// made by the creating slots below or read from streams).

#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IObjectFactory.h"

struct IMessageClass : IPersistClassObject
{
    static constexpr IID iid = MakeGuid("{E0C61B0C-DAC7-4017-8B48-FE9AA755FC73}");
    // A new message with that id and flags (no sender, setting or view), with one reference.
    virtual HRESULT CreateMessage(ZAFId id, DWORD flags, IMessage **out) = 0;
};

struct ICompositeMessageClass : IPersistClassObject
{
    static constexpr IID iid = MakeGuid("{51E129A4-EE85-45D6-B58E-BCBCF84D5BB0}");
    // A new, empty composite message, with one reference.
    virtual HRESULT CreateCompositeMessage(ZAFId id, DWORD flags, ZAFId secondId, IMessage **out) = 0;
};
