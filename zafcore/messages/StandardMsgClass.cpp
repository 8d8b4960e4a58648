/*
 * Builds the framework's standard messages, either from typed arguments or from a stream. Each
 * creating method packs its arguments into a BinStruct and passes it to handOut, which checks out,
 * makes the message and gives the caller its reference. Reading takes another path: the stream
 * goes straight to StandardMessage::CreateFromStream. The class has no fields of its own, so the
 * creating calls do not depend on each other's order.
 */
#include "zafcore/messages/StandardMsgClass.h"

#include "zafcore/messages/StandardMessage.h"

namespace {
// Hands the message made from the record out through out.
HRESULT handOut(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key, BinStruct record,
                IMessage **out)
{
    // Tested before anything is made, since the message's one reference must have somewhere to go.
    // With a null out the record simply dies with this call.
    if (!out)
        return E_POINTER;
    *out = StandardMessage::Create(id, flags, viewId, viewValue, key, std::move(record)).detach();
    return S_OK;
}

// Returns by value, so the callers fill their string field the same way with or without a text and
// need no null test of their own.
ORX::String textOf(const IAutoORXString *text)
{
    return text ? *text : ORX::String();
}
} // namespace

StandardMsgClass &StandardMsgClass::Instance()
{
    // Never destroyed, so that a registry released late in the process's exit still finds it.
    static StandardMsgClass *const instance = new StandardMsgClass;
    return *instance;
}

HRESULT StandardMsgClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::StandardMessage;
    return S_OK;
}

HRESULT StandardMsgClass::GetCategory(const GUID **category)
{
    // Success comes with a null GUID, so a caller has to test the pointer it gets before reading
    // through it.
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT StandardMsgClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = "ZAF Standard Message";
    return S_OK;
}

HRESULT StandardMsgClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    // Cleared even though the call fails, so that the caller is not left with a stale pointer.
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT StandardMsgClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Held as an IMessage first, because the reader takes an IMessage** and the pointer must be
    // converted before it is stored as an IPersistObject. It starts null, so a failure that sets
    // nothing hands out null.
    IMessage *message = nullptr;
    const HRESULT hr = StandardMessage::CreateFromStream(stream, &message);
    *out = message;
    return hr;
}

HRESULT StandardMsgClass::CreateMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                        const void *record, IMessage **out)
{
    // CopyOf gets no length, so the record must describe itself, beginning with its type word;
    // null has to be caught before that word is read.
    if (!record)
    {
        if (out)
            *out = nullptr;
        return E_POINTER;
    }
    return handOut(id, flags, viewId, viewValue, key, BinStruct::CopyOf(record), out);
}

HRESULT StandardMsgClass::CreateBlobMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                            IUnknown *key, DWORD count, const void *bytes, IMessage **out)
{
    // Null bytes are accepted with a count of 0, which makes an empty blob; null bytes with a
    // count of 4 answer E_POINTER.
    if (!bytes && count)
    {
        if (out)
            *out = nullptr;
        return E_POINTER;
    }
    return handOut(id, flags, viewId, viewValue, key, BinStruct(count, bytes), out);
}

HRESULT StandardMsgClass::CreateEmptyMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                             IUnknown *key, IMessage **out)
{
    // A type word of 0 has no field digits, so the record has no fields.
    return handOut(id, flags, viewId, viewValue, key, BinStruct(0), out);
}

HRESULT StandardMsgClass::CreateUInt32Message(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                              IUnknown *key, DWORD value, IMessage **out)
{
    // The type word holds one hex digit per field, the lowest digit for field 0; 0x1 is a single
    // uint32. The setter used for a field must match its digit.
    BinStruct record(0x1);
    record.SetUInt32(0, value);
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateInt32Message(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                             IUnknown *key, LONG value, IMessage **out)
{
    BinStruct record(0x2);
    record.SetInt32(0, value);
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateUInt32PairMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                                  IUnknown *key, DWORD first, DWORD second, IMessage **out)
{
    // Two digits of 1 give two uint32 fields. The settings registrar's typed reads compare the
    // whole type word, so GetUint32 does not take this record for a single number.
    BinStruct record(0x11);
    record.SetUInt32(0, first);
    record.SetUInt32(1, second);
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateDoubleMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                              IUnknown *key, double value, IMessage **out)
{
    BinStruct record(0x3);
    record.SetDouble(0, value);
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateUInt32DoubleMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                                    IUnknown *key, DWORD first, double second, IMessage **out)
{
    // Read from the low digit up: 1 is field 0, the uint32, and 3 is field 1, the double. Writing
    // 0x13 would swap the types and break the match with the setters below.
    BinStruct record(0x31);
    record.SetUInt32(0, first);
    record.SetDouble(1, second);
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateStringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                              IUnknown *key, IAutoORXString *text, IMessage **out)
{
    BinStruct record(0x7);
    record.SetString(0, textOf(text));
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateUInt32StringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                                    IUnknown *key, DWORD first, IAutoORXString *text,
                                                    IMessage **out)
{
    BinStruct record(0x71);
    record.SetUInt32(0, first);
    record.SetString(1, textOf(text));
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}

HRESULT StandardMsgClass::CreateUInt32PairStringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                                        IUnknown *key, DWORD first, DWORD second,
                                                        IAutoORXString *text, IMessage **out)
{
    // From the low digit up, 1, 1 and 7 are fields 0, 1 and 2. The arguments 8, 9 and "a"
    // therefore land as uint32 8, uint32 9 and string "a".
    BinStruct record(0x711);
    record.SetUInt32(0, first);
    record.SetUInt32(1, second);
    record.SetString(2, textOf(text));
    return handOut(id, flags, viewId, viewValue, key, std::move(record), out);
}
