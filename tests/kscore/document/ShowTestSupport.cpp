/*
 * Gives the tests shows made through a real document manager, with engines, a driver and timers
 * that a test controls. The first NewShow or OpenShow has ensureClass register the show class;
 * adopt then keeps the document and hands back its KestraneDocument. Timers list themselves with
 * their ShowTimers, whose Step moves the clock and polls them. Shutdown closes the open documents
 * before the manager and the class go, and no show can be made after it.
 */
#include "tests/kscore/document/ShowTestSupport.h"

#include "host/explorer/UniversalNodeClass.h"
#include "kscore/explorer/ExplorerDocument.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileDesriptor.h"

#include <algorithm>

TestShowClass::TestShowClass(const IClock &clock, bool runThread, DMXDriver *defaultDriver)
    : ComObjectMore("Test Show", &kTestShowGuid, nullptr, kTestShowClassId, DocClassFlag::DefaultClass, 8, 1),
      mClock(clock), mRunThread(runThread), mDefaultDriver(defaultDriver)
{
}

std::unique_ptr<LightingEngine> TestShowClass::CreateLightingEngine()
{
    auto engine = std::make_unique<LightingEngine>(mClock, mRunThread);
    // A show file names the driver in memory by its spec; no other interface is made.
    engine->SetDriverSource([this](const ORX::String &spec) {
        // Looked up whenever the engine asks, so a test may set driverSource after the show
        // exists. Once set, it answers for every spec, "memory" included.
        if (driverSource)
            return driverSource(spec);
        if (!mDefaultDriver || spec != ORX::String("memory"))
            return DMXDriverRef();
        return AcquireDefaultDriver();
    });
    lastEngine = engine.get();
    return engine;
}

// A non-null mPeriod means the timer runs; a null mOwner means its maker has gone, and with it the
// list this timer was in.
class ShowTimers::Stepped final : public ShowTimer
{
public:
    // The period is widened to 64 bits before the multiplication: 5,000,000 ms becomes
    // 5,000,000,000 microseconds, which would wrap in a 32-bit DWORD.
    Stepped(ShowTimers &owner, DWORD periodMs, std::function<void()> tick)
        : mOwner(&owner), mPeriodMicros(std::int64_t(periodMs) * 1000), mTick(std::move(tick))
    {
        mOwner->mTimers.push_back(this);
    }
    ~Stepped() override
    {
        if (mOwner)
            std::erase(mOwner->mTimers, this);
    }
    void Start() override
    {
        // Starting a running timer leaves its current period alone, and an orphaned timer stays
        // stopped.
        if (!mPeriod && mOwner)
            mPeriod = std::make_unique<PeriodicTimer>(mOwner->mClock, mPeriodMicros, mTick);
    }
    void Stop() override { mPeriod.reset(); }
    bool IsRunning() const override { return static_cast<bool>(mPeriod); }
    bool Poll() { return mPeriod && mPeriod->Poll(); }
    // The maker goes: the timer stops (its clock goes too) and never ticks again.
    void Orphan()
    {
        mPeriod.reset();
        mOwner = nullptr;
    }

private:
    ShowTimers *mOwner;
    const std::int64_t mPeriodMicros;
    const std::function<void()> mTick;
    std::unique_ptr<PeriodicTimer> mPeriod;
};

ShowTimers::~ShowTimers()
{
    // Members are destroyed after this body, so mClock is still there while the timers let go of
    // it. Orphan leaves mTimers unchanged, which keeps the loop valid.
    for (Stepped *timer : mTimers)
        timer->Orphan();
}

std::unique_ptr<ShowTimer> ShowTimers::Make(DWORD periodMs, std::function<void()> tick)
{
    return std::make_unique<Stepped>(*this, periodMs, std::move(tick));
}

int ShowTimers::Step(DWORD ms)
{
    // The clock moves once by the whole step, then each timer is polled at most once: Step(1000)
    // with one running 100 ms timer answers at most 1, not 10.
    mClock.Advance(std::int64_t(ms) * 1000);
    int ticks = 0;
    // A tick may make or end timers: the ones present now are polled, each while it still exists.
    const std::vector<Stepped *> present = mTimers;
    for (Stepped *timer : present)
        if (std::find(mTimers.begin(), mTimers.end(), timer) != mTimers.end() && timer->Poll())
            ++ticks;
    return ticks;
}

std::size_t ShowTimers::Running() const
{
    return static_cast<std::size_t>(std::count_if(mTimers.begin(), mTimers.end(),
                                                  [](const Stepped *timer) { return timer->IsRunning(); }));
}

std::unique_ptr<ShowTimer> TestShowClass::CreateShowTimer(DWORD periodMs, std::function<void()> tick)
{
    return timers ? timers->Make(periodMs, std::move(tick)) : nullptr;
}

