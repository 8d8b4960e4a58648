#pragma once
// A small document type built on the client bases, for the document tests: "tst" files hold a list of
// 32-bit values in a stream "TstData" of their own (a framework binary stream: u32 version 1, u32
// count, the values), and, for a top-level document, the framework's sections. Its child document
// keeps a text in the root's "ChildDocs" storage (storage "TstChild", stream "Text"). A view class
// whose views leave their document when they close, and the world the tests run in: the framework
// with the document parts registered, bound to one host application whose document manager each test
// makes anew.

#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/ZAFDocumentClass.h"
#include "zaf/client/ZAFFileStorageDocument.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zafcore/documents/DocManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tstdoc {
inline constexpr GUID kTstGuid = MakeGuid("{5E1F0A10-3C2B-4D5E-8F60-71829304A5B1}");
inline constexpr GUID kTstChildGuid = MakeGuid("{5E1F0A10-3C2B-4D5E-8F60-71829304A5B2}");
inline constexpr ClassId kTstClassId = 0x70100001;
inline constexpr ClassId kTstChildClassId = 0x70100002;
inline constexpr ClassId kTstViewClassId = 0x70100010;
inline constexpr char16_t kDataStream[] = u"TstData";
inline constexpr char16_t kChildStorage[] = u"TstChild";
inline constexpr char16_t kChildText[] = u"Text";
inline constexpr DWORD kDataVersion = 1;
// More values than any test document holds: a larger count is damage.
inline constexpr DWORD kMaxValues = 4096;

// The host application of the process (its document manager is the current test's).
doctest::FakeApplication &Application();
// (category of the GUID << 16) | index.
DWORD CommandOf(const GUID &category, WORD index);

// A new document manager made the application's; the framework and the document parts are set up on
// the first call.
COMPtr<ZafCoreDocManager> NewManager();

// A top-level "tst" document: its values change through undoable actions. Its event table handles one
// command, kTouchCommand of its class's category.
class TstDocument final : public ZAFFileStorageDocument
{
    ZAF_DECLARE_EVENT_TABLE(ZAFFileStorageDocument)

public:
    static constexpr WORD kTouchCommand = 2;

    TstDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

    // Appends the value through the undo history.
    HRESULT AddValue(DWORD value);

    // Counts the client notifications of closing and of new documents.
    HRESULT Close() override;
    HRESULT InitNew() override;

    std::vector<DWORD> values;
    int closes = 0;
    int newDocuments = 0;
    int touches = 0;
    int reads = 0;
    // Makes the next writes fail, as a document that cannot write its contents.
    bool failWrites = false;

protected:
    bool WriteStorage(IStorage *storage) override;
    bool ReadStorage(IStorage *storage) override;

private:
    ~TstDocument() override = default;
    void OnTouch();

    bool mRoot;
};

// A child document that keeps a text in its root's file.
class TstChildDocument final : public ComObjectMore<ZAFDocument, IChildDocStorage>
{
public:
    TstChildDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
        : ComObjectMore(site, documentClass, root)
    {
    }

    HRESULT Save(IStorage *storage) override;
    HRESULT Load(IStorage *storage) override;
    HRESULT Close() override;

    // Replaces the text through the undo history that the document shares with its root.
    HRESULT SetText(const std::string &newText);

    std::string text;
    int closes = 0;

private:
    ~TstChildDocument() override = default;
};

// The class of "tst" documents: file type "tst" offered for opening and saving.
class TstDocumentClass final : public ZAFDocumentClass<TstDocument>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFDocumentClass<TstDocument>)

public:
    // A root class unless root is 0.
    TstDocumentClass(DWORD maxDocuments, BYTE root = 1, const char *name = "Test Document",
                     DWORD flags = DocClassFlag::DefaultClass);

    static constexpr WORD kPingCommand = 1;
    int pings = 0;
    // The command id of the ping command that AddCommands made.
    DWORD pingCommandId = 0;

protected:
    void AddCommands(ZAFCommandGroup &group) override;

private:
    ~TstDocumentClass() override = default;
    void OnPing();
};

class TstChildDocumentClass final : public ZAFDocumentClass<TstChildDocument>
{
public:
    TstChildDocumentClass();

private:
    ~TstChildDocumentClass() override = default;
};

class TstView;

// A view class with the framework's view-class part; its views leave their document when they close.
// It lives in its test, so its references are counted but never free it.
class TstViewClass final : public IViewClass
{
public:
    TstViewClass();
    ~TstViewClass();

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override { return GetName(name); }
    HRESULT GetName(IAutoORXString *name) override;
    HRESULT GetMenuInfo(HMODULE *, ViewMenuInfo *) override { return E_NOTIMPL; }
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT CreateView(IUnknown *document, IDocView **out) override;
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **) override { return E_NOTIMPL; }

    // The view-class part's command handler (the standard Edit commands).
    COMPtr<IZAFCommandHandler> Commands();
    COMPtr<IViewClassAggBase> Part();

private:
    ULONG mRefs = 1;
    COMPtr<IUnknown> mPart;
};

// Each test with a document manager of its own, shut down at its end.
class DocumentTest : public ::testing::Test
{
protected:
    void TearDown() override;

    DWORD OpenCount();

    // Made first: the world it sets up gives the view class its part.
    COMPtr<ZafCoreDocManager> manager = NewManager();
    // Outlives the documents, whose views hold it.
    TstViewClass viewClass;
};
} // namespace tstdoc
