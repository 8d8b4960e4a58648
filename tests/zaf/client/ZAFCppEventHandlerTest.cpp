/*
 * Checks a handler driven by an event table together with the proxy that stands for it in the
 * framework. Calls for commands, observer events and messages enter through the proxy's
 * interfaces, are looked up in the handler's table, and end in methods that write to a log shared
 * by the test. The proxy is reference counted and may outlive its handler or be handed to another
 * one, so several tests hold it through an interface pointer while the handler goes away. The last
 * test sends through a tree of handlers and needs the framework fixture for its message processor.
 */
#include "zaf/client/ZAFCppEventHandler.h"

#include "FakeFramework.h"
#include "RecordingHandler.h"
#include "zaf/client/ZAFProxyEventHandler.h"

#include <gtest/gtest.h>

namespace {
class View final : public ZAFCppEventHandler
{
public:
    explicit View(std::vector<std::string> *log, std::string name = "view")
        : mLog(log), mName(std::move(name))
    {
    }
    ZAF_DECLARE_EVENT_TABLE(ZAFCppEventHandler)
    void OnGo() { mLog->push_back(mName + " go"); }
    void OnUpdateGo(IZAFCommandEnabler *) { mLog->push_back(mName + " update go"); }
    void OnChanged(DWORD value) { mLog->push_back(mName + " changed " + std::to_string(value)); }
    // The comma operator logs first and then yields 0, which tells the routing that the message is
    // done. OnPeek yields 1 instead, so its message travels on to the children.
    LONG OnSelectAll() { return mLog->push_back(mName + " select all"), 0; }
    LONG OnPeek() { return mLog->push_back(mName + " peek"), 1; }

private:
    std::vector<std::string> *mLog;
    std::string mName;
};

constexpr ZAFId kGo = 0x80110001;
constexpr ZAFId kSelectAll = 0x8001000E;
constexpr ZAFId kPeek = 0x80110002;

// The entries stand between a head and an end marker. One id may appear in several entries of
// different kinds: kGo has one for running the command and one for updating its state.
EventTableEntry View::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&View::OnGo>(&FixedId<kGo>),
    CommandStateEntry<&View::OnUpdateGo>(&FixedId<kGo>),
    ObserverEntry<&View::OnChanged>(&FixedId<0x80050002>),
    MessageEntry<&View::OnSelectAll>(&FixedId<kSelectAll>),
    MessageEntry<&View::OnPeek>(&FixedId<kPeek>),
    EventTableEnd(),
};

COMPtr<IMessage> idMessage(ZAFId id, DWORD flags = 0)
{
    const BinStruct empty;
    return COMPtr<IMessage>(new FakeMessage(id, flags, empty.Data()));
}
} // namespace

TEST(ZAFCppEventHandler, TheProxyForwardsToTheTables)
{
    std::vector<std::string> log;
    View view(&log);
    ZAFProxyEventHandler *proxy = view.Proxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->TableHandler(), &view);
    DWORD value = 5;
    EXPECT_EQ(proxy->ExecuteCommand(kGo), S_OK);
    // No entry has this id, and the answer is S_FALSE. That is a success code, so a caller must
    // compare with S_OK to learn whether a command was handled.
    EXPECT_EQ(proxy->ExecuteCommand(kGo + 9), S_FALSE);
    EXPECT_EQ(proxy->UpdateCommand(kGo, nullptr), S_OK);
    EXPECT_EQ(proxy->UpdateCommand(kGo + 9, nullptr), S_FALSE);
    // The event data goes in as an untyped pointer, and the observer entry turns it into the DWORD
    // that OnChanged takes, hence 5 in the log.
    EXPECT_EQ(proxy->Notify(nullptr, 0x80050002, 0, &value), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"view go", "view update go", "view changed 5"}));
}

TEST(ZAFCppEventHandler, TheSenderTargetsTheProxyAsTheRootOfItsTree)
{
    std::vector<std::string> log;
    View view(&log);
    ZAFProxyEventHandler *proxy = view.Proxy();
    EXPECT_EQ(view.Target(), static_cast<IMessageHandler *>(proxy));
    EXPECT_TRUE(view.HoldsTarget());
    // AddRef returns the new count, so the test's own reference makes it three. The Release below
    // gives that one back and leaves the handler's two in place.
    EXPECT_EQ(proxy->AddRef(), 3u) << "the handler's observer reference and its sender's";
    proxy->Release();
}

TEST(ZAFCppEventHandler, AProxyWhoseHandlerIsGoneAnswersSOkAndCallsNothing)
{
    std::vector<std::string> log;
    COMPtr<IZAFCommandHandler> commands;
    {
        View view(&log);
        // This reference keeps the proxy alive past the end of the scope, where the view is
        // destroyed and the proxy loses its handler.
        commands = COMPtr<IZAFCommandHandler>(view.Proxy());
    }
    EXPECT_EQ(commands->ExecuteCommand(kGo), S_OK);
    EXPECT_EQ(commands->UpdateCommand(kGo, nullptr), S_OK);
    COMPtr<IObserver> observer = QueryAs<IObserver>(commands.get());
    ASSERT_TRUE(observer);
    DWORD value = 1;
    EXPECT_EQ(observer->Notify(nullptr, 0x80050002, 0, &value), S_OK);
    FakeSubject subject;
    // Subscribing still succeeds, but with no table left there are no observer entries to
    // subscribe, so the subject's list stays empty.
    EXPECT_EQ(observer->Subscribe(&subject), S_OK);
    EXPECT_TRUE(subject.subscriptions.empty());
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(commands.get());
    EXPECT_EQ(handler->HandleMessage(idMessage(kSelectAll).get()), 0);
    EXPECT_TRUE(log.empty());
}

