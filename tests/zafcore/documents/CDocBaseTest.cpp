// The framework part of documents: its interface map and aggregation, the document tree, views and
// their numbering, closing of the whole tree with its last view, activation, the undo history's hooks
// and the undo and redo messages of each document's own class.

#include "zafcore/documents/CDocBase.h"
#include "zafcore/documents/CDocBaseClass.h"

#include "tests/common/EventIdRecorder.h"
#include "tests/common/FrameworkStubs.h"
#include "tests/common/IdMessage.h"
#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "tests/zafcore/documents/TestDocClass.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/documents/DocEnumerators.h"
#include "zafcore/documents/DocManager.h"

#include <gtest/gtest.h>

using namespace doctest;

namespace {
// The two GUIDs must differ, since the undo tests depend on each class getting a category of its
// own from the id factory.
constexpr GUID kTextGuid = MakeGuid("{8A1C2E40-1B2D-4C3E-9F40-5A6B7C8D9E01}");
constexpr GUID kSheetGuid = MakeGuid("{8A1C2E40-1B2D-4C3E-9F40-5A6B7C8D9E02}");
constexpr ClassId kPageViewId = 0x70002001;
constexpr ClassId kSingleViewId = 0x70002002;

// Asks the same id factory for the category the tests need to build undo message ids. The call's
// result is ignored, so a failure that writes nothing shows up as category 0.
WORD CategoryOf(const GUID &guid)
{
    WORD category = 0;
    GetDynamicIdFactory()->GetId(&guid, &category);
    return category;
}

class TestView;

// A view class whose views remove themselves from their document when they close. It lives in its
// test, so its references are counted but never free it.
class TestViewClass final : public ViewClassStub
{
public:
    TestViewClass(ClassId id, DWORD flags) : mId(id), mFlags(flags) {}
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // The out pointer is cleared first, so a refused interface leaves the caller with null and
        // not with an old pointer.
        return iid == IID_IUnknown || iid == IDocViewClass::iid ? HandOut(this, out) : E_NOINTERFACE;
    }
    // The count starts at 1 and nothing is deleted at 0, which lets the fixture hold these objects
    // as plain members while counted pointers refer to them.
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }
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
    // Defined below TestView, because making a view needs that class to be complete.
    HRESULT CreateView(IUnknown *document, IDocView **out) override;

    // Tests set this to false to make CreateView fail with E_FAIL and leave a null view.
    bool makesViews = true;

private:
    ClassId mId;
    DWORD mFlags;
    ULONG mRefs = 1;
};

// Holds counted references to its document and its class. While the document holds the view too,
// the two keep each other alive, and Close is what breaks that ring.
class TestView final : public ComObject<DocViewStub>
{
public:
    TestView(IDocument *document, IDocViewClass *viewClass) : mDocument(document), mClass(viewClass) {}
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT Close() override
    {
        // The reference moves into a local before RemoveView runs. The document therefore stays
        // alive through the call, even if losing this view closes it, and a second or nested Close
        // finds no document and just returns S_OK.
        COMPtr<IDocument> document = std::move(mDocument);
        return document ? document->RemoveView(this) : S_OK;
    }
    HRESULT SetViewNumber(DWORD itsNumber) override
    {
        number = itsNumber;
        return S_OK;
    }
    HRESULT GetViewNumber(DWORD *itsNumber) override
    {
        *itsNumber = number;
        return S_OK;
    }
    HRESULT GetViewClass(IDocViewClass **out) override
    {
        *out = COMPtr<IDocViewClass>(mClass).detach();
        return S_OK;
    }

    // Starts at 0xFFFF and not 0, because 0 is a real view number; a view that was not given a
    // number would otherwise look like the first one.
    DWORD number = 0xFFFF;

private:
    COMPtr<IDocument> mDocument;
    COMPtr<IDocViewClass> mClass;
};

HRESULT TestViewClass::CreateView(IUnknown *document, IDocView **out)
{
    *out = nullptr;
    if (!makesViews)
        return E_FAIL;
    *out = COMPtr<IDocView>(new TestView(QueryAs<IDocument>(document).get(), this)).detach();
    return S_OK;
}

