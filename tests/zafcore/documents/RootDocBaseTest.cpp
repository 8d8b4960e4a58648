// The framework part of top-level documents: its faces, the window positions its messages record, its
// sections in a real compound file, restoring recorded views, the macro commands, playing macros on the
// host's player and recorder, and closing.

#include "zafcore/documents/RootDocBase.h"

#include "tests/common/EnableRecorder.h"
#include "tests/common/EventIdRecorder.h"
#include "tests/common/FrameworkStubs.h"
#include "tests/common/TestSupport.h"
#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "tests/zafcore/documents/RootDocTestSupport.h"
#include "tests/zafcore/documents/TestDocClass.h"
#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zafcore/core/BuiltInClasses.h"
#include "zafcore/documents/CDocBaseClass.h"
#include "zafcore/documents/DocEnumerators.h"
#include "zafcore/documents/DocManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace doctest;
using namespace rootdoctest;

namespace {
constexpr GUID kRootShowGuid = MakeGuid("{5C0E7A10-3D2B-4E61-8A7F-1B2C3D4E5F61}");
// View class ids are framework ids; these are of the static kind, which streams write as they are.
constexpr ClassId kRootPlanView = 0x80000301;
constexpr ClassId kRootCueView = 0x80000302;
constexpr ClassId kOverview = 0x80000303;
constexpr ZAFId kRootFadeSetting = 0x80000078;
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A view that records its view class and removes itself from its document when it closes.
class ShowView final : public ComObject<DocViewStub>
{
public:
    // The view keeps its own reference to the document until Close, so a view that is never closed
    // keeps its document alive.
    ShowView(IDocument *document, ClassId viewClassId) : viewClassId(viewClassId), mDocument(document) {}
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT Close() override
    {
        // Moving the reference out first leaves mDocument empty, so a second or nested Close
        // returns S_OK without removing the view again. The local keeps the document alive through
        // the call, and no member is touched after RemoveView, which may drop the last reference
        // to this view.
        COMPtr<IDocument> document = std::move(mDocument);
        return document ? document->RemoveView(this) : S_OK;
    }
    HRESULT SetViewNumber(DWORD given) override
    {
        number = given;
        return S_OK;
    }
    HRESULT GetViewNumber(DWORD *out) override
    {
        *out = number;
        return S_OK;
    }

    const ClassId viewClassId;
    // Starts at a value the tests never expect, so a view that was given no number shows up in a
    // comparison.
    DWORD number = 0xFFFF;

private:
    COMPtr<IDocument> mDocument;
};

// A view class of the tests; it lives in its test, so its references never free it.
class ShowViewClass final : public ViewClassStub
{
public:
    ShowViewClass(ClassId id, DWORD flags) : mId(id), mFlags(flags) {}
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        return iid == IID_IUnknown || iid == IDocViewClass::iid ? HandOut(this, out) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT CreateView(IUnknown *document, IDocView **out) override
    {
        *out = COMPtr<IDocView>(new ShowView(QueryAs<IDocument>(document).get(), mId)).detach();
        return S_OK;
    }

private:
    ClassId mId;
    DWORD mFlags;
};

// The client document: the framework part is aggregated into it; it answers ICustomDocument itself, and
// IMessageHandler with its own handler when it is given one, as a client document with an event table does.
class ShowDocument final : public ComObject<ICustomDocument>
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // This test comes before the aggregated part is asked, so a client with its own handler
        // hides the part's message face. Without a handler the request falls through to the part.
        if (iid == IMessageHandler::iid && handler)
        {
            // The reference is counted on the handler, a separate object, and not on this
            // document.
            handler->AddRef();
            *out = handler.get();
            return S_OK;
        }
        // The client answers IUnknown itself, as COM aggregation demands: the faces of the part
        // must all lead back to one identity. While inner is still empty, as during the creation
        // of the part, there is nothing to forward to and the base class answers.
        if (iid == IID_IUnknown || iid == ICustomDocument::iid || !inner)
            return ComObject::QueryInterface(iid, out);
        return inner->QueryInterface(iid, out);
    }

    HRESULT GetTitle(ORX::String *) override { return E_NOTIMPL; }
    HRESULT QueryClose(SHORT *) override { return E_NOTIMPL; }
    HRESULT Close() override
    {
        // Counts how often the part's Close reaches the client; the closing test expects exactly
        // one, even after a second Close.
        ++closes;
        return S_OK;
    }
    HRESULT Reserved6(IUnknown **) override { return E_NOTIMPL; }
    HRESULT Reserved7(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetUndoHistory(IUndoHistory **) override { return E_NOTIMPL; }
    HRESULT InitNew() override { return E_NOTIMPL; }
    HRESULT OnActionExecuted(IAction *) override { return S_OK; }

    // The part's own IUnknown, received when the part is created with this document as its outer
    // object. Releasing it with the client is what lets the part go.
    COMPtr<IUnknown> inner;
    COMPtr<IMessageHandler> handler;
    int closes = 0;
};

// A message handler that keeps what it is offered. As a parent it is the root of its tree.
class RecordingHandler final : public ComObject<IMessageHandler>
{
public:
    LONG HandleMessage(IMessage *message) override
    {
        // Keeps a reference, so that a test can read the message after the sender has dropped it.
        messages.push_back(COMPtr<IMessage>(message));
        return 0;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    // Answers with itself, so a search for the top of a chain that reaches this handler ends here.
    HRESULT GetParent(IMessageHandler **root) override
    {
        *root = this;
        AddRef();
        return S_OK;
    }

    std::vector<COMPtr<IMessage>> messages;
};

// Collects the menu path of every command it visits; it lives on the stack of its test.
class MenuPathVisitor final : public IZAFCommandVisitor
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        DWORD commandId = 0;
        command->GetCommandId(&commandId);
        // Keyed by command id, so a path can be looked up for one command among those that other
        // documents or tests have registered.
        paths[commandId] = ORX::String(menuPath).narrow();
        return S_OK;
    }

    std::map<DWORD, std::string> paths;
};

// The result of CreateMessage is not checked here. A caller that depends on the message has to
// test the pointer, as the window message test does.
COMPtr<IMessage> NewMessage(ZAFId id, const BinStruct &record)
{
    COMPtr<IMessage> message;
    GetStandardMsgFactory()->CreateMessage(id, 0, 0, 0, nullptr, record.Data(), message.put());
    return message;
}

