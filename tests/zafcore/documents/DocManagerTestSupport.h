#pragma once
// Small documents, document classes, file types, views and sites that the document-manager tests
// hand to the framework, and the framework they run in.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "tests/common/FrameworkStubs.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFPrinter.h"
#include "zafcore/documents/DocumentSite.h"
#include "zafcore/documents/ViewClassAggBase.h"

#include <string>
#include <vector>

namespace doctest {
// The framework of the process, published once (an earlier published one is used as it is).
IObjectFactory *Framework();

// File types answer no interface id but IUnknown's.
class FakeFileType final : public IDocFileDescr
{
public:
    FakeFileType(ORX::String extension, DWORD flags) : mExtension(std::move(extension)), mFlags(flags) {}
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT GetExtension(IAutoORXString *extension) override;
    HRESULT GetDescription(IAutoORXString *description) override;
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT GetFormat(DWORD *format) override;
    HRESULT GetSecondFlags(DWORD *flags) override;

private:
    ~FakeFileType() = default;

    ULONG mRefs = 0;
    ORX::String mExtension;
    DWORD mFlags;
};

class FakeDocClass;

// A document with a file face, a client part and a site for its child documents. Its Close tells its
// client part, closes its children and leaves its site, as the framework's document part does.
class FakeDocument final : public DocumentStub,
                           public IFileDocument,
                           public IDocumentSite,
                           public IMessageHandler
{
public:
    FakeDocument(FakeDocClass *documentClass, IDocumentSite *site, std::vector<std::string> *log);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;

    HRESULT GetDocumentClass(IDocumentClass **out) override;
    HRESULT GetParent(IDocument **out) override;
    HRESULT CreateDefaultView() override;
    HRESULT Reserved14(void *) override { return E_FAIL; }
    HRESULT Close() override;
    HRESULT Reserved25(void *, void *, void *) override { return E_FAIL; }
    HRESULT Reserved26(void *) override { return E_FAIL; }
    HRESULT RestoreViews() override;

    HRESULT GetFileName(ORX::String *path) override;
    HRESULT SetUntitledNumber(DWORD number) override;
    HRESULT Open(ORX::String path, IDocFileDescr *fileType, DWORD flags) override;
    HRESULT Save() override { return E_NOTIMPL; }
    HRESULT SaveAs(ORX::String, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }

    HRESULT AddDocument(IDocument *document) override;
    HRESULT RemoveDocument(IDocument *document) override;
    HRESULT EnumDocuments(IEnumDocuments **) override { return E_NOTIMPL; }
    HRESULT SetCurrentDocument(IDocument *) override { return S_OK; }
    HRESULT ConnectDocument(IDocument *) override { return S_OK; }
    HRESULT DisconnectDocument(IDocument *) override { return S_OK; }

    // Logs "<title>:message" and answers `handles`.
    LONG HandleMessage(IMessage *message) override;
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    ORX::String title;
    ORX::String fileName;
    DWORD untitledNumber = 0;
    // What Open answers; on success the path becomes the file name.
    HRESULT openResult = S_OK;
    IDocFileDescr *openedAs = nullptr;
    DWORD openFlags = 0;
    SHORT mayClose = 1;
    LONG handles = 0;
    bool closed = false;
    IDocument *parent = nullptr;
    InterfaceArray<IDocument> children{8};
    std::vector<COMPtr<IMessage>> messages;
    // What the client part gives as the document's undo history (may be null).
    COMPtr<IUndoHistory> history;

private:
    // The client part: its Close is the client's notification, not the framework document's Close.
    class Custom final : public ComPart<ICustomDocument>
    {
    public:
        explicit Custom(FakeDocument &owner) : ComPart(static_cast<IDocument *>(&owner)), mOwner(owner) {}
        HRESULT GetTitle(ORX::String *title) override;
        HRESULT QueryClose(SHORT *mayClose) override;
        HRESULT Close() override;
        HRESULT Reserved6(IUnknown **) override { return E_NOTIMPL; }
        HRESULT Reserved7(IUnknown **) override { return S_OK; }
        HRESULT GetUndoHistory(IUndoHistory **out) override;
        HRESULT InitNew() override;
        HRESULT OnActionExecuted(IAction *) override { return S_OK; }

    private:
        FakeDocument &mOwner;
    };

    ~FakeDocument() = default;
    void Log(const std::string &event);

    ULONG mRefs = 0;
    COMPtr<IDocumentClass> mClass;
    COMPtr<IDocumentSite> mSite;
    std::vector<std::string> *mLog;
    Custom mCustom{*this};
};

// A document class (its framework and client faces in one object) that makes FakeDocuments.
class FakeDocClass final : public DocumentClassStub, public ICustomDocClass2
{
public:
    FakeDocClass(ORX::String name, DWORD flags, DWORD maxDocuments, std::vector<std::string> *log = nullptr);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;

