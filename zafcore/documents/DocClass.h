#pragma once
// The framework part of a document class, aggregated into the client's document class: it keeps the
// class's view classes, file types and child (custom) document classes and routes the commands it does
// not handle to the class's current document. The root flavour, for classes of top-level documents,
// adds the Window-menu commands (one per listed view class), the class's settings registrar, its link
// into the document manager's message handlers and the class's publication as a class object.
// DocumentClassAggBaseClass (class 0x80000012) makes the parts.

#include "platform/com/COMPtr.h"
#include "platform/com/PolyObject.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IDocClassParts.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <vector>

// Each flavour says which of its interfaces it answers.
class DocClassBase : public ComAggregate<IDocumentClass, Mixin<IViewClassBaseServer>, Mixin<ZAFSubject>,
                                         Mixin<ZAFEventHandler>>
{
public:
    HRESULT GetApplication(IZAFApplication **out) override;
    HRESULT GetDefaultViewClass(IDocViewClass **out) override;
    HRESULT GetViewClass(DWORD viewClassId, IDocViewClass **out) override;
    HRESULT VisitViewClasses(IViewClassAction *action) override;
    HRESULT EnumViewClasses(IEnumViewClasses **out) override;
    HRESULT AddCustomClasses(const GUID *category) override;
    HRESULT AttachCustomClass(IDocumentClass *childClass) override;
    HRESULT EnumCustomClasses(IEnumDocumentClasses **out) override;
    HRESULT EnumFileTypes(DWORD mask, IEnumDocFileDescr **out) override;
    HRESULT AddFileType(IDocFileDescr *fileType) override;
    HRESULT ReleaseClasses() override;
    HRESULT SetCurrentDocument(IUnknown *document) override;
    HRESULT ForgetCurrentDocument(IUnknown *document) override;
    HRESULT AddViewClassById(DWORD viewClassId) override;
    HRESULT AddViewClass(IDocViewClass *viewClass) override;
    HRESULT AddViewClasses(const GUID *category) override;

    HRESULT CreateViewClassAggregate(IUnknown *outer, IUnknown **out) override;

    // The class's own table, then the current document's command handler.
    HRESULT ExecuteCommand(DWORD messageId) override;
    HRESULT UpdateCommand(DWORD messageId, IZAFCommandEnabler *enabler) override;

protected:
    DocClassBase(IUnknown *outer, IZAFApplication *application);
    ~DocClassBase() override = default;

    IDocumentClass *Self() { return static_cast<IDocumentClass *>(this); }

    COMPtr<IZAFApplication> mApplication;

private:
    InterfaceArray<IDocViewClass> mViewClasses{32};
    InterfaceArray<IDocumentClass> mCustomClasses{32};
    InterfaceArray<IDocFileDescr> mFileTypes{32};
    IUnknown *mCurrentDocument = nullptr;
};

// Documents that live inside a root document.
class ChildDocClassBase final : public DocClassBase
{
public:
    ChildDocClassBase(IUnknown *outer, IZAFApplication *application) : DocClassBase(outer, application) {}

    // Child classes are never published.
    HRESULT PublishClassObject(SHORT) override { return E_FAIL; }

private:
    ~ChildDocClassBase() override = default;
    IUnknown *FindInterface(REFIID iid) override;
};

class RootDocClassBase final : public ComAggregateMore<DocClassBase, IPostRegNotify>
{
    ZAF_DECLARE_EVENT_TABLE(DocClassBase)

public:
    RootDocClassBase(IUnknown *outer, IZAFApplication *application);

    // Builds the Window-menu commands of the listed view classes.
    HRESULT OnPostRegistration() override;
    HRESULT PublishClassObject(SHORT publish) override;
    HRESULT ReleaseClasses() override;

    // The category of the Window-menu commands' message ids.
    static WORD WindowMenuCategory();
    // The view class behind each Window-menu command, by command index.
    const std::vector<DWORD> &WindowMenuViewClasses() const { return mViewClassIds; }

private:
    ~RootDocClassBase() override;
    IUnknown *FindInterface(REFIID iid) override;

    // Holds the application, joins the document manager's message handlers.
    void SetApplication();
    void OnOpenView(DWORD messageId);
    void OnUpdateOpenView(IZAFCommandEnabler *enabler);

    std::vector<DWORD> mViewClassIds;
    COMPtr<IMessageHandler> mApplicationHandler;
    COMPtr<IUnknown> mSettingsRegistrar;
    ZAFCommandGroup mWindowCommands;
    DWORD mCookie = 0;
};

// The class object of document-class parts, bound to the application it was made with.
class DocumentClassAggBaseClass final : public ZAFClassObjectBase<IDocClassBaseClass>
{
public:
    explicit DocumentClassAggBaseClass(IZAFApplication *application);

    HRESULT CreateDocumentClassBase(IUnknown **out, IUnknown *outer, BYTE root) override;

private:
    COMPtr<IZAFApplication> mApplication;
};

// The class object that a published document class registers: it makes new documents of the class
// through the document manager.
class DocumentCOMClassObject final : public ComObject<IClassFactory>
{
public:
    DocumentCOMClassObject(IDocManager *manager, const GUID &classGuid);

    // CLASS_E_NOAGGREGATION with an outer object.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ~DocumentCOMClassObject() override = default;

    COMPtr<IDocManager> mManager;
    GUID mClassGuid;
};
