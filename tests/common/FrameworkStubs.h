/*
 * Gives test doubles a failing default for six framework interfaces. The stubs hold no state and
 * ignore their arguments: out parameters stay as the caller set them, objects passed in are not
 * referenced, and the HRESULT alone carries the answer. The stubs do not call one another, so a
 * double that must lead from a view to its document and on to the application overrides each
 * getter on that path. Since the methods are marked override, a signature changed in an interface
 * stops the build here.
 */
#pragma once
// Faces of the framework's application, document manager, document, document class, view and view
// class whose every operation answers E_NOTIMPL, for test doubles to override what they need. IUnknown is
// left to the double: ComObject over a stub for a counted object, or the double's own for one with more
// faces.

#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IDocView.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFApplication.h"

// A getter left as it is reports a failure, which differs from succeeding with a null service; a
// test of the latter case needs an override that writes null and answers S_OK.
class ApplicationStub : public IZAFApplication
{
public:
    HRESULT GetName(ORX::String *) override { return E_NOTIMPL; }
    // Neither DWORD is written, so a caller that skips the result check reads its own initial
    // values, not a version of zero.
    HRESULT GetFileVersion(DWORD *, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetInternalVersion(DWORD *, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetCompanyName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetRegistryRoot(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetApplicationFolder(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetInstance(HINSTANCE *) override { return E_NOTIMPL; }
    // Overriding this does not affect GetMDIClient, which fails on its own; a double with both
    // windows overrides both.
    HRESULT GetMainWindow(HWND *) override { return E_NOTIMPL; }
    HRESULT GetMDIClient(HWND *) override { return E_NOTIMPL; }
    HRESULT GetObjectFactory(IObjectFactory **) override { return E_NOTIMPL; }
    HRESULT GetDynamicIdFactory(IDynamicIdFactory **) override { return E_NOTIMPL; }
    HRESULT GetDocManager(IDocManager **) override { return E_NOTIMPL; }
    HRESULT GetGlobalViewManager(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetExtensionManager(IExtensionManager **) override { return E_NOTIMPL; }
    HRESULT CollectConfigInfo(IZAFConfigDialog *) override { return E_NOTIMPL; }
    HRESULT GetSettings(ISettingsRegistrar **) override { return E_NOTIMPL; }
    HRESULT AddPostRegNotify(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetPrinter(IZAFPrinter **) override { return E_NOTIMPL; }
    // Activation is not recorded, so DeactivateContext fails alike whether or not this was called
    // before.
    HRESULT ActivateContext(IUnknown *) override { return E_NOTIMPL; }
    HRESULT DeactivateContext(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetApplicationUI(IUnknown **) override { return E_NOTIMPL; }
    HRESULT SetApplicationUI(IUnknown *) override { return E_NOTIMPL; }
};

// Registering a class here does not make it findable. A double that needs lookups to work
// overrides the registering and the finding methods together and keeps the list itself.
class DocManagerStub : public IDocManager
{
public:
    HRESULT GetApplication(IZAFApplication **) override { return E_NOTIMPL; }
    HRESULT GetActiveView(IDocView **) override { return E_NOTIMPL; }
    HRESULT GetActiveRootDocument(IDocument **) override { return E_NOTIMPL; }
    HRESULT GetActiveDocument(IDocument **) override { return E_NOTIMPL; }
    HRESULT RegisterDocumentClass(IDocumentClass *) override { return E_NOTIMPL; }
    HRESULT RegisterDocumentClasses(const GUID *) override { return E_NOTIMPL; }
    // This is a failure, not a count of zero: a loop bounded by the DWORD without checking the
    // result runs to whatever the caller had stored there.
    HRESULT GetDocumentClassCount(DWORD *) override { return E_NOTIMPL; }
    // The string is taken by value, and an override must repeat that: a const reference parameter
    // would declare another function and leave this one answering through the interface.
    HRESULT FindDocumentClass(ORX::String, IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT GetDocumentClass(const GUID *, IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT EnumDocumentClasses(IEnumDocumentClasses **) override { return E_NOTIMPL; }
    HRESULT EnumFileTypes(DWORD, IEnumDocFileDescr **) override { return E_NOTIMPL; }
    HRESULT NewDocument(const GUID *, IDocument **) override { return E_NOTIMPL; }
    HRESULT OpenDocument(ORX::String, DWORD, DWORD, IDocument **) override { return E_NOTIMPL; }
    HRESULT CloseActiveDocument() override { return E_NOTIMPL; }
    HRESULT CloseAllDocuments() override { return E_NOTIMPL; }
    HRESULT Shutdown() override { return E_NOTIMPL; }
    HRESULT EnumDocuments(IEnumDocuments **) override { return E_NOTIMPL; }
    HRESULT FindViewClass(ORX::String, IDocViewClass **) override { return E_NOTIMPL; }
    HRESULT FindDocumentByTitle(ORX::String, IDocument **) override { return E_NOTIMPL; }
    HRESULT NotifyDocumentClasses() override { return E_NOTIMPL; }
};

// Views, parent and modified state are not tracked, so the methods that change them have no effect
// on those that query them.
class DocumentStub : public IDocument
{
public:
    HRESULT GetDocumentClass(IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT GetDocManager(IDocManager **) override { return E_NOTIMPL; }
    HRESULT GetApplication(IZAFApplication **) override { return E_NOTIMPL; }
    HRESULT GetParent(IDocument **) override { return E_NOTIMPL; }
    HRESULT GetRootDocument(IDocument **) override { return E_NOTIMPL; }
    // After SetModified(1) this still fails and leaves the flag unwritten; a double that remembers
    // its state overrides both.
    HRESULT IsModified(SHORT *) override { return E_NOTIMPL; }
    HRESULT SetModified(SHORT) override { return E_NOTIMPL; }
    HRESULT CreateView(DWORD, IClientWindowSiteClass *, IDocView **) override { return E_NOTIMPL; }
    // Returns the view through an out pointer, whereas CreateDefaultView has no parameters;
    // overriding one does not serve callers of the other.
    HRESULT CreateViewDefault(DWORD, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateDefaultView() override { return E_NOTIMPL; }
    // The SHORT stays unwritten, so the stub neither allows nor refuses the close; a double in a
    // closing test has to write it and answer S_OK.
    HRESULT QueryCloseView(DWORD, SHORT *) override { return E_NOTIMPL; }
    HRESULT Reserved14(void *) override { return E_NOTIMPL; }
    HRESULT RemoveView(IDocView *) override { return E_NOTIMPL; }
    HRESULT EnumChildDocuments(IEnumDocuments **) override { return E_NOTIMPL; }
    HRESULT EnumViews(IEnumViews **) override { return E_NOTIMPL; }
    HRESULT HasViewOf(DWORD, SHORT *) override { return E_NOTIMPL; }
    HRESULT FindView(DWORD, IDocView **) override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT Activate(IDocView *) override { return E_NOTIMPL; }
    HRESULT GetViewCount(DWORD *) override { return E_NOTIMPL; }
    HRESULT Visit(IDocumentAction *) override { return E_NOTIMPL; }
    HRESULT MakeCurrent() override { return E_NOTIMPL; }
    HRESULT Reserved25(void *, void *, void *) override { return E_NOTIMPL; }
    HRESULT Reserved26(void *) override { return E_NOTIMPL; }
    HRESULT SaveToStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT LoadFromStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT RestoreViews() override { return E_NOTIMPL; }
    // Without an out parameter the HRESULT is the whole answer: a caller that compares with S_OK
    // reads E_NOTIMPL as no, one that tests FAILED reads it as an error. HasViewOf has a SHORT for
    // its answer instead.
    HRESULT HasView(IDocView *) override { return E_NOTIMPL; }
    HRESULT HasViewInChildren(IDocView *) override { return E_NOTIMPL; }
    // Takes no reference, so the object's lifetime stays with the test, and GetAttachedObject does
    // not hand it back.
    HRESULT SetAttachedObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetAttachedObject(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetTypeName(const char **) override { return E_NOTIMPL; }
};

// Added view classes, file types and custom classes are dropped, so the enumerators and
// GetViewClass fail after an add as they did before it.
class DocumentClassStub : public IDocumentClass
{
public:
    HRESULT GetApplication(IZAFApplication **) override { return E_NOTIMPL; }
    HRESULT GetDefaultViewClass(IDocViewClass **) override { return E_NOTIMPL; }
    HRESULT GetViewClass(DWORD, IDocViewClass **) override { return E_NOTIMPL; }
    HRESULT VisitViewClasses(IViewClassAction *) override { return E_NOTIMPL; }
    // Failing is not the same as having no view classes; a double for that case overrides this to
    // hand out an enumerator without items.
    HRESULT EnumViewClasses(IEnumViewClasses **) override { return E_NOTIMPL; }
    HRESULT AddCustomClasses(const GUID *) override { return E_NOTIMPL; }
    HRESULT AttachCustomClass(IDocumentClass *) override { return E_NOTIMPL; }
    HRESULT EnumCustomClasses(IEnumDocumentClasses **) override { return E_NOTIMPL; }
    HRESULT EnumFileTypes(DWORD, IEnumDocFileDescr **) override { return E_NOTIMPL; }
    HRESULT AddFileType(IDocFileDescr *) override { return E_NOTIMPL; }
    HRESULT ReleaseClasses() override { return E_NOTIMPL; }
    HRESULT SetCurrentDocument(IUnknown *) override { return E_NOTIMPL; }
    HRESULT ForgetCurrentDocument(IUnknown *) override { return E_NOTIMPL; }
    HRESULT PublishClassObject(SHORT) override { return E_NOTIMPL; }
    HRESULT AddViewClassById(DWORD) override { return E_NOTIMPL; }
    HRESULT AddViewClass(IDocViewClass *) override { return E_NOTIMPL; }
    HRESULT AddViewClasses(const GUID *) override { return E_NOTIMPL; }
};

// A number given to SetViewNumber is not kept for GetViewNumber, so a double whose view is
// numbered overrides the pair and stores the value.
class DocViewStub : public IDocView
{
public:
    HRESULT GetCaption(ORX::String *) override { return E_NOTIMPL; }
    HRESULT QueryClose(SHORT *) override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT SetViewNumber(DWORD) override { return E_NOTIMPL; }
    HRESULT GetViewNumber(DWORD *) override { return E_NOTIMPL; }
    HRESULT GetViewId(ViewId *) override { return E_NOTIMPL; }
    HRESULT ActivateView() override { return E_NOTIMPL; }
    HRESULT GetViewClass(IDocViewClass **) override { return E_NOTIMPL; }
    HRESULT GetDocument(IDocument **) override { return E_NOTIMPL; }
    HRESULT Reserved12(IUnknown **) override { return E_NOTIMPL; }
};

// Creates no views by itself: CreateView and CreateSiteView fail separately, and a double
// overrides whichever its test reaches.
class ViewClassStub : public IDocViewClass
{
public:
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    // Hands out a pointer, where GetClassId fills the caller's own structure. After the failure
    // the pointer still has the caller's earlier value, so it may be followed only once the result
    // has been checked.
    HRESULT GetCategory(const GUID **) override { return E_NOTIMPL; }
    HRESULT GetClassName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetName(IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetMenuInfo(HMODULE *, ViewMenuInfo *) override { return E_NOTIMPL; }
    HRESULT GetFlags(DWORD *) override { return E_NOTIMPL; }
    HRESULT CreateView(IUnknown *, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **) override { return E_NOTIMPL; }
};