    HRESULT VisitViewClasses(IViewClassAction *action) override;
    HRESULT EnumCustomClasses(IEnumDocumentClasses **out) override;
    HRESULT EnumFileTypes(DWORD mask, IEnumDocFileDescr **out) override;
    HRESULT AddFileType(IDocFileDescr *fileType) override;
    HRESULT ReleaseClasses() override;
    HRESULT SetCurrentDocument(IUnknown *) override { return S_OK; }
    HRESULT ForgetCurrentDocument(IUnknown *) override { return S_FALSE; }
    HRESULT PublishClassObject(SHORT publish) override;

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    HRESULT GetName(ORX::String *name) override;
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT CreateDocument(IDocManager *manager, IDocumentSite *site, DWORD argument,
                           IUnknown **out) override;
    HRESULT OnClassesRegistered(IDocumentClass *owner) override;
    HRESULT OnShutdown() override;
    HRESULT GetMaxDocuments(DWORD *count) override;
    HRESULT ClassNotify() override;
    HRESULT GetClassGuid(const GUID **guid) override;

    GUID guid{};
    ClassId classId = 0x70000001;
    const GUID *category = nullptr;
    // The documents it made, in order, kept until ReleaseClasses so that a test can look at a closed one.
    std::vector<COMPtr<FakeDocument>> made;
    // Open results given to the documents it makes.
    HRESULT nextOpenResult = S_OK;
    bool makesNothing = false;
    DWORD lastArgument = 0;
    std::vector<COMPtr<FakeDocClass>> childClasses;
    std::vector<COMPtr<IDocViewClass>> viewClasses;

private:
    ~FakeDocClass() = default;
    void Log(const std::string &event);

    ULONG mRefs = 0;
    ORX::String mName;
    DWORD mFlags;
    DWORD mMax;
    InterfaceArray<IDocFileDescr> mFileTypes{8};
    std::vector<std::string> *mLog;
};

// A view of a document.
class FakeView final : public ComObject<DocViewStub>
{
public:
    explicit FakeView(IDocument *document) : mDocument(document) {}
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT GetViewId(ViewId *id) override;
    HRESULT GetDocument(IDocument **out) override;

    ViewId id;

private:
    COMPtr<IDocument> mDocument;
};

// The host's site class as the manager sees it: one active site, or none. Registered once under
// class id 0x80000010; `Sites()` gives the one instance.
class FakeSiteClass final : public IZAFClassObject, public IClientWindowSiteClass
{
public:
    static FakeSiteClass &Sites();

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    HRESULT CreateSite(BYTE, IUnknown *, IClientWindowSite **) override { return E_NOTIMPL; }
    HRESULT GetSiteCount(DWORD *) override { return E_NOTIMPL; }
    HRESULT EnumSites(IEnumClientWindowSite **) override { return E_NOTIMPL; }
    HRESULT FindSite(DWORD, DWORD, IUnknown *, IClientWindowSite **) override { return E_NOTIMPL; }
    HRESULT GetActiveSite(IClientWindowSite **out) override;