DMXDriverRef TestShowClass::AcquireDefaultDriver()
{
    if (!mDefaultDriver)
        return DMXDriverRef();
    mDefaultDriver->AddRef();
    return DMXDriverRef::Adopt(mDefaultDriver);
}

void ShowWorld::Shutdown()
{
    // A null manager marks a world already shut down: ShowTest::TearDown calls this first,
    // ~ShowWorld again.
    if (!manager)
        return;
    for (COMPtr<IDocument> &document : documents)
        if (document)
            document->Close();
    documents.clear();
    manager->Shutdown();
    tstdoc::Application().manager.reset();
    tstdoc::Application().applicationFolder.clear();
    tstdoc::Application().applicationUI.reset();
    manager.reset();
    showClass.reset();
}

bool ShowWorld::ensureClass()
{
    // The clock, thread choice, wing reader and server list are handed to the class once; changing
    // them on the world later does not reach it.
    if (showClass)
        return true;
    tstdoc::Application().applicationFolder = ORX::String("/opt/kestrane/");
    // The explorer's node model, the show's node classes and the explorer document's class, registered once
    // as the host and the core's module entry register them at start-up: every show gets its node there,
    // with its folders, and its explorer document.
    static const HRESULT explorer = RegisterUniversalNodeClass(GetObjectFactory());
    // The registrations run once per process, but their stored results are checked for each world
    // that makes its class.
    EXPECT_EQ(explorer, S_OK);
    static const HRESULT showNodes = RegisterExplorerNodeClasses();
    EXPECT_TRUE(SUCCEEDED(showNodes));
    // Every show carries its explorer document, as the core's module entry has it.
    static const HRESULT explorerDocuments = RegisterExplorerDocumentClass();
    EXPECT_TRUE(SUCCEEDED(explorerDocuments));
    showClass =
        COMPtr<TestShowClass>(new TestShowClass(engineClock ? *engineClock : clock, runThread, &driver));
    showClass->wingReader = wingReader;
    showClass->remoteServers = remoteServers;
    showClass->timers = &timers;
    COMPtr<IDocFileDescr> showFile(
        new ZAFFileDesriptor(0, "ksshow", "Kestrane Show File", FileTypeFlag::Open | FileTypeFlag::Save, 0));
    showClass->GetFrameworkDocClass()->AddFileType(showFile.get());
    // As the program's show class: the custom documents of shows (the explorer document) come with each.
    showClass->GetFrameworkDocClass()->AddCustomClasses(&kShowCustomDocumentCategory);
    HRESULT registered = manager->RegisterDocumentClass(showClass->GetFrameworkDocClass());
    EXPECT_EQ(registered, S_OK) << "has part " << showClass->HasFrameworkClass();
    return registered == S_OK;
}

// The returned pointer is borrowed: the entry in documents keeps the show until it is closed. Any
// result but S_OK, other success codes included, gives nullptr and keeps nothing.
KestraneDocument *ShowWorld::adopt(HRESULT made, const COMPtr<IDocument> &document)
{
    if (made != S_OK || !document)
        return nullptr;
    COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
    documents.push_back(document);
    return custom ? static_cast<KestraneDocument *>(custom.get()) : nullptr;
}

KestraneDocument *ShowWorld::NewShow()
{
    if (!ensureClass())
        return nullptr;
    COMPtr<IDocument> document;
    HRESULT made = manager->NewDocument(nullptr, document.put());
    EXPECT_EQ(made, S_OK);
    return adopt(made, document);
}

KestraneDocument *ShowWorld::OpenShow(const std::string &path, HRESULT *result, DWORD flags)
{
    if (!ensureClass())
        return nullptr;
    COMPtr<IDocument> document;
    const HRESULT made = manager->OpenDocument(ORX::String(path.c_str()), 0, flags, document.put());
    // Unlike in NewShow, a failed open is not itself a test failure. When ensureClass fails,
    // result is left unwritten.
    if (result)
        *result = made;
    return adopt(made, document);
}

void ShowWorld::CloseShow(KestraneDocument *show)
{
    IDocument *document = show->GetDocument();
    for (COMPtr<IDocument> &held : documents)
        if (held.get() == document)
        {
            // Moved out first, so the list no longer holds the document while it closes. The
            // emptied entry stays, which is why Shutdown checks for null.
            COMPtr<IDocument> closing = std::move(held);
            closing->Close();
        }
}

// Lights that cannot be fetched or give no channel are skipped, so an index here need not match
// the light's own. Without a list of lights the answer is empty.
std::vector<DWORD> LightChannels(IKestraneDocument &show)
{
    std::vector<DWORD> channels;
    IContainer *lights = show.GetCompartments();
    DWORD count = 0;
    if (lights)
        lights->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> light;
        DWORD channel = 0;
        if (SUCCEEDED(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid())) && light &&
            SUCCEEDED(light->GetChannelNumber(&channel)))
            channels.push_back(channel);
    }
    return channels;
}
