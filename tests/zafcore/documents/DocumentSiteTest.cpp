/*
 * Tests a document site's list, its current document and its closing of documents with two fakes
 * that write to one shared log. A call to AddDocument or RemoveDocument on the site comes back to
 * its owner as AddHandler or RemoveHandler, which log "add a" or "remove a"; a document's Close
 * logs "close a" and may call RemoveDocument itself. The tests make the log first, then the owner,
 * then the documents, because both fakes keep a bare pointer to the log. Reference counts here are
 * plain numbers that free nothing, so they can still be read after the site has let go.
 */
#include "zafcore/documents/DocumentSite.h"

#include "platform/com/COMPtr.h"
#include "tests/common/FrameworkStubs.h"
#include "zaf/interfaces/IMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A document that is also a message handler; its Close leaves its site unless told not to.
class SiteDoc final : public DocumentStub, public IMessageHandler
{
public:
    SiteDoc(std::string name, std::vector<std::string> *log) : name(std::move(name)), mLog(log) {}

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // With two interface bases, IUnknown has to be answered by one fixed face, because COM
        // compares that pointer to tell objects apart.
        if (iid == IID_IUnknown || iid == IDocument::iid)
            *out = static_cast<IDocument *>(this);
        else if (iid == IMessageHandler::iid && handler)
            *out = static_cast<IMessageHandler *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // The documents live on the stack, so reaching zero deletes nothing. One release too many
    // would wrap the unsigned count to a huge value and fail the checks on refs.
    ULONG Release() override { return --refs; }

    HRESULT Reserved14(void *) override { return E_FAIL; }
    HRESULT Close() override
    {
        mLog->push_back("close " + name);
        // This takes the document out of the site while CloseAll may still be working through the
        // list, so the site must cope with its list shrinking during a Close.
        if (site && leavesSite)
            site->RemoveDocument(this);
        return S_OK;
    }
    HRESULT Reserved25(void *, void *, void *) override { return E_FAIL; }
    HRESULT Reserved26(void *) override { return E_FAIL; }

    LONG HandleMessage(IMessage *) override { return 0; }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    std::string name;
    ULONG refs = 0;
    bool handler = true;
    bool leavesSite = true;
    IDocumentSite *site = nullptr;

private:
    std::vector<std::string> *mLog;
};