// A view window message: the view class id and the view number, then the rectangle of a move.
COMPtr<IMessage> ViewMessage(ZAFId id, ClassId viewClassId, DWORD number, const RECT *rect = nullptr)
{
    // The layout word holds one field kind in each group of four bits, starting from the lowest:
    // the class id is field 0, the number field 1 and the rectangle field 2. The indices in the
    // setters below must follow that order, and field 2 exists only when a rectangle is given.
    BinStruct record(rect ? BinStruct::Id | BinStruct::UInt32 << 4 | BinStruct::Rect << 8
                          : BinStruct::Id | BinStruct::UInt32 << 4);
    record.SetId(0, viewClassId);
    record.SetUInt32(1, number);
    if (rect)
        record.SetRect(2, *rect);
    return NewMessage(id, record);
}

COMPtr<IMessage> PlayByNameMessage(const std::string &name)
{
    BinStruct record(BinStruct::String);
    record.SetString(0, ORX::String(name));
    return NewMessage(kPlayMacroByNameMessage, record);
}

std::string NameCarried(IMessage *message)
{
    void *record = nullptr;
    message->GetData(&record);
    const BinStruct fields = BinStruct::CopyOf(record);
    const ORX::String *name = fields.GetString(0);
    // A message without a string field gives a marker text, so the comparison in the test fails
    // with something readable instead of reading through null.
    return name ? name->narrow() : std::string("<no name>");
}

class RootDocBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IObjectFactory *factory = Framework();
        COMPtr<IZAFClassObject> registrars;
        // The settings registrar class serves as the probe for the whole set: when the factory
        // already knows it, an earlier test in this process has registered the built-in classes
        // and they are not registered again.
        if (FAILED(factory->GetClassObject(ZafClass::SettingsRegistrar, IZAFClassObject::iid,
                                           registrars.putVoid())))
            RegisterBuiltInClasses(factory);
        // Refused when an earlier test registered it already.
        COMPtr<IPersistClassObject> keys(new ZAFPersistClass<TestKey>(TestKey::kTestKeyClass));
        factory->RegisterClassObject(keys.get());

        manager = COMPtr<ZafCoreDocManager>(new ZafCoreDocManager);
        application->manager = manager.get();
        manager->SetApplication(application.get());
        showClass.application = application.get();
        // The class object lists the view classes by address. Only the overview class carries the
        // default-view flag, which is what the tests of the default view rely on.
        showClass.viewClasses = {&planViews, &cueViews, &overviews};
    }
    void TearDown() override
    {
        // Documents are closed newest first and before the manager shuts down. One that its test
        // has already closed is closed again here, which must do no harm. Clients without an
        // IDocument face are passed over.
        for (auto it = documents.rbegin(); it != documents.rend(); ++it)
            if (COMPtr<IDocument> document = QueryAs<IDocument>(it->get()))
                document->Close();
        documents.clear();
        manager->Shutdown();
        application->manager.reset();
    }

    // A top-level document made through the document-part class object.
    COMPtr<ShowDocument> MakeDocument(BYTE root = 1)
    {
        COMPtr<ShowDocument> client(new ShowDocument);
        COMPtr<CDocBaseClass> parts(new CDocBaseClass);
        // The client goes in as the outer object and the part comes back in client->inner. A
        // failure is reported with EXPECT because ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_EQ(parts->CreateDocumentBase(static_cast<IDocumentClass *>(&showClass), &top->site,
                                            client.get(), root, client->inner.put()),
                  S_OK);
        if (COMPtr<IDocument> document = QueryAs<IDocument>(client.get()))
            top->site.AddDocument(document.get());
        // The fixture keeps the document until TearDown, so a client pointer that goes out of
        // scope in a test does not destroy it.
        documents.push_back(client);
        return client;
    }

    // The cast is valid because only top-level parts answer IRootDocument; for a child document
    // the result is null. The pointer carries no reference and is good only while the client
    // lives.
    static CRootDocBase *Part(IUnknown *client)
    {
        COMPtr<IRootDocument> root = QueryAs<IRootDocument>(client);
        return root ? static_cast<CRootDocBase *>(root.get()) : nullptr;
    }

    static COMPtr<IDocument> Document(IUnknown *client) { return QueryAs<IDocument>(client); }

    static LONG Offer(IUnknown *client, IMessage *message)
    {
        // Asking the client, not the part, means that a handler set on the client receives the
        // message in place of the part.
        return QueryAs<IMessageHandler>(client)->HandleMessage(message);
    }

    static COMPtr<IContainer> Macros(IUnknown *client)
    {
        COMPtr<IContainer> macros;
        QueryAs<IRootDocument>(client)->GetMacros(macros.put());
        return macros;
    }

    static COMPtr<IModifyMacro> NewMacro(const std::string &name, const std::string &menuPath = {},
                                         DWORD accelerator = 0)
    {
        COMPtr<IModifyMacro> macro;
        GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IModifyMacro::iid, macro.putVoid());
        EXPECT_TRUE(macro);
        // EXPECT does not stop the function, so an empty macro is returned here before the setters
        // would go through a null pointer.
        if (!macro)
            return macro;
        ORX::String text(name);
        macro->SetName(&text);
        // Without a path SetMenuPath is not called at all, so the macro keeps whatever it has by
        // default.
        if (!menuPath.empty())
        {
            ORX::String path(menuPath);
            macro->SetMenuPath(&path);
        }
        macro->SetAccelerator(accelerator);
        return macro;
    }

    static std::vector<ClassId> ViewClassesOf(IUnknown *client)
    {
        std::vector<ClassId> classes;
        COMPtr<IEnumViews> views;
        Document(client)->EnumViews(views.put());
        for (;;)
        {
            // A fresh pointer for each turn releases the previous view before the next one is
            // fetched.
            COMPtr<IDocView> view;
            ULONG fetched = 0;
            if (views->Next(1, view.put(), &fetched) != S_OK || !view)
                break;
            // The cast holds because the views in these tests are all made by
            // ShowViewClass::CreateView.
            classes.push_back(static_cast<ShowView *>(view.get())->viewClassId);
        }
        return classes;
    }

    static WindowPositionEntry PositionOf(IUnknown *client, ClassId viewClassId, DWORD number)
    {
        WindowPositionEntry entry;
        // A value that no test expects, so a GetPosition that succeeds without filling the entry
        // is still caught.
        entry.flags = 0xDEAD;
        EXPECT_EQ(QueryAs<IWindowPositions>(client)->GetPosition(viewClassId, number, &entry), S_OK)
            << std::hex << viewClassId << " " << number;
        return entry;
    }

    COMPtr<FakeApplication> application{new FakeApplication};
    COMPtr<ZafCoreDocManager> manager;
    COMPtr<TopSite> top{new TopSite};
    // showClass points at these view classes, so they are declared before it and destroyed after
    // it.
    ShowViewClass planViews{kRootPlanView, 0};
    ShowViewClass cueViews{kRootCueView, 0};
    ShowViewClass overviews{kOverview, ViewClassFlag::DefaultView};
    TestDocClass showClass{kRootShowGuid};
    std::vector<COMPtr<ShowDocument>> documents;
};

