/*
 * Keeps the view classes, child document classes and file types of a document class, and offers
 * commands first to the class's own table and then to its current document. In a root class,
 * OnPostRegistration walks this tree and makes the Window-menu commands; a chosen command's index
 * leads through mViewClassIds to the view class id that OnOpenView sends on. The classes must
 * therefore be added before that walk. ReleaseClasses takes the tree down again, child classes
 * before the class's own view classes. A root class can also publish a COM class object, whose
 * documents come from the document manager.
 */
#include "zafcore/documents/DocClass.h"

#include "platform/ComRuntime.h"
#include "platform/Resources.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IDocManager.h"
#include "zafcore/core/ZafCoreModule.h"
#include "zafcore/documents/DocEnumerators.h"
#include "zafcore/documents/FileTypeCollection.h"
#include "zafcore/documents/ViewClassAggBase.h"

namespace {
// The category of the Window-menu commands.
constexpr GUID kWindowMenuGuid = MakeGuid("{F43FECF0-DDB0-11D3-80E6-005004AD3C53}");
// The Window-menu commands that the root table handles: every index of the category, so that each
// listed view class opens, however many there are.
constexpr DWORD kWindowMenuEntries = 0x10000;
// Has to equal kCreateViewMessage in CDocBase.h, the message on which a document makes a view of
// the class id it carries.
constexpr DWORD kOpenViewMessage = 0x80010000;
constexpr DWORD kFrameworkIdField = 4;
constexpr int kMaxResourceText = 256;

// COM guarantees one fixed pointer per object only for IUnknown, so two interface pointers to the
// same object can differ until both are asked for it.
bool SameClassObject(IUnknown *a, IUnknown *b)
{
    COMPtr<IUnknown> first(a, IID_IUnknown);
    COMPtr<IUnknown> second(b, IID_IUnknown);
    return first.get() == second.get();
}

// The class objects of a category that answer I, in class-id order.
template <class I> std::vector<COMPtr<I>> ClassObjectsOf(const GUID *category)
{
    std::vector<COMPtr<I>> found;
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IEnumClassObjects> classObjects;
    if (!factory || FAILED(factory->EnumClassObjects(category, classObjects.put())) || !classObjects)
        return found;
    for (;;)
    {
        COMPtr<IZAFClassObject> classObject;
        ULONG fetched = 0;
        // A failure ends the walk just as the end of the list does, and what was found so far is
        // still returned.
        if (classObjects->Next(1, classObject.put(), &fetched) != S_OK || !classObject)
            break;
        if (COMPtr<I> wanted = QueryAs<I>(classObject.get()))
            found.push_back(wanted);
    }
    return found;
}

ORX::String ResourceText(HMODULE module, DWORD id)
{
    // The buffer starts zeroed, so a missing string gives an empty text; LoadStringW cuts a longer
    // one to 255 characters plus the terminator.
    char16_t text[kMaxResourceText] = {};
    LoadStringW(module, id, text, kMaxResourceText);
    return ORX::String(text);
}

// The bounds are functions because the category is known only at run time. It fills the high word
// and the command index the low word: category 0x0012 starts at 0x00120000.
DWORD *WindowMenuFirst(DWORD *id)
{
    *id = DWORD(RootDocClassBase::WindowMenuCategory()) << 16;
    return id;
}

// For category 0x0012 this gives 0x00130000, which is 0x10000 above the first id.
DWORD *WindowMenuEnd(DWORD *id)
{
    *id = (DWORD(RootDocClassBase::WindowMenuCategory()) << 16) + kWindowMenuEntries;
    return id;
}

// Makes one Window-menu command for each view class listed in the Window menu.
// It lives on the stack of the walk.
class ViewMenuBuilder final : public StaticComObject<IViewClassAction>
{
public:
    ViewMenuBuilder(ZAFCommandGroup &commands, std::vector<DWORD> &viewClassIds)
        : mCommands(commands), mViewClassIds(viewClassIds)
    {
    }

