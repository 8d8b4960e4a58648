/*
 * Declares the fakes that client library tests run against, and the fixture that sets them up.
 * There are two kinds of lifetime: services derive from StaticObject and merely count references,
 * while messages, class objects and LoggedObject delete themselves when their count returns to
 * zero. FakeFramework holds one of each service as a public member, so a test can script answers
 * and read records directly through fw. FrameworkTest resets and publishes the framework before a
 * test, then revokes and resets it afterwards. Most recorded pointers are borrowed, so they are
 * good for comparison but may outlive what they point to.
 */
#pragma once
// Small fakes of the framework's services, published in-process the way the framework server
// publishes its class object. The client library caches borrowed service pointers for the life of
// the process, so there is one fake framework per process, never destroyed; each test resets what
// it recorded, publishes it and revokes it again.

#include "platform/com/COMPtr.h"
#include "zaf/client/BinStruct.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IObjectServices.h"
#include "zaf/interfaces/IStandardMsgFactory.h"
#include "zaf/interfaces/IZAFBootLog.h"
#include "zaf/interfaces/IZAFEventMap.h"
#include "zaf/interfaces/IZAFFrameWork.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// Reference counting of objects that live as long as the process: counted, never deleted.
template <class I> class StaticObject : public I
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid != IID_IUnknown && iid != I::iid)
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<I *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero has no effect, so a service can be released completely and handed out again.
    ULONG Release() override { return --refs; }
    // Public so that tests can compare it before and after a call to see whether a reference was
    // kept.
    ULONG refs = 0;
};

// A message of the fake standard message factory.
class FakeMessage final : public IMessage
{
public:
    // Copies the record, so the caller's buffer may go away afterwards. The new message has no
    // references yet; whoever creates it must take the first.
    FakeMessage(ZAFId id, DWORD flags, const void *record)
        : id(id), flags(flags), data(BinStruct::CopyOf(record))
    {
        ++alive;
    }

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *out) override;
    HRESULT GetId(ZAFId *out) override;
    HRESULT GetFlags(DWORD *out) override;
    HRESULT Clone(IMessage **) override { return E_NOTIMPL; }
    HRESULT GetData(void **out) override;
    HRESULT SetSender(IMessageHandler *handler) override;
    HRESULT IsFromSender(IMessageHandler *handler, SHORT *answer) override;
    HRESULT Describe(ORX::String *) override { return E_NOTIMPL; }

    ZAFId id;
    DWORD flags;
    BinStruct data;
    // Borrowed; the last handler passed to SetSender.
    IMessageHandler *sender = nullptr;
    // Every handler that was marked as the sender, in order (null for a cleared mark).
    std::vector<IMessageHandler *> senderMarks;
    ULONG refs = 0;
    // Number of messages not yet destroyed, over the whole process. Reset does not set it to zero,
    // so it falls only as the messages themselves go away.
    static int alive;

private:
    // Private, so that a message can be destroyed only by its own Release and cannot be placed on
    // the stack.
    ~FakeMessage() { --alive; }
};

// A class object that makes instances through a function.
class FakeClassObject final : public IGenericClassObject
{
public:
    using Creator = std::function<HRESULT(IUnknown *outer, REFIID iid, void **out)>;
    // Starts without references, like FakeMessage: put the new object into a COMPtr or call AddRef
    // at once.
    FakeClassObject(ClassId id, Creator creator) : mId(id), mCreator(std::move(creator)) {}

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // The creator does all the work: it has to set *out, take the reference for the caller and
    // choose the result. An empty function would throw here.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        return mCreator(outer, iid, out);
    }

private:
    ~FakeClassObject() = default;
    ClassId mId;
    Creator mCreator;
    ULONG mRefs = 0;
};

