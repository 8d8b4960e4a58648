/*
 * Implements the fake services that tests see in place of the real framework. A lookup starts at
 * FakeFrameworkObject::QueryInterface, which hands out the service members of the one
 * FakeFramework; class objects, the standard message factory among them, come from the map in
 * FakeObjectFactory. The fakes mostly append their arguments to public vectors and return a fixed
 * or settable result, so a test reads those vectors afterwards. The recorded state lasts as long
 * as the process, so Reset must run between tests, and Publish and Revoke bracket the time in
 * which the client library can find the framework.
 */
#include "FakeFramework.h"

#include "platform/ComRuntime.h"
#include "zaf/client/FrameworkServices.h"

int FakeMessage::alive = 0;

// One pointer serves all three interface ids, because IMessage is the single base and the other
// two interfaces are reached through it.
HRESULT FakeMessage::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IMessage::iid && iid != IPersistObject::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IMessage *>(this);
    AddRef();
    return S_OK;
}

ULONG FakeMessage::Release()
{
    // The count is kept in a local because the member is gone once the object deletes itself.
    // Counting starts at 0, so a creator has to take a reference before anything releases one.
    const ULONG left = --refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FakeMessage::GetClassId(ClassId *out)
{
    *out = ZafClass::StandardMessage;
    return S_OK;
}

HRESULT FakeMessage::GetId(ZAFId *out)
{
    *out = id;
    return S_OK;
}

HRESULT FakeMessage::GetFlags(DWORD *out)
{
    *out = flags;
    return S_OK;
}

// Hands out the message's own buffer, not a copy, so the pointer must not be used after the last
// reference to the message is released.
HRESULT FakeMessage::GetData(void **out)
{
    *out = data.Data();
    return S_OK;
}

HRESULT FakeMessage::SetSender(IMessageHandler *handler)
{
    // The handler is stored without a reference; it serves for comparison in IsFromSender and for
    // the record in senderMarks.
    sender = handler;
    senderMarks.push_back(handler);
    return S_OK;
}

// Answers in the COM VARIANT_BOOL style, -1 for true and 0 for false. While no sender is marked, a
// null handler compares equal and gets -1.
HRESULT FakeMessage::IsFromSender(IMessageHandler *handler, SHORT *answer)
{
    *answer = handler == sender ? -1 : 0;
    return S_OK;
}

HRESULT FakeClassObject::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IZAFClassObject::iid && iid != IGenericClassObject::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IGenericClassObject *>(this);
    AddRef();
    return S_OK;
}

ULONG FakeClassObject::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FakeClassObject::GetClassId(ClassId *id)
{
    *id = mId;
    return S_OK;
}

HRESULT FakeClassObject::GetCategory(const GUID **category)
{
    *category = nullptr;
    return S_OK;
}

HRESULT FakeClassObject::GetClassName(ORX::String *name)
{
    *name = "FakeClassObject";
    return S_OK;
}

// Goes through GetClassObject, so creating an instance also raises getClassObjectCalls. A failed
// lookup returns E_FAIL with *out null; otherwise the class object's own result is passed on.
HRESULT FakeObjectFactory::CreateInstance(IUnknown *outer, ClassId id, REFIID iid, void **out)
{
    *out = nullptr;
    COMPtr<IGenericClassObject> classObject;
    if (FAILED(GetClassObject(id, IGenericClassObject::iid, classObject.putVoid())))
        return E_FAIL;
    return classObject->CreateInstance(outer, iid, out);
}

HRESULT FakeObjectFactory::GetClassObject(ClassId id, REFIID iid, void **out)
{
    // Counted before the lookup, so requests for unknown class ids count as well.
    ++getClassObjectCalls;
    *out = nullptr;
    auto found = classObjects.find(id);
    if (found == classObjects.end())
        return E_FAIL;
    return found->second->QueryInterface(iid, out);
}

HRESULT FakeObjectFactory::RegisterClassObject(IUnknown *classObject)
{
    if (!classObject)
        return E_FAIL;
    COMPtr<IZAFClassObject> described = QueryAs<IZAFClassObject>(classObject);
    if (!described)
        return E_FAIL;
    ClassId id = 0;
    described->GetClassId(&id);
    // Recorded before the duplicate check, which is how a refused second registration still shows
    // up. The object registered first keeps its place in the map.
    registrations.push_back(id);
    if (classObjects.count(id))
        return E_FAIL;
    classObjects[id] = COMPtr<IUnknown>(classObject);
    return S_OK;
}