    HRESULT Execute(IDocViewClass *viewClass) override
    {
        ORX::String name;
        DWORD flags = 0;
        viewClass->GetName(&name);
        viewClass->GetFlags(&flags);
        // An unlisted class answers S_OK, since S_FALSE would end the whole walk. It uses up no
        // index either: with A and C listed and B not, A gets 0 and C gets 1.
        if (!(flags & ViewClassFlag::WindowMenu))
            return S_OK;
        HMODULE module = nullptr;
        ViewMenuInfo info;
        const HRESULT hasInfo = viewClass->GetMenuInfo(&module, &info);
        auto *command = new ZAFCommand(mNextIndex++, ORX::String("Window|") + name + "^VIEWS", ShortcutKey(),
                                       nullptr, nullptr);
        // A view class that answers E_NOTIMPL or S_FALSE brings no menu details, and its command
        // keeps just the text built from the name.
        if (IZAFCommand *made = command->GetCommand(); made && hasInfo != E_NOTIMPL && hasInfo != S_FALSE)
        {
            if (info.bitmapId)
                made->SetBitmap(LoadBitmapW(module, ResourceName(WORD(info.bitmapId & 0xFFFF))));
            if (info.descriptionId)
                made->SetDescription(ResourceText(module, info.descriptionId).utf16());
            if (info.captionId)
                made->SetCaption(ResourceText(module, info.captionId).utf16());
            made->SetExtraTexts(u"VIEWS", u"");
            made->SetAccelerator(info.accelerator);
        }
        mCommands.Add(command);
        ClassId id = 0;
        viewClass->GetClassId(&id);
        // Appended once for each index taken above, so that a command's index is also the position
        // of its class id in this list. OnOpenView depends on that match.
        mViewClassIds.push_back(id);
        return S_OK;
    }

private:
    ZAFCommandGroup &mCommands;
    std::vector<DWORD> &mViewClassIds;
    WORD mNextIndex = 0;
};
} // namespace

DocClassBase::DocClassBase(IUnknown *outer, IZAFApplication *application)
    : ComAggregate(outer), mApplication(application)
{
}