    // No active site when false; else a site holding `window` (which may be null).
    bool hasActiveSite = false;
    COMPtr<IUnknown> window;
};

// A client view class that aggregates the framework's view-class part; it lives on the stack of its
// test, so its references are counted but never free it.
class FakeViewClass final : public IViewClass
{
public:
    FakeViewClass(ORX::String name, DWORD flags, IZAFApplication *application, ClassId id = 0x70001000)
        : mId(id), mName(std::move(name)), mFlags(flags)
    {
        ViewClassAggBaseClass parts(application);
        parts.AddRef();
        parts.CreateInstance(static_cast<IViewClass *>(this), IID_IUnknown, mPart.putVoid());
    }
    ~FakeViewClass() { mPart.reset(); }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IDocViewClass::iid || iid == IViewClass::iid)
            return HandOut(static_cast<IViewClass *>(this), out);
        return mPart->QueryInterface(iid, out);
    }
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
    HRESULT GetClassName(ORX::String *name) override { return GetName(name); }
    HRESULT GetName(IAutoORXString *name) override
    {
        *name = mName;
        return S_OK;
    }
    HRESULT GetMenuInfo(HMODULE *, ViewMenuInfo *info) override
    {
        *info = menuInfo;
        return menuInfoResult;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT CreateView(IUnknown *, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **) override { return E_NOTIMPL; }

    COMPtr<IViewClassAggBase> Part() { return QueryAs<IViewClassAggBase>(static_cast<IViewClass *>(this)); }
    COMPtr<IZAFCommandHandler> Handler()
    {
        return QueryAs<IZAFCommandHandler>(static_cast<IViewClass *>(this));
    }

    ViewMenuInfo menuInfo;
    HRESULT menuInfoResult = E_NOTIMPL;

private:
    ClassId mId;
    ULONG mRefs = 1;
    ORX::String mName;
    DWORD mFlags;
    COMPtr<IUnknown> mPart;
};

// The host application as the manager and the framework parts see it. Its message handler keeps
// the messages it is given.
class FakeApplication final : public ComObject<ApplicationStub>
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override;

    HRESULT GetDocManager(IDocManager **out) override;
    HRESULT AddPostRegNotify(IUnknown *object) override;
    // The program's folder as the application reports it; E_NOTIMPL while empty.
    HRESULT GetApplicationFolder(ORX::String *folder) override
    {
        if (applicationFolder.empty())
            return E_NOTIMPL;
        *folder = applicationFolder;
        return S_OK;
    }

    // The application's user-interface object; E_NOTIMPL while there is none.
    HRESULT GetApplicationUI(IUnknown **out) override
    {
        if (!applicationUI)
            return E_NOTIMPL;
        *out = COMPtr<IUnknown>(applicationUI).detach();
        return S_OK;
    }

    // The main window and the printing service as the application reports them; E_NOTIMPL while unset.
    HRESULT GetMainWindow(HWND *window) override
    {
        if (!mainWindow)
            return E_NOTIMPL;
        *window = mainWindow;
        return S_OK;
    }
    HRESULT GetPrinter(IZAFPrinter **out) override
    {
        if (!printer)
            return E_NOTIMPL;
        *out = COMPtr<IZAFPrinter>(printer).detach();
        return S_OK;
    }

    std::vector<IUnknown *> postRegistered;
    HWND mainWindow = nullptr;
    COMPtr<IZAFPrinter> printer;
    ORX::String applicationFolder;
    COMPtr<IUnknown> applicationUI;
    COMPtr<IDocManager> manager;
    std::vector<COMPtr<IMessage>> messages;

private:
    class Handler final : public ComPart<IMessageHandler>
    {
    public:
        explicit Handler(FakeApplication &owner)
            : ComPart(static_cast<IZAFApplication *>(&owner)), mOwner(owner)
        {
        }
        LONG HandleMessage(IMessage *message) override;
        HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
        HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
        HRESULT SetParent(IMessageHandler *) override { return E_NOTIMPL; }
        HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    private:
        FakeApplication &mOwner;
    };
    Handler mHandler{*this};
};

// Where top-level documents are listed.
class TopSite final : public ComObject<IUnknown>
{
public:
    DocumentSite site{this};
};
} // namespace doctest
