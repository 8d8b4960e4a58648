#pragma once
// The one document manager of the process: it keeps the registered document classes and the open
// top-level documents, makes documents (new or from a file) through their classes, closes them,
// answers which view and document are active, lists the file types of every class and hands framework
// messages to the active root document. It is the site of the top-level documents.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zafcore/documents/DocumentSite.h"

class ZafCoreDocManager final
    : public ComObject<IDocManager, IDocumentManagerUI, IObjectRegistration, Mixin<ZAFEventHandler>,
                       Mixin<ZAFSubject>, Also<ISubject, ZAFSubject>,
                       Also<IMessageHandler, ZAFMessageHandler>>
{
public:
    // A manager with a reference count of 0: hold it in a COMPtr.
    ZafCoreDocManager() = default;
    ZafCoreDocManager(const ZafCoreDocManager &) = delete;
    ZafCoreDocManager &operator=(const ZafCoreDocManager &) = delete;

    // Kept without a reference: the application owns the manager.
    void SetApplication(IZAFApplication *application) { mApplication = application; }

    HRESULT GetApplication(IZAFApplication **out) override;
    HRESULT GetActiveView(IDocView **out) override;
    HRESULT GetActiveRootDocument(IDocument **out) override;
    HRESULT GetActiveDocument(IDocument **out) override;
    HRESULT RegisterDocumentClass(IDocumentClass *documentClass) override;
    HRESULT RegisterDocumentClasses(const GUID *category) override;
    HRESULT GetDocumentClassCount(DWORD *count) override;
    HRESULT FindDocumentClass(ORX::String name, IDocumentClass **out) override;
    HRESULT GetDocumentClass(const GUID *classGuid, IDocumentClass **out) override;
    HRESULT EnumDocumentClasses(IEnumDocumentClasses **out) override;
    HRESULT EnumFileTypes(DWORD mask, IEnumDocFileDescr **out) override;
    HRESULT NewDocument(const GUID *classGuid, IDocument **out) override;
    HRESULT OpenDocument(ORX::String path, DWORD argument, DWORD flags, IDocument **out) override;
    HRESULT CloseActiveDocument() override;
    HRESULT CloseAllDocuments() override;
    HRESULT Shutdown() override;
    HRESULT EnumDocuments(IEnumDocuments **out) override;
    HRESULT FindViewClass(ORX::String name, IDocViewClass **out) override;
    HRESULT FindDocumentByTitle(ORX::String title, IDocument **out) override;
    HRESULT NotifyDocumentClasses() override;

    HRESULT Reserved3(DWORD, DWORD) override { return S_OK; }

    HRESULT PublishDocumentClasses() override;
    HRESULT RevokeDocumentClasses() override;

    // Without flag 0x10 the message goes to the active root document only; with it, to every open
    // top-level document in turn until one handles it.
    LONG HandleMessage(IMessage *message) override;

private:
    ~ZafCoreDocManager() override = default;

    // The client face of a registered class; null when it has none.
    static COMPtr<ICustomDocClass> CustomOf(IDocumentClass *documentClass);
    static ORX::String NameOf(IDocumentClass *documentClass);
    IDocumentClass *FindByName(const ORX::String &name) const;
    IDocumentClass *DefaultClass() const;
    // ZAF_E_TOOMANYDOCUMENTS when the class has as many open documents as it allows, else S_OK.
    HRESULT CheckLimit(IDocumentClass *documentClass) const;
    // The document of the class and its child documents; null when the class made none.
    COMPtr<IDocument> CreateDocumentTree(IDocumentClass *documentClass, IDocumentSite *site, DWORD argument);
    // Asks the document and closes it when it agrees.
    bool CloseDocument(IDocument *document);
    // Closes the document and makes sure it has left the list, whatever its own Close did.
    void CloseAndUnlist(IDocument *document);
    IClientWindowSiteClass *SiteClass();
    // IDocumentSite, through the site of the open documents, which shares this count.
    HRESULT QueryMore(REFIID iid, void **out) override;

    IZAFApplication *mApplication = nullptr;
    InterfaceArray<IDocumentClass> mClasses{32};
    DWORD mUntitledCounter = 0;
    COMPtr<IClientWindowSiteClass> mSiteClass;
    // The open top-level documents, answering IDocumentSite for the manager.
    DocumentSite mSite{static_cast<IDocManager *>(this)};
};
