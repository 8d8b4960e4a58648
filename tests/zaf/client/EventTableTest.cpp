/*
 * Exercises event tables, static arrays that tie ids to member functions for commands, command
 * states, observer events and messages. A dispatch searches the object's own table and then its
 * base class's table, takes the first entry that fits in kind and id, and calls the member with
 * the arguments its signature asks for. The ids come from getter functions that run on the first
 * search, and the results are kept in the shared static table. Changes to a table therefore
 * outlast a handler, which is why two tests have tables of their own.
 */
#include "zaf/client/EventTable.h"

#include "FakeFramework.h"
#include "zaf/client/ZAFCppEventHandler.h"

#include <gtest/gtest.h>

namespace {
// Counts the calls of both getters below, so a test can tell when a table resolves its ids.
int gGetterCalls = 0;

DWORD *countedId100(DWORD *id)
{
    ++gGetterCalls;
    *id = 100;
    return id;
}
DWORD *countedId110(DWORD *id)
{
    ++gGetterCalls;
    *id = 110;
    return id;
}

// Common base of the handlers. The members note their calls here, and the order of the log shows
// which entry was chosen.
class Recorder : public ZAFCppEventHandler
{
public:
    std::vector<std::string> log;
    void Note(const std::string &text) { log.push_back(text); }
};

// A table searched only by the lazy-resolution test.
class LazyTable final : public Recorder
{
public:
    ZAF_DECLARE_EVENT_TABLE(Recorder)
    void OnCommand() { Note("command"); }
    void OnRange(DWORD id) { Note("range " + std::to_string(id)); }
};

EventTableEntry LazyTable::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&LazyTable::OnCommand>(&countedId100),
    CommandRangeEntry<&LazyTable::OnRange>(&countedId100, &countedId110),
    EventTableEnd(),
};

class Enabler final : public StaticObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *) override { return S_OK; }
    // Keeps each value in order. The handlers pass different values, so the list also shows which
    // state entry ran.
    HRESULT Enable(SHORT enabled) override
    {
        enables.push_back(enabled);
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }
    std::vector<SHORT> enables;
};

class BaseHandler : public Recorder
{
public:
    ZAF_DECLARE_EVENT_TABLE(Recorder)
    void OnOpen() { Note("base open"); }
    void OnShared() { Note("base shared"); }
    void OnTitle() { Note("base title"); }
    // Logs nothing; its call shows only in the dispatch answering 1.
    LONG OnBaseMessage() { return 0; }
};

EventTableEntry BaseHandler::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&BaseHandler::OnOpen>(&FixedId<1>),
    CommandEntry<&BaseHandler::OnShared>(&FixedId<2>),
    ObserverEntry<&BaseHandler::OnTitle>(&FixedId<0x80050000>),
    MessageEntry<&BaseHandler::OnBaseMessage>(&FixedId<0x80120001>),
    EventTableEnd(),
};

class DerivedHandler final : public BaseHandler
{
public:
    ZAF_DECLARE_EVENT_TABLE(BaseHandler)
    void OnShared() { Note("derived shared"); }
    // Second entry for command 2 in the same table. It exists to prove that it is never reached.
    void OnSharedAgain() { Note("derived shared again"); }
    void OnRange(DWORD id) { Note("range " + std::to_string(id)); }
    void OnOpenRange(DWORD id) { Note("open range " + std::to_string(id)); }
    void OnUpdate(IZAFCommandEnabler *enabler) { enabler->Enable(0); }
    // Passes the id on as the enable value, so that the test can see which id arrived: 104 for
    // command 104.
    void OnUpdateRange(DWORD id, IZAFCommandEnabler *enabler) { enabler->Enable(static_cast<SHORT>(id)); }
    void OnLevel(DWORD level) { Note("level " + std::to_string(level)); }
    void OnByte(BYTE value) { Note("byte " + std::to_string(value)); }
    LONG OnMove(DWORD viewClass, DWORD viewNumber, RECT rect)
    {
        Note("move " + std::to_string(viewClass) + " " + std::to_string(viewNumber) + " " +
             std::to_string(rect.left) + "," + std::to_string(rect.bottom));
        return 0;
    }
    // A member taking a plain pointer receives the record itself. Answering 1 lets the message go
    // on, so the dispatch reports 0 although the handler ran.
    LONG OnAnyOfCategory(const void *record)
    {
        Note("category record " + std::to_string(record != nullptr));
        return 1;
    }
    // No test record has a field for this double, so it arrives as 0.
    LONG OnLowByte(double value)
    {
        Note("low byte " + std::to_string(value));
        return 0;
    }
};

