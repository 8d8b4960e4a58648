/*
 * Describes one document type to the framework and joins it to a framework part made in the
 * constructor. The plain getters answer from values fixed at construction, while commands and
 * interface queries not answered here fall through to the part. OnClassesRegistered builds the
 * command group, filled by AddCommands and GetParentCommands, whose commands come back to
 * ExecuteCommand and UpdateCommand. HandOutDocument passes a newly made document to its caller.
 */
#include "zaf/client/ZAFDocumentClass.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocClassParts.h"

// Both GUIDs are kept as pointers, so they must outlive this object; a null command category is
// allowed, and GetClassGuid then answers E_FAIL.
ZAFDocumentClassBase::ZAFDocumentClassBase(const ORX::String &typeName, const GUID *commandCategory,
                                           const GUID *category, ClassId classId, DWORD flags,
                                           DWORD maxDocuments, BYTE root)
    : mTypeName(typeName), mCommandCategory(commandCategory), mCategory(category), mClassId(classId),
      mFlags(flags), mMaxDocuments(maxDocuments), mRoot(root)
{
    SetDiagnosticName(typeName);
    // The framework part takes and drops references on this object while it is made.
    HoldCount();
    COMPtr<IDocClassBaseClass> parts;
    if (SUCCEEDED(GetZAFClassObject(ZafClass::DocumentClassPart, IDocClassBaseClass::iid, parts.putVoid())) &&
        parts)
    {
        // On failure the pointer is cleared and the object lives on without a part: QueryMore then
        // answers E_NOINTERFACE and GetPartObject null.
        if (FAILED(parts->CreateDocumentClassBase(mFrameworkClass.put(), Identity(), root)))
            mFrameworkClass.reset();
    }
    // References the part keeps stay; the creator takes its own.
    DropHold();
}

ZAFDocumentClassBase::~ZAFDocumentClassBase()
{
    mFrameworkClass.reset();
    mCommandGroup.reset();
}

HRESULT ZAFDocumentClassBase::QueryMore(REFIID iid, void **out)
{
    return mFrameworkClass ? mFrameworkClass->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT ZAFDocumentClassBase::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = mClassId;
    return S_OK;
}

HRESULT ZAFDocumentClassBase::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = mCategory;
    return S_OK;
}

HRESULT ZAFDocumentClassBase::GetClassName(ORX::String *name)
{
    return GetName(name);
}

HRESULT ZAFDocumentClassBase::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mTypeName;
    return S_OK;
}

HRESULT ZAFDocumentClassBase::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = mFlags;
    return S_OK;
}

void ZAFDocumentClassBase::AddCommands(ZAFCommandGroup &) {}

void ZAFDocumentClassBase::GetParentCommands(ZAFCommandGroup &) {}

HRESULT ZAFDocumentClassBase::OnClassesRegistered(IDocumentClass *owner)
{
    // The framework group keeps the commands when the wrappers go with the temporary group.
    ZAFCommandGroup group(mCommandCategory, Identity(), owner);
    // The wrappers are deleted when group goes out of scope, so neither hook may add a command
    // that is not heap-made or keep a pointer to one.
    AddCommands(group);
    GetParentCommands(group);
    // Null when the command-group class could not be reached; the method reports S_OK all the
    // same.
    mCommandGroup = group.GetGroup();
    return S_OK;
}

HRESULT ZAFDocumentClassBase::OnShutdown()
{
    return S_OK;
}

HRESULT ZAFDocumentClassBase::GetMaxDocuments(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = mMaxDocuments;
    return S_OK;
}

HRESULT ZAFDocumentClassBase::ClassNotify()
{
    return S_OK;
}

HRESULT ZAFDocumentClassBase::GetClassGuid(const GUID **guid)
{
    if (!guid)
        return E_POINTER;
    *guid = mCommandCategory;
    // The null is handed out along with the failure, so *guid is set in both cases.
    return mCommandCategory ? S_OK : E_FAIL;
}