TEST_F(RootDocBaseTest, RootFlagMakesATopLevelPartThatAnswersThroughTheClient)
{
    COMPtr<ShowDocument> client = MakeDocument();
    const IID answered[] = {IWindowPositions::iid,   IUndoHistory::iid,    IRootDocument::iid,
                            ISettingsRegistrar::iid, IPersistObject::iid,  IDocument::iid,
                            IDocumentSite::iid,      IMessageHandler::iid, ISubject::iid};
    // Each face is reached through the client, then asked for IUnknown, and must lead back to the
    // client. A face that answered with the part's own IUnknown would break COM identity.
    for (const IID &iid : answered)
    {
        COMPtr<IUnknown> face;
        ASSERT_EQ(client->QueryInterface(iid, face.putVoid()), S_OK);
        COMPtr<IUnknown> identity;
        face->QueryInterface(IID_IUnknown, identity.putVoid());
        EXPECT_EQ(identity.get(), static_cast<IUnknown *>(static_cast<ICustomDocument *>(client.get())));
    }
    const char *name = nullptr;
    Document(client.get())->GetTypeName(&name);
    EXPECT_STREQ(name, "class CDocBase *");

    // With root 0 the same class object makes a child document's part, without the top-level
    // faces. Its save gives E_NOTIMPL even for a null storage, where a top-level part reports
    // E_POINTER.
    COMPtr<ShowDocument> child = MakeDocument(0);
    EXPECT_FALSE(QueryAs<IRootDocument>(child.get()));
    EXPECT_FALSE(QueryAs<IUndoHistory>(child.get()));
    EXPECT_FALSE(QueryAs<ISettingsRegistrar>(child.get()));
    EXPECT_EQ(Document(child.get())->SaveToStorage(nullptr), E_NOTIMPL);
}

TEST_F(RootDocBaseTest, WindowMessagesRecordPositionsAndGoOn)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<RecordingHandler> childHandler(new RecordingHandler);
    // The child handler shows whether the part passes a message on after recording it; a message
    // that stopped at the part would never reach it.
    QueryAs<IMessageHandler>(client.get())->AddHandler(childHandler.get());

    const RECT moved{10, 20, 310, 420};
    // The steps build on each other, so their order matters. In the flags the high bit marks an
    // open view and the low bits give the show state: 1 minimised, 2 maximised, 3 restored.
    // Restoring view 7 gives 0x80000003, and closing it then clears the high bit and leaves 3. A
    // move changes only the rectangle, and the other messages leave the rectangle as it was.
    const struct
    {
        const char *name;
        COMPtr<IMessage> message;
        ClassId viewClassId;
        DWORD number;
        DWORD rect[4];
        DWORD flags;
    } steps[] = {
        {"closing an unknown view makes a closed entry",
         ViewMessage(0x80010001, kRootPlanView, 7),
         kRootPlanView,
         7,
         {0, 0, 0, 0},
         3},
        {"maximised", ViewMessage(0x80010002, kRootPlanView, 7), kRootPlanView, 7, {0, 0, 0, 0}, 0x80000002},
        {"moving keeps the show state",
         ViewMessage(0x80010005, kRootPlanView, 7, &moved),
         kRootPlanView,
         7,
         {10, 20, 310, 420},
         0x80000002},
        {"minimised",
         ViewMessage(0x80010003, kRootPlanView, 7),
         kRootPlanView,
         7,
         {10, 20, 310, 420},
         0x80000001},
        {"restored",
         ViewMessage(0x80010004, kRootPlanView, 7),
         kRootPlanView,
         7,
         {10, 20, 310, 420},
         0x80000003},
        {"closed keeps the show state",
         ViewMessage(0x80010001, kRootPlanView, 7),
         kRootPlanView,
         7,
         {10, 20, 310, 420},
         3},
        {"another view of the same class is a new entry",
         ViewMessage(0x80010003, kRootPlanView, 8),
         kRootPlanView,
         8,
         {0, 0, 0, 0},
         0x80000001},
    };
    size_t offered = 0;
    for (const auto &step : steps)
    {
        ASSERT_TRUE(step.message) << step.name;
        EXPECT_EQ(Offer(client.get(), step.message.get()), 0) << step.name;
        // Exactly one more message per step: a count that lagged would mean a swallowed message,
        // one that ran ahead a message offered twice.
        EXPECT_EQ(childHandler->messages.size(), ++offered) << step.name << ": the message goes on";
        const WindowPositionEntry entry = PositionOf(client.get(), step.viewClassId, step.number);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(entry.rect[i], step.rect[i]) << step.name << " word " << i;
        EXPECT_EQ(entry.flags, step.flags) << step.name;
    }
    // The first view's entry is untouched by the second's.
    EXPECT_EQ(PositionOf(client.get(), kRootPlanView, 7).flags, 3u);
    // The document lives on in the fixture after this test, so the handler is taken off it here.
    QueryAs<IMessageHandler>(client.get())->RemoveHandler(childHandler.get());
}

TEST_F(RootDocBaseTest, PositionFaceGetsAndSetsEntries)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(client.get());
    WindowPositionEntry entry;
    // Reading a view that was never recorded fails and makes no entry, unlike a window message for
    // an unknown view, which adds one.
    EXPECT_EQ(positions->GetPosition(kRootCueView, 0, &entry), E_FAIL);
    entry.rect[2] = 640;
    entry.flags = WindowPositionEntry::kOpen | 2;
    EXPECT_EQ(positions->SetPosition(kRootCueView, 0, &entry), S_OK);
    // The null entry is refused and must leave the stored one alone, which the read below confirms
    // with 640 and 0x80000002.
    EXPECT_EQ(positions->SetPosition(kRootCueView, 0, nullptr), E_POINTER);
    const WindowPositionEntry read = PositionOf(client.get(), kRootCueView, 0);
    EXPECT_EQ(read.rect[2], 640u);
    EXPECT_EQ(read.flags, 0x80000002u);
}