// The owner of a site: a message handler that logs the handlers added to it and removed from it.
class SiteOwner final : public IMessageHandler
{
public:
    explicit SiteOwner(std::vector<std::string> *log) : mLog(log) {}

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // With handler false only the message face is refused; IUnknown still answers, so the
        // owner remains a valid COM object that simply handles no messages.
        if (iid == IID_IUnknown || (iid == IMessageHandler::iid && handler))
        {
            *out = static_cast<IMessageHandler *>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IDocumentSite::iid)
        {
            *out = static_cast<IDocumentSite *>(&site);
            // The site is a member of the owner, so the reference handed out with it is counted on
            // the owner.
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    LONG HandleMessage(IMessage *) override { return 0; }
    HRESULT AddHandler(IMessageHandler *child) override
    {
        mLog->push_back("add " + NameOf(child));
        return S_OK;
    }
    HRESULT RemoveHandler(IMessageHandler *child) override
    {
        mLog->push_back("remove " + NameOf(child));
        return S_OK;
    }
    HRESULT SetParent(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    ULONG refs = 0;
    bool handler = true;
    // The site receives the owner while the owner is still being built. refs and handler are
    // declared before it, so they already have their values if the site's constructor calls back.
    DocumentSite site{static_cast<IMessageHandler *>(this)};

private:
    // The downcast holds only because the handlers connected in these tests are all SiteDoc
    // objects.
    static std::string NameOf(IMessageHandler *child) { return static_cast<SiteDoc *>(child)->name; }
    std::vector<std::string> *mLog;
};

std::vector<std::string> Listed(const DocumentSite &site)
{
    std::vector<std::string> names;
    for (DWORD i = 0; i < site.Documents().GetSize(); ++i)
        names.push_back(static_cast<SiteDoc *>(site.Documents()[i])->name);
    return names;
}
} // namespace

TEST(DocumentSite, DocumentsAreListedOnceInOrderAndTheirHandlersJoinTheOwners)
{
    std::vector<std::string> log;
    SiteOwner owner(&log);
    SiteDoc a("a", &log), b("b", &log);
    EXPECT_EQ(owner.site.AddDocument(&a), S_OK);
    EXPECT_EQ(owner.site.AddDocument(&b), S_OK);
    // The refused second add must leave no trace: the list stays a, b, the log gets no second "add
    // a", and a.refs stays 1.
    EXPECT_EQ(owner.site.AddDocument(&a), E_FAIL);
    EXPECT_EQ(owner.site.AddDocument(nullptr), E_POINTER);
    EXPECT_EQ(Listed(owner.site), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log, (std::vector<std::string>{"add a", "add b"}));
    EXPECT_EQ(a.refs, 1u);

    COMPtr<IEnumDocuments> documents;
    ASSERT_EQ(owner.site.EnumDocuments(documents.put()), S_OK);
    IDocument *got[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two exist, so the answer is S_FALSE with a fetched count of 2.
    EXPECT_EQ(documents->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0], static_cast<IDocument *>(&a));
    EXPECT_EQ(got[1], static_cast<IDocument *>(&b));
    // Next hands out each document with a reference that the caller owns. Without these releases
    // a.refs could not fall to 0 below.
    got[0]->Release();
    got[1]->Release();
    // The enumerator goes before the counts are checked, so that no reference it may hold is
    // mistaken for one of the site's.
    documents.reset();

    EXPECT_EQ(owner.site.RemoveDocument(&a), S_OK);
    EXPECT_EQ(owner.site.RemoveDocument(&a), E_FAIL);
    EXPECT_EQ(Listed(owner.site), (std::vector<std::string>{"b"}));
    EXPECT_EQ(a.refs, 0u);
    EXPECT_EQ(log.back(), "remove a");
    // b is declared after the owner and is destroyed first, so it leaves the list while it still
    // exists.
    owner.site.RemoveDocument(&b);
}

TEST(DocumentSite, WithoutMessageHandlersNothingIsConnected)
{
    struct Case
    {
        const char *name;
        bool ownerHandles;
        bool documentHandles;
    };
    // Each case switches off one side only: connecting needs both, and the log stays empty as soon
    // as either is missing.
    const Case cases[] = {{"owner is no handler", false, true}, {"document is no handler", true, false}};
    for (const Case &c : cases)
    {
        std::vector<std::string> log;
        SiteOwner owner(&log);
        owner.handler = c.ownerHandles;
        SiteDoc a("a", &log);
        a.handler = c.documentHandles;
        EXPECT_EQ(owner.site.AddDocument(&a), S_OK) << c.name;
        EXPECT_EQ(owner.site.ConnectDocument(&a), S_FALSE) << c.name;
        EXPECT_EQ(owner.site.RemoveDocument(&a), S_OK) << c.name;
        EXPECT_TRUE(log.empty()) << c.name;
    }
}

TEST(DocumentSite, TheCurrentDocumentIsForgottenWhenItLeaves)
{
    std::vector<std::string> log;
    SiteOwner owner(&log);
    SiteDoc a("a", &log), b("b", &log);
    owner.site.AddDocument(&a);
    owner.site.AddDocument(&b);
    EXPECT_EQ(owner.site.SetCurrentDocument(&a), S_OK);
    EXPECT_EQ(a.refs, 1u); // the current document holds no reference of its own
    owner.site.RemoveDocument(&b);
    EXPECT_EQ(owner.site.CurrentDocument(), static_cast<IDocument *>(&a));
    owner.site.RemoveDocument(&a);
    EXPECT_EQ(owner.site.CurrentDocument(), nullptr);
}

TEST(DocumentSite, CloseAllClosesFromTheFirstAndEndsEvenWhenADocumentStays)
{
    std::vector<std::string> log;
    SiteOwner owner(&log);
    SiteDoc a("a", &log), b("b", &log), c("c", &log);
    for (SiteDoc *doc : {&a, &b, &c})
    {
        doc->site = &owner.site;
        owner.site.AddDocument(doc);
    }
    // b now logs its Close but stays in the list. The expected "remove b" therefore has to come
    // from the site itself, which must drop b to get on to c.
    b.leavesSite = false;
    // Drops the three "add" entries, so that the expected log starts with "close a".
    log.clear();
    owner.site.CloseAll();
    EXPECT_TRUE(owner.site.Documents().GetSize() == 0);
    EXPECT_EQ(
        log, (std::vector<std::string>{"close a", "remove a", "close b", "remove b", "close c", "remove c"}));
    EXPECT_EQ(a.refs + b.refs + c.refs, 0u);
}
