#pragma once
// The class object of a message class T made by id and flags (the block message's). T offers
// static HRESULT Create(ZAFId id, DWORD flags, IMessage **out).
//
// It answers IPersistClassObject as well as IMessageClass, so that a stream reader that meets a
// message of the class can create it: without that a block message once saved could not be read back.

#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IMessageClass.h"

template <class T> class ZAFMessageClass final : public ZAFClassObjectBase<IMessageClass>
{
public:
    explicit ZAFMessageClass(ClassId id) : ZAFClassObjectBase(id, ClassNameOf(typeid(T))) {}

    // Messages are made by CreateMessage or read from streams.
    HRESULT CreateInstance(IUnknown *, REFIID, void **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

    // An empty message that loads itself; the load's failure is answered and no message is made.
    HRESULT CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        COMPtr<IMessage> message;
        HRESULT hr = T::Create(0, 0, message.put());
        if (SUCCEEDED(hr))
            hr = message->Load(stream);
        if (FAILED(hr))
            return hr;
        *out = message.detach();
        return S_OK;
    }

    HRESULT CreateMessage(ZAFId id, DWORD flags, IMessage **out) override
    {
        return T::Create(id, flags, out);
    }

private:
    ~ZAFMessageClass() override = default;
};