// The map is swapped into a local and its objects are released when that local goes out of scope.
// Code that runs in a final release therefore finds the factory already empty, not a map in the
// middle of being cleared.
void FakeObjectFactory::Clear()
{
    std::map<ClassId, COMPtr<IUnknown>> released;
    released.swap(classObjects);
    registrations.clear();
    getClassObjectCalls = 0;
}

HRESULT FakeSubject::Notify(DWORD eventId, void *data)
{
    notifications.push_back({eventId, data});
    // The callback receives a reference into the vector, which a further Notify may move, so it
    // should finish with the reference before raising another event.
    if (onNotify)
        onNotify(notifications.back());
    return S_OK;
}

// Only records the request: Notify does not look at subscriptions, so a test that wants an
// observer called has to do it itself.
HRESULT FakeSubject::Subscribe(IObserver *observer, DWORD eventId, DWORD cookie)
{
    subscriptions.push_back({observer, eventId, cookie});
    return S_OK;
}

// Both vectors are filled before anyone sees the message, so a message that a pre-processor stops
// is recorded too. A pre-processor stops it by returning 1, which is also the result here, and the
// target is then skipped. The target's own result is dropped and S_OK returned.
HRESULT FakeMessageProcessor::ProcessMessage(IMessage *message, IMessageHandler *target)
{
    messages.push_back(message);
    targets.push_back(target);
    for (IMessageHandler *processor : preProcessors)
    {
        if (processor->HandleMessage(message) == 1)
            return 1;
    }
    if (target)
        target->HandleMessage(message);
    return S_OK;
}

HRESULT FakeDynamicIdFactory::GetId(const GUID *family, WORD *category)
{
    asked.push_back(*family);
    // A new family gets the map's size before insertion as its category: the first gets 0, the
    // next 1. A known family keeps its number.
    auto found = categories.find(*family);
    if (found == categories.end())
        found = categories.emplace(*family, static_cast<WORD>(categories.size())).first;
    *category = found->second;
    return S_OK;
}

// As in the other operations of this fake, the call is logged with zero or null in the fields it
// has no argument for, and the result is whatever the test put in answer.
HRESULT FakeEventMap::AddObserver(IUnknown *subject, IObserver *observer)
{
    calls.push_back({"AddObserver", subject, observer, 0, 0, nullptr});
    return answer;
}

HRESULT FakeEventMap::RemoveObserver(IUnknown *subject, IObserver *observer)
{
    calls.push_back({"RemoveObserver", subject, observer, 0, 0, nullptr});
    return answer;
}

HRESULT FakeEventMap::Notify(IUnknown *subject, DWORD eventId, void *data)
{
    calls.push_back({"Notify", subject, nullptr, eventId, 0, data});
    return answer;
}

HRESULT FakeEventMap::Subscribe(IUnknown *subject, IObserver *observer, DWORD eventId, DWORD cookie)
{
    calls.push_back({"Subscribe", subject, observer, eventId, cookie, nullptr});
    return answer;
}

HRESULT FakeEventMap::RemoveSubject(IUnknown *subject)
{
    calls.push_back({"RemoveSubject", subject, nullptr, 0, 0, nullptr});
    return answer;
}

// Replaces the inherited version because this object must also answer IZAFClassObject, which is
// how it can sit in the object factory's map.
HRESULT FakeStandardMsgFactory::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IZAFClassObject::iid && iid != IStandardMsgFactory::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IStandardMsgFactory *>(this);
    AddRef();
    return S_OK;
}

HRESULT FakeStandardMsgFactory::GetClassId(ClassId *id)
{
    *id = ZafClass::StandardMessage;
    return S_OK;
}

HRESULT FakeStandardMsgFactory::GetCategory(const GUID **category)
{
    *category = nullptr;
    return S_OK;
}

HRESULT FakeStandardMsgFactory::GetClassName(ORX::String *name)
{
    *name = "ZAF Standard Message";
    return S_OK;
}

HRESULT FakeStandardMsgFactory::CreateMessage(ZAFId id, DWORD flags, DWORD, DWORD, IUnknown *,
                                              const void *record, IMessage **out)
{
    auto *message = new FakeMessage(id, flags, record);
    made.emplace_back(message);
    *out = message;
    // The reference for the caller, on top of the one held in made: a new message leaves here with
    // a count of 2 and outlives the caller's Release until Reset empties made.
    message->AddRef();
    return S_OK;
}

