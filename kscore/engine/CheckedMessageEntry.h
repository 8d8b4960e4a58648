#pragma once
// Message entries of event tables whose handlers take typed parameters read by type from a message's data
// record: a 32-bit value from an unsigned or signed field, a flag from the same, a text from a string
// field. A record that does not hold the fields a handler takes (another type, too few) calls nothing,
// since a number read as a text would be a stray pointer; the message is consumed either way.

#include "zaf/client/BinStruct.h"
#include "zaf/client/EventTable.h"

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace checked_message_detail {

// One parameter of a handler read from field i of the record; nothing for an absent field or another type.
template <class T> std::optional<T> FieldAs(const BinStruct &fields, unsigned i)
{
    const DWORD code = fields.FieldCode(i);
    if constexpr (std::is_same_v<T, ORX::String>)
    {
        const ORX::String *text = code == BinStruct::String ? fields.GetString(i) : nullptr;
        return text ? std::optional<T>(*text) : std::nullopt;
    }
    else
    {
        static_assert(std::is_same_v<T, DWORD> || std::is_same_v<T, bool>, "a handler takes texts and words");
        if (code == BinStruct::UInt32)
            return static_cast<T>(fields.GetUInt32(i));
        if (code == BinStruct::Int32)
            return static_cast<T>(static_cast<DWORD>(fields.GetInt32(i)));
        return std::nullopt;
    }
}

template <class... A, std::size_t... I>
std::optional<std::tuple<A...>> FieldsAs(const BinStruct &fields, std::index_sequence<I...>)
{
    std::tuple<std::optional<A>...> read{FieldAs<A>(fields, static_cast<unsigned>(I))...};
    if (!(std::get<I>(read).has_value() && ...))
        return std::nullopt;
    return std::tuple<A...>(std::move(*std::get<I>(read))...);
}

template <class Args> struct Unpacker;
template <class... A> struct Unpacker<std::tuple<A...>>
{
    static std::optional<std::tuple<std::remove_cvref_t<A>...>> read(const BinStruct &fields)
    {
        return FieldsAs<std::remove_cvref_t<A>...>(fields, std::index_sequence_for<A...>{});
    }
};

// The message's record unpacked into the handler's parameters and the handler called; a record without
// them calls nothing and consumes the message.
template <auto Member> LONG CheckedThunk(ZAFEventHandlerBase &handler, IMessage *message)
{
    using Info = event_table_detail::MemberOf<decltype(Member)>;
    auto &self = static_cast<typename Info::Class &>(handler);
    void *record = nullptr;
    if (FAILED(message->GetData(&record)))
        record = nullptr;
    if constexpr (Info::arity == 0)
        return (self.*Member)();
    else if (const auto values = Unpacker<typename Info::Args>::read(BinStruct::CopyOf(record)))
        return std::apply([&self](const auto &...value) { return (self.*Member)(value...); }, *values);
    return 0;
}

} // namespace checked_message_detail

// An entry for exactly the message id whose member takes typed parameters (or none).
template <auto Member> constexpr EventTableEntry CheckedMessageEntry(IdGetter id)
{
    EventTableEntry entry;
    entry.kind = EventKind::Message;
    entry.matchMode = 0xFFFF;
    entry.idGetter = id;
    entry.message = &checked_message_detail::CheckedThunk<Member>;
    return entry;
}