// A view that is also a message handler; it counts the messages it is offered.
class HandlerView final : public DocViewStub, public IMessageHandler
{
public:
    // Both bases bring an IUnknown, so every answer names the base it hands out. IID_IUnknown goes
    // through the IDocView side each time, which keeps the object's identity pointer the same
    // whichever interface the question came through.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IDocView::iid)
            return HandOut(static_cast<IDocView *>(this), out);
        if (iid == IMessageHandler::iid)
            return HandOut(static_cast<IMessageHandler *>(this), out);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    // Counts without deleting, as the view is a local of its test.
    ULONG Release() override { return --mRefs; }

    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    // Accepts the number and drops it; the test using this view does not look at numbering.
    HRESULT SetViewNumber(DWORD) override { return S_OK; }

    LONG HandleMessage(IMessage *) override
    {
        // Counts the offer and answers 0, the same value the document gives for a create-view
        // message it could not carry out.
        ++offered;
        return 0;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    int offered = 0;

private:
    ULONG mRefs = 1;
};

// Hands out the one HandlerView it was given.
class HandlerViewClass final : public ViewClassStub
{
public:
    explicit HandlerViewClass(HandlerView &view) : mView(view) {}
    // Refuses every interface, IUnknown included, so this class object can be used just through
    // the IDocViewClass pointer placed in the class's list.
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed return values stand in for a count: the object is a local of its test, and its
    // lifetime does not depend on references.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = 0x70002004;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = ViewClassFlag::DefaultView;
        return S_OK;
    }
    HRESULT CreateView(IUnknown *, IDocView **out) override
    {
        *out = &mView;
        // The caller receives a reference of its own, so one is added for it. Each call hands out
        // the same view, not a new one.
        mView.AddRef();
        return S_OK;
    }

private:
    HandlerView &mView;
};

// The client document: it aggregates the framework part and answers ICustomDocument itself.
class ClientDocument final : public ComObject<ICustomDocument>
{
public:
    // The part gets this object as its outer one, and is held through its inner unknown. A
    // reference taken through an ordinary interface of the part would be counted on this object,
    // which would then keep itself alive and never reach its destructor.
    ClientDocument() : part(new CDocBase(this)) { part->InnerUnknown()->AddRef(); }
    ~ClientDocument() override { part->InnerUnknown()->Release(); }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // These two are answered here, so the client document supplies the identity of the whole
        // and its own ICustomDocument.
        if (iid == IID_IUnknown || iid == ICustomDocument::iid)
            return ComObject::QueryInterface(iid, out);
        // Has to ask the inner unknown. The part's other interfaces pass QueryInterface back to
        // this object, so asking one of them would loop without end.
        return part->InnerUnknown()->QueryInterface(iid, out);
    }

    HRESULT GetTitle(ORX::String *) override { return E_NOTIMPL; }
    HRESULT QueryClose(SHORT *) override { return E_NOTIMPL; }
    HRESULT Close() override
    {
        // Lets the tests check that a document's closing reaches its client once and not twice.
        ++closes;
        return S_OK;
    }
    HRESULT Reserved6(IUnknown **) override { return E_NOTIMPL; }
    HRESULT Reserved7(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetUndoHistory(IUndoHistory **) override { return E_NOTIMPL; }
    HRESULT InitNew() override { return E_NOTIMPL; }
    HRESULT OnActionExecuted(IAction *) override
    {
        // Counts the actions the part reports after running them, as a sign that its undo history
        // calls back to the client.
        ++actionsHeard;
        return S_OK;
    }

    // Returns a plain pointer with no added reference; the fixture's list of documents keeps the
    // object alive.
    IDocument *Document() { return static_cast<IDocument *>(part); }

    CDocBase *part;
    int closes = 0;
    int actionsHeard = 0;
};

// A client document that has the class object make its framework part.
class AssembledDocument final : public ComObject<IUnknown>
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // Until the inner part has been stored this object answers by itself, so it can already be
        // queried while the part is being made. Later it keeps just IUnknown, so that identity
        // stays here, and passes the rest on.
        if (iid == IID_IUnknown || !inner)
            return ComObject::QueryInterface(iid, out);
        return inner->QueryInterface(iid, out);
    }

    // The part's inner unknown, filled by CreateDocumentBase. Its reference is not counted on this
    // object, so holding it makes no ring.
    COMPtr<IUnknown> inner;
};