// The entry using this has mask 0, so the low word 5 is irrelevant and just the high word 7 has to
// match.
DWORD *categoryOf7(DWORD *id)
{
    *id = 0x00070005;
    return id;
}

EventTableEntry DerivedHandler::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&DerivedHandler::OnShared>(&FixedId<2>),
    CommandEntry<&DerivedHandler::OnSharedAgain>(&FixedId<2>),
    CommandRangeEntry<&DerivedHandler::OnRange>(&FixedId<100>, &FixedId<110>),
    CommandRangeEntry<&DerivedHandler::OnOpenRange>(&FixedId<0xFFFF0000>, nullptr),
    CommandStateEntry<&DerivedHandler::OnUpdate>(&FixedId<2>),
    CommandStateRangeEntry<&DerivedHandler::OnUpdateRange>(&FixedId<100>, &FixedId<110>),
    CommandEnableEntry(&FixedId<3>),
    ObserverEntry<&DerivedHandler::OnLevel>(&FixedId<0x80050002>),
    ObserverEntry<&DerivedHandler::OnByte>(&FixedId<0x80050003>),
    MessageEntry<&DerivedHandler::OnMove>(&FixedId<0x80010005>),
    MessageEntry<&DerivedHandler::OnLowByte>(&FixedId<0x80110042>, 0x00FF),
    MessageEntry<&DerivedHandler::OnAnyOfCategory>(&categoryOf7, 0),
    EventTableEnd(),
};

// An omitted record stands for a message without fields.
COMPtr<IMessage> message(ZAFId id, const BinStruct &record = BinStruct())
{
    return COMPtr<IMessage>(new FakeMessage(id, 0, record.Data()));
}

class CollectKinds final : public TableEntryAction
{
public:
    void Visit(const EventTableEntry &entry) override { kinds.push_back(int(entry.kind)); }
    std::vector<int> kinds;
};
} // namespace

TEST(EventTable, IdsAreResolvedOnTheFirstSearchOnly)
{
    // As a table stands before its first use (a repeated run finds it resolved).
    LazyTable::sEventTable[0].flags = EventTableEntry::kUnresolved;
    gGetterCalls = 0;
    LazyTable handler;
    EXPECT_EQ(gGetterCalls, 0);
    EXPECT_EQ(handler.DispatchCommand(100), S_OK);
    // One call for the command entry and two for the start and end of the range. Creating the
    // handler made none, and the later dispatches add none.
    EXPECT_EQ(gGetterCalls, 3);
    EXPECT_EQ(LazyTable::sEventTable[0].flags, 0);
    EXPECT_EQ(handler.DispatchCommand(105), S_OK);
    // 110 is the end of the range 100 to 110 and is itself outside it.
    EXPECT_EQ(handler.DispatchCommand(110), S_FALSE);
    EXPECT_EQ(gGetterCalls, 3);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"command", "range 105"}));
}

TEST(EventTable, CommandRangesIncludeTheirStartAndExcludeTheirEnd)
{
    struct Case
    {
        DWORD id;
        HRESULT result;
        const char *logged;
    };
    // The second range has no end getter and so runs from 0xFFFF0000 up to and including the
    // highest id, 0xFFFFFFFF.
    const Case cases[] = {
        {99, S_FALSE, nullptr},
        {100, S_OK, "range 100"},
        {109, S_OK, "range 109"},
        {110, S_FALSE, nullptr},
        {0xFFFF0000, S_OK, "open range 4294901760"},
        {0xFFFFFFFF, S_OK, "open range 4294967295"},
    };
    for (const Case &c : cases)
    {
        // A new handler per case, so that the log holds the line of this id alone.
        DerivedHandler handler;
        EXPECT_EQ(handler.DispatchCommand(c.id), c.result) << c.id;
        EXPECT_EQ(handler.log, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{})
            << c.id;
    }
}

