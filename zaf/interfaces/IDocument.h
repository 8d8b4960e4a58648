#pragma once
// Documents, the sites that list them, document classes with their file types, and the enumerators
// over them. Strings cross these interfaces as ORX::String values.

#include "platform/OrxString.h"
#include "zaf/interfaces/IDocView.h"
#include "zaf/interfaces/IObjectFactory.h"

struct IClientWindowSiteClass;
struct IDocManager;
struct IDocument;
struct IDocumentClass;
struct IStorage;
struct IZAFApplication;

// Run on each document of a tree (IDocument::Visit). Actions are handed over directly and never asked
// for by id, so the interface has none.
struct IDocumentAction : IUnknown
{
    virtual HRESULT Execute(IDocument *document) = 0;
};

struct IEnumDocuments : IUnknown
{
    static constexpr IID iid = MakeGuid("{9589BA00-5F34-11D2-B3D7-008048E6CE18}");
    // Up to count documents, each with a reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IDocument **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumDocuments **out) = 0;
};

// Out values carry one reference unless said otherwise.
struct IDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{CD8A64F4-48D2-11D1-8D03-00C0D1570D74}");
    virtual HRESULT GetDocumentClass(IDocumentClass **out) = 0;
    virtual HRESULT GetDocManager(IDocManager **out) = 0;
    virtual HRESULT GetApplication(IZAFApplication **out) = 0;
    // Null for a top-level document.
    virtual HRESULT GetParent(IDocument **out) = 0;
    // The topmost ancestor, or the document itself.
    virtual HRESULT GetRootDocument(IDocument **out) = 0;
    // 0xFFFF when modified, else 0.
    virtual HRESULT IsModified(SHORT *modified) = 0;
    virtual HRESULT SetModified(SHORT modified) = 0;
    // S_OK when a view was made or an existing single view was brought to the front, S_FALSE otherwise.
    virtual HRESULT CreateView(DWORD viewClassId, IClientWindowSiteClass *siteClass, IDocView **out) = 0;
    virtual HRESULT CreateViewDefault(DWORD viewClassId, IDocView **out) = 0;
    // S_FALSE when the default view class made no view, E_FAIL when the class has no default view class.
    virtual HRESULT CreateDefaultView() = 0;
    // Whether a view that is about to close may go (non-zero: yes).
    virtual HRESULT QueryCloseView(DWORD reserved, SHORT *mayClose) = 0;
    virtual HRESULT Reserved14(void *) = 0;
    // E_FAIL when the view is not the document's.
    virtual HRESULT RemoveView(IDocView *view) = 0;
    virtual HRESULT EnumChildDocuments(IEnumDocuments **out) = 0;
    virtual HRESULT EnumViews(IEnumViews **out) = 0;
    // 1 and S_OK when a view of that class exists, 0 and S_FALSE otherwise.
    virtual HRESULT HasViewOf(DWORD viewClassId, SHORT *has) = 0;
    // S_FALSE when the document has no view of that class.
    virtual HRESULT FindView(DWORD viewClassId, IDocView **out) = 0;
    virtual HRESULT Close() = 0;
    // The view that became active (the document only keeps it).
    virtual HRESULT Activate(IDocView *view) = 0;
    virtual HRESULT GetViewCount(DWORD *count) = 0;
    // The action on this document, then on each child document's tree in order.
    virtual HRESULT Visit(IDocumentAction *action) = 0;
    // Makes this document and its children the current documents of their classes.
    virtual HRESULT MakeCurrent() = 0;
    virtual HRESULT Reserved25(void *, void *, void *) = 0;
    virtual HRESULT Reserved26(void *) = 0;
    virtual HRESULT SaveToStorage(IStorage *storage) = 0;
    virtual HRESULT LoadFromStorage(IStorage *storage) = 0;
    virtual HRESULT RestoreViews() = 0;
    // S_OK when the view is one of this document's, S_FALSE otherwise.
    virtual HRESULT HasView(IDocView *view) = 0;
    // S_OK when a child or deeper descendant has the view, S_FALSE otherwise.
    virtual HRESULT HasViewInChildren(IDocView *view) = 0;
    virtual HRESULT SetAttachedObject(IUnknown *object) = 0;
    virtual HRESULT GetAttachedObject(IUnknown **out) = 0;
    // The document base's type name; the text is not owned by the caller.
    virtual HRESULT GetTypeName(const char **name) = 0;
};