// An action that counts how often it was done and undone.
class CountingAction final : public ComObject<IAction>
{
public:
    HRESULT Execute(SHORT *flags) override
    {
        *flags = 1;
        ++done;
        return S_OK;
    }
    HRESULT Undo(SHORT *flags) override
    {
        *flags = 1;
        --done;
        return S_OK;
    }
    HRESULT GetName(ORX::String *name) override
    {
        *name = "Count";
        return S_OK;
    }
    HRESULT GetSubAction(IAction **out) override
    {
        *out = nullptr;
        return S_OK;
    }

    // A net count, not a total: 1 after Execute, 0 after Undo, and 1 again after a redo, which
    // runs Execute once more.
    int done = 0;
};

// Wires an application, a manager, a top-level site and two document classes together for each
// test. The text class has two view classes and the sheet class has none, a difference several
// tests build on.
class CDocBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Framework();
        manager = COMPtr<ZafCoreDocManager>(new ZafCoreDocManager);
        // Application and manager refer to each other from here on; TearDown has to undo this
        // link.
        application->manager = manager.get();
        manager->SetApplication(application.get());
        textClass.viewClasses = {&pageViews, &singleViews};
        textClass.application = application.get();
    }
    void TearDown() override
    {
        // Closes in reverse order of creation, so children go before the parents they were made
        // under. Documents a test has already closed are simply closed again, which has no further
        // effect.
        for (auto it = documents.rbegin(); it != documents.rend(); ++it)
            (*it)->Document()->Close();
        // The references go before the manager shuts down, so the list no longer holds documents
        // when that happens.
        documents.clear();
        manager->Shutdown();
        // Cuts the application's reference to the manager, so the two do not keep each other alive
        // after the test.
        application->manager.reset();
    }

    // A document of the class listed at the site: the top-level site, or a parent document's.
    ClientDocument *MakeDocument(TestDocClass &documentClass, IDocument *parent = nullptr)
    {
        COMPtr<ClientDocument> document(new ClientDocument);
        COMPtr<IDocumentSite> site =
            parent ? QueryAs<IDocumentSite>(parent) : COMPtr<IDocumentSite>(&top->site);
        // Init comes before AddDocument, so the site is handed a document that already knows its
        // manager, class and site.
        EXPECT_EQ(document->part->Init(manager.get(), &documentClass, site.get()), S_OK);
        site->AddDocument(document->Document());
        documents.push_back(document);
        // The list owns the document until TearDown, so this plain pointer stays usable even after
        // the document has been closed. Tests rely on that when they read counters afterwards.
        return document.get();
    }

    static COMPtr<TestView> MakeView(IDocument *document, ClassId viewClassId)
    {
        COMPtr<IDocView> view;
        EXPECT_EQ(document->CreateView(viewClassId, nullptr, view.put()), S_OK);
        // The cast is right just for views made by TestViewClass; a HandlerView must not come
        // through here. A request that yields no view gives a null pointer.
        return COMPtr<TestView>(static_cast<TestView *>(view.get()));
    }

    static DWORD ViewCount(IDocument *document)
    {
        // Stays 0 if the document does not fill it in.
        DWORD count = 0;
        document->GetViewCount(&count);
        return count;
    }

    // Delivers a message the way a frame would, through the document's IMessageHandler, and
    // returns the handler's answer. The field carries an argument, such as the view class id for a
    // create-view message.
    static LONG Send(IDocument *document, ZAFId id, DWORD field = 0)
    {
        COMPtr<IMessage> message(new IdMessage(id, field));
        return QueryAs<IMessageHandler>(document)->HandleMessage(message.get());
    }

    COMPtr<FakeApplication> application{new FakeApplication};
    COMPtr<ZafCoreDocManager> manager;
    COMPtr<TopSite> top{new TopSite};
    // The view and document classes are plain members, so whatever refers to them has to be gone
    // before the fixture is destroyed.
    TestViewClass pageViews{kPageViewId, 0};
    TestViewClass singleViews{kSingleViewId, ViewClassFlag::SingleView};
    TestDocClass textClass{kTextGuid};
    TestDocClass sheetClass{kSheetGuid};
    std::vector<COMPtr<ClientDocument>> documents;
};