HRESULT DocClassBase::GetApplication(IZAFApplication **out)
{
    if (!out)
        return E_POINTER;
    *out = mApplication.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

// The first flagged class in the order of adding wins. Finding none is S_FALSE with a null *out,
// so callers must check the pointer and not only for failure.
HRESULT DocClassBase::GetDefaultViewClass(IDocViewClass **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (DWORD i = 0; i < mViewClasses.GetSize(); ++i)
    {
        DWORD flags = 0;
        if (SUCCEEDED(mViewClasses[i]->GetFlags(&flags)) && (flags & ViewClassFlag::DefaultView))
        {
            *out = mViewClasses[i];
            (*out)->AddRef();
            return S_OK;
        }
    }
    return S_FALSE;
}

// Searches this class's own view classes, not those of its child classes. Finding none is E_FAIL
// here.
HRESULT DocClassBase::GetViewClass(DWORD viewClassId, IDocViewClass **out)
{
    if (!out)
        return E_POINTER;
    for (DWORD i = 0; i < mViewClasses.GetSize(); ++i)
    {
        ClassId id = 0;
        if (SUCCEEDED(mViewClasses[i]->GetClassId(&id)) && id == viewClassId)
        {
            *out = mViewClasses[i];
            (*out)->AddRef();
            return S_OK;
        }
    }
    return E_FAIL;
}

// Visits the class's own view classes first, then descends into each child class. S_FALSE from the
// action stops the walk at every level, because the nested call passes it up; other results,
// failures included, let it go on.
HRESULT DocClassBase::VisitViewClasses(IViewClassAction *action)
{
    if (!action)
        return E_POINTER;
    // Snapshots: an action may add view classes while it runs.
    const InterfaceArray<IDocViewClass> viewClasses(mViewClasses);
    for (DWORD i = 0; i < viewClasses.GetSize(); ++i)
        if (action->Execute(viewClasses[i]) == S_FALSE)
            return S_FALSE;
    // Copied only after the first loop, so a child class that the action added there is still
    // visited.
    const InterfaceArray<IDocumentClass> customClasses(mCustomClasses);
    for (DWORD i = 0; i < customClasses.GetSize(); ++i)
        if (customClasses[i]->VisitViewClasses(action) == S_FALSE)
            return S_FALSE;
    return S_OK;
}

HRESULT DocClassBase::EnumViewClasses(IEnumViewClasses **out)
{
    return EnumerateViewClasses(mViewClasses, out);
}

HRESULT DocClassBase::AddCustomClasses(const GUID *category)
{
    for (const COMPtr<IDocumentClass> &childClass : ClassObjectsOf<IDocumentClass>(category))
        AttachCustomClass(childClass.get());
    return S_OK;
}

HRESULT DocClassBase::AttachCustomClass(IDocumentClass *childClass)
{
    if (!childClass)
        return E_POINTER;
    // Listed before it is told, so a child that enumerates the custom classes from its callback
    // already finds itself there. Duplicates are not filtered out, unlike in AddViewClass.
    mCustomClasses.Add(childClass);
    if (COMPtr<ICustomDocClass> custom = QueryAs<ICustomDocClass>(childClass))
        custom->OnClassesRegistered(Self());
    return S_OK;
}

HRESULT DocClassBase::EnumCustomClasses(IEnumDocumentClasses **out)
{
    return EnumerateDocumentClasses(mCustomClasses, out);
}

HRESULT DocClassBase::EnumFileTypes(DWORD mask, IEnumDocFileDescr **out)
{
    if (!out)
        return E_POINTER;
    COMPtr<FileTypeCollection> collection(new FileTypeCollection);
    for (DWORD i = 0; i < mFileTypes.GetSize(); ++i)
    {
        DWORD flags = 0;
        // Every bit of the mask must be set: with mask 0x3, flags 0x7 pass and 0x1 do not. A mask
        // of 0 takes each file type whose flags can be read.
        if (SUCCEEDED(mFileTypes[i]->GetFlags(&flags)) && (flags & mask) == mask)
            collection->Add(mFileTypes[i]);
    }
    return collection->HandOut(out);
}

HRESULT DocClassBase::AddFileType(IDocFileDescr *fileType)
{
    if (!fileType)
        return E_POINTER;
    mFileTypes.Add(fileType);
    return S_OK;
}

HRESULT DocClassBase::ReleaseClasses()
{
    for (DWORD i = 0; i < mCustomClasses.GetSize(); ++i)
    {
        // A child hears of the shutdown before its own lists are emptied, so its handler can still
        // reach its classes.
        if (COMPtr<ICustomDocClass> custom = QueryAs<ICustomDocClass>(mCustomClasses[i]))
            custom->OnShutdown();
        mCustomClasses[i]->ReleaseClasses();
    }
    mCustomClasses.RemoveAll();
    // Undoes the attachment made in AddViewClass. It has to come before RemoveAll, after which the
    // view classes can no longer be reached from here.
    for (DWORD i = 0; i < mViewClasses.GetSize(); ++i)
        if (COMPtr<IViewClassAggBase> part = QueryAs<IViewClassAggBase>(mViewClasses[i]))
            part->Detach();
    mViewClasses.RemoveAll();
    return S_OK;
}

HRESULT DocClassBase::SetCurrentDocument(IUnknown *document)
{
    mCurrentDocument = document;
    return S_OK;
}

// Clears the entry only while it still names this document: if A was set and then B, forgetting A
// answers S_FALSE and leaves B current. Pointers are compared as they stand, so the caller must
// pass the same one that it gave to SetCurrentDocument.
HRESULT DocClassBase::ForgetCurrentDocument(IUnknown *document)
{
    if (!document || mCurrentDocument != document)
        return S_FALSE;
    mCurrentDocument = nullptr;
    return S_OK;
}

HRESULT DocClassBase::AddViewClassById(DWORD viewClassId)
{
    COMPtr<IDocViewClass> viewClass;
    if (FAILED(GetZAFClassObject(viewClassId, IDocViewClass::iid, viewClass.putVoid())) || !viewClass)
        return E_FAIL;
    return AddViewClass(viewClass.get());
}

HRESULT DocClassBase::AddViewClass(IDocViewClass *viewClass)
{
    if (!viewClass)
        return E_FAIL;
    // Compared by COM identity, so a class already listed is refused even when it arrives through
    // a different interface pointer.
    for (DWORD i = 0; i < mViewClasses.GetSize(); ++i)
        if (SameClassObject(mViewClasses[i], viewClass))
            return E_FAIL;
    // Checked before the class is listed, so that a refused class leaves no trace and each listed
    // one could be attached to this document class.
    COMPtr<IViewClassAggBase> part = QueryAs<IViewClassAggBase>(viewClass);
    if (!part)
        return E_FAIL;
    mViewClasses.Add(viewClass);
    part->AttachToDocumentClass(Self());
    return S_OK;
}

HRESULT DocClassBase::AddViewClasses(const GUID *category)
{
    // Single refusals are ignored: a view class that is already listed, or that lacks the
    // framework part, is passed over and the rest are still added.
    for (const COMPtr<IDocViewClass> &viewClass : ClassObjectsOf<IDocViewClass>(category))
        AddViewClass(viewClass.get());
    return S_OK;
}

HRESULT DocClassBase::CreateViewClassAggregate(IUnknown *outer, IUnknown **out)
{
    // A class object made for this one call, so no lookup in the object factory is needed.
    COMPtr<ViewClassAggBaseClass> parts(new ViewClassAggBaseClass(mApplication.get()));
    return parts->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void **>(out));
}