TEST(EventTable, TheFirstMatchWinsAndTheOwnTableComesBeforeTheBaseTable)
{
    DerivedHandler handler;
    // Command 2 has two entries in the derived table and one in the base table, and just the first
    // of the three runs. Command 1 is missing from the derived table and is found in the base
    // table.
    EXPECT_EQ(handler.DispatchCommand(2), S_OK);
    EXPECT_EQ(handler.DispatchCommand(1), S_OK);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"derived shared", "base open"}));
    BaseHandler base;
    EXPECT_EQ(base.DispatchCommand(2), S_OK);
    EXPECT_EQ(base.DispatchCommand(100), S_FALSE);
    EXPECT_EQ(base.log, (std::vector<std::string>{"base shared"}));
}

TEST(EventTable, EntriesAreFoundOnlyForTheirOwnKind)
{
    DerivedHandler handler;
    Enabler enabler;
    EXPECT_EQ(handler.DispatchCommand(3), S_FALSE) << "3 has only a state entry";
    EXPECT_EQ(handler.DispatchCommandUpdate(1, &enabler), S_FALSE) << "1 has only a command entry";
    EXPECT_EQ(handler.DispatchCommandUpdate(3, &enabler), S_OK);
    EXPECT_EQ(handler.DispatchCommandUpdate(2, &enabler), S_OK);
    EXPECT_EQ(handler.DispatchCommandUpdate(104, &enabler), S_OK);
    // Command 3 gives 1 from its plain enable entry, command 2 gives 0 from OnUpdate, and command
    // 104 gives its own id from the range entry.
    EXPECT_EQ(enabler.enables, (std::vector<SHORT>{1, 0, 104}));
}

TEST(EventTable, ObserverMembersReadTheirValueWhereTheDataPoints)
{
    DerivedHandler handler;
    DWORD level = 42;
    BYTE byte = 7;
    EXPECT_EQ(handler.DispatchObserverEvent(nullptr, 0x80050002, 0, &level), S_OK);
    EXPECT_EQ(handler.DispatchObserverEvent(nullptr, 0x80050003, 0, &byte), S_OK);
    // With null data the member is still called, and its value reads as 0.
    EXPECT_EQ(handler.DispatchObserverEvent(nullptr, 0x80050002, 0, nullptr), S_OK);
    EXPECT_EQ(handler.DispatchObserverEvent(nullptr, 0x80050000, 0, nullptr), S_OK);
    // An event without an entry also answers S_OK, unlike a command, so the result does not tell
    // whether a member ran.
    EXPECT_EQ(handler.DispatchObserverEvent(nullptr, 0x80059999, 0, &level), S_OK) << "ignored";
    EXPECT_EQ(handler.log, (std::vector<std::string>{"level 42", "byte 7", "level 0", "base title"}));
}

TEST(EventTable, MessageMembersGetTheRecordsFieldsInOrder)
{
    DerivedHandler handler;
    // The type word is read from its lowest digit: two 32-bit numbers (1, 1), then a rectangle
    // (8), matching the parameters of OnMove.
    BinStruct record(0x811);
    record.SetUInt32(0, 0x8000000F);
    record.SetUInt32(1, 3);
    record.SetRect(2, RECT{10, 20, 30, 40});
    EXPECT_EQ(handler.DispatchMessageEvent(message(0x80010005, record).get()), 1);
    // One field for three parameters: the view class is 9, and the number and rectangle are filled
    // with zeros.
    BinStruct shortRecord(0x1);
    shortRecord.SetUInt32(0, 9);
    EXPECT_EQ(handler.DispatchMessageEvent(message(0x80010005, shortRecord).get()), 1);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"move 2147483663 3 10,40", "move 9 0 0,0"}));
}

TEST(EventTable, MessageMasksDecideWhichLowBitsMustAgree)
{
    struct Case
    {
        ZAFId id;
        LONG consumed;
        const char *logged;
    };
    // The high word has to match in every case; the mask picks the low bits that must match too.
    // Under mask 0x00FF, 0x80111142 fits the entry 0x80110042 because both end in 42, while
    // 0x80110043 differs in those bits and 0x80120042 in the high word. Under mask 0 any low word
    // fits, so 0x00070000 and 0x0007FFFF both reach the category entry. The last id is found in
    // the base table, whose member logs nothing.
    const Case cases[] = {
        {0x80110042, 1, "low byte 0.000000"},
        {0x80111142, 1, "low byte 0.000000"},
        {0x80110043, 0, nullptr},
        {0x80120042, 0, nullptr},
        {0x00070000, 0, "category record 1"},
        {0x0007FFFF, 0, "category record 1"},
        {0x00080005, 0, nullptr},
        {0x80120001, 1, nullptr},
    };
    for (const Case &c : cases)
    {
        DerivedHandler handler;
        EXPECT_EQ(handler.DispatchMessageEvent(message(c.id).get()), c.consumed) << std::hex << c.id;
        EXPECT_EQ(handler.log, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{})
            << std::hex << c.id;
    }
}