TEST(ZAFCppEventHandler, TheProxyAnswersItsFourInterfacesAsOneObject)
{
    std::vector<std::string> log;
    View view(&log);
    IUnknown *identity = nullptr;
    for (const IID &iid : {IID_IUnknown, IZAFCommandHandler::iid, IObserver::iid, IMessageHandler::iid})
    {
        COMPtr<IUnknown> face;
        ASSERT_EQ(static_cast<IObserver *>(view.Proxy())->QueryInterface(iid, face.putVoid()), S_OK);
        // COM lets interface pointers of one object differ, but asking any of them for IUnknown
        // must give the same address. That address is what the loop compares.
        COMPtr<IUnknown> unknown(face.get(), IID_IUnknown);
        // Kept as a raw pointer after its owner is released. It stays valid because the view holds
        // the proxy throughout the test.
        if (!identity)
            identity = unknown.get();
        EXPECT_EQ(unknown.get(), identity);
    }
    COMPtr<IUnknown> none;
    EXPECT_EQ(static_cast<IObserver *>(view.Proxy())->QueryInterface(ISubject::iid, none.putVoid()),
              E_NOINTERFACE);
}

TEST(ZAFCppEventHandler, SubscribingThroughTheProxySubscribesTheTablesObserverEntries)
{
    std::vector<std::string> log;
    View view(&log);
    FakeSubject subject;
    IObserver *observer = view.Proxy();
    EXPECT_EQ(observer->Subscribe(&subject), S_OK);
    ASSERT_EQ(subject.subscriptions.size(), 1u);
    // The subject is given the proxy as the observer, not the view, so notifications arrive by the
    // same path as in the forwarding test.
    EXPECT_EQ(subject.subscriptions[0].observer, observer);
    EXPECT_EQ(subject.subscriptions[0].eventId, 0x80050002u);
}

TEST(ZAFCppEventHandler, MessagesGoToTheTableFirstThenToTheChildren)
{
    std::vector<std::string> log;
    View view(&log);
    IMessageHandler *proxy = view.Proxy();
    auto *child = new RecordingHandler(&log, "child");
    proxy->AddHandler(child);
    // The result turns the method's value round: OnSelectAll returned 0, meaning done, and the
    // proxy answers 1 for handled. The child is not asked.
    EXPECT_EQ(proxy->HandleMessage(idMessage(kSelectAll).get()), 1);
    EXPECT_EQ(proxy->HandleMessage(idMessage(kPeek).get()), 0);
    EXPECT_EQ(proxy->HandleMessage(idMessage(0x80119999).get()), 0);
    // The two child entries belong to the peek message, which the table let through, and to the id
    // that has no entry at all.
    EXPECT_EQ(log, (std::vector<std::string>{"view select all", "view peek", "child", "child"}));
    proxy->RemoveHandler(child);
}

TEST(ZAFCppEventHandler, ConnectHandlerHandsAProxyToAnotherTableHandler)
{
    std::vector<std::string> log;
    // Made with new so that it can be deleted halfway through, while the other view and the proxy
    // are still in use.
    auto *document = new View(&log, "document");
    View owlView(&log, "owl view");
    ZAFProxyEventHandler *proxy = document->Proxy();
    COMPtr<IZAFCommandHandler> commands(proxy);
    // From here on the proxy looks commands up in the second view's table, and that view's own
    // proxy and target become this one.
    proxy->ConnectHandler(&owlView);
    EXPECT_EQ(owlView.Proxy(), proxy);
    EXPECT_EQ(owlView.Target(), static_cast<IMessageHandler *>(proxy));
    EXPECT_EQ(commands->ExecuteCommand(kGo), S_OK);
    delete document;
    EXPECT_EQ(commands->ExecuteCommand(kGo), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"owl view go", "owl view go"}))
        << "the proxy stays with the handler it was handed to";
}

class ZAFCppEventHandlerMessageTest : public FrameworkTest
{
};

TEST_F(ZAFCppEventHandlerMessageTest, AMessageNotForItsSenderSkipsTheSendingProxyButReachesItsSiblings)
{
    std::vector<std::string> log;
    auto *root = new RecordingHandler(&log, "root");
    COMPtr<IMessageHandler> holdRoot(root);
    View view(&log);
    ZAFProxyEventHandler *proxy = view.Proxy();
    auto *child = new RecordingHandler(&log, "proxy child");
    auto *sibling = new RecordingHandler(&log, "sibling");
    root->AddHandler(proxy);
    root->AddHandler(sibling);
    proxy->AddHandler(child);

    // The proxy sends to its target, the root, and counts as the sender. The flag therefore makes
    // routing pass over the proxy, and with it its table and its child, while the root and the
    // sibling are still reached.
    EXPECT_EQ(proxy->SendMessageObject(proxy->Target(), idMessage(kSelectAll, MsgFlag::NotBySender).get()),
              S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "sibling"}));
    ASSERT_EQ(fw.processor.targets.size(), 1u);
    EXPECT_EQ(fw.processor.targets[0], root);

    log.clear();
    // Sent by the view, the message goes to the proxy itself. OnSelectAll ends it there, so the
    // proxy's child logs nothing.
    EXPECT_EQ(view.SendMessageObject(view.Target(), idMessage(kSelectAll, MsgFlag::NotBySender).get()), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"view select all"}))
        << "the table handler targets the proxy it attached, and did not mark itself as the sender";

    // The tree is taken apart while all of its members are alive. At the end of the scope the view
    // goes before the held root, as it was declared later.
    proxy->RemoveHandler(child);
    root->DetachChildren();
}
