#pragma once
// Small COM objects the framework tests hand to ZafCore: a controlling object for parts tested alone,
// recording observers, message handlers and messages, and the library loaded by path.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "tests/common/PublishedBootLog.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IZAFBootLog.h"
#include "zaf/interfaces/IZAFEventMap.h"
#include "zaf/interfaces/IZAFFrameWork.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The controlling object of a part tested alone: counts references, answers IUnknown only.
struct TestController final : IUnknown
{
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

// Records what it receives in a shared log ("name:event" for each notification) and runs optional hooks.
class RecordingObserver final : public ComObject<IObserver>
{
public:
    struct Call
    {
        IUnknown *subject;
        DWORD eventId;
        DWORD cookie;
        void *data;
    };

    RecordingObserver(std::string name, std::vector<std::string> *log = nullptr, bool *destroyed = nullptr)
        : mName(std::move(name)), mLog(log), mDestroyed(destroyed)
    {
    }
    ~RecordingObserver() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }

    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    std::vector<Call> calls;
    std::vector<IUnknown *> subscribedOn;
    std::function<void(IUnknown *subject)> onSubscribe;
    std::function<void(const Call &)> onNotify;

private:
    std::string mName;
    std::vector<std::string> *mLog;
    bool *mDestroyed;
};

// A subject that keeps the events observers subscribe to on it, in order, and does nothing else.
class SubscriptionLog final : public ComObject<ISubject>
{
public:
    HRESULT Notify(DWORD, void *) override { return S_OK; }
    HRESULT Attach(IObserver *) override { return S_OK; }
    HRESULT Detach(IObserver *) override { return S_OK; }
    HRESULT Subscribe(IObserver *, DWORD eventId, DWORD) override
    {
        ids.push_back(eventId);
        return S_OK;
    }
    bool Has(DWORD id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

    std::vector<DWORD> ids;
};

// A message handler answering a fixed value, recording its name in a shared log.
class TestHandler final : public ComObject<IMessageHandler>
{
public:
    TestHandler(std::string name, LONG answer, std::vector<std::string> *log, bool *destroyed = nullptr)
        : mName(std::move(name)), mAnswer(answer), mLog(log), mDestroyed(destroyed)
    {
    }
    ~TestHandler() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }
    LONG HandleMessage(IMessage *message) override;
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    std::function<void(IMessage *)> onHandle;

private:
    std::string mName;
    LONG mAnswer;
    std::vector<std::string> *mLog;
    bool *mDestroyed;
};

// A message that only carries an id.
class TestMessage final : public ComObject<IMessage>
{
public:
    explicit TestMessage(ZAFId id) : mId(id) {}
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetId(ZAFId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT Clone(IMessage **) override { return E_NOTIMPL; }
    HRESULT GetData(void **) override { return E_NOTIMPL; }
    HRESULT SetSender(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT IsFromSender(IMessageHandler *, SHORT *) override { return E_NOTIMPL; }
    HRESULT Describe(ORX::String *) override { return E_NOTIMPL; }

private:
    ZAFId mId;
};

// libZafCore.so from the bin folder, loaded once for the test process and never freed.
struct ZafLibrary
{
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void **);
    using NoArgumentFn = HRESULT (*)();

    static const ZafLibrary &Get();

    std::string path;
    GetClassObjectFn getClassObject = nullptr;
    NoArgumentFn canUnloadNow = nullptr;
    NoArgumentFn registerServer = nullptr;
    NoArgumentFn unregisterServer = nullptr;

    // The framework's interface I through DllGetClassObject.
    template <class I> COMPtr<I> Framework() const
    {
        COMPtr<I> p;
        getClassObject(CLSID_ZAFFrameWork, I::iid, p.putVoid());
        return p;
    }
};

// The reference count an object has now (AddRef and Release once).
inline ULONG CountOf(IUnknown *object)
{
    object->AddRef();
    return object->Release();
}
