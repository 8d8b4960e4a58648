#pragma once
// Framework messages and the handlers that pass them down a tree.

#include "platform/OrxString.h"
#include "zaf/interfaces/IPersistObject.h"

struct IMessageHandler;

// Message flag bits.
namespace MsgFlag {
inline constexpr DWORD NotBySender = 0x08;  // not to be handled by the handler that sent it
inline constexpr DWORD Setting = 0x20;      // carries a setting
inline constexpr DWORD ViewSpecific = 0x40; // aimed at one view
} // namespace MsgFlag

struct IMessage : IPersistObject
{
    static constexpr IID iid = MakeGuid("{A1FD634A-4759-4480-B570-23CA27727081}");
    virtual HRESULT GetId(ZAFId *id) = 0;
    virtual HRESULT GetFlags(DWORD *flags) = 0;
    virtual HRESULT Clone(IMessage **out) = 0;
    virtual HRESULT GetData(void **data) = 0;
    virtual HRESULT SetSender(IMessageHandler *sender) = 0;
    virtual HRESULT IsFromSender(IMessageHandler *sender, SHORT *answer) = 0;
    virtual HRESULT Describe(ORX::String *text) = 0;
};

struct ISettingsMessage : IMessage
{
    static constexpr IID iid = MakeGuid("{B880A121-F53E-11D1-B30B-00600894D72A}");
    virtual HRESULT GetSettingsKey(IUnknown **key) = 0;
};

struct IViewSpecificMessage : IUnknown
{
    static constexpr IID iid = MakeGuid("{B0D11656-D38D-4AC9-A76C-B2884112612E}");
    virtual HRESULT GetViewTarget(DWORD *viewId, DWORD *viewValue) = 0;
};

// HandleMessage answers 1 when the message was handled and 0 when not; it is not an HRESULT.
struct IMessageHandler : IUnknown
{
    static constexpr IID iid = MakeGuid("{7BD67B6E-0BEF-4FAE-9696-D700CE4FFFAC}");
    virtual LONG HandleMessage(IMessage *message) = 0;
    virtual HRESULT AddHandler(IMessageHandler *child) = 0;
    virtual HRESULT RemoveHandler(IMessageHandler *child) = 0;
    virtual HRESULT SetParent(IMessageHandler *parent) = 0;
    virtual HRESULT GetParent(IMessageHandler **root) = 0;
};

// The chain of pre-processors that sees every message before its target.
struct IMessageProcessor : IUnknown
{
    static constexpr IID iid = MakeGuid("{ECF13C96-856F-49D1-97E4-1BFEB9AD615F}");
    // 1 when a processor took the message, else S_OK after the target had it.
    virtual HRESULT ProcessMessage(IMessage *message, IMessageHandler *target) = 0;
    virtual HRESULT AddProcessor(IMessageHandler *processor) = 0;
    virtual HRESULT RemoveProcessor(IMessageHandler *processor) = 0;
};