TEST_F(CDocBaseTest, AnswersItsInterfacesThroughTheClientDocument)
{
    ClientDocument *client = MakeDocument(textClass);
    // Each of these is asked for through the client, and from each one the client's
    // ICustomDocument must be reachable again, as aggregation requires.
    const IID answered[] = {ISubject::iid,        IDocument::iid, IDocumentSite::iid,
                            IMessageHandler::iid, IObserver::iid, IZAFCommandHandler::iid};
    for (const IID &iid : answered)
    {
        COMPtr<IUnknown> face;
        ASSERT_EQ(client->QueryInterface(iid, face.putVoid()), S_OK);
        COMPtr<ICustomDocument> outer;
        EXPECT_EQ(face->QueryInterface(ICustomDocument::iid, outer.putVoid()), S_OK);
        EXPECT_EQ(outer.get(), static_cast<ICustomDocument *>(client));
    }
    COMPtr<IUnknown> history;
    // The part runs actions and keeps an undo history, yet does not offer IUndoHistory here; the
    // tests reach those methods through the part pointer.
    EXPECT_EQ(client->QueryInterface(IUndoHistory::iid, history.putVoid()), E_NOINTERFACE);
}

TEST_F(CDocBaseTest, KnowsItsPlaceInTheTree)
{
    IDocument *root = MakeDocument(textClass)->Document();
    IDocument *child = MakeDocument(sheetClass, root)->Document();
    IDocument *grandChild = MakeDocument(textClass, child)->Document();

    COMPtr<IDocument> parent;
    root->GetParent(parent.put());
    // A document on the top-level site has no parent document, and GetParent reports that as null.
    EXPECT_EQ(parent.get(), nullptr);
    child->GetParent(parent.put());
    EXPECT_EQ(parent.get(), root);
    COMPtr<IDocument> found;
    // Asked from two levels down, so the answer must climb past the direct parent to the top.
    grandChild->GetRootDocument(found.put());
    EXPECT_EQ(found.get(), root);
    COMPtr<IZAFApplication> itsApplication;
    grandChild->GetApplication(itsApplication.put());
    EXPECT_EQ(itsApplication.get(), application.get());
    const char *name = nullptr;
    child->GetTypeName(&name);
    // The name is that of the framework part, whatever class the document belongs to; this child
    // is of the sheet class.
    EXPECT_STREQ(name, "class CDocBase *");
}

TEST_F(CDocBaseTest, ModifiedFlagReadsAllBitsSet)
{
    IDocument *document = MakeDocument(textClass)->Document();
    const struct
    {
        SHORT given;
        // Any nonzero input is read back as 0xFFFF, which is -1 as a SHORT: 1 and 7 give the same
        // result, and 0 stays 0.
        SHORT read;
    } cases[] = {{1, static_cast<SHORT>(0xFFFF)}, {0, 0}, {7, static_cast<SHORT>(0xFFFF)}};
    for (const auto &c : cases)
    {
        document->SetModified(c.given);
        // Starts at 3, a value no case expects, so a call that leaves it untouched fails the test.
        SHORT modified = 3;
        document->IsModified(&modified);
        EXPECT_EQ(modified, c.read) << c.given;
    }
}

TEST_F(CDocBaseTest, ViewsAreNumberedAndSingleViewClassesGetOne)
{
    IDocument *document = MakeDocument(textClass)->Document();
    COMPtr<TestView> first = MakeView(document, kPageViewId);
    COMPtr<TestView> second = MakeView(document, kPageViewId);
    COMPtr<TestView> single = MakeView(document, kSingleViewId);
    // Each class numbers its own views from 0.
    EXPECT_EQ(first->number, 0u);
    EXPECT_EQ(second->number, 1u);
    EXPECT_EQ(single->number, 0u);

    COMPtr<IDocView> again;
    // The second request for a single-view class succeeds but yields no view, so callers must
    // check the pointer and not just the result. The count stays at 3.
    EXPECT_EQ(document->CreateView(kSingleViewId, nullptr, again.put()), S_OK);
    EXPECT_EQ(again.get(), nullptr);
    EXPECT_EQ(ViewCount(document), 3u);

    // Numbers in use were 0 and 1. Removing the first view leaves 1, so the next view gets 0, and
    // with 0 and 1 taken the one after it gets 2.
    EXPECT_EQ(document->RemoveView(first.get()), S_OK);
    EXPECT_EQ(second->number, 1u);
    // A view keeps its number for its life; the next one takes the lowest number none holds.
    COMPtr<TestView> third = MakeView(document, kPageViewId);
    EXPECT_EQ(third->number, 0u);
    EXPECT_EQ(second->number, 1u);
    COMPtr<TestView> fourth = MakeView(document, kPageViewId);
    EXPECT_EQ(fourth->number, 2u);
    COMPtr<IDocView> found;
    EXPECT_EQ(document->FindView(kSingleViewId, found.put()), S_OK);
    EXPECT_EQ(found.get(), single.get());
    // Starts at 5 to prove that the call writes 0 for an unknown view class and does not merely
    // return S_FALSE.
    SHORT has = 5;
    EXPECT_EQ(document->HasViewOf(0x7000FFFF, &has), S_FALSE);
    EXPECT_EQ(has, 0);
}