TEST_F(RootDocBaseTest, SavedDocumentReopensWithItsSettingMacrosAndPositions)
{
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    {
        // The storage and its streams are released at the end of this block, before the same file
        // is opened again for reading.
        COMPtr<ShowDocument> saved = MakeDocument();
        const RECT rect{5, 6, 700, 800};
        // Plan view 0 ends up open and maximised at 5, 6, 700, 800, that is with flags 0x80000002.
        // Cue view 2 is only ever closed, which records it with flags 3.
        Offer(saved.get(), ViewMessage(0x80010005, kRootPlanView, 0, &rect).get());
        Offer(saved.get(), ViewMessage(0x80010002, kRootPlanView, 0).get());
        Offer(saved.get(), ViewMessage(0x80010001, kRootCueView, 2).get());
        COMPtr<IUnknown> key = NewTestKey(kRootFadeSetting);
        ASSERT_EQ(QueryAs<ISettingsRegistrar>(saved.get())->SetUint32(key.get(), 4321), S_OK);
        COMPtr<IContainer> macros = Macros(saved.get());
        macros->Append(NewMacro("Blackout").get());
        macros->Append(NewMacro("House lights").get());

        COMPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(Utf16(path).c_str(), kCreateMode, 0, storage.put()), S_OK);
        COMPtr<EventIdRecorder> observer(new EventIdRecorder);
        bool sectionsWrittenBeforeTheViewsHeard = false;
        // Runs during the saving event and tries to open the window positions section. Success
        // would mean that the section was written before observers were told, too late for a
        // change they make to be saved. The lambda refers to locals of this block, so the observer
        // is detached before they go.
        observer->onNotify = [&](DWORD) {
            COMPtr<IStream> stream;
            sectionsWrittenBeforeTheViewsHeard =
                SUCCEEDED(storage->OpenStream(u"WindS", nullptr, kReadMode, 0, stream.put()));
        };
        COMPtr<ISubject> subject = QueryAs<ISubject>(saved.get());
        subject->Subscribe(observer.get(), kRootDocSavingEvent, 0);
        EXPECT_EQ(Document(saved.get())->SaveToStorage(storage.get()), S_OK);
        subject->Detach(observer.get());
        // Exactly one event is required, because the flag checked next would also be false if the
        // event had never been sent.
        EXPECT_EQ(observer->events, std::vector<DWORD>{0x80050003});
        EXPECT_FALSE(sectionsWrittenBeforeTheViewsHeard);
        ASSERT_EQ(storage->Commit(0), S_OK);
    }

    COMPtr<ShowDocument> reopened = MakeDocument();
    COMPtr<IStorage> storage;
    ASSERT_EQ(StgOpenStorage(Utf16(path).c_str(), nullptr, kReadMode, nullptr, 0, storage.put()), S_OK);
    ASSERT_EQ(Document(reopened.get())->LoadFromStorage(storage.get()), S_OK);

    const WindowPositionEntry plan = PositionOf(reopened.get(), kRootPlanView, 0);
    EXPECT_EQ(plan.rect[0], 5u);
    EXPECT_EQ(plan.rect[1], 6u);
    EXPECT_EQ(plan.rect[2], 700u);
    EXPECT_EQ(plan.rect[3], 800u);
    EXPECT_EQ(plan.flags, 0x80000002u);
    EXPECT_EQ(PositionOf(reopened.get(), kRootCueView, 2).flags, 3u);
    DWORD fade = 0;
    // A second key object with the same id has to find the value, so the setting is looked up by
    // what the key holds and not by the address of the object that stored it.
    COMPtr<IUnknown> key = NewTestKey(kRootFadeSetting);
    EXPECT_EQ(QueryAs<ISettingsRegistrar>(reopened.get())->GetUint32(key.get(), &fade), S_OK);
    EXPECT_EQ(fade, 4321u);
    EXPECT_EQ(MacroNames(Macros(reopened.get()).get()),
              (std::vector<std::string>{"Blackout", "House lights"}));
    // Loading must also rebuild the commands, one for each of the two macros read, and not only
    // fill the container.
    EXPECT_EQ(Part(reopened.get())->MacroCommands().Commands().size(), 2u);
}

TEST_F(RootDocBaseTest, ASaveThatCannotWriteIsReportedAsAFailure)
{
    TempDir dir;
    const std::string path = dir.file("show.ksshow");
    COMPtr<IStorage> created;
    ASSERT_EQ(StgCreateDocfile(Utf16(path).c_str(), kCreateMode, 0, created.put()), S_OK);
    ASSERT_EQ(created->Commit(0), S_OK);
    // The new file is closed before it is opened again below, this time read-only.
    created.reset();

    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<IStorage> writable;
    // Saving to a writable storage first shows that the document itself can be saved, so the
    // failure that follows is down to the read-only storage.
    ASSERT_EQ(StgCreateMemoryStorage(writable.put()), S_OK);
    EXPECT_EQ(Document(client.get())->SaveToStorage(writable.get()), S_OK);
    COMPtr<IStorage> readOnly;
    ASSERT_EQ(StgOpenStorage(Utf16(path).c_str(), nullptr, kReadMode, nullptr, 0, readOnly.put()), S_OK);
    // The check accepts whichever failure code the storage gives; what matters is that the save
    // does not report success.
    EXPECT_TRUE(FAILED(Document(client.get())->SaveToStorage(readOnly.get())));
    EXPECT_EQ(Document(client.get())->SaveToStorage(nullptr), E_POINTER);
}