HRESULT FakeStandardMsgFactory::CreateEmptyMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue,
                                                   IUnknown *key, IMessage **out)
{
    // A local is enough, since FakeMessage copies the record in its constructor.
    const BinStruct empty;
    return CreateMessage(id, flags, viewId, viewValue, key, empty.Data(), out);
}

HRESULT FakeBootLog::WriteLine(IAutoORXString *text)
{
    lines.push_back(text->narrow());
    return S_OK;
}

HRESULT FakeFrameworkObject::QueryInterface(REFIID iid, void **out)
{
    FakeFramework &fw = FakeFramework::Instance();
    // Counted before matching, so interfaces that get E_NOINTERFACE are counted as well.
    ++asked[iid];
    IUnknown *answer = nullptr;
    if (iid == IObjectFactory::iid)
        answer = &fw.factory;
    else if (iid == ISubject::iid)
        answer = &fw.broadcast;
    else if (iid == IMessageProcessor::iid)
        answer = &fw.processor;
    else if (iid == IDynamicIdFactory::iid)
        answer = &fw.ids;
    else if (iid == IZAFEventMap::iid)
        answer = &fw.eventMap;
    else if (iid == IZAFFrameWork::iid)
        answer = &fw.frameWork;
    else if (iid == IObjectServices::iid)
        answer = &fw.objectServices;
    else if (iid == IRunningComponentRegistry::iid)
        answer = &fw.runningComponents;
    else if (iid == IID_IUnknown)
        answer = this;
    *out = answer;
    if (!answer)
        return E_NOINTERFACE;
    // The reference is taken on the service handed out, not on this object, unless IUnknown was
    // asked for.
    answer->AddRef();
    return S_OK;
}

FakeFramework &FakeFramework::Instance()
{
    static FakeFramework *framework = new FakeFramework;
    return *framework;
}

// Leaves the reference counts and the registration cookies alone, so a test should compare counts
// with an earlier reading.
void FakeFramework::Reset()
{
    // A reset framework is a new one to the client library: nothing it fetched before is kept.
    ForgetFrameworkServices();
    object.asked.clear();
    factory.Clear();
    // Put back after Clear has emptied the map. Writing to the map directly keeps registrations
    // empty for the test.
    factory.classObjects[ZafClass::StandardMessage] =
        COMPtr<IUnknown>(static_cast<IStandardMsgFactory *>(&messages));
    broadcast.notifications.clear();
    broadcast.subscriptions.clear();
    broadcast.onNotify = nullptr;
    processor.preProcessors.clear();
    processor.targets.clear();
    processor.messages.clear();
    ids.categories.clear();
    ids.asked.clear();
    eventMap.calls.clear();
    eventMap.answer = S_OK;
    messages.made.clear();
    bootLog.lines.clear();
}

// Overwrites both cookies, so a Revoke belongs between two calls.
void FakeFramework::Publish()
{
    CoRegisterClassObject(CLSID_ZAFFrameWork, &object, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &mFrameworkCookie);
    CoRegisterClassObject(CLSID_ZAFBootLog, &bootLog, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &mBootLogCookie);
}

// A zero cookie means nothing is registered, which makes repeated calls harmless and lets this
// follow an earlier RevokeBootLog.
void FakeFramework::Revoke()
{
    if (mFrameworkCookie)
        CoRevokeClassObject(mFrameworkCookie);
    mFrameworkCookie = 0;
    RevokeBootLog();
}

void FakeFramework::RevokeBootLog()
{
    if (mBootLogCookie)
        CoRevokeClassObject(mBootLogCookie);
    mBootLogCookie = 0;
}

void FrameworkTest::SetUp()
{
    fw.Reset();
    fw.Publish();
}

// Revoking first means that once Reset has dropped the cached pointers, a late getter call cannot
// fetch them again from this framework.
void FrameworkTest::TearDown()
{
    fw.Revoke();
    fw.Reset();
}

HRESULT LoggedObject::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
}

ULONG LoggedObject::Release()
{
    const ULONG left = --refs;
    if (left == 0)
    {
        // The name has to be logged before the delete, because it is a member of the object.
        mLog->push_back(mName);
        delete this;
    }
    return left;
}