TEST_F(CDocBaseTest, ViewRequestsGoToChildrenWhenTheClassMakesNone)
{
    IDocument *root = MakeDocument(sheetClass)->Document();
    IDocument *child = MakeDocument(textClass, root)->Document();
    COMPtr<IDocView> view;
    // The root's sheet class lists no view classes, so the request passes down and the child makes
    // and holds the view.
    EXPECT_EQ(root->CreateView(kPageViewId, nullptr, view.put()), S_OK);
    EXPECT_EQ(child->HasView(view.get()), S_OK);
    EXPECT_EQ(root->HasView(view.get()), S_FALSE);

    pageViews.makesViews = false;
    COMPtr<IDocView> none;
    // When no document in the tree can make the view, the view class's E_FAIL is not passed up;
    // the root answers S_FALSE with a null view.
    EXPECT_EQ(root->CreateView(kPageViewId, nullptr, none.put()), S_FALSE);
    EXPECT_EQ(none.get(), nullptr);
}

TEST_F(CDocBaseTest, FindsViewsTwoLevelsDown)
{
    IDocument *root = MakeDocument(textClass)->Document();
    IDocument *child = MakeDocument(textClass, root)->Document();
    IDocument *grandChild = MakeDocument(textClass, child)->Document();
    COMPtr<TestView> view = MakeView(grandChild, kPageViewId);
    EXPECT_EQ(root->HasViewInChildren(view.get()), S_OK);
    // The search covers descendants and leaves out the document asked: the grandchild holds this
    // view itself and still answers S_FALSE.
    EXPECT_EQ(grandChild->HasViewInChildren(view.get()), S_FALSE);
}

TEST_F(CDocBaseTest, RemovingAForeignViewFails)
{
    IDocument *document = MakeDocument(textClass)->Document();
    IDocument *other = MakeDocument(textClass)->Document();
    COMPtr<TestView> view = MakeView(other, kPageViewId);
    // A document refuses a view held by another one, and the real owner keeps it.
    EXPECT_EQ(document->RemoveView(view.get()), E_FAIL);
    EXPECT_EQ(ViewCount(other), 1u);
}

TEST_F(CDocBaseTest, ClosingTheLastViewClosesTheRootAndItsChildren)
{
    ClientDocument *root = MakeDocument(textClass);
    ClientDocument *child = MakeDocument(textClass, root->Document());
    ClientDocument *grandChild = MakeDocument(textClass, child->Document());
    COMPtr<TestView> rootView = MakeView(root->Document(), kPageViewId);
    // Despite its name, this view belongs to the grandchild, so the tree's last view sits two
    // levels below the root.
    COMPtr<TestView> childView = MakeView(grandChild->Document(), kPageViewId);

    // The root has no view of its own left, but one remains further down, so nothing closes yet.
    rootView->Close();
    EXPECT_EQ(root->closes, 0);
    // Now the whole tree has no view, and closing starts from the root. Each client must hear of
    // it exactly once, although the closing of one document touches the others.
    childView->Close();
    EXPECT_EQ(root->closes, 1);
    EXPECT_EQ(child->closes, 1);
    EXPECT_EQ(grandChild->closes, 1);
    // Closing also takes the root off its site, and below, the root's list of children is empty.
    EXPECT_EQ(top->site.Documents().GetSize(), 0u);
    COMPtr<IEnumDocuments> children;
    root->Document()->EnumChildDocuments(children.put());
    COMPtr<IDocument> first;
    ULONG fetched = 0;
    EXPECT_EQ(children->Next(1, first.put(), &fetched), S_FALSE);
}

