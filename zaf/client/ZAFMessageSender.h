#pragma once
// The sending part of a message handler: builds framework messages and hands them to the
// framework's message processor for a target handler (the root of the sender's handler tree).

#include "zaf/client/BinStruct.h"
#include "zaf/interfaces/IMessage.h"

class ZAFMessageSender
{
public:
    // No target; sending enabled.
    ZAFMessageSender() = default;
    ZAFMessageSender(IMessageHandler *target, bool holdReference);
    ZAFMessageSender(const ZAFMessageSender &) = delete;
    ZAFMessageSender &operator=(const ZAFMessageSender &) = delete;
    virtual ~ZAFMessageSender();

    // Holds a reference on the message for the call and has the message processor deliver it to
    // the target; E_FAIL when sending is disabled or the framework has no message processor.
    virtual HRESULT Send(IMessageHandler *target, IMessage *message);

    // Makes the handler the target, with a reference of its own when hold is set (a null handler is
    // never held); a held previous target is released.
    void SetTarget(IMessageHandler *target, bool holdReference);
    IMessageHandler *Target() const { return mTarget; }
    bool HoldsTarget() const { return mHoldsTarget; }

    void EnableSending(bool enabled) { mSendingEnabled = enabled; }
    bool SendingEnabled() const { return mSendingEnabled; }

    // Sends a message built elsewhere; Send's result.
    HRESULT SendMessageObject(IMessageHandler *target, IMessage *message);
    // A standard message with the id, the flags and a copy of the record as its data.
    HRESULT SendData(IMessageHandler *target, ZAFId messageId, const BinStruct &record, DWORD flags);
    // A standard message with the id and flags and an empty record.
    HRESULT SendId(IMessageHandler *target, ZAFId messageId, DWORD flags);

private:
    IMessageHandler *mTarget = nullptr;
    bool mHoldsTarget = false;
    bool mSendingEnabled = true;
};