TEST_F(RootDocBaseTest, ADamagedSectionFailsTheLoadAndAMissingOneIsSkipped)
{
    COMPtr<ShowDocument> client = MakeDocument();
    Offer(client.get(), ViewMessage(0x80010002, kRootPlanView, 0).get());
    Macros(client.get())->Append(NewMacro("Blackout").get());

    // An empty storage has none of the sections. The load succeeds and keeps the position and the
    // macro that the document already had, instead of clearing them.
    COMPtr<IStorage> empty;
    ASSERT_EQ(StgCreateMemoryStorage(empty.put()), S_OK);
    EXPECT_EQ(Document(client.get())->LoadFromStorage(empty.get()), S_OK);
    EXPECT_EQ(PositionOf(client.get(), kRootPlanView, 0).flags, 0x80000002u);
    EXPECT_EQ(MacroNames(Macros(client.get()).get()), std::vector<std::string>{"Blackout"});

    COMPtr<IStorage> damaged;
    ASSERT_EQ(StgCreateMemoryStorage(damaged.put()), S_OK);
    COMPtr<IStream> stream;
    ASSERT_EQ(damaged->CreateStream(u"WindS", kCreateMode, 0, 0, stream.put()), S_OK);
    const char junk[] = "not a framework stream";
    ULONG written = 0;
    // The size includes the terminating zero of the text, which makes no difference to a section
    // that is damaged anyway.
    ASSERT_EQ(stream->Write(junk, sizeof junk, &written), S_OK);
    // Closes the stream so that the load can open the section itself.
    stream.reset();
    EXPECT_TRUE(FAILED(Document(client.get())->LoadFromStorage(damaged.get())));
    // The failed load must not leave the entries half replaced: the maximised plan view recorded
    // before it is still there.
    EXPECT_EQ(PositionOf(client.get(), kRootPlanView, 0).flags, 0x80000002u);
}

TEST_F(RootDocBaseTest, RestoreViewsOpensTheRecordedOpenViews)
{
    COMPtr<ShowDocument> client = MakeDocument();
    Offer(client.get(), ViewMessage(0x80010002, kRootPlanView, 0).get());
    Offer(client.get(), ViewMessage(0x80010004, kRootCueView, 1).get());
    // The overview was closed, so it stays closed although its class is the default one. The
    // default view is made only when no recorded view could be opened.
    Offer(client.get(), ViewMessage(0x80010001, kOverview, 0).get());
    EXPECT_EQ(Document(client.get())->RestoreViews(), S_OK);
    EXPECT_EQ(ViewClassesOf(client.get()), (std::vector<ClassId>{kRootPlanView, kRootCueView}));
}

// A view brought back takes the number of the entry it came from, so that its window keeps that entry and
// no entry stays behind marked open for a window that no longer exists.
TEST_F(RootDocBaseTest, RestoredViewsTakeTheNumbersOfTheirEntries)
{
    COMPtr<ShowDocument> client = MakeDocument();
    // The numbers 3 and 5 leave gaps on purpose: views that were merely counted up from zero would
    // come back as 0 and 1. The closed cue view 0 must not return and must not shift cue view 1.
    Offer(client.get(), ViewMessage(0x80010004, kRootPlanView, 3).get());
    Offer(client.get(), ViewMessage(0x80010004, kRootPlanView, 5).get());
    Offer(client.get(), ViewMessage(0x80010004, kRootCueView, 1).get());
    Offer(client.get(), ViewMessage(0x80010001, kRootCueView, 0).get());
    EXPECT_EQ(Document(client.get())->RestoreViews(), S_OK);
    std::vector<std::pair<ClassId, DWORD>> made;
    COMPtr<IEnumViews> views;
    Document(client.get())->EnumViews(views.put());
    ULONG fetched = 0;
    // The pointer is emptied after each turn, so that the previous view is released before put
    // receives the next one.
    for (COMPtr<IDocView> view; views->Next(1, view.put(), &fetched) == S_OK && view; view.reset())
        made.emplace_back(static_cast<ShowView *>(view.get())->viewClassId,
                          static_cast<ShowView *>(view.get())->number);
    EXPECT_EQ(made, (std::vector<std::pair<ClassId, DWORD>>{
                        {kRootPlanView, 3}, {kRootPlanView, 5}, {kRootCueView, 1}}));
    // A view opened afterwards takes the lowest number its class leaves free.
    COMPtr<IDocView> more;
    ASSERT_EQ(Document(client.get())->CreateView(kRootPlanView, nullptr, more.put()), S_OK);
    // Plan views 3 and 5 are open, so 0 is the lowest free number.
    EXPECT_EQ(static_cast<ShowView *>(more.get())->number, 0u);
}

TEST_F(RootDocBaseTest, RestoreViewsMakesTheDefaultViewWhenNoneWasOpen)
{
    const struct
    {
        const char *name;
        std::vector<COMPtr<IMessage>> messages;
    } cases[] = {
        {"no entries", {}},
        {"only closed views",
         {ViewMessage(0x80010001, kRootPlanView, 0), ViewMessage(0x80010001, kRootCueView, 3)}},
        {"an open view of a class the document does not know", {ViewMessage(0x80010002, 0x80000399, 0)}},
    };
    // Each case gets a document of its own, so no entries carry over. In the last case the entry
    // is marked open, but no class in showClass has the id 0x80000399. No view comes of it, and
    // the default view has to step in.
    for (const auto &c : cases)
    {
        COMPtr<ShowDocument> client = MakeDocument();
        for (const COMPtr<IMessage> &message : c.messages)
            Offer(client.get(), message.get());
        EXPECT_EQ(Document(client.get())->RestoreViews(), S_OK) << c.name;
        EXPECT_EQ(ViewClassesOf(client.get()), std::vector<ClassId>{kOverview}) << c.name;
    }
}