// The class's own table has first call, and only a command it does not answer with S_OK goes to
// the current document. S_FALSE means that there was no document to take it.
HRESULT DocClassBase::ExecuteCommand(DWORD messageId)
{
    if (DispatchCommand(messageId) == S_OK)
        return S_OK;
    COMPtr<IZAFCommandHandler> document = QueryAs<IZAFCommandHandler>(mCurrentDocument);
    return document ? document->ExecuteCommand(messageId) : S_FALSE;
}

// Asks in the same order as ExecuteCommand, so that a command's state comes from the same place
// that would run it.
HRESULT DocClassBase::UpdateCommand(DWORD messageId, IZAFCommandEnabler *enabler)
{
    if (DispatchCommandUpdate(messageId, enabler) == S_OK)
        return S_OK;
    COMPtr<IZAFCommandHandler> document = QueryAs<IZAFCommandHandler>(mCurrentDocument);
    return document ? document->UpdateCommand(messageId, enabler) : S_FALSE;
}

// Answers neither IPostRegNotify nor IMessageHandler, which a root class does. The view classes of
// a child reach the Window menu through the root's walk instead.
IUnknown *ChildDocClassBase::FindInterface(REFIID iid)
{
    if (iid == IZAFCommandHandler::iid)
        return static_cast<IZAFCommandHandler *>(this);
    if (iid == IDocumentClass::iid)
        return static_cast<IDocumentClass *>(this);
    if (iid == ISubject::iid)
        return static_cast<ISubject *>(this);
    return nullptr;
}

// Both rows span the same ids, so the commands that OnOpenView receives are the ones whose state
// OnUpdateOpenView sets.
EventTableEntry RootDocClassBase::sEventTable[] = {
    EventTableHead(),
    CommandRangeEntry<&RootDocClassBase::OnOpenView>(&WindowMenuFirst, &WindowMenuEnd),
    CommandStateRangeEntry<&RootDocClassBase::OnUpdateOpenView>(&WindowMenuFirst, &WindowMenuEnd),
    EventTableEnd(),
};

RootDocClassBase::RootDocClassBase(IUnknown *outer, IZAFApplication *application)
    : ComAggregateMore(outer, application),
      mWindowCommands(&kWindowMenuGuid, static_cast<IZAFCommandHandler *>(this), Self())
{
    // Created without an outer object, so it keeps its own identity; FindInterface passes on to it
    // the interfaces that this class does not answer itself. It stays null when there is no
    // factory.
    if (IObjectFactory *factory = GetObjectFactory())
        factory->CreateInstance(nullptr, ZafClass::SettingsRegistrar, IID_IUnknown,
                                mSettingsRegistrar.putVoid());
    SetApplication();
}

RootDocClassBase::~RootDocClassBase() = default;

WORD RootDocClassBase::WindowMenuCategory()
{
    static WORD category = 0;
    // Zero stands for not yet assigned, so a failed request is tried again on the next call, while
    // an assigned category is kept for all later ones.
    if (category == 0)
        if (IDynamicIdFactory *ids = GetDynamicIdFactory())
            ids->GetId(&kWindowMenuGuid, &category);
    return category;
}

void RootDocClassBase::SetApplication()
{
    if (!mApplication)
        return;
    mApplicationHandler = QueryAs<IMessageHandler>(mApplication.get());
    COMPtr<IDocManager> manager;
    if (FAILED(mApplication->GetDocManager(manager.put())) || !manager)
        return;
    // Adds this class to the manager's message handlers. Without an application or a manager the
    // constructor still completes, but this link is not made.
    if (COMPtr<IMessageHandler> managerHandler = QueryAs<IMessageHandler>(manager.get()))
        managerHandler->AddHandler(static_cast<IMessageHandler *>(this));
}

IUnknown *RootDocClassBase::FindInterface(REFIID iid)
{
    if (iid == IDocumentClass::iid)
        return Self();
    if (iid == IZAFCommandHandler::iid)
        return static_cast<IZAFCommandHandler *>(this);
    if (iid == IPostRegNotify::iid)
        return static_cast<IPostRegNotify *>(this);
    if (iid == IMessageHandler::iid)
        return static_cast<IMessageHandler *>(this);
    if (iid == IViewClassBaseServer::iid)
        return static_cast<IViewClassBaseServer *>(this);
    if (iid == ISubject::iid)
        return static_cast<ISubject *>(this);
    // Everything else is the settings registrar's; the reference it adds is the caller's again below.
    IUnknown *found = nullptr;
    if (mSettingsRegistrar &&
        SUCCEEDED(mSettingsRegistrar->QueryInterface(iid, reinterpret_cast<void **>(&found))) && found)
    {
        // The branches above return pointers without adding a reference, so the one added by
        // QueryInterface is given back here; keeping it would leak one reference per query.
        found->Release();
        return found;
    }
    return nullptr;
}

