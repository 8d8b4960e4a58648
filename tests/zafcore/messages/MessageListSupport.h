#pragma once
// Messages and message lists as the tests of blocks, macros and lists build and read them.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IMessageContainer.h"

#include <vector>

// A 32-bit number message of the id, made by the framework's standard message factory.
COMPtr<IMessage> numberMessage(ZAFId id, DWORD value);
// An empty block message of the id.
COMPtr<IMessage> newBlock(ZAFId id);
// The object's message list, or null when it has none.
COMPtr<IMessageContainer> listOf(IUnknown *object);
// The ids of the list's messages, in order.
std::vector<ZAFId> idsIn(IMessageContainer *list);