HRESULT ZAFDocumentClassBase::ExecuteCommand(DWORD commandId)
{
    // Only S_OK counts as handled; any other result, a failure included, is dropped and the
    // framework's handler decides. Without such a handler the answer is S_FALSE.
    if (DispatchCommand(commandId) == S_OK)
        return S_OK;
    IZAFCommandHandler *framework = FrameworkHandler();
    return framework ? framework->ExecuteCommand(commandId) : S_FALSE;
}

HRESULT ZAFDocumentClassBase::UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    if (DispatchCommandUpdate(commandId, enabler) == S_OK)
        return S_OK;
    IZAFCommandHandler *framework = FrameworkHandler();
    return framework ? framework->UpdateCommand(commandId, enabler) : S_FALSE;
}

void *ZAFDocumentClassBase::GetPartObject(REFIID iid)
{
    if (!mFrameworkClass)
        return nullptr;
    // The reference that the query gives is this object's. The count is held up around the query so
    // that handing the reference back cannot end an object that nobody holds yet (in a constructor).
    HoldCount();
    void *found = nullptr;
    // A failure and a successful query with a null pointer are treated alike, so callers test only
    // for null.
    if (FAILED(mFrameworkClass->QueryInterface(iid, &found)) || !found)
        found = nullptr;
    else
        static_cast<IUnknown *>(found)->Release();
    DropHold();
    return found;
}

IZAFCommandHandler *ZAFDocumentClassBase::FrameworkHandler()
{
    if (!mFrameworkHandler)
        mFrameworkHandler = static_cast<IZAFCommandHandler *>(GetPartObject(IZAFCommandHandler::iid));
    return mFrameworkHandler;
}

IDocumentClass *ZAFDocumentClassBase::GetFrameworkDocClass()
{
    if (!mDocumentClass)
        mDocumentClass = static_cast<IDocumentClass *>(GetPartObject(IDocumentClass::iid));
    return mDocumentClass;
}

ISubject *ZAFDocumentClassBase::GetSubject()
{
    if (!mSubject)
        mSubject = static_cast<ISubject *>(GetPartObject(ISubject::iid));
    return mSubject;
}

ISettingsRegistrar *ZAFDocumentClassBase::GetSettingsRegistrar()
{
    if (!mSettings)
        mSettings = static_cast<ISettingsRegistrar *>(GetPartObject(ISettingsRegistrar::iid));
    return mSettings;
}

IZAFApplication *ZAFDocumentClassBase::GetOwnerObject()
{
    IDocumentClass *documentClass = GetFrameworkDocClass();
    COMPtr<IZAFApplication> application;
    // Asked anew on each call; when no application is given the result is null, and GetOwnerItem
    // then returns null as well.
    if (documentClass)
        documentClass->GetApplication(application.put());
    // The application outlives its document classes.
    return application.get();
}

IDocManager *ZAFDocumentClassBase::GetOwnerItem()
{
    IZAFApplication *application = GetOwnerObject();
    COMPtr<IDocManager> manager;
    if (application)
        application->GetDocManager(manager.put());
    // The reference that manager holds ends here, so the caller borrows the pointer and must not
    // release it.
    return manager.get();
}

HRESULT ZAFDocumentClassBase::NotifyObservers(DWORD eventId, void *data)
{
    ISubject *subject = GetSubject();
    return subject ? subject->Notify(eventId, data) : E_FAIL;
}

HRESULT ZAFDocumentClassBase::HandOutDocument(ZAFDocument *document, IUnknown **out)
{
    // A new document has no reference yet; made takes the first, so leaving with E_FAIL frees it
    // when nothing else holds it, and detach hands that reference to the caller.
    COMPtr<ICustomDocument> made(document);
    // The pointer is tested first because document may be null.
    if (!made || !document->HasFrameworkDocument())
        return E_FAIL;
    *out = made.detach();
    return S_OK;
}