TEST_F(RootDocBaseTest, MacroCommandsFollowTheirMacrosPositions)
{
    COMPtr<ShowDocument> client = MakeDocument();
    CRootDocBase *part = Part(client.get());
    COMPtr<RecordingHandler> parent(new RecordingHandler);
    // The recording parent answers as the top of the chain, which is where the commands send their
    // messages.
    QueryAs<IMessageHandler>(client.get())->SetParent(parent.get());
    IZAFCommandClass *commands = GetZAFCommandClass();
    ASSERT_TRUE(commands);

    COMPtr<IContainer> macros = Macros(client.get());
    // Accelerators: key in the high half, modifiers in the low half.
    macros->Append(NewMacro("Blackout", "Macro|Blackout", 'B' << 16 | 1).get());
    macros->Append(NewMacro("House lights", "Macro|House lights").get());

    // The name each command's message carries, in command order, and each command's message id.
    auto run = [&] {
        // Runs the commands one after another. The parent's messages are cleared before each, so
        // the check for one message applies to that command alone and not to the sum so far.
        std::vector<std::string> names;
        std::vector<DWORD> messageIds;
        for (const ZAFCommand &command : part->MacroCommands().Commands())
        {
            DWORD commandId = 0;
            command.GetCommand()->GetCommandId(&commandId);
            DWORD messageId = 0;
            commands->GetMessageId(commandId, &messageId);
            messageIds.push_back(messageId);
            parent->messages.clear();
            commands->ExecuteCommand(commandId);
            EXPECT_EQ(parent->messages.size(), 1u);
            for (const COMPtr<IMessage> &message : parent->messages)
            {
                ZAFId id = 0;
                message->GetId(&id);
                EXPECT_EQ(id, kPlayMacroByNameMessage);
                names.push_back(NameCarried(message.get()));
            }
        }
        return std::make_pair(names, messageIds);
    };
    // A command's message id is the document's category in the high 16 bits and the macro's
    // position in the low 16. With category 5 the first two macros would get 0x50000 and 0x50001.
    const DWORD category = static_cast<DWORD>(part->MacroCommands().Category()) << 16;

    auto [names, ids] = run();
    EXPECT_EQ(names, (std::vector<std::string>{"Blackout", "House lights"}));
    EXPECT_EQ(ids, (std::vector<DWORD>{category | 0, category | 1}));

    MenuPathVisitor visitor;
    commands->VisitCommands(nullptr, &visitor);
    DWORD firstId = 0;
    IZAFCommand *first = part->MacroCommands().Commands()[0].GetCommand();
    first->GetCommandId(&firstId);
    // The path is looked up by the first command's id because the visit covers the command class
    // as a whole and may meet commands of other documents.
    EXPECT_EQ(visitor.paths[firstId], "Macro|Blackout");
    DWORD accelerator = 0;
    first->GetAccelerator(&accelerator);
    // 'B' is 0x42, so the accelerator reads 0x420001: the shift binds tighter than the bitwise or.
    EXPECT_EQ(accelerator, static_cast<DWORD>('B' << 16 | 1));
    COMPtr<EnableRecorder> enabler(new EnableRecorder);
    EXPECT_EQ(commands->UpdateCommand(firstId, enabler.get()), S_OK);
    // -1 is the OLE value for true in a SHORT, so the command reports itself enabled, exactly
    // once.
    EXPECT_EQ(enabler->enables, std::vector<SHORT>{-1});

    // Inserting in front moves Blackout from position 0 to 1 and House lights from 1 to 2. The ids
    // follow the positions, not the macros, so whoever keeps a message id must expect it to mean
    // another macro after a change.
    macros->InsertAt(0, NewMacro("Preset").get());
    std::tie(names, ids) = run();
    EXPECT_EQ(names, (std::vector<std::string>{"Preset", "Blackout", "House lights"}));
    EXPECT_EQ(ids, (std::vector<DWORD>{category | 0, category | 1, category | 2}));

    // Removes Blackout at position 1. House lights moves down from 2 to 1, so the ids stay without
    // a gap.
    macros->Delete(1);
    std::tie(names, ids) = run();
    EXPECT_EQ(names, (std::vector<std::string>{"Preset", "House lights"}));
    EXPECT_EQ(ids, (std::vector<DWORD>{category | 0, category | 1}));

    // After a swap each command must send the name of the macro now at its position, not the one
    // it was made for.
    macros->Swap(0, 1);
    std::tie(names, ids) = run();
    EXPECT_EQ(names, (std::vector<std::string>{"House lights", "Preset"}));

    // Each document numbers its commands in a category of its own.
    COMPtr<ShowDocument> other = MakeDocument();
    Macros(other.get())->Append(NewMacro("Blackout").get());
    // A category of 0 means that none has been taken yet, so this must be ruled out before the two
    // documents are compared.
    EXPECT_NE(Part(other.get())->MacroCommands().Category(), 0);
    EXPECT_NE(Part(other.get())->MacroCommands().Category(), part->MacroCommands().Category());
    // The parent is local to this test while the document stays in the fixture until TearDown, so
    // the link is cut here.
    QueryAs<IMessageHandler>(client.get())->SetParent(nullptr);
}

// The process's id categories are few and never given back: a document takes its own with its first macro
// and keeps it, and a document that never has a macro takes none.
TEST_F(RootDocBaseTest, ADocumentTakesItsCommandCategoryWithItsFirstMacro)
{
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    ASSERT_TRUE(ids);
    // The category the next family would get, taken by a family of the test's own.
    auto nextCategory = [&] {
        GUID family{};
        EXPECT_EQ(CoCreateGuid(&family), S_OK);
        WORD category = 0;
        EXPECT_EQ(ids->GetId(&family, &category), S_OK);
        return category;
    };
    // The first document of the process registers what every document shares, categories among them: one
    // made and let go first, whatever the order the tests ran in.
    MakeDocument();
    // If this probe gets 20, a new document without macros takes nothing and the next probe gets
    // 21. The first macro then takes 22, and after a delete and another append the last probe gets
    // 23, so the document took only the one.
    const WORD before = nextCategory();
    COMPtr<ShowDocument> client = MakeDocument();
    CRootDocBase *part = Part(client.get());
    EXPECT_EQ(part->MacroCommands().Category(), 0);
    EXPECT_EQ(nextCategory(), before + 1);

    COMPtr<IContainer> macros = Macros(client.get());
    macros->Append(NewMacro("Blackout").get());
    const WORD taken = part->MacroCommands().Category();
    EXPECT_EQ(taken, before + 2);
    ASSERT_EQ(part->MacroCommands().Commands().size(), 1u);
    DWORD commandId = 0;
    part->MacroCommands().Commands()[0].GetCommand()->GetCommandId(&commandId);
    DWORD messageId = 0;
    GetZAFCommandClass()->GetMessageId(commandId, &messageId);
    // The only macro is at position 0, so the low half of its id is zero and the id is just the
    // shifted category.
    EXPECT_EQ(messageId, static_cast<DWORD>(taken) << 16);

    // The list becomes empty and is filled again, which must neither give up the category nor take
    // a second one.
    macros->Delete(0);
    macros->Append(NewMacro("House lights").get());
    EXPECT_EQ(part->MacroCommands().Category(), taken);
    EXPECT_EQ(nextCategory(), before + 3);
}

