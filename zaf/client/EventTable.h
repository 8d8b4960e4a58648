#pragma once
// Static event tables: how a plain class declares the members that handle framework commands,
// command states, subject notifications and messages. A table is a static array of entries that
// starts with EventTableHead() and ends with EventTableEnd():
//
//     EventTableEntry ShowView::sEventTable[] = {
//         EventTableHead(),
//         CommandEntry<&ShowView::OnGo>(&GoCommandId),
//         CommandRangeEntry<&ShowView::OnPage>(&FirstPageId, &EndPageId),
//         CommandStateEntry<&ShowView::OnUpdateGo>(&GoCommandId),
//         ObserverEntry<&ShowView::OnTitleChanged>(&FixedId<0x80050000>),
//         MessageEntry<&ShowView::OnMove>(&FixedId<0x80010005>),
//         EventTableEnd(),
//     };
//
// Ids are run-time ids, so entries name id getters; a table resolves them on its first use.
// Members run on objects of their class, which must derive (non-virtually) from
// ZAFEventHandlerBase:
//   command:        R m() or R m(DWORD commandId); the result is not used
//   command state:  R m(IZAFCommandEnabler *) or R m(DWORD commandId, IZAFCommandEnabler *)
//   observer event: R m() or R m(T value), T read from where the notification data points
//                   (a value-initialised T when the data is null); the result is not used
//   message:        LONG m(...) with parameters read one after another from the fields of the
//                   message's data record (missing bytes read as 0), or LONG m(const void *record)
//                   for the record itself; 0 consumes the message, anything else lets it go on.

#include "platform/Types.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

class ZAFEventHandlerBase;

enum class EventKind : BYTE
{
    End = 0,
    Head = 1,
    Command = 2,
    CommandState = 3,
    ObserverEvent = 4,
    Message = 5,
};

// An id getter writes an id into the word given to it and answers the word.
using IdGetter = DWORD *(*)(DWORD *id);

template <DWORD Id> DWORD *FixedId(DWORD *id)
{
    *id = Id;
    return id;
}

struct EventTableEntry
{
    // Head flag: the table's ids are not resolved yet.
    static constexpr BYTE kUnresolved = 2;
    // Match modes of command and command-state entries.
    static constexpr WORD kSingleId = 0;
    static constexpr WORD kIdRange = 1;
    // End id of a range that has no end getter: past every 32-bit id.
    static constexpr std::uint64_t kOpenEnd = 0x100000000ull;

    EventKind kind = EventKind::End;
    BYTE flags = 0;
    // Command entries: kSingleId or kIdRange. Message entries: the low 16 bits of the message id
    // that must agree (0xFFFF the whole id, 0 any id of the category).
    WORD matchMode = 0;
    std::uint64_t id = 0;
    // Exclusive upper bound of a range.
    std::uint64_t endId = 0;
    IdGetter idGetter = nullptr;
    IdGetter endIdGetter = nullptr;

    void (*command)(ZAFEventHandlerBase &handler, DWORD commandId) = nullptr;
    void (*commandState)(ZAFEventHandlerBase &handler, DWORD commandId,
                         IZAFCommandEnabler *enabler) = nullptr;
    void (*observer)(ZAFEventHandlerBase &handler, const void *data) = nullptr;
    LONG (*message)(ZAFEventHandlerBase &handler, IMessage *message) = nullptr;
};

// Matches table entries of one kind.
class EventTrigger
{
public:
    virtual EventKind Kind() const = 0;
    virtual bool Matches(const EventTableEntry &entry) const = 0;

protected:
    ~EventTrigger() = default;
};

// A command id against single-id entries (equal) and range entries (first <= id < end).
class CommandTrigger final : public EventTrigger
{
public:
    CommandTrigger(DWORD commandId, EventKind kind) : mCommandId(commandId), mKind(kind) {}
    EventKind Kind() const override { return mKind; }
    bool Matches(const EventTableEntry &entry) const override;

private:
    DWORD mCommandId;
    EventKind mKind;
};

class ObserverEventTrigger final : public EventTrigger
{
public:
    explicit ObserverEventTrigger(DWORD eventId) : mEventId(eventId) {}
    EventKind Kind() const override { return EventKind::ObserverEvent; }
    bool Matches(const EventTableEntry &entry) const override { return entry.id == mEventId; }

private:
    DWORD mEventId;
};

