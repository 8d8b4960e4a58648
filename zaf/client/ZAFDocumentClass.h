#pragma once
// The client base of document classes: the class object that publishes a document type to the
// framework (its name, ids, flags and limit), makes the type's documents, builds its command group
// and routes the commands sent to it through its event table before the framework's own document
// class (a root or child document-class part made by class 0x80000012) gets them. The part is
// aggregated: every interface the class does not answer itself is the part's.
//
// The class answers its own IZAFCommandHandler (the framework's commands ask their handler object
// for it), so its event table is always consulted first. A class is made with no reference; the
// framework part takes and drops references on it while it is made, so the count is held up until
// the constructor is done.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/ZAFDocument.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

class ZAFDocumentClassBase
    : public ComObject<ICustomDocClass2, Also<ICustomDocClass>, Also<IZAFClassObject>, Mixin<ZAFEventHandler>,
                       Mixin<ZAFObjectDiags>, Also<IZAFCommandHandler, ZAFEventHandler>>
{
public:
    ZAFDocumentClassBase(const ZAFDocumentClassBase &) = delete;
    ZAFDocumentClassBase &operator=(const ZAFDocumentClassBase &) = delete;

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    // The type name, as GetName.
    HRESULT GetClassName(ORX::String *name) override;
    using ZAFObjectDiags::GetName;
    HRESULT GetName(ORX::String *name) override;
    HRESULT GetFlags(DWORD *flags) override;
    // Builds the class's command group (AddCommands) with the owner as the commands' context,
    // replacing the one built before.
    HRESULT OnClassesRegistered(IDocumentClass *owner) override;
    HRESULT OnShutdown() override;
    HRESULT GetMaxDocuments(DWORD *count) override;
    HRESULT ClassNotify() override;
    // The command category: its dynamic id is the high word of the class's command ids and of its
    // documents' undo and redo messages. E_FAIL for a class without one.
    HRESULT GetClassGuid(const GUID **guid) override;

    // The event table first; a command it does not handle goes to the framework document class.
    HRESULT ExecuteCommand(DWORD commandId) override;
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;

    bool IsRoot() const { return mRoot != 0; }
    // Whether the framework document-class part could be made; a class without one is unusable.
    bool HasFrameworkClass() const { return static_cast<bool>(mFrameworkClass); }
    // The command group that OnClassesRegistered built, no reference added; null before.
    IZAFCommandGroup *GetCommandGroup() const { return mCommandGroup.get(); }

    // Borrowed pointers into the framework part, fetched once: its IDocumentClass, its subject and (for
    // a root class) the class's settings registrar, null for a child class.
    IDocumentClass *GetFrameworkDocClass();
    ISubject *GetSubject();
    ISettingsRegistrar *GetSettingsRegistrar();
    // The application of the framework part, borrowed; null before the part has one.
    IZAFApplication *GetOwnerObject();
    // The application's document manager, borrowed.
    IDocManager *GetOwnerItem();
    // The subject's notification of the event with the data's address.
    HRESULT NotifyObservers(DWORD eventId, void *data);

protected:
    // The command category and the category GUID are kept by pointer and must outlive the class.
    // root non-zero makes a class of top-level documents.
    ZAFDocumentClassBase(const ORX::String &typeName, const GUID *commandCategory, const GUID *category,
                         ClassId classId, DWORD flags, DWORD maxDocuments, BYTE root);
    ~ZAFDocumentClassBase() override;

    // Where a derived class adds its ZAFCommand objects; nothing by default.
    virtual void AddCommands(ZAFCommandGroup &group);
    // Asked after AddCommands for the commands the class takes over from the class it belongs under;
    // none by default.
    virtual void GetParentCommands(ZAFCommandGroup &group);

    // Hands out a document that ZAFDocumentClass made, with one reference; E_FAIL (and the document
    // gone) when it has no framework part.
    static HRESULT HandOutDocument(ZAFDocument *document, IUnknown **out);

private:
    // Ids it does not answer go to the framework class it wraps, when there is one.
    HRESULT QueryMore(REFIID iid, void **out) override;
    // Interface iid of the framework part without a reference, or null.
    void *GetPartObject(REFIID iid);
    IZAFCommandHandler *FrameworkHandler();

    COMPtr<IZAFCommandGroup> mCommandGroup;
    COMPtr<IUnknown> mFrameworkClass;
    IDocumentClass *mDocumentClass = nullptr;
    ISubject *mSubject = nullptr;
    ISettingsRegistrar *mSettings = nullptr;
    IZAFCommandHandler *mFrameworkHandler = nullptr;
    ORX::String mTypeName;
    const GUID *mCommandCategory;
    const GUID *mCategory;
    ClassId mClassId;
    DWORD mFlags;
    DWORD mMaxDocuments;
    BYTE mRoot;
};

// The document class of documents of type Doc (a ZAFDocument made from its site, its class and the
// class's root flag).
template <class Doc> class ZAFDocumentClass : public ZAFDocumentClassBase
{
public:
    // A new document of type Doc listed at the site, with one reference for the caller.
    HRESULT CreateDocument(IDocManager *, IDocumentSite *site, DWORD, IUnknown **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!site)
            return E_POINTER;
        return HandOutDocument(new Doc(site, this, IsRoot() ? 1 : 0), out);
    }

protected:
    using ZAFDocumentClassBase::ZAFDocumentClassBase;
};
