#pragma once
// Ordered lists of framework messages, and sets of settings messages.

#include "zaf/interfaces/IMessage.h"

// The load error of a message list or macro stored in a version that this program does not read.
inline constexpr HRESULT ZAF_E_LIST_VERSION = static_cast<HRESULT>(0x80048204);

struct IEnumMessages : IUnknown
{
    static constexpr IID iid = MakeGuid("{4A47F2F1-35FE-11D1-8CEF-00C0D1570D74}");
    // Up to count messages, each with one reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IMessage **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMessages **out) = 0;
};

struct IMessageContainer : IUnknown
{
    static constexpr IID iid = MakeGuid("{DD900E50-FD62-11D0-8CB9-00C0D1570D74}");
    virtual HRESULT EnumMessages(IEnumMessages **out) = 0;
    // E_FAIL for null; the list keeps one reference.
    virtual HRESULT Add(IMessage *message) = 0;
    // E_FAIL for null. An index up to the count inserts there; one above it inserts nothing (S_OK).
    virtual HRESULT Insert(DWORD index, IMessage *message) = 0;
    virtual HRESULT RemoveAll() = 0;
    // A new list aggregated in outer holding clones of the messages; *out is its inner IUnknown.
    virtual HRESULT CopyAggregated(IUnknown **out, IUnknown *outer) = 0;
    // A new stand-alone list holding clones of the messages.
    virtual HRESULT Copy(IMessageContainer **out) = 0;
    virtual HRESULT GetCount(DWORD *count) = 0;
    // S_OK and *out untouched for an index at or past the end.
    virtual HRESULT GetAt(DWORD index, IMessage **out) = 0;
    // E_FAIL for an index at or past the end.
    virtual HRESULT RemoveAt(DWORD index) = 0;
};

// A receiver of messages one at a time. It has no interface id of its own: it is the first face of
// the interfaces built on it.
struct ISimpleMessageHandler : IUnknown
{
    virtual HRESULT HandleMessage(IMessage *message) = 0;
};

// Settings messages ordered by their settings keys; a message replaces the one with an equal key.
struct IMessageSet : ISimpleMessageHandler
{
    static constexpr IID iid = MakeGuid("{E0D94721-35FB-11D1-8CEF-00C0D1570D74}");
    // Hands every message, in key order, to the handler; stops at the first failure and answers it,
    // otherwise answers the last answer (S_OK for an empty set).
    virtual HRESULT ForEach(ISimpleMessageHandler *handler) = 0;
};
