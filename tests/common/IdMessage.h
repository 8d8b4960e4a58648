#pragma once
// A message for the tests that only carries an id and one 32-bit field, its data being the record
// {size, field}; everything else it refuses or answers with nothing.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IMessage.h"

class IdMessage final : public ComObject<IMessage>
{
public:
    IdMessage(ZAFId id, DWORD field) : mId(id), mRecord{sizeof(mRecord), field} {}
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetId(ZAFId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT Clone(IMessage **) override { return E_NOTIMPL; }
    HRESULT GetData(void **data) override
    {
        *data = mRecord;
        return S_OK;
    }
    HRESULT SetSender(IMessageHandler *) override { return S_OK; }
    HRESULT IsFromSender(IMessageHandler *, SHORT *answer) override
    {
        *answer = 0;
        return S_OK;
    }
    HRESULT Describe(ORX::String *) override { return E_NOTIMPL; }

private:
    ZAFId mId;
    DWORD mRecord[2];
};