TEST_F(RootDocBaseTest, ACommandWhoseMacroIsGoneSendsNothing)
{
    COMPtr<ShowDocument> client = MakeDocument();
    CRootDocBase *part = Part(client.get());
    COMPtr<RecordingHandler> parent(new RecordingHandler);
    QueryAs<IMessageHandler>(client.get())->SetParent(parent.get());
    Macros(client.get())->Append(NewMacro("Blackout").get());
    const DWORD category = static_cast<DWORD>(part->MacroCommands().Category()) << 16;

    // A command kept alive elsewhere (a menu, say) runs after its macro was removed.
    COMPtr<IZAFCommand> stale(part->MacroCommands().Commands()[0].GetCommand());
    DWORD commandId = 0;
    stale->GetCommandId(&commandId);
    DWORD messageId = 0;
    GetZAFCommandClass()->GetMessageId(commandId, &messageId);
    EXPECT_EQ(messageId, category | 0);
    // The part drops its command together with the macro, so from here on only the stale pointer
    // keeps the command alive.
    Macros(client.get())->Delete(0);
    EXPECT_TRUE(part->MacroCommands().Commands().empty());
    // The command can still be found by its id and reports success. It has no macro to name any
    // more, so nothing may reach the parent.
    EXPECT_EQ(GetZAFCommandClass()->ExecuteCommand(commandId), S_OK);
    EXPECT_TRUE(parent->messages.empty());
    QueryAs<IMessageHandler>(client.get())->SetParent(nullptr);
}

TEST_F(RootDocBaseTest, PlayMacroPlaysAtOnceOrQueuesABlockThatPlaysOnce)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<IRootDocument> root = QueryAs<IRootDocument>(client.get());
    COMPtr<IModifyMacro> macro = NewMacro("Blackout");
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
    ASSERT_TRUE(list);

    // A return of 0 does not prove that the macro played: it comes back when there is no player,
    // for a null macro, and after playing at once. Only a queued macro gives 1, so the checks
    // below look at what the player received.
    EXPECT_EQ(root->PlayMacro(macro.get()), 0) << "no player registered";

    COMPtr<FakeMacroPlayer> player(new FakeMacroPlayer);
    Registration registered(ZafClass::MacroPlayer, static_cast<IMacroPlayer *>(player.get()));
    EXPECT_EQ(root->PlayMacro(nullptr), 0);
    EXPECT_EQ(root->PlayMacro(macro.get()), 0);
    ASSERT_EQ(player->played.size(), 1u);
    // The player gets the macro's own message container and not a copy, so the two pointers must
    // be equal. The size of 1 above also shows that the null macro was not passed on.
    EXPECT_EQ(player->played[0].get(), list.get());
    EXPECT_EQ(player->playFlags[0], 0u);

    // A player that is already playing must not be started again: played stays at one entry and
    // the macro goes into a block instead.
    player->playing = true;
    EXPECT_EQ(root->PlayMacro(macro.get()), 1);
    EXPECT_EQ(player->played.size(), 1u);
    ASSERT_EQ(player->blocks.size(), 1u);
    EXPECT_EQ(player->blocks[0].messages.get(), list.get());
    EXPECT_NE(player->blocks[0].starts, 0) << "the block starts";
    EXPECT_EQ(player->blocks[0].repeats, 0) << "the block does not play a second time";
}

TEST_F(RootDocBaseTest, PlayByNameMessagePlaysTheMacroOfThatNameUnlessTheRecorderRecords)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<IContainer> macros = Macros(client.get());
    macros->Append(NewMacro("Blackout").get());
    macros->Append(NewMacro("House lights").get());
    macros->Append(NewMacro("House lights").get());
    COMPtr<IMessageContainer> second;
    // Positions 1 and 2 carry the same name. The one at position 1 is fetched for comparison,
    // because the search by name has to stop at the first match.
    macros->GetItemAs(1, IMessageContainer::iid, second.putVoid());

    COMPtr<FakeMacroPlayer> player(new FakeMacroPlayer);
    Registration playerRegistered(ZafClass::MacroPlayer, static_cast<IMacroPlayer *>(player.get()));
    COMPtr<FakeMacroRecorder> recorder(new FakeMacroRecorder);
    Registration recorderRegistered(ZafClass::MacroRecorder, static_cast<IMacroRecorder *>(recorder.get()));

    EXPECT_EQ(Offer(client.get(), PlayByNameMessage("House lights").get()), 0);
    ASSERT_EQ(player->played.size(), 1u);
    EXPECT_EQ(player->played[0].get(), second.get()) << "the first macro of that name";

    // Each case is a message that must play nothing, so the count stays at the one macro played
    // above. The last case sends the play message with a class id and a number where the name
    // should be, and the part must not take those for a string.
    const struct
    {
        const char *name;
        COMPtr<IMessage> message;
        bool recording;
    } ignored[] = {
        {"unknown name", PlayByNameMessage("Strobe"), false},
        {"name in another letter case", PlayByNameMessage("blackout"), false},
        {"recorder records", PlayByNameMessage("Blackout"), true},
        {"no string field", ViewMessage(kPlayMacroByNameMessage, 1, 2), false},
    };
    for (const auto &c : ignored)
    {
        recorder->recording = c.recording;
        EXPECT_EQ(Offer(client.get(), c.message.get()), 0) << c.name;
        EXPECT_EQ(player->played.size(), 1u) << c.name;
    }

    recorder->recording = false;
    // Blackout, ignored while the recorder was recording, plays now, so it was the recorder that
    // held it back and not the name or the message.
    Offer(client.get(), PlayByNameMessage("Blackout").get());
    EXPECT_EQ(player->played.size(), 2u);
}

TEST_F(RootDocBaseTest, MacroPlayerIsMadeOnceWithTheDocumentAsItsTarget)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<IRootDocument> root = QueryAs<IRootDocument>(client.get());
    COMPtr<IMacroPlayer> player;
    // With no player class registered the call fails and leaves the pointer empty. The failure is
    // not remembered: the same document gets a player once a class is there.
    EXPECT_EQ(root->GetMacroPlayer(player.put()), E_FAIL);
    EXPECT_FALSE(player);

    COMPtr<FakeMacroPlayerClass> players(new FakeMacroPlayerClass);
    Registration registered(ZafClass::MacroPlayerClass, static_cast<IMacroPlayerClass *>(players.get()));
    ASSERT_EQ(root->GetMacroPlayer(player.put()), S_OK);
    ASSERT_EQ(players->made.size(), 1u);
    EXPECT_EQ(player.get(), static_cast<IMacroPlayer *>(players->made[0]));
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(client.get());
    // The target is the message handler that the client answers with; here the client has none of
    // its own, so it is the part's.
    EXPECT_EQ(players->made[0]->target, handler.get());
    // The second request returns the player made by the first. A new one each time would lose
    // track of what is already playing.
    COMPtr<IMacroPlayer> again;
    ASSERT_EQ(root->GetMacroPlayer(again.put()), S_OK);
    EXPECT_EQ(again.get(), player.get());
    EXPECT_EQ(players->made.size(), 1u);
}