TEST_F(CDocBaseTest, CloseRunsOnceAndClosesViewsAndReleasesTheAttachedObject)
{
    ClientDocument *client = MakeDocument(textClass);
    IDocument *document = client->Document();
    COMPtr<TestView> view = MakeView(document, kPageViewId);
    COMPtr<ComObject<IUnknown>> attached(new ComObject<IUnknown>);
    document->SetAttachedObject(attached.get());

    EXPECT_EQ(document->Close(), S_OK);
    // A repeated Close still reports success but does no work, which the client's count of 1
    // confirms.
    EXPECT_EQ(document->Close(), S_OK);
    EXPECT_EQ(client->closes, 1);
    EXPECT_EQ(ViewCount(document), 0u);
    COMPtr<IUnknown> left;
    document->GetAttachedObject(left.put());
    // The attached object must be let go on closing, or a document and an object that refer to
    // each other would stay alive.
    EXPECT_EQ(left.get(), nullptr);
}

TEST_F(CDocBaseTest, ActivateMakesTheDocumentCurrentAndItsTreeCurrentInItsClasses)
{
    IDocument *root = MakeDocument(sheetClass)->Document();
    IDocument *child = MakeDocument(textClass, root)->Document();
    COMPtr<TestView> view = MakeView(child, kPageViewId);
    EXPECT_EQ(child->Activate(view.get()), S_OK);
    // Activating the child marks its ancestor as well, each in its own class: the root in the
    // sheet class and the child in the text class.
    EXPECT_EQ(sheetClass.current, root);
    EXPECT_EQ(textClass.current, child);
}

// The window of a closing document hands the front to another document's window before the closing one has
// finished: that document stays its class's current one. A document closing while current leaves none.
TEST_F(CDocBaseTest, ClosingADocumentLeavesAnotherCurrentOneOfItsClassCurrent)
{
    IDocument *closing = MakeDocument(textClass)->Document();
    IDocument *front = MakeDocument(textClass)->Document();
    COMPtr<TestView> view = MakeView(front, kPageViewId);
    EXPECT_EQ(front->Activate(view.get()), S_OK);
    ASSERT_EQ(textClass.current, front);
    // The closing document is not the current one, so its class's current pointer must be left
    // alone; clearing it without a check would lose the front document.
    EXPECT_EQ(closing->Close(), S_OK);
    EXPECT_EQ(textClass.current, front);
    EXPECT_EQ(front->Close(), S_OK);
    EXPECT_EQ(textClass.current, nullptr);
}

TEST_F(CDocBaseTest, ExecutedActionsMarkTheDocumentAndReachTheClient)
{
    ClientDocument *client = MakeDocument(textClass);
    COMPtr<CountingAction> action(new CountingAction);
    // One call has three effects to check: the action runs, the client is told, and the document
    // counts as modified.
    client->part->Execute(action.get());
    EXPECT_EQ(action->done, 1);
    EXPECT_EQ(client->actionsHeard, 1);
    SHORT modified = 0;
    client->Document()->IsModified(&modified);
    EXPECT_EQ(modified, static_cast<SHORT>(0xFFFF));
}

TEST_F(CDocBaseTest, UndoAndRedoMessagesCarryEachDocumentsOwnCategory)
{
    ClientDocument *text = MakeDocument(textClass);
    ClientDocument *sheet = MakeDocument(sheetClass);
    COMPtr<CountingAction> textAction(new CountingAction);
    COMPtr<CountingAction> sheetAction(new CountingAction);
    text->part->Execute(textAction.get());
    sheet->part->Execute(sheetAction.get());
    // The category fills the high word and 0xF000 the low one, so a category of 0x0012 would give
    // 0x0012F000. The cast comes before the shift because a WORD would be promoted to a signed
    // int, which a large category could overflow.
    const DWORD textUndo = (static_cast<DWORD>(CategoryOf(kTextGuid)) << 16) | 0xF000;
    const DWORD sheetUndo = (static_cast<DWORD>(CategoryOf(kSheetGuid)) << 16) | 0xF000;
    // With equal categories the checks below could not tell the two documents apart, so the test
    // stops here.
    ASSERT_NE(textUndo, sheetUndo);

    // The text class's undo sent to the sheet document must leave the sheet's action done. The
    // answer is 0 whether or not an undo ran, so the action's count is what decides.
    EXPECT_EQ(Send(sheet->Document(), textUndo), 0);
    EXPECT_EQ(sheetAction->done, 1);
    EXPECT_EQ(Send(sheet->Document(), sheetUndo), 0);
    EXPECT_EQ(sheetAction->done, 0);
    EXPECT_EQ(Send(text->Document(), textUndo), 0);
    EXPECT_EQ(textAction->done, 0);
    // The id one above undo, ending in 0xF001, is redo: the count goes from 0 back to 1.
    EXPECT_EQ(Send(text->Document(), textUndo + 1), 0);
    EXPECT_EQ(textAction->done, 1);
}

