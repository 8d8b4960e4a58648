/*
 * Makes messages that differ only in their payload: a raw record, counted bytes, nothing, or
 * numbers and text given as typed arguments. The creation slots share one addressing prefix, so a
 * caller picks the slot by payload and fills the first five arguments the same way.
 * CreateFromStream instead takes a class id and a stream and hands back an IPersistObject.
 */
#pragma once
// The class object of standard messages (class id 0x80000007). In the creation slots the first five
// arguments are: id, flags, view id (non-zero adds flag 0x40), view value, settings key (non-null
// adds flag 0x20); the message comes back with one reference.

#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IObjectFactory.h"

struct IStandardMsgFactory : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{3AEB28D2-CF32-11D1-B2EC-00600894D72A}");
    // The parameter iid hides the static member of the same name, so it means the interface asked
    // for, not this one's id.
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) = 0;
    virtual HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) = 0;
    // With flags 0x1, view id 5 and a key, the message's flags become 0x1 + 0x40 + 0x20 = 0x61;
    // with view id 0 and a null key they stay 0x1. No size is passed for record, unlike in
    // CreateBlobMessage.
    virtual HRESULT CreateMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                  const void *record, IMessage **out) = 0;
    virtual HRESULT CreateBlobMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                      DWORD count, const void *bytes, IMessage **out) = 0;
    virtual HRESULT CreateEmptyMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                       IMessage **out) = 0;
    // A negative argument converts silently: -1 would arrive here as 4294967295, so signed values
    // belong in CreateInt32Message.
    virtual HRESULT CreateUInt32Message(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                        DWORD value, IMessage **out) = 0;
    virtual HRESULT CreateInt32Message(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                       LONG value, IMessage **out) = 0;
    // Both numbers are DWORDs, so swapping first and second still compiles; keep the order that
    // the message's receiver reads.
    virtual HRESULT CreateUInt32PairMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                            IUnknown *key, DWORD first, DWORD second, IMessage **out) = 0;
    virtual HRESULT CreateDoubleMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                        double value, IMessage **out) = 0;
    virtual HRESULT CreateUInt32DoubleMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                              IUnknown *key, DWORD first, double second, IMessage **out) = 0;
    virtual HRESULT CreateStringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                        IAutoORXString *text, IMessage **out) = 0;
    virtual HRESULT CreateUInt32StringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                              IUnknown *key, DWORD first, IAutoORXString *text,
                                              IMessage **out) = 0;
    virtual HRESULT CreateUInt32PairStringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                                  IUnknown *key, DWORD first, DWORD second,
                                                  IAutoORXString *text, IMessage **out) = 0;
};