// Has to run once, after the view classes and child classes are in place. The builder numbers from
// 0 and appends to mViewClassIds, so index and position agree only if that list starts empty. A
// view class added later gets no command.
HRESULT RootDocClassBase::OnPostRegistration()
{
    ViewMenuBuilder builder(mWindowCommands, mViewClassIds);
    VisitViewClasses(&builder);
    return S_OK;
}

// A non-zero mCookie means published. Asking for the state that already holds changes nothing and
// answers S_FALSE.
HRESULT RootDocClassBase::PublishClassObject(SHORT publish)
{
    if (!publish)
    {
        if (!mCookie)
            return S_FALSE;
        const HRESULT revoked = CoRevokeClassObject(mCookie);
        // Forgotten even when revoking fails, so the class counts as unpublished and can be
        // published again.
        mCookie = 0;
        return revoked;
    }
    if (mCookie)
        return S_FALSE;
    // The GUID comes from the client's class object around this part; without one there is nothing
    // to register under.
    COMPtr<ICustomDocClass2> custom = QueryAs<ICustomDocClass2>(Controller());
    const GUID *guid = nullptr;
    if (!custom || FAILED(custom->GetClassGuid(&guid)) || !guid)
        return E_FAIL;
    COMPtr<IDocManager> manager;
    if (!mApplication || FAILED(mApplication->GetDocManager(manager.put())) || !manager)
        return E_FAIL;
    COMPtr<DocumentCOMClassObject> classObject(new DocumentCOMClassObject(manager.get(), *guid));
    // REGCLS_MULTIPLEUSE lets one registration serve any number of activations. COM holds its own
    // reference to the class object until it is revoked, so the local pointer may go.
    return CoRegisterClassObject(*guid, classObject.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &mCookie);
}

HRESULT RootDocClassBase::ReleaseClasses()
{
    // The base part empties the lists first, while the application is still held. Afterwards
    // publishing fails for want of an application, but revoking still works, as it needs only the
    // cookie.
    DocClassBase::ReleaseClasses();
    mApplication.reset();
    return S_OK;
}

void RootDocClassBase::OnOpenView(DWORD messageId)
{
    // With category 0x0012, message 0x00120002 gives index 2, the third listed view class.
    const DWORD index = messageId - (DWORD(WindowMenuCategory()) << 16);
    // The table accepts 0x10000 indices however few commands were made, so an index past the list
    // can arrive and is ignored.
    if (index >= mViewClassIds.size())
        return;
    BinStruct record(kFrameworkIdField);
    record.SetId(0, mViewClassIds[index]);
    SendData(Target(), kOpenViewMessage, record, 0);
}

void RootDocClassBase::OnUpdateOpenView(IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(1);
}

DocumentClassAggBaseClass::DocumentClassAggBaseClass(IZAFApplication *application)
    : ZAFClassObjectBase(ZafClass::DocumentClassPart, ClassNameOf(typeid(DocumentClassAggBaseClass))),
      mApplication(application)
{
}

HRESULT DocumentClassAggBaseClass::CreateDocumentClassBase(IUnknown **out, IUnknown *outer, BYTE root)
{
    if (!out)
        return E_POINTER;
    // Both branches are cast to the shared base because the conditional operator needs one common
    // type.
    PolyObject *part = root ? static_cast<PolyObject *>(new RootDocClassBase(outer, mApplication.get()))
                            : static_cast<PolyObject *>(new ChildDocClassBase(outer, mApplication.get()));
    *out = part->InnerUnknown();
    (*out)->AddRef();
    return S_OK;
}

DocumentCOMClassObject::DocumentCOMClassObject(IDocManager *manager, const GUID &classGuid)
    : mManager(manager), mClassGuid(classGuid)
{
}

HRESULT DocumentCOMClassObject::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The document is made by the manager, which is given no outer object to aggregate it into.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    COMPtr<IDocument> document;
    if (FAILED(mManager->NewDocument(&mClassGuid, document.put())) || !document)
        return E_FAIL;
    // The caller gets its own reference from this query. The local one goes on return, so if the
    // interface is refused, nothing is left held here.
    return document->QueryInterface(iid, out);
}

// Moves the lock of the whole module, not of this object, so each lock must be matched by one
// unlock.
HRESULT DocumentCOMClassObject::LockServer(BOOL lock)
{
    if (lock)
        ZafModuleLock();
    else
        ZafModuleUnlock();
    return S_OK;
}