TEST(EventTable, ForEachVisitsTheHeadAndEveryEntryButTheEnd)
{
    CollectKinds kinds;
    ForEachEventTableEntry(BaseHandler::sEventTable, kinds);
    // The head has kind 1, followed by two commands (2), an observer entry (4) and a message entry
    // (5).
    EXPECT_EQ(kinds.kinds, (std::vector<int>{1, 2, 2, 4, 5}));
    CollectKinds all;
    DerivedHandler handler;
    handler.ForEachEventEntry(all);
    // Each count is the head plus its entries: 12 in the derived table and 4 in the base table.
    // Adding an entry to either table changes these numbers.
    EXPECT_EQ(all.kinds.size(), 13u + 5u) << "own table, then the base table";
}

TEST(EventTable, SubscribingSubscribesEveryObserverEntry)
{
    DerivedHandler handler;
    FakeSubject subject;
    // Not a real object. The address is just stored and compared, so nothing here may call through
    // it.
    IObserver *observer = reinterpret_cast<IObserver *>(0x1234);
    EXPECT_EQ(handler.SubscribeEventTable(observer, &subject), S_OK);
    // Two observer entries from the derived table come first, then the one from the base table.
    ASSERT_EQ(subject.subscriptions.size(), 3u);
    EXPECT_EQ(subject.subscriptions[0].eventId, 0x80050002u);
    EXPECT_EQ(subject.subscriptions[1].eventId, 0x80050003u);
    EXPECT_EQ(subject.subscriptions[2].eventId, 0x80050000u);
    for (const auto &s : subject.subscriptions)
    {
        EXPECT_EQ(s.observer, observer);
        EXPECT_EQ(s.cookie, 0u);
    }
    // Declared before the object that is given its address, so the list outlives that object.
    std::vector<std::string> released;
    // An object that offers no subject interface is passed over: the call still answers S_OK and
    // no subscription is added.
    COMPtr<IUnknown> notASubject(new LoggedObject(&released, "x"));
    EXPECT_EQ(handler.SubscribeEventTable(observer, notASubject.get()), S_OK);
    EXPECT_EQ(subject.subscriptions.size(), 3u);
}

namespace {
// Has a table of its own because rebasing changes the static entries for good, which would upset
// other tests sharing them.
class RebasedTable final : public Recorder
{
public:
    ZAF_DECLARE_EVENT_TABLE(Recorder)
    void OnA() { Note("a"); }
    void OnRange(DWORD id) { Note("range " + std::to_string(id)); }
    void OnOther() { Note("other"); }
};

EventTableEntry RebasedTable::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&RebasedTable::OnA>(&FixedId<0x00050001>),
    CommandRangeEntry<&RebasedTable::OnRange>(&FixedId<0x00050010>, &FixedId<0x00050020>),
    CommandEntry<&RebasedTable::OnOther>(&FixedId<0x00060001>),
    EventTableEnd(),
};
} // namespace

TEST(EventTable, RebasingMovesOneCategoryForEveryInstance)
{
    // The category is the high word of an id, so 0x00050001 becomes 0x00090001. This runs before
    // the two handlers exist, and both see the new ids; the first search must not bring the old
    // ones back.
    RebaseEventTableCategory(RebasedTable::sEventTable, 5, 9);
    RebasedTable first;
    RebasedTable second;
    EXPECT_EQ(first.DispatchCommand(0x00050001), S_FALSE);
    EXPECT_EQ(first.DispatchCommand(0x00090001), S_OK);
    EXPECT_EQ(second.DispatchCommand(0x00090015), S_OK);
    // The end of the range moved along with its start and is still excluded. Inside it, 0x00090015
    // was accepted and is logged as 589845.
    EXPECT_EQ(second.DispatchCommand(0x00090020), S_FALSE);
    // Category 6 was not named in the rebasing and keeps its id.
    EXPECT_EQ(second.DispatchCommand(0x00060001), S_OK);
    EXPECT_EQ(first.log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(second.log, (std::vector<std::string>{"range 589845", "other"}));
}
