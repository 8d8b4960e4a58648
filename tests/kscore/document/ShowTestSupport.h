#pragma once
// Shows for the tests, made as the program makes them: a document class registered with a document
// manager of the framework, whose new document is a KestraneDocument. The class hands each show an engine
// on a fake clock whose passes the test drives (or, for the lifecycle tests, one whose thread runs) and a
// driver in memory as the default DMX interface, which a show file names "memory". The process has the
// host's explorer node model, as the program has, so every show gets its explorer node.

#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/ShowDialogOpeners.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "platform/ClockTimer.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/ZAFDocumentClass.h"

#include <gtest/gtest.h>

#include <functional>

inline constexpr GUID kTestShowGuid = MakeGuid("{0F6A2B71-5C3D-4E8F-9A10-B2C3D4E5F607}");
inline constexpr ClassId kTestShowClassId = 0x70200001;

// A show's timer on a clock that the test steps (ShowTimers::Step): it ticks once each time its period
// has passed by the clock, on the thread that steps.
class ShowTimers
{
public:
    ShowTimers() = default;
    // A timer that outlives its maker (a show let go of after the test's world) stops and forgets it.
    ~ShowTimers();
    ShowTimers(const ShowTimers &) = delete;
    ShowTimers &operator=(const ShowTimers &) = delete;

    std::unique_ptr<ShowTimer> Make(DWORD periodMs, std::function<void()> tick);
    // Moves the clock on by the milliseconds and ticks every running timer that is due; answers how many
    // ticks ran.
    int Step(DWORD ms);
    // The timers made and not yet gone, and how many of them run.
    std::size_t Count() const { return mTimers.size(); }
    std::size_t Running() const;

private:
    class Stepped;
    FakeClock mClock;
    std::vector<Stepped *> mTimers;
};

class TestShowClass final : public ComObjectMore<ZAFDocumentClass<KestraneDocument>, IKestraneDocumentClass>
{
public:
    // Engines on the clock; with runThread their thread runs, else the test drives their passes. A driver
    // given is the default interface's.
    TestShowClass(const IClock &clock, bool runThread, DMXDriver *defaultDriver);

    std::unique_ptr<LightingEngine> CreateLightingEngine() override;
    DMXDriverRef AcquireDefaultDriver() override;
    SerialButtonDriver *GetSerialWingReader() override { return wingReader; }
    RemoteServerList *GetRemoteServers() override { return remoteServers; }
    IContainer *GetFixtureLibraryTypes() override { return libraryTypes.get(); }
    IContainer *GetFixtureLibraryToFollow() override { return libraryTypes.get(); }
    const OperatorWindowOpeners *GetWindowOpeners() override { return &windowOpeners; }
    RemoteControl *GetRemoteControl() override { return remoteControl; }
    const ShowDialogOpeners *GetDialogOpeners() override { return &dialogOpeners; }
    std::unique_ptr<ShowTimer> CreateShowTimer(DWORD periodMs, std::function<void()> tick) override;

    // What the window layer would offer the class's shows; nothing unless a test installs it.
    OperatorWindowOpeners windowOpeners;
    // The dialogs the window layer would offer the class's shows; none unless a test installs them.
    ShowDialogOpeners dialogOpeners;
    // The global fixture library's types the class's shows see; none unless a test gives them.
    COMPtr<IContainer> libraryTypes;
    // The serial wing's reader and the command servers' list the class's shows get, borrowed; none unless
    // a test gives them.
    SerialButtonDriver *wingReader = nullptr;
    RemoteServerList *remoteServers = nullptr;
    // The remote-control side the class's shows send server commands through, borrowed; none unless a
    // test gives it.
    RemoteControl *remoteControl = nullptr;
    // The engine the class made last, borrowed.
    LightingEngine *lastEngine = nullptr;
    // Where the class's shows get their timers, borrowed; none: the GUI thread's own.
    ShowTimers *timers = nullptr;
    // Makes the drivers of the interfaces a show file names; none: only the default driver, under "memory".
    std::function<DMXDriverRef(const ORX::String &spec)> driverSource;

private:
    ~TestShowClass() override = default;

    const IClock &mClock;
    bool mRunThread;
    DMXDriver *mDefaultDriver;
};

// A document manager of its own with the show class registered, and the shows made through it; the
// shows still open are closed and the manager shut down when it goes (or at Shutdown).
class ShowWorld
{
public:
    ShowWorld() = default;
    ~ShowWorld() { Shutdown(); }
    ShowWorld(const ShowWorld &) = delete;
    ShowWorld &operator=(const ShowWorld &) = delete;

    // A new show through the manager (File New): nullptr when the manager made none.
    KestraneDocument *NewShow();
    // A show read from a show file through the manager (File Open, with the manager's open flags):
    // nullptr, with the manager's answer in result, when it made none.
    KestraneDocument *OpenShow(const std::string &path, HRESULT *result = nullptr, DWORD flags = 0);
    // Closes the show's framework document as File Close does and forgets it.
    void CloseShow(KestraneDocument *show);
    void Shutdown();

    FakeClock clock{1'000'000};
    // The shows' timers, stepped by the test; before the class, so every timer goes before them.
    ShowTimers timers;
    // Before the class and the manager: the shows' engines let go of it before it goes.
    MemoryDriver driver;
    // Whether the engines of the shows made from now on run their thread, and on which clock (the fake
    // one unless set); both are taken when the first show is made.
    bool runThread = false;
    const IClock *engineClock = nullptr;
    // What the class hands its shows, when a test gives it before the first show: the serial wing's reader
    // and the list of command servers, borrowed.
    SerialButtonDriver *wingReader = nullptr;
    RemoteServerList *remoteServers = nullptr;
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    COMPtr<TestShowClass> showClass;
    std::vector<COMPtr<IDocument>> documents;

private:
    bool ensureClass();
    KestraneDocument *adopt(HRESULT made, const COMPtr<IDocument> &document);
};

// The channel (0-based) of each light of the show, in the show's order of its lights.
std::vector<DWORD> LightChannels(IKestraneDocument &show);

// A test with a world of shows, shut down at its end.
class ShowTest : public ::testing::Test, public ShowWorld
{
protected:
    void TearDown() override { Shutdown(); }
};