// A message id against message entries: the high 16 bits always, the low 16 bits where the entry's
// mask has them. The flags do not take part.
class MsgEventTrigger final : public EventTrigger
{
public:
    MsgEventTrigger(DWORD messageId, DWORD flags) : mMessageId(messageId), mFlags(flags) {}
    EventKind Kind() const override { return EventKind::Message; }
    bool Matches(const EventTableEntry &entry) const override;
    DWORD Flags() const { return mFlags; }

private:
    DWORD mMessageId;
    DWORD mFlags;
};

// Called with table entries.
class TableEntryAction
{
public:
    virtual void Visit(const EventTableEntry &entry) = 0;

protected:
    ~TableEntryAction() = default;
};

// Resolves every id of the table from its getters and clears the head's flag.
void FixupEventTable(EventTableEntry *table);
// The first entry of the trigger's kind that the trigger matches, resolving the table when needed.
const EventTableEntry *FindEventTableEntry(EventTableEntry *table, const EventTrigger &trigger);
// Every entry before the end entry, the head included, in table order.
void ForEachEventTableEntry(EventTableEntry *table, TableEntryAction &action);
// Moves the table's ids of one category to another: the table is changed in place for every
// instance of its class. Range ends move with their starts.
void RebaseEventTableCategory(EventTableEntry *table, WORD fromCategory, WORD toCategory);

namespace event_table_detail {
template <class M> struct MemberOf;
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...)>
{
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};

template <auto Member> using ClassOf = typename MemberOf<decltype(Member)>::Class;

template <auto Member> ClassOf<Member> &objectOf(ZAFEventHandlerBase &handler)
{
    return static_cast<ClassOf<Member> &>(handler);
}

template <class T> T readValue(const BYTE *bytes, std::size_t available)
{
    static_assert(std::is_trivially_copyable_v<T>, "event data is read as plain values");
    T value{};
    if (bytes)
        std::memcpy(&value, bytes, available < sizeof(T) ? available : sizeof(T));
    return value;
}

template <auto Member> void commandThunk(ZAFEventHandlerBase &handler, DWORD commandId)
{
    auto &object = objectOf<Member>(handler);
    if constexpr (MemberOf<decltype(Member)>::arity == 0)
        (object.*Member)();
    else
        (object.*Member)(commandId);
}

template <auto Member>
void commandStateThunk(ZAFEventHandlerBase &handler, DWORD commandId, IZAFCommandEnabler *enabler)
{
    auto &object = objectOf<Member>(handler);
    if constexpr (MemberOf<decltype(Member)>::arity == 1)
        (object.*Member)(enabler);
    else
        (object.*Member)(commandId, enabler);
}

inline void enableThunk(ZAFEventHandlerBase &, DWORD, IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(1);
}

template <auto Member> void observerThunk(ZAFEventHandlerBase &handler, const void *data)
{
    using Info = MemberOf<decltype(Member)>;
    auto &object = objectOf<Member>(handler);
    if constexpr (Info::arity == 0)
        (object.*Member)();
    else
    {
        using Value = std::remove_cvref_t<std::tuple_element_t<0, typename Info::Args>>;
        (object.*Member)(readValue<Value>(static_cast<const BYTE *>(data), sizeof(Value)));
    }
}

// The byte size of a data record (its type word and fields), 0 for none.
DWORD RecordSize(const void *record);

template <class... A, std::size_t... I>
std::tuple<A...> readFields(const BYTE *fields, std::size_t available, std::index_sequence<I...>)
{
    constexpr std::size_t sizes[] = {sizeof(A)...};
    std::size_t offsets[sizeof...(A)] = {};
    for (std::size_t i = 1; i < sizeof...(A); ++i)
        offsets[i] = offsets[i - 1] + sizes[i - 1];
    auto remaining = [&](std::size_t offset) { return offset < available ? available - offset : 0; };
    return std::tuple<A...>(readValue<A>(fields ? fields + offsets[I] : nullptr, remaining(offsets[I]))...);
}

template <class Tuple> struct FieldReader;
template <class... A> struct FieldReader<std::tuple<A...>>
{
    static std::tuple<std::remove_cvref_t<A>...> read(const void *record)
    {
        const DWORD size = RecordSize(record);
        const BYTE *fields =
            size > sizeof(DWORD) ? static_cast<const BYTE *>(record) + sizeof(DWORD) : nullptr;
        return readFields<std::remove_cvref_t<A>...>(fields, fields ? size - sizeof(DWORD) : 0,
                                                     std::index_sequence_for<A...>{});
    }
};