TEST_F(CDocBaseTest, CreateViewMessageIsHandledWhenAViewWasMade)
{
    IDocument *document = MakeDocument(textClass)->Document();
    // Here the answer does carry meaning: 1 if a view was made and 0 if none was.
    EXPECT_EQ(Send(document, kCreateViewMessage, kPageViewId), 1);
    EXPECT_EQ(ViewCount(document), 1u);
    pageViews.makesViews = false;
    EXPECT_EQ(Send(document, kCreateViewMessage, kPageViewId), 0);
    EXPECT_EQ(ViewCount(document), 1u);
}

TEST_F(CDocBaseTest, DefaultViewNeedsADefaultViewClass)
{
    IDocument *document = MakeDocument(textClass)->Document();
    // Neither of the text class's two view classes carries the default flag, so there is nothing
    // to choose from.
    EXPECT_EQ(document->CreateDefaultView(), E_FAIL);
    TestViewClass defaults{0x70002003, ViewClassFlag::DefaultView};
    textClass.viewClasses.push_back(&defaults);
    EXPECT_EQ(document->CreateDefaultView(), S_OK);
    EXPECT_EQ(ViewCount(document), 1u);
    // The view class is a local, while TearDown runs after this function has ended. Closing here
    // gets rid of the view, which refers to that class, while the class still exists.
    document->Close();
}
} // namespace

namespace {
TEST_F(CDocBaseTest, ClassObjectMakesPartsAggregatedIntoTheClientDocument)
{
    COMPtr<CDocBaseClass> parts(new CDocBaseClass);
    ClassId id = 0;
    parts->GetClassId(&id);
    EXPECT_EQ(id, 0x80000011u);
    // The cast to one base settles which IUnknown is meant, as the class object has more than one
    // interface.
    EXPECT_TRUE(QueryAs<IDocumentBaseClass>(static_cast<IDocumentBaseClass *>(parts.get())));
    EXPECT_TRUE(QueryAs<IZAFClassObject>(static_cast<IDocumentBaseClass *>(parts.get())));

    IDocument *parent = MakeDocument(textClass)->Document();
    COMPtr<IDocumentSite> site = QueryAs<IDocumentSite>(parent);
    COMPtr<AssembledDocument> client(new AssembledDocument);
    // The client is passed as the outer object and receives the part's inner unknown in its own
    // member, ready for its QueryInterface to use.
    ASSERT_EQ(parts->CreateDocumentBase(static_cast<IDocumentClass *>(&textClass), site.get(), client.get(),
                                        0, client->inner.put()),
              S_OK);
    COMPtr<IDocument> document = QueryAs<IDocument>(client.get());
    ASSERT_TRUE(document);
    COMPtr<IUnknown> identity;
    document->QueryInterface(IID_IUnknown, identity.putVoid());
    // Asked through the part's interface, IUnknown must be the client's own pointer, which shows
    // that the part really was aggregated.
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(client.get()));
    COMPtr<IDocument> itsParent;
    document->GetParent(itsParent.put());
    EXPECT_EQ(itsParent.get(), parent);
    COMPtr<IDocManager> itsManager;
    document->GetDocManager(itsManager.put());
    // No manager was passed to CreateDocumentBase, so the part has to find it by itself from what
    // it was given.
    EXPECT_EQ(itsManager.get(), static_cast<IDocManager *>(manager.get()));
    // This document is not in the fixture's list, so TearDown would not close it.
    document->Close();
}

