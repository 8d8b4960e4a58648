#pragma once
// The standard message factory (class id 0x80000007, class name "ZAF Standard Message"): it makes
// standard messages from records and reads them from streams. It answers IStandardMsgFactory (its
// primary face) and IPersistClassObject. There is one, made on first use and never freed; its
// reference count only counts.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IStandardMsgFactory.h"

class StandardMsgClass final
    : public UnownedComObject<IStandardMsgFactory, Also<IZAFClassObject>, IPersistClassObject,
                              Also<IGenericClassObject, IPersistClassObject>>
{
public:
    static StandardMsgClass &Instance();

    // The class-object slots, shared by both faces.
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // Messages are made by the creating slots or read from streams: E_NOTIMPL.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

    // The message gets a copy of the record, which must not be null.
    HRESULT CreateMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                          const void *record, IMessage **out) override;
    // A record of one blob field (type word 10) holding the bytes.
    HRESULT CreateBlobMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                              DWORD count, const void *bytes, IMessage **out) override;
    HRESULT CreateEmptyMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                               IMessage **out) override;
    HRESULT CreateUInt32Message(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                DWORD value, IMessage **out) override;
    HRESULT CreateInt32Message(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                               LONG value, IMessage **out) override;
    HRESULT CreateUInt32PairMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                    DWORD first, DWORD second, IMessage **out) override;
    HRESULT CreateDoubleMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                double value, IMessage **out) override;
    HRESULT CreateUInt32DoubleMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                      DWORD first, double second, IMessage **out) override;
    // A null text is the empty one, here and below.
    HRESULT CreateStringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                IAutoORXString *text, IMessage **out) override;
    HRESULT CreateUInt32StringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                      DWORD first, IAutoORXString *text, IMessage **out) override;
    HRESULT CreateUInt32PairStringMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                                          DWORD first, DWORD second, IAutoORXString *text,
                                          IMessage **out) override;

private:
    StandardMsgClass() = default;
    ~StandardMsgClass() = default;
};
