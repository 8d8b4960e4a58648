#pragma once
// The framework's message set (class id 0x80000002): settings messages (flag 0x20) ordered by their
// settings keys in the settings registrar's key order, each holding one reference. A message replaces
// the one whose key equals its own.

#include "platform/com/ComPart.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/ISRKeyClass.h"

#include <vector>

class ObjectFactoryMessageSet final : public ComObject<IMessageSet>
{
public:
    // A message that is no settings message is refused with the answer of that query.
    HRESULT HandleMessage(IMessage *message) override;
    // The handler sees the messages as they stood at the call, so it may change the set.
    HRESULT ForEach(ISimpleMessageHandler *handler) override;

private:
    struct Entry
    {
        COMPtr<ISettingsMessage> message;
        COMPtr<ISettingsRegistrarKey> key;
    };

    ~ObjectFactoryMessageSet() override = default;

    std::vector<Entry> mEntries;
};

using MessageSetClass = ZAFClass<ObjectFactoryMessageSet>;
