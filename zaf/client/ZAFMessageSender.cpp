/*
 * Builds framework messages, passes them to the message processor, and manages an optional
 * reference on a stored target. SendData and SendId get a message from the standard factory and
 * pass it through SendMessageObject to the virtual Send, so a derived Send receives these too. The
 * stored target plays no part in sending: each call names its own.
 */
#include "zaf/client/ZAFMessageSender.h"

#include "zaf/client/FrameworkServices.h"

ZAFMessageSender::ZAFMessageSender(IMessageHandler *target, bool holdReference)
{
    SetTarget(target, holdReference);
}

ZAFMessageSender::~ZAFMessageSender()
{
    SetTarget(nullptr, false);
}

void ZAFMessageSender::SetTarget(IMessageHandler *target, bool holdReference)
{
    const bool hold = holdReference && target;
    // The new target gains its reference before the old one loses its own: setting a held handler
    // again takes its count from 1 to 2 and back to 1, not through 0.
    if (hold)
        target->AddRef();
    IMessageHandler *previous = mTarget;
    const bool heldPrevious = mHoldsTarget;
    mTarget = target;
    mHoldsTarget = hold;
    // Released last, when the members already show the new state, because Release can run code
    // that reads them.
    if (heldPrevious && previous)
        previous->Release();
}

HRESULT ZAFMessageSender::Send(IMessageHandler *target, IMessage *message)
{
    if (!mSendingEnabled)
        return E_FAIL;
    if (!message)
        return E_POINTER;
    // Delivery may drop the caller's reference; this one keeps the message alive until
    // ProcessMessage returns.
    COMPtr<IMessage> held(message);
    IMessageProcessor *processor = GetMessageProcessor();
    if (!processor)
        return E_FAIL;
    return processor->ProcessMessage(message, target);
}

HRESULT ZAFMessageSender::SendMessageObject(IMessageHandler *target, IMessage *message)
{
    return Send(target, message);
}

HRESULT ZAFMessageSender::SendData(IMessageHandler *target, ZAFId messageId, const BinStruct &record,
                                   DWORD flags)
{
    if (!mSendingEnabled)
        return E_FAIL;
    IStandardMsgFactory *factory = GetStandardMsgFactory();
    if (!factory)
        return E_FAIL;
    COMPtr<IMessage> message;
    const HRESULT created =
        factory->CreateMessage(messageId, flags, 0, 0, nullptr, record.Data(), message.put());
    if (FAILED(created))
        return created;
    if (!message)
        return E_FAIL;
    return SendMessageObject(target, message.get());
}

HRESULT ZAFMessageSender::SendId(IMessageHandler *target, ZAFId messageId, DWORD flags)
{
    if (!mSendingEnabled)
        return E_FAIL;
    IStandardMsgFactory *factory = GetStandardMsgFactory();
    if (!factory)
        return E_FAIL;
    COMPtr<IMessage> message;
    const HRESULT created = factory->CreateEmptyMessage(messageId, flags, 0, 0, nullptr, message.put());
    if (FAILED(created))
        return created;
    if (!message)
        return E_FAIL;
    return SendMessageObject(target, message.get());
}