// Where documents are listed: the document manager for top-level documents, a document for its
// children.
struct IDocumentSite : IUnknown
{
    static constexpr IID iid = MakeGuid("{CD8A64F0-48D2-11D1-8D03-00C0D1570D74}");
    // E_FAIL when the document is listed already.
    virtual HRESULT AddDocument(IDocument *document) = 0;
    // E_FAIL when the document was not listed.
    virtual HRESULT RemoveDocument(IDocument *document) = 0;
    virtual HRESULT EnumDocuments(IEnumDocuments **out) = 0;
    // Kept without a reference.
    virtual HRESULT SetCurrentDocument(IDocument *document) = 0;
    virtual HRESULT ConnectDocument(IDocument *document) = 0;
    virtual HRESULT DisconnectDocument(IDocument *document) = 0;
};

// The class object that makes the framework parts of documents.
struct IDocumentBaseClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{D6F52E82-B34D-11D3-80C7-005004AD3C53}");
    // A document part for the framework document class (any of its interfaces), listed at the site and
    // aggregated into the outer object; root non-zero asks for the part of a top-level document that
    // keeps its file. out receives the part's inner IUnknown with one reference.
    virtual HRESULT CreateDocumentBase(IUnknown *documentClass, IDocumentSite *site, IUnknown *outer,
                                       BYTE root, IUnknown **out) = 0;
};

// Flag bits of a file type (IDocFileDescr::GetFlags).
namespace FileTypeFlag {
inline constexpr DWORD Open = 0x1; // offered for opening
inline constexpr DWORD Save = 0x2; // offered for saving
} // namespace FileTypeFlag

// A file type that a document class offers. Descriptors are handed over directly and never asked for
// by id, so the interface has none.
struct IDocFileDescr : IUnknown
{
    // Without the dot.
    virtual HRESULT GetExtension(IAutoORXString *extension) = 0;
    virtual HRESULT GetDescription(IAutoORXString *description) = 0;
    virtual HRESULT GetFlags(DWORD *flags) = 0;
    // The value that identifies the file's format to its document; handed on unchanged.
    virtual HRESULT GetFormat(DWORD *format) = 0;
    virtual HRESULT GetSecondFlags(DWORD *flags) = 0;
};

// The file types that a document class or the document manager lists. The collection behind it answers
// no interface id, so neither does this interface.
struct IEnumDocFileDescr : IUnknown
{
    virtual HRESULT Next(ULONG count, IDocFileDescr **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumDocFileDescr **out) = 0;
};

struct IEnumDocumentClasses : IUnknown
{
    static constexpr IID iid = MakeGuid("{FA7CBF21-4A84-11D1-8D05-00C0D1570D74}");
    // Up to count document classes, each with a reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IDocumentClass **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumDocumentClasses **out) = 0;
};

// The framework part of a document class.
struct IDocumentClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{CD8A64F3-48D2-11D1-8D03-00C0D1570D74}");
    virtual HRESULT GetApplication(IZAFApplication **out) = 0;
    // The first view class flagged ViewClassFlag::DefaultView; null and S_FALSE when none is.
    virtual HRESULT GetDefaultViewClass(IDocViewClass **out) = 0;
    // E_FAIL when no view class has that class id.
    virtual HRESULT GetViewClass(DWORD viewClassId, IDocViewClass **out) = 0;
    // Own view classes first, then those of the child classes, depth first; S_FALSE when the action
    // stopped the walk.
    virtual HRESULT VisitViewClasses(IViewClassAction *action) = 0;
    virtual HRESULT EnumViewClasses(IEnumViewClasses **out) = 0;
    virtual HRESULT AddCustomClasses(const GUID *category) = 0;
    virtual HRESULT AttachCustomClass(IDocumentClass *childClass) = 0;
    virtual HRESULT EnumCustomClasses(IEnumDocumentClasses **out) = 0;
    // The file types whose flags contain every bit of the mask.
    virtual HRESULT EnumFileTypes(DWORD mask, IEnumDocFileDescr **out) = 0;
    virtual HRESULT AddFileType(IDocFileDescr *fileType) = 0;
    virtual HRESULT ReleaseClasses() = 0;
    // The document that gets the commands the class does not handle itself; kept without a reference.
    virtual HRESULT SetCurrentDocument(IUnknown *document) = 0;
    // The class has no current document any more when it was this one (a document closing): S_OK when it
    // was, S_FALSE when another document (or none) is current and stays so.
    virtual HRESULT ForgetCurrentDocument(IUnknown *document) = 0;
    // Non-zero publishes the class as a class object, zero revokes it.
    virtual HRESULT PublishClassObject(SHORT publish) = 0;
    virtual HRESULT AddViewClassById(DWORD viewClassId) = 0;
    // E_FAIL when the view class is listed already or has no view-class part.
    virtual HRESULT AddViewClass(IDocViewClass *viewClass) = 0;
    virtual HRESULT AddViewClasses(const GUID *category) = 0;
};