TEST_F(CDocBaseTest, ClassObjectRefusesIncompleteRequests)
{
    COMPtr<CDocBaseClass> parts(new CDocBaseClass);
    COMPtr<AssembledDocument> client(new AssembledDocument);
    COMPtr<IDocumentSite> site(&top->site);
    IUnknown *documentClass = static_cast<IDocumentClass *>(&textClass);
    const struct
    {
        const char *name;
        // Both cases leave out the outer object and differ in the root flag alone, so the refusal
        // must not depend on that flag. A part without an outer object would have no client to
        // delegate to.
        IUnknown *outer;
        BYTE root;
        HRESULT result;
    } cases[] = {
        {"no outer object", nullptr, 0, E_POINTER},
        {"top-level part without an outer object", nullptr, 1, E_POINTER},
    };
    for (const auto &c : cases)
    {
        COMPtr<IUnknown> inner;
        EXPECT_EQ(parts->CreateDocumentBase(documentClass, site.get(), c.outer, c.root, inner.put()),
                  c.result)
            << c.name;
        // After a refusal the out pointer must be null, so a caller cannot pick up a half-made
        // part.
        EXPECT_EQ(inner.get(), nullptr) << c.name;
    }
}
} // namespace

namespace {
TEST_F(CDocBaseTest, SubjectTellsOfHistoryChangesAndOfViewsThatGo)
{
    ClientDocument *client = MakeDocument(textClass);
    IDocument *document = client->Document();
    COMPtr<TestView> view = MakeView(document, kPageViewId);
    COMPtr<EventIdRecorder> observer(new EventIdRecorder);
    COMPtr<ISubject> subject = QueryAs<ISubject>(document);
    // One observer subscribes to both events, so the order of its records also shows which came
    // first.
    subject->Subscribe(observer.get(), DocumentEvent::HistoryChanged, 0);
    subject->Subscribe(observer.get(), DocumentEvent::ViewRemoving, 0);

    COMPtr<CountingAction> action(new CountingAction);
    client->part->Execute(action.get());
    // Stops the test if the count is wrong, since the next line would read past the end of an
    // empty list.
    ASSERT_EQ(observer->events.size(), 1u);
    EXPECT_EQ(observer->events[0], DocumentEvent::HistoryChanged);

    COMPtr<TestView> foreign = MakeView(MakeDocument(textClass)->Document(), kPageViewId);
    // The event goes out even though the removal fails, so observers must not take it as proof
    // that the view belonged to this document or is gone.
    EXPECT_EQ(document->RemoveView(foreign.get()), E_FAIL);
    ASSERT_EQ(observer->events.size(), 2u);
    EXPECT_EQ(observer->events[1], DocumentEvent::ViewRemoving);
}

TEST_F(CDocBaseTest, UnhandledMessagesReachChildDocumentsInTheirOwnCategory)
{
    ClientDocument *root = MakeDocument(textClass);
    ClientDocument *child = MakeDocument(sheetClass, root->Document());
    COMPtr<CountingAction> action(new CountingAction);
    child->part->Execute(action.get());
    const DWORD sheetUndo = (static_cast<DWORD>(CategoryOf(kSheetGuid)) << 16) | 0xF000;
    // The root's category does not match this id, so it hands the message down, and the child
    // undoes its action. The count falls from 1 to 0.
    Send(root->Document(), sheetUndo);
    EXPECT_EQ(action->done, 0);
}

TEST_F(CDocBaseTest, CloseClearsTheHistory)
{
    ClientDocument *client = MakeDocument(textClass);
    COMPtr<CountingAction> action(new CountingAction);
    client->part->Execute(action.get());
    ASSERT_EQ(client->part->CanUndo(), S_OK);
    client->Document()->Close();
    // S_FALSE means there is nothing left to undo. The part can still be asked after closing
    // because the fixture holds the document.
    EXPECT_EQ(client->part->CanUndo(), S_FALSE);
}
} // namespace

namespace {
TEST_F(CDocBaseTest, ViewsThatHandleMessagesAreOfferedThemUntilTheyAreRemoved)
{
    // Declared before the class that refers to it, so it is destroyed after that class.
    HandlerView view;
    HandlerViewClass viewClass(view);
    // Replaces the fixture's view classes, leaving this one as the document's single source of
    // views.
    textClass.viewClasses = {&viewClass};
    IDocument *document = MakeDocument(textClass)->Document();
    COMPtr<IDocView> made;
    ASSERT_EQ(document->CreateView(0x70002004, nullptr, made.put()), S_OK);

    Send(document, 0x80110001);
    EXPECT_EQ(view.offered, 1);
    // Removing the view must also end its place among the message handlers. Otherwise the document
    // would go on calling a view it no longer holds, and the count would reach 2.
    EXPECT_EQ(document->RemoveView(made.get()), S_OK);
    Send(document, 0x80110001);
    EXPECT_EQ(view.offered, 1);
}
} // namespace
