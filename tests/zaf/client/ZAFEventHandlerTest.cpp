/*
 * Exercises ZAFEventHandler through a small counted object whose static table ties ids to member
 * functions. Commands, notifications and messages enter by the object's separate interfaces, and a
 * shared string log shows which table entry ran and in what order. A fake subject and a recording
 * child stand at the other ends of a subscription and of a handler tree. Each test declares the
 * log before the object, so the log outlives the handlers that write to it.
 */
#include "zaf/client/ZAFEventHandler.h"

#include "FakeFramework.h"
#include "RecordingHandler.h"

#include <gtest/gtest.h>

namespace {
constexpr ZAFId kSave = 0x80110010;
constexpr ZAFId kClose = 0x80010001;
constexpr ZAFId kOther = 0x80019999;

// A framework object with an event table: a document, say.
class Document final : public ZAFEventHandler
{
public:
    explicit Document(std::vector<std::string> *log) : mLog(log) {}
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // IUnknown is answered with the command face. One fixed choice keeps COM identity stable,
        // because the class reaches IUnknown through several bases.
        if (iid == IID_IUnknown || iid == IZAFCommandHandler::iid)
            *out = static_cast<IZAFCommandHandler *>(this);
        else if (iid == IObserver::iid)
            *out = static_cast<IObserver *>(this);
        else if (iid == IMessageHandler::iid)
            *out = static_cast<IMessageHandler *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // The new count is kept in a local because the object may already be deleted when the
        // value is returned.
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    void OnSave() { mLog->push_back("save"); }
    void OnUpdateSave(IZAFCommandEnabler *) { mLog->push_back("update save"); }
    void OnTitle(DWORD word) { mLog->push_back("title " + std::to_string(word)); }
    // The comma expression logs and then yields 0. HandleMessage still answers 1 for this entry,
    // so the return value here does not decide whether the message counts as consumed.
    LONG OnClose(DWORD viewClass) { return mLog->push_back("close " + std::to_string(viewClass)), 0; }
    ULONG refs = 0;

private:
    // Private, so outside code cannot delete the object or put it on the stack; it ends through
    // Release.
    ~Document() override = default;
    std::vector<std::string> *mLog;
};

// kSave stands under both a command entry and a state entry, so a lookup has to match the kind of
// entry as well as the id.
EventTableEntry Document::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&Document::OnSave>(&FixedId<kSave>),
    CommandStateEntry<&Document::OnUpdateSave>(&FixedId<kSave>),
    ObserverEntry<&Document::OnTitle>(&FixedId<0x80050000>),
    MessageEntry<&Document::OnClose>(&FixedId<kClose>),
    EventTableEnd(),
};

COMPtr<IMessage> wordMessage(ZAFId id, DWORD flags = 0, DWORD word = 0)
{
    BinStruct record(0x1);
    record.SetUInt32(0, word);
    return COMPtr<IMessage>(new FakeMessage(id, flags, record.Data()));
}
} // namespace

TEST(ZAFEventHandler, CommandsAndNotificationsRunTheOwnersTable)
{
    std::vector<std::string> log;
    COMPtr<Document> document(new Document(&log));
    IZAFCommandHandler *commands = document.get();
    IObserver *observer = document.get();
    EXPECT_EQ(commands->ExecuteCommand(kSave), S_OK);
    EXPECT_EQ(commands->ExecuteCommand(kOther), S_FALSE);
    EXPECT_EQ(commands->UpdateCommand(kSave, nullptr), S_OK);
    EXPECT_EQ(commands->UpdateCommand(kOther, nullptr), S_FALSE);
    DWORD word = 77;
    EXPECT_EQ(observer->Notify(nullptr, 0x80050000, 0, &word), S_OK);
    // An id without an observer entry still gives S_OK, unlike the S_FALSE for an unknown command.
    // The single "title 77" in the log shows that nothing ran for it.
    EXPECT_EQ(observer->Notify(nullptr, 0x80050001, 0, &word), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"save", "update save", "title 77"}));
}

TEST(ZAFEventHandler, SubscribeSubscribesTheObserverEntriesOnTheSubject)
{
    std::vector<std::string> log;
    COMPtr<Document> document(new Document(&log));
    FakeSubject subject;
    IObserver *observer = document.get();
    EXPECT_EQ(observer->Subscribe(&subject), S_OK);
    ASSERT_EQ(subject.subscriptions.size(), 1u);
    EXPECT_EQ(subject.subscriptions[0].observer, observer);
    EXPECT_EQ(subject.subscriptions[0].eventId, 0x80050000u);
}

TEST(ZAFEventHandler, MessagesGoThroughTheFilterThenTheTableThenTheChildren)
{
    std::vector<std::string> log;
    COMPtr<Document> document(new Document(&log));
    IMessageHandler *handler = document.get();
    auto *child = new RecordingHandler(&log, "child");
    handler->AddHandler(child);

    EXPECT_EQ(handler->HandleMessage(wordMessage(kClose, 0, 5).get()), 1);
    EXPECT_EQ(handler->HandleMessage(wordMessage(kOther).get()), 0);
    // The message carries this handler as its sender and the flag that bars it from its sender, so
    // it stops at the filter: neither "close 6" nor a second "child" is logged.
    COMPtr<IMessage> own = wordMessage(kClose, MsgFlag::NotBySender, 6);
    own->SetSender(handler);
    EXPECT_EQ(handler->HandleMessage(own.get()), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"close 5", "child"}));
    document->DetachChildren();
}

TEST(ZAFEventHandler, StartsAsARootWithNoChildren)
{
    std::vector<std::string> log;
    COMPtr<Document> document(new Document(&log));
    EXPECT_EQ(document->Target(), static_cast<IMessageHandler *>(document.get()));
    EXPECT_FALSE(document->HoldsTarget());
    EXPECT_EQ(document->Parent(), nullptr);
    EXPECT_EQ(document->Children().GetSize(), 0u);
    EXPECT_EQ(document->Children().GetCapacity(), 32u);
}
