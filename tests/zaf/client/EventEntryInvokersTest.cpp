/*
 * Sends messages through an event table whose entries name an invoker function, which unpacks the
 * message record and calls the handler with the words it takes. The handlers log their arguments,
 * and one lives in a virtual base to show that the object pointer is adjusted on the way. A
 * handler's answer comes back reversed from the dispatch: 0 ends the message and gives 1, while 1
 * lets it go on and gives 0.
 */
#include "zaf/client/EventEntryInvokers.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

namespace {
// Handlers that the table's class inherits through a virtual base, as window mix-ins are.
class WindowMoves
{
public:
    // Reads through rect without a check, so the invoker has to pass a rectangle even when the
    // record holds none.
    LONG Move(DWORD viewClass, DWORD viewNumber, const RECT *rect)
    {
        calledOn = this;
        log.push_back("move " + std::to_string(viewClass) + " " + std::to_string(viewNumber) + " " +
                      std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
                      std::to_string(rect->right) + "," + std::to_string(rect->bottom));
        return 1;
    }
    const WindowMoves *calledOn = nullptr;
    std::vector<std::string> log;
};
// Sizing and Placing inherit WindowMoves virtually, so WindowTable contains one WindowMoves that
// both share, with one log and one calledOn.
class Sizing : public virtual WindowMoves
{
    int mSizingState = 0;
};
class Placing : public virtual WindowMoves
{
    int mPlacingState = 0;
};

class WindowTable final : public ZAFEventHandlerBase, public Sizing, public Placing
{
public:
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandlerBase)
    LONG Maximise(DWORD viewClass, DWORD viewNumber)
    {
        calls.push_back("maximise " + std::to_string(viewClass) + " " + std::to_string(viewNumber));
        return 0;
    }
    LONG Activate(DWORD viewClass, DWORD viewNumber, const ORX::String &title)
    {
        calls.push_back("activate " + std::to_string(viewClass) + " " + std::to_string(viewNumber) + " '" +
                        title.narrow() + "'");
        return 1;
    }
    std::vector<std::string> calls;
};

EventTableEntry WindowTable::sEventTable[] = {
    EventTableHead(),
    InvokerMessageEntry(MoveViewMsgId, &EventEntryInvoker<WindowTable, &WindowMoves::Move>),
    InvokerMessageEntry(MaximiseViewMsgId, &EventEntryInvoker2<WindowTable, &WindowTable::Maximise>),
    InvokerMessageEntry(ActivateViewMsgId, &EventEntryStringInvoker<WindowTable, &WindowTable::Activate>),
    EventTableEnd(),
};

// Wraps the record in a message and returns the table's answer: 1 when a handler consumed it,
// otherwise 0.
LONG dispatch(WindowTable &table, ZAFId id, const BinStruct &record)
{
    COMPtr<IMessage> message(new FakeMessage(id, 0, record.Data()));
    return table.DispatchMessageEvent(message.get());
}

// The type word holds one hex digit per field, the lowest for field 0. In 0x814 field 0 is an id
// (4), field 1 a 32-bit number (1) and field 2 a rectangle (8); 0x714 has a string (7) there.
// Further fields are left for the caller to set.
BinStruct viewRecord(DWORD typeWord, ZAFId viewClass, DWORD viewNumber)
{
    BinStruct record(typeWord);
    record.SetId(0, viewClass);
    record.SetUInt32(1, viewNumber);
    return record;
}
} // namespace

TEST(EventEntryInvokers, TheGettersGiveTheViewWindowMessageIds)
{
    struct Case
    {
        IdGetter getter;
        DWORD id;
    } cases[] = {
        {MaximiseViewMsgId, 0x80010002}, {MinimiseViewMsgId, 0x80010003}, {RestoreViewMsgId, 0x80010004},
        {MoveViewMsgId, 0x80010005},     {ActivateViewMsgId, 0x80010006},
    };
    for (const Case &c : cases)
    {
        DWORD id = 0;
        EXPECT_EQ(*c.getter(&id), c.id) << std::hex << c.id;
    }
}

TEST(EventEntryInvokers, AHandlerOfAVirtualBaseRunsOnThatBasesSubObject)
{
    WindowTable table;
    BinStruct record = viewRecord(0x814, 0x8000000F, 3);
    record.SetRect(2, RECT{10, 20, 110, 220});
    EXPECT_EQ(dispatch(table, 0x80010005, record), 0) << "a handler answering 1 lets the message go on";
    // The address seen inside the handler must be that of the WindowMoves part, not of the whole
    // table object. A wrong adjustment would write the log into other members.
    EXPECT_EQ(table.calledOn, static_cast<const WindowMoves *>(&table));
    EXPECT_EQ(table.log, (std::vector<std::string>{"move 2147483663 3 10,20,110,220"}));
}

TEST(EventEntryInvokers, EachInvokerPassesTheWordsItsHandlerTakes)
{
    WindowTable table;
    EXPECT_EQ(dispatch(table, 0x80010002, viewRecord(0x14, 0x8000000F, 7)), 1);

    BinStruct activate = viewRecord(0x714, 0x80000010, 2);
    activate.SetString(2, "Show.ksshow");
    EXPECT_EQ(dispatch(table, 0x80010006, activate), 0);
    // The type word declares a string that is never set, and the handler still gets a usable empty
    // text.
    EXPECT_EQ(dispatch(table, 0x80010006, viewRecord(0x714, 0x80000010, 4)), 0) << "no string: empty text";

    EXPECT_EQ(table.calls,
              (std::vector<std::string>{"maximise 2147483663 7", "activate 2147483664 2 'Show.ksshow'",
                                        "activate 2147483664 4 ''"}));
}

TEST(EventEntryInvokers, WordsMissingFromAShortRecordReadAsZero)
{
    WindowTable table;
    // One field only: the view class is read, while number, rectangle and title fall back to 0,
    // zeros and empty text. A wholly empty record gives zeros throughout.
    BinStruct viewClassOnly(0x4);
    viewClassOnly.SetId(0, 0x8000000F);
    dispatch(table, 0x80010005, viewClassOnly);
    dispatch(table, 0x80010005, BinStruct());
    dispatch(table, 0x80010002, BinStruct());
    dispatch(table, 0x80010006, viewClassOnly);
    EXPECT_EQ(table.log, (std::vector<std::string>{"move 2147483663 0 0,0,0,0", "move 0 0 0,0,0,0"}));
    EXPECT_EQ(table.calls, (std::vector<std::string>{"maximise 0 0", "activate 2147483663 0 ''"}));
}
