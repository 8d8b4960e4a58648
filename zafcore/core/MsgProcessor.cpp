/*
 * Offers a message to the listed processors in turn and falls back to the target handler when none
 * of them takes it.
 */
#include "zafcore/core/MsgProcessor.h"

HRESULT MsgProcessor::ProcessMessage(IMessage *message, IMessageHandler *target)
{
    // Both stay alive for the whole offer, whatever the processors do.
    COMPtr<IMessage> holdMessage(message);
    COMPtr<IMessageHandler> holdTarget(target);
    const bool taken = mProcessors.Walk(
        [message](IMessageHandler *processor) { return processor->HandleMessage(message) == 1; });
    if (taken)
        return kTakenByProcessor;
    if (target)
        target->HandleMessage(message);
    // The target's own answer is dropped; the caller learns only whether a processor took the
    // message.
    return S_OK;
}

HRESULT MsgProcessor::AddProcessor(IMessageHandler *processor)
{
    if (!processor)
        return E_POINTER;
    return mProcessors.Add(processor) ? S_OK : E_FAIL;
}

HRESULT MsgProcessor::RemoveProcessor(IMessageHandler *processor)
{
    return mProcessors.Remove(processor) ? S_OK : E_FAIL;
}
