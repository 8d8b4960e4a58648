#pragma once
// The chain of message pre-processors that sees every framework message before its target handler
// (the macro recorder registers itself here).

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IMessage.h"
#include "zafcore/core/WalkableList.h"

class MsgProcessor final : public ComPart<IMessageProcessor>
{
public:
    // What ProcessMessage answers when a processor took the message (numerically S_FALSE).
    static constexpr HRESULT kTakenByProcessor = 1;

    explicit MsgProcessor(IUnknown *controller) : ComPart(controller) {}

    // Offers the message to each processor in the order added; the first one whose HandleMessage
    // answers exactly 1 takes it. Otherwise the target (when given) handles it and the answer is S_OK.
    HRESULT ProcessMessage(IMessage *message, IMessageHandler *target) override;
    HRESULT AddProcessor(IMessageHandler *processor) override;
    HRESULT RemoveProcessor(IMessageHandler *processor) override;

    std::size_t ProcessorCount() const { return mProcessors.Count(); }

private:
    WalkableList<IMessageHandler> mProcessors;
};