template <auto Member> LONG messageThunk(ZAFEventHandlerBase &handler, IMessage *message)
{
    using Info = MemberOf<decltype(Member)>;
    static_assert(std::is_convertible_v<typename Info::Result, LONG>, "a message member answers 0 or not 0");
    auto &object = objectOf<Member>(handler);
    void *record = nullptr;
    if (FAILED(message->GetData(&record)))
        record = nullptr;
    if constexpr (Info::arity == 0)
        return (object.*Member)();
    else if constexpr (Info::arity == 1 &&
                       std::is_same_v<std::tuple_element_t<0, typename Info::Args>, const void *>)
        return (object.*Member)(record);
    else
        return std::apply([&object](auto... values) { return LONG((object.*Member)(values...)); },
                          FieldReader<typename Info::Args>::read(record));
}
} // namespace event_table_detail

constexpr EventTableEntry EventTableHead()
{
    EventTableEntry entry;
    entry.kind = EventKind::Head;
    entry.flags = EventTableEntry::kUnresolved;
    return entry;
}

constexpr EventTableEntry EventTableEnd()
{
    return EventTableEntry{};
}

template <auto Member> constexpr EventTableEntry CommandEntry(IdGetter id)
{
    EventTableEntry entry;
    entry.kind = EventKind::Command;
    entry.matchMode = EventTableEntry::kSingleId;
    entry.idGetter = id;
    entry.command = &event_table_detail::commandThunk<Member>;
    return entry;
}

// Every command id from the first up to, not including, the end; without an end getter, every id
// from the first.
template <auto Member> constexpr EventTableEntry CommandRangeEntry(IdGetter first, IdGetter end)
{
    EventTableEntry entry = CommandEntry<Member>(first);
    entry.matchMode = EventTableEntry::kIdRange;
    entry.endIdGetter = end;
    return entry;
}

template <auto Member> constexpr EventTableEntry CommandStateEntry(IdGetter id)
{
    EventTableEntry entry;
    entry.kind = EventKind::CommandState;
    entry.matchMode = EventTableEntry::kSingleId;
    entry.idGetter = id;
    entry.commandState = &event_table_detail::commandStateThunk<Member>;
    return entry;
}

template <auto Member> constexpr EventTableEntry CommandStateRangeEntry(IdGetter first, IdGetter end)
{
    EventTableEntry entry = CommandStateEntry<Member>(first);
    entry.matchMode = EventTableEntry::kIdRange;
    entry.endIdGetter = end;
    return entry;
}

// A command-state entry that always enables the command.
constexpr EventTableEntry CommandEnableEntry(IdGetter id)
{
    EventTableEntry entry;
    entry.kind = EventKind::CommandState;
    entry.matchMode = EventTableEntry::kSingleId;
    entry.idGetter = id;
    entry.commandState = &event_table_detail::enableThunk;
    return entry;
}

template <auto Member> constexpr EventTableEntry ObserverEntry(IdGetter eventId)
{
    EventTableEntry entry;
    entry.kind = EventKind::ObserverEvent;
    entry.idGetter = eventId;
    entry.observer = &event_table_detail::observerThunk<Member>;
    return entry;
}

template <auto Member> constexpr EventTableEntry MessageEntry(IdGetter messageId, WORD mask = 0xFFFF)
{
    EventTableEntry entry;
    entry.kind = EventKind::Message;
    entry.matchMode = mask;
    entry.idGetter = messageId;
    entry.message = &event_table_detail::messageThunk<Member>;
    return entry;
}

// The members that a class with an event table declares; BaseClass is the class whose table is
// searched after this class's own. Leaves the following declarations public.
#define ZAF_DECLARE_EVENT_TABLE(BaseClass)                                                                   \
public:                                                                                                      \
    static EventTableEntry sEventTable[];                                                                    \
    const EventTableEntry *FindEventEntry(const EventTrigger &trigger) override                              \
    {                                                                                                        \
        if (const EventTableEntry *entry = FindEventTableEntry(sEventTable, trigger))                        \
            return entry;                                                                                    \
        return BaseClass::FindEventEntry(trigger);                                                           \
    }                                                                                                        \
    void ForEachEventEntry(TableEntryAction &action) override                                                \
    {                                                                                                        \
        ForEachEventTableEntry(sEventTable, action);                                                         \
        BaseClass::ForEachEventEntry(action);                                                                \
    }
