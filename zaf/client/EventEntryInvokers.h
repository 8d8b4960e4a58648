#pragma once
// Message entries for event tables whose handlers take the words of a message's data record (the
// fields after its type word) rather than typed fields, and the id getters of the view-window
// messages that such tables handle:
//
//     EventTableEntry WindowManager::sEventTable[] = {
//         EventTableHead(),
//         InvokerMessageEntry(MoveViewMsgId,
//                             &EventEntryInvoker<WindowManager, &WindowManager::MoveTrackedWindow>),
//         InvokerMessageEntry(MaximiseViewMsgId,
//                             &EventEntryInvoker2<WindowManager, &WindowManager::MaximiseTrackedWindow>),
//         EventTableEnd(),
//     };
//
// Owner is the class whose table holds the entry and must derive non-virtually from
// ZAFEventHandlerBase; the handler may be a member of any base of Owner, virtual bases included, and
// runs on that base's sub-object of the owner. Words and bytes that the record does not carry read as 0.

#include "platform/OrxString.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/ZAFEventHandlerBase.h"

// Messages to the window of a view; the record starts with the view class id and the view number.
inline constexpr DWORD kMaximiseViewMsg = 0x80010002;
inline constexpr DWORD kMinimiseViewMsg = 0x80010003;
inline constexpr DWORD kRestoreViewMsg = 0x80010004;
// Followed by the rectangle to move the window to.
inline constexpr DWORD kMoveViewMsg = 0x80010005;
// Followed by the title of the view's document (a string field).
inline constexpr DWORD kActivateViewMsg = 0x80010006;

inline constexpr IdGetter MaximiseViewMsgId = &FixedId<kMaximiseViewMsg>;
inline constexpr IdGetter MinimiseViewMsgId = &FixedId<kMinimiseViewMsg>;
inline constexpr IdGetter RestoreViewMsgId = &FixedId<kRestoreViewMsg>;
inline constexpr IdGetter MoveViewMsgId = &FixedId<kMoveViewMsg>;
inline constexpr IdGetter ActivateViewMsgId = &FixedId<kActivateViewMsg>;

namespace event_table_detail {
// The words of a message's data record: word 0, word 1, and where the rest begins.
struct MessageWords
{
    DWORD word0 = 0;
    DWORD word1 = 0;
    const BYTE *rest = nullptr;
    std::size_t restSize = 0;
};
MessageWords WordsOf(IMessage *message);

template <class M> struct ThirdArgument;
template <class C, class R, class A0, class A1, class A2> struct ThirdArgument<R (C::*)(A0, A1, A2)>
{
    using Type = A2;
};
} // namespace event_table_detail

// Calls handler(word 0, word 1, address of the rest); the rest is read into a value of the type the
// third parameter points to.
template <class Owner, auto Member> LONG EventEntryInvoker(ZAFEventHandlerBase &handler, IMessage *message)
{
    using Pointer = typename event_table_detail::ThirdArgument<decltype(Member)>::Type;
    using Rest = std::remove_cv_t<std::remove_pointer_t<Pointer>>;
    static_assert(std::is_pointer_v<Pointer>, "the third parameter points at the rest of the record");
    Owner &owner = static_cast<Owner &>(handler);
    const event_table_detail::MessageWords words = event_table_detail::WordsOf(message);
    Rest rest = event_table_detail::readValue<Rest>(words.rest, words.restSize);
    return (owner.*Member)(words.word0, words.word1, &rest);
}

// Calls handler(word 0, word 1).
template <class Owner, auto Member> LONG EventEntryInvoker2(ZAFEventHandlerBase &handler, IMessage *message)
{
    Owner &owner = static_cast<Owner &>(handler);
    const event_table_detail::MessageWords words = event_table_detail::WordsOf(message);
    return (owner.*Member)(words.word0, words.word1);
}

// Calls handler(word 0, word 1, a copy of the string that word 2 points to); a null string is empty.
template <class Owner, auto Member>
LONG EventEntryStringInvoker(ZAFEventHandlerBase &handler, IMessage *message)
{
    Owner &owner = static_cast<Owner &>(handler);
    const event_table_detail::MessageWords words = event_table_detail::WordsOf(message);
    const auto *text = event_table_detail::readValue<const IAutoORXString *>(words.rest, words.restSize);
    const ORX::String copy = text ? *text : ORX::String();
    return (owner.*Member)(words.word0, words.word1, copy);
}

// A message entry for the id that calls the invoker.
constexpr EventTableEntry InvokerMessageEntry(IdGetter messageId,
                                              LONG (*invoker)(ZAFEventHandlerBase &, IMessage *))
{
    EventTableEntry entry;
    entry.kind = EventKind::Message;
    entry.matchMode = 0xFFFF;
    entry.idGetter = messageId;
    entry.message = invoker;
    return entry;
}