// Maps class ids to class objects. Tests may fill classObjects directly, which skips the checks
// and the record of RegisterClassObject, or register through the interface when that path is what
// they test. Operations the tests have no use for answer E_NOTIMPL.
class FakeObjectFactory final : public StaticObject<IObjectFactory>
{
public:
    HRESULT CreateInstance(IUnknown *outer, ClassId id, REFIID iid, void **out) override;
    HRESULT CreateFromStream(ClassId, IBinInStream *, IPersistObject **) override { return E_NOTIMPL; }
    HRESULT GetClassObject(ClassId id, REFIID iid, void **out) override;
    // Refuses null, objects that do not answer IZAFClassObject and class ids already registered.
    HRESULT RegisterClassObject(IUnknown *classObject) override;
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT RegisterClassObjects(IEnumClassObjects *) override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT EnumClassObjects(const GUID *, IEnumClassObjects **) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }
    HRESULT BeginExtension(ORX::String) override { return E_NOTIMPL; }
    HRESULT EndExtension() override { return E_NOTIMPL; }
    HRESULT GetExtensionOf(ClassId, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetExtensionName(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT CountClassObjects(const GUID *, DWORD *) override { return E_NOTIMPL; }

    // Releases every class object.
    void Clear();

    // Holds a reference to each object, so a FakeClassObject with no other owner dies in Clear or
    // when its entry is replaced.
    std::map<ClassId, COMPtr<IUnknown>> classObjects;
    // Class ids in the order RegisterClassObject was called with them (refused ones too).
    std::vector<ClassId> registrations;
    // Includes failed lookups and those made on behalf of CreateInstance. A test for caching
    // expects this to stay at 1 over several getter calls.
    int getClassObjectCalls = 0;
};

// One broadcast as it was passed in. The data pointer is not followed or copied, so what it points
// to is best examined in onNotify, while the sender's call is still running.
struct Notification
{
    DWORD eventId;
    void *data;
};

// The broadcast subject, and the subject that tests subscribe observers on.
class FakeSubject final : public StaticObject<ISubject>
{
public:
    HRESULT Notify(DWORD eventId, void *data) override;
    // Attach and Detach succeed without leaving a trace; Subscribe is the one that is recorded.
    HRESULT Attach(IObserver *) override { return S_OK; }
    HRESULT Detach(IObserver *) override { return S_OK; }
    HRESULT Subscribe(IObserver *observer, DWORD eventId, DWORD cookie) override;

    // The arguments of one Subscribe call. No reference is taken on the observer.
    struct Subscription
    {
        IObserver *observer;
        DWORD eventId;
        DWORD cookie;
    };
    std::vector<Notification> notifications;
    std::vector<Subscription> subscriptions;
    // Called with each notification as it arrives.
    std::function<void(const Notification &)> onNotify;
};

// Records messages and passes them on synchronously. Since AddProcessor answers E_NOTIMPL, a test
// puts its pre-processors straight into the vector, and they are asked in that order.
class FakeMessageProcessor final : public StaticObject<IMessageProcessor>
{
public:
    // Offers the message to the pre-processors, then to the target.
    HRESULT ProcessMessage(IMessage *message, IMessageHandler *target) override;
    HRESULT AddProcessor(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveProcessor(IMessageHandler *) override { return E_NOTIMPL; }

    std::vector<IMessageHandler *> preProcessors;
    // Entry i belongs to entry i of messages; a message sent without a target has null here.
    // Neither vector holds references, so a message may be gone by the time a test looks.
    std::vector<IMessageHandler *> targets;
    std::vector<IMessage *> messages;
};

// Hands out categories in the order in which families are first asked for, starting at 0 after a
// reset.
class FakeDynamicIdFactory final : public StaticObject<IDynamicIdFactory>
{
public:
    HRESULT GetId(const GUID *family, WORD *category) override;
    HRESULT GetGuid(WORD, const GUID **) override { return E_NOTIMPL; }
    HRESULT GetIdText(DWORD, IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT NewRunTimeId(DWORD *) override { return E_NOTIMPL; }

    // A test can seed this to fix or shift the numbering. New categories take the map's size, so
    // seeded values should run from 0 without gaps: with one entry holding 0, the next family gets
    // 1.
    std::map<GUID, WORD> categories;
    // One entry per GetId call, repeats included, which shows whether a client caches the answer.
    std::vector<GUID> asked;
};

// Keeps a single log for all its operations, so a test can check their order relative to each
// other and not just their number.
class FakeEventMap final : public StaticObject<IZAFEventMap>
{
public:
    // One call with its operation's name. Fields that the operation has no argument for are zero
    // or null, and the pointers are borrowed.
    struct Call
    {
        std::string operation;
        IUnknown *subject;
        IObserver *observer;
        DWORD eventId;
        DWORD cookie;
        void *data;
    };
    HRESULT AddObserver(IUnknown *subject, IObserver *observer) override;
    HRESULT RemoveObserver(IUnknown *subject, IObserver *observer) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, void *data) override;
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Subscribe(IUnknown *subject, IObserver *observer, DWORD eventId, DWORD cookie) override;
    HRESULT RemoveSubject(IUnknown *subject) override;
    HRESULT RemoveObserverEverywhere(IObserver *) override { return E_NOTIMPL; }

    std::vector<Call> calls;
    // What every call answers.
    HRESULT answer = S_OK;
};

// Both operations succeed and do nothing; the reference count is the one thing it records.
class FakeFrameWorkService final : public StaticObject<IZAFFrameWork>
{
public:
    HRESULT Initialize() override { return S_OK; }
    HRESULT Cleanup() override { return S_OK; }
};

// Present so that the getter has an object to return; its own operations answer E_NOTIMPL.
class FakeObjectServices final : public StaticObject<IObjectServices>
{
public:
    HRESULT EnumObjects(IEnumObjects **) override { return E_NOTIMPL; }
    HRESULT GetSubject(ISubject **) override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT TouchAll() override { return E_NOTIMPL; }
};

class FakeRunningComponents final : public StaticObject<IRunningComponentRegistry>
{
public:
    HRESULT Register(REFGUID, IUnknown *) override { return E_NOTIMPL; }
    HRESULT Get(REFGUID, IUnknown **) override { return E_NOTIMPL; }
    HRESULT RegisterByName(IAutoORXString *, IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetByName(IAutoORXString *, IUnknown **) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }
};

// Both a class object in the factory's map and the maker of messages. CreateMessage and
// CreateEmptyMessage work, the second by way of the first; the other creating calls answer
// E_NOTIMPL, so code under test that needs one of them needs it written here first.
class FakeStandardMsgFactory final : public StaticObject<IStandardMsgFactory>
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override;
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    HRESULT CreateInstance(IUnknown *, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT CreateFromStream(ClassId, IBinInStream *, IPersistObject **) override { return E_NOTIMPL; }
    // The view arguments and the key are accepted but not stored; a test can check the id, the
    // flags and the copied record.
    HRESULT CreateMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                          const void *record, IMessage **out) override;
    HRESULT CreateBlobMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, DWORD, const void *,
                              IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateEmptyMessage(ZAFId id, DWORD flags, DWORD viewId, DWORD viewValue, IUnknown *key,
                               IMessage **out) override;
    HRESULT CreateUInt32Message(ZAFId, DWORD, DWORD, DWORD, IUnknown *, DWORD, IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateInt32Message(ZAFId, DWORD, DWORD, DWORD, IUnknown *, LONG, IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateUInt32PairMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, DWORD, DWORD,
                                    IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateDoubleMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, double, IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateUInt32DoubleMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, DWORD, double,
                                      IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateStringMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, IAutoORXString *,
                                IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateUInt32StringMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, DWORD, IAutoORXString *,
                                      IMessage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateUInt32PairStringMessage(ZAFId, DWORD, DWORD, DWORD, IUnknown *, DWORD, DWORD,
                                          IAutoORXString *, IMessage **) override
    {
        return E_NOTIMPL;
    }

    // Every message made, with a reference of the factory's own.
    std::vector<COMPtr<FakeMessage>> made;
};

class FakeBootLog final : public StaticObject<IZAFBootLog>
{
public:
    HRESULT WriteLine(IAutoORXString *text) override;
    // Narrowed copies of the text, so they stay valid after the caller frees its string.
    std::vector<std::string> lines;
};

// Answers each service interface with its fake and counts what was asked for.
class FakeFrameworkObject final : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 0;
    // Requests per interface id, including those refused. Reading a missing id through operator[]
    // gives 0.
    std::map<IID, int> asked;
};

// Owns the fakes as plain members, so their addresses stay the same for the whole process and can
// be compared with what a getter returns.
class FakeFramework
{
public:
    static FakeFramework &Instance();

    // Forgets what was recorded and releases the registered class objects; the standard message
    // factory stays registered.
    void Reset();
    // Publishes the framework class object and the host's boot log.
    void Publish();
    // Withdraws both class objects. Pointers the client library has already cached stay in use
    // until it is told to forget them.
    void Revoke();
    // Separate from Revoke so that a test can take the boot log away while the framework stays
    // published.
    void RevokeBootLog();
    // Follows the framework's own registration; RevokeBootLog does not change it.
    bool Published() const { return mFrameworkCookie != 0; }

    FakeFrameworkObject object;
    FakeObjectFactory factory;
    FakeSubject broadcast;
    FakeMessageProcessor processor;
    FakeDynamicIdFactory ids;
    FakeEventMap eventMap;
    FakeFrameWorkService frameWork;
    FakeObjectServices objectServices;
    FakeRunningComponents runningComponents;
    FakeStandardMsgFactory messages;
    FakeBootLog bootLog;

private:
    // Private, so Instance is the one way to get a framework.
    FakeFramework() = default;
    DWORD mFrameworkCookie = 0;
    DWORD mBootLogCookie = 0;
};

// Publishes a freshly reset fake framework for each test and revokes it afterwards.
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The same object in all tests; its state is separated by SetUp and TearDown alone.
    FakeFramework &fw = FakeFramework::Instance();
};

// A reference-counted object that records its own destruction into a shared log.
class LoggedObject final : public IUnknown
{
public:
    // The log is borrowed and written to in the last Release, so declare it before the pointers
    // that hold these objects.
    LoggedObject(std::vector<std::string> *log, std::string name) : mLog(log), mName(std::move(name)) {}
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;
    ULONG refs = 0;

private:
    ~LoggedObject() = default;
    std::vector<std::string> *mLog;
    std::string mName;
};