// A client document that handles messages itself (its event table, its child handlers) is the player's
// target: the player's messages reach the document, not only the framework part inside it.
TEST_F(RootDocBaseTest, ThePlayerPlaysIntoTheClientDocumentsOwnMessageHandler)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<RecordingHandler> own(new RecordingHandler);
    client->handler = COMPtr<IMessageHandler>(own.get());
    COMPtr<FakeMacroPlayerClass> players(new FakeMacroPlayerClass);
    Registration registered(ZafClass::MacroPlayerClass, static_cast<IMacroPlayerClass *>(players.get()));
    COMPtr<IMacroPlayer> player;
    // The part is asked directly through its inner IUnknown, and still has to go back to the
    // client for the message handler; its own face would be the wrong target.
    ASSERT_EQ(QueryAs<IRootDocument>(client->inner.get())->GetMacroPlayer(player.put()), S_OK);
    ASSERT_EQ(players->made.size(), 1u);
    EXPECT_EQ(players->made[0]->target, static_cast<IMessageHandler *>(own.get()));
    client->handler.reset();
}

// A client document that handles its messages itself stands in the chain; the framework part inside it
// does not. A macro command sends the name to the top of the client's chain (whence the document manager
// hands it to the show in front), never to the framework part, which would play its own macro of the name
// whichever show is in front.
TEST_F(RootDocBaseTest, AMacroCommandSendsTheNameToTheTopOfTheClientDocumentsChain)
{
    COMPtr<ShowDocument> client = MakeDocument();
    CRootDocBase *part = Part(client.get());
    // As in the program: the client's own handler stands in the chain (its top, here), the part in none.
    COMPtr<RecordingHandler> chain(new RecordingHandler);
    client->handler = COMPtr<IMessageHandler>(chain.get());
    Macros(client.get())->Append(NewMacro("Blackout", "Macro|Blackout").get());
    ASSERT_EQ(part->MacroCommands().Commands().size(), 1u);
    DWORD commandId = 0;
    part->MacroCommands().Commands()[0].GetCommand()->GetCommandId(&commandId);
    ASSERT_EQ(GetZAFCommandClass()->ExecuteCommand(commandId), S_OK);
    // The recording handler is both the client's handler and the top of its chain, so one message
    // here means that the command went through the client. A command that used the part's own
    // chain would leave this list empty.
    ASSERT_EQ(chain->messages.size(), 1u) << "the name did not reach the top of the chain";
    ZAFId id = 0;
    chain->messages[0]->GetId(&id);
    EXPECT_EQ(id, kPlayMacroByNameMessage);
    EXPECT_EQ(NameCarried(chain->messages[0].get()), "Blackout");
    client->handler.reset();
}

TEST_F(RootDocBaseTest, CloseEmptiesTheMacrosAndReleasesThePlayerOnce)
{
    COMPtr<ShowDocument> client = MakeDocument();
    COMPtr<IRootDocument> root = QueryAs<IRootDocument>(client.get());
    COMPtr<IContainer> macros = Macros(client.get());
    macros->Append(NewMacro("Blackout").get());
    COMPtr<FakeMacroPlayerClass> players(new FakeMacroPlayerClass);
    Registration registered(ZafClass::MacroPlayerClass, static_cast<IMacroPlayerClass *>(players.get()));
    {
        // The test's own reference to the player ends with this block, leaving the document's. The
        // player being destroyed after Close therefore shows that the document released it.
        COMPtr<IMacroPlayer> player;
        ASSERT_EQ(root->GetMacroPlayer(player.put()), S_OK);
    }
    CRootDocBase *part = Part(client.get());
    ASSERT_EQ(part->MacroCommands().Commands().size(), 1u);

    EXPECT_EQ(Document(client.get())->Close(), S_OK);
    EXPECT_TRUE(*players->playerDestroyed);
    // Starts at a value other than the expected one, so the 0 must come from the container, which
    // the test still holds after the close.
    DWORD count = 7;
    macros->GetCount(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(part->MacroCommands().Commands().empty());
    EXPECT_TRUE(part->MacroCommands().IsClosed());
    EXPECT_EQ(client->closes, 1);

    // Macros added after the close make no commands, and a second close changes nothing.
    macros->Append(NewMacro("Late").get());
    // The container still accepts macros, but a closed command list no longer follows it.
    EXPECT_TRUE(part->MacroCommands().Commands().empty());
    EXPECT_EQ(Document(client.get())->Close(), S_OK);
    EXPECT_EQ(client->closes, 1);
}
} // namespace

namespace {
TEST_F(RootDocBaseTest, ADocumentDroppedWithoutClosingLetsGoOfItsMacrosAndCommands)
{
    COMPtr<IContainer> macros;
    {
        // Built by hand and not with MakeDocument, because the fixture would keep a reference and
        // close the document in TearDown. Here the last reference goes at the end of the block
        // with no Close before it.
        COMPtr<ShowDocument> client(new ShowDocument);
        COMPtr<CDocBaseClass> parts(new CDocBaseClass);
        COMPtr<TopSite> site(new TopSite);
        ASSERT_EQ(parts->CreateDocumentBase(static_cast<IDocumentClass *>(&showClass), &site->site,
                                            client.get(), 1, client->inner.put()),
                  S_OK);
        // This reference is held outside the block, so the container outlives the document and can
        // show whether the document still listens to it.
        macros = Macros(client.get());
        macros->Append(NewMacro("Blackout", "Macro|Dropped").get());
        ASSERT_EQ(Part(client.get())->MacroCommands().Commands().size(), 1u);
    }
    MenuPathVisitor visitor;
    GetZAFCommandClass()->VisitCommands(nullptr, &visitor);
    // The menu path is used in this test alone, so commands of other documents that are still
    // registered cannot disturb the check.
    for (const auto &[commandId, path] : visitor.paths)
        EXPECT_NE(path, "Macro|Dropped") << commandId;
    // The container outlives the document; changing it reaches no document any more.
    EXPECT_EQ(macros->Append(NewMacro("Late").get()), S_OK);
    EXPECT_EQ(MacroNames(macros.get()), (std::vector<std::string>{"Blackout", "Late"}));
}
} // namespace
