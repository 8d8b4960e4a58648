#pragma once
// The show document class: the framework's "Kestrane Show" document type, made once per process by the
// core's start-up list. It names the show's file types (a show file to open and save, two text forms to
// save), makes a KestraneDocument for every show the user starts or opens, and is the home of what
// outlives any one show: the global fixture library (opened from "FixtureLibrary.ksflib" in the user's
// data folder, $XDG_DATA_HOME/Kestrane, when the framework registers the class; on the user's first start a
// library lying beside the program is copied there as the starting one), the DMX device services and the
// default interface, the list of the shows' command servers with server discovery (started once one of those
// servers runs: the beacon announcing them and the map of the servers other instances announce, through which
// a show's Send Server Command finds its server), the serial wing's reader, the screen-saver inhibition and a
// 200 ms tick that tells the operator windows to refresh their levels ("UI Stats: " in the boot log after
// every 101 ticks).
//
// Lifecycle: constructed (no devices yet: loading the library opens no port and no socket), registered
// (OnClassesRegistered: view classes, child document classes, command list, fixture library, record
// defaults), started (ClassNotify, which the host calls once its main window exists and before it opens or
// makes documents: the device services start and the stored default interface is read; when none is
// stored the user is asked once the program's event loop runs, so that a start-up never waits on a
// question before the program is up), shut down (OnShutdown lets the library go). GUI thread only.
//
// What needs windows (the interface chooser, the dialogs, the notices) comes in through Windows, filled by
// the module that makes the class; a test fills it with scripts. What is not there is not offered: its
// command is greyed.

#include "kscore/devices/RemoteControl.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/IKestraneSettingsDocument.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/ShowDeviceServices.h"
#include "kscore/document/ShowDialogOpeners.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/util/DisableScreenSave.h"
#include "kscore/lib/util/StopAtExit.h"
#include "kscore/lib/util/ThreadSafeActionQueue.h"
#include "kscore/lib/util/WorkProgress.h"
#include "kscore/lib/windows/WindowsTimer.h"
#include "zaf/client/ZAFDocumentClass.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SerialButtonDriver;

// The category of the show's view classes, and of the document classes of each show's child documents.
inline constexpr GUID kShowViewClassCategory = MakeGuid("{77DCCCCA-B4B5-441F-AAD3-E81717D4AB64}");
inline constexpr GUID kShowChildDocumentClassCategory = MakeGuid("{DECC6B6A-DC3D-4E1F-907A-31F9604760E1}");
// The host's macro view class.
inline constexpr ClassId kMacroViewClassId = 0x8000001F;

// The show notification of the 200 ms tick: levels are to be repainted.
DWORD LevelsUpdatedMsgId();

class KestraneDocumentClass final
    : public ComObjectMore<ZAFDocumentClass<KestraneDocument>, IKestraneDocumentClass>
{
public:
    static constexpr WORD kClassIndex = 4;
    static constexpr const char *kTypeName = "Kestrane Show";
    static constexpr UINT kTickMs = 200;
    // A statistics line after this many ticks plus one.
    static constexpr int kTicksPerStatistics = 100;
    static constexpr const char *kLibraryFileName = "FixtureLibrary.ksflib";
    // The captions of the progress boxes of the library's work (its line adds how far it has come): taking
    // the types from the file at the library's first use, making its stream to keep a change.
    static constexpr const char *kReadingLibraryCaption = "Reading the Fixture Library";
    static constexpr const char *kSavingLibraryCaption = "Saving the Fixture Library";
    // File types: the show file to open and save, the text forms to save.
    static constexpr WORD kShowFileIndex = 0;
    static constexpr WORD kTextFileIndex = 1;
    static constexpr WORD kTransferFileIndex = 3;

    // What needs the window layer; each may be empty.
    struct Windows
    {
        // The questions of choosing the default interface, over the main window.
        std::function<std::unique_ptr<IInterfaceChooser>(HWND parent)> interfaceChooser;
        // The fixture library dialog over the library's types, run modally over the main window; inUse
        // tells whether lights of an open show use a type. The show in front (null when none is open)
        // keeps where the dialog stood.
        // available is asked before the dialog adds a type to the library (FixtureLibraryAvailable).
        std::function<void(HWND parent, IContainer *library, IUnknown *show,
                           const std::function<bool(IFixtureClass *)> &inUse,
                           const std::function<bool(HWND parent)> &available)>
            fixtureLibrary;
        // The modeless fixture palette for a show over the main window, made or brought to the top.
        std::function<void(HWND parent, IUnknown *show)> fixturePalette;
        // The import of DXF drawings as symbols: the files chosen over the main window, each made a symbol
        // file in the symbols folder.
        std::function<void(HWND parent)> importSymbols;
        // The about box, run modally over the main window.
        std::function<void(HWND parent)> about;
        // A message in a box with one OK button over the main window.
        std::function<void(HWND parent, const ORX::String &text)> notice;
        // Opens an address with the desktop's default handler; false when nothing opened it.
        std::function<bool(const ORX::String &address)> openAddress;
    };

    // What the class runs on; the program's own unless a test gives others.
    struct Setup
    {
        // The engines of the shows and the tick's stopwatch read this clock.
        const IClock *clock = &MonotonicClock::Instance();
        // Whether the shows' engines run their thread.
        bool runEngineThreads = true;
        // The tick's timer service; the windows' own unless given.
        WindowTimers *timers = nullptr;
        // The device services, made when the program has started; the process's own unless given.
        std::function<std::unique_ptr<ShowDeviceServices>()> devices;
        // The serial wing's reader, made and started with the device services; the stored port unless given.
        std::function<std::unique_ptr<SerialButtonDriver>()> serialWing;
        // The remote settings of the shows' command servers and of server discovery; the stored ones unless
        // given.
        std::optional<RemoteSettings> remote;
        // The sockets of server discovery (the beacon and the map of announced servers), made when a show's
        // network server first starts; the process's own on the settings unless given.
        std::function<RemoteSockets(const RemoteSettings &)> remoteSockets;
        // How long the fixture library's work may hold the window before a progress box shows it: taking the
        // types of a library of tens of thousands from its file, and making its stream to save it, hold it
        // longer than a tenth of a second.
        std::chrono::milliseconds libraryProgressDelay = kLibraryProgressDelay;
        Windows windows;
    };

    explicit KestraneDocumentClass(Setup setup);
    // The program's class: its windows, everything else the process's own.
    static KestraneDocumentClass *Create(Windows windows);

    // (the core's id category << 16) | 4, computed once.
    static ClassId GetKestraneDocumentClassId();

    // The fixture library's document, borrowed; null before registration, after OnShutdown and when the
    // library file could not be opened.
    IKestraneSettingsDocument *GetSettingsDocument() const { return mSettingsDocument.get(); }
    // One interface kept with the class (the fixture palette's chosen type), borrowed; one reference held.
    IUnknown *GetAttachedObject() const { return mAttached.get(); }
    void SetAttachedObject(IUnknown *object) { mAttached = COMPtr<IUnknown>(object); }
    // Asks the user for the default interface when none is stored and the class can ask; false when it
    // asked nothing or the user cancelled. ClassNotify has it run from the event loop.
    bool AskDefaultInterface();
    // The default interface's spec string; empty until started, or when there is none.
    ORX::String DefaultInterface() const;
    // The device services; null until started.
    ShowDeviceServices *Devices() const { return mDevices.get(); }
    // The window layer's openers handed to every show.
    void SetWindowOpeners(OperatorWindowOpeners openers) { mOpeners = std::move(openers); }
    // The window layer's dialogs that every show's own operations run (Record, Record Copy Cue).
    void SetDialogOpeners(ShowDialogOpeners openers) { mDialogOpeners = std::move(openers); }
    // Whether the tick runs (it needs the window layer's application).
    bool IsTicking() const { return mTick && mTick->IsRunning(); }

    // IKestraneDocumentClass
    std::unique_ptr<LightingEngine> CreateLightingEngine() override;
    DMXDriverRef AcquireDefaultDriver() override;
    SerialButtonDriver *GetSerialWingReader() override { return mSerialWing.get(); }
    RemoteServerList *GetRemoteServers() override { return mRemoteServers.get(); }
    IContainer *GetFixtureLibraryTypes() override;
    IContainer *GetFixtureLibraryToFollow() override;
    bool IsFixtureLibraryPending() override;
    HRESULT SaveFixtureLibrary() override;
    bool FixtureLibraryAvailable(HWND parent) override;
    const OperatorWindowOpeners *GetWindowOpeners() override { return &mOpeners; }
    const ShowDialogOpeners *GetDialogOpeners() override { return &mDialogOpeners; }
    // Server discovery and the sends to announced servers; null until a show's network server has
    // started (the operator enabled it), so that no beacon goes out and no map listens before.
    RemoteControl *GetRemoteControl() override { return mRemote.get(); }
    // A window timer on the tick's timer service; null without the window layer's application (the show
    // then keeps the GUI thread's own timer).
    std::unique_ptr<ShowTimer> CreateShowTimer(DWORD periodMs, std::function<void()> tick) override;

    // The framework's calls: registration, the program's start, shut-down.
    HRESULT OnClassesRegistered(IDocumentClass *owner) override;
    HRESULT ClassNotify() override;
    HRESULT OnShutdown() override;

    // The 200 ms tick: the class's observers hear LevelsUpdatedMsgId; the dispatch time joins the
    // statistics, written to the boot log after every 101 ticks.
    void OnTimer();

    // Whether lights of a show open in the class use the type (the type itself or one of its id).
    bool FixtureTypeInUse(IFixtureClass *type);

    // The show of the active view; without one (no view has been active yet), the show opened last; null
    // when no show is open.
    COMPtr<IKestraneDocument> ShowInFront();

    // The class's own commands.
    void OnFixtureLibrary();
    // The palette for the show in front; nothing without one.
    void OnFixturePalette();
    void OnAbout();
    void OnContact();
    void EnableFixtureLibrary(IZAFCommandEnabler *enabler);
    void EnableFixturePalette(IZAFCommandEnabler *enabler);
    void EnableAbout(IZAFCommandEnabler *enabler);
    void EnableContact(IZAFCommandEnabler *enabler);
    void OnImportSymbols();
    void EnableImportSymbols(IZAFCommandEnabler *enabler);

    ZAF_DECLARE_EVENT_TABLE(ZAFDocumentClass<KestraneDocument>)

protected:
    // The show's menu tree.
    void AddCommands(ZAFCommandGroup &group) override;

private:
    ~KestraneDocumentClass() override;

    class Tick final : public WindowsTimer
    {
    public:
        Tick(KestraneDocumentClass &owner, WindowTimers &timers)
            : WindowsTimer(kTickMs, true, timers), mOwner(owner)
        {
        }
        void OnTimer() override { mOwner.OnTimer(); }

    private:
        KestraneDocumentClass &mOwner;
    };

    struct UIStats
    {
        std::int32_t count = 0;
        std::int32_t total = 0;
        std::int32_t minimum = 2147483647;
        std::int32_t maximum = 0;
    };

    HWND MainWindow();
    void OpenFixtureLibrary();
    void LetFixtureLibraryGo();
    // The progress box of the library's work over the main window, its line saying what is done (the work
    // adds how far it has come); null without the window layer's application.
    std::unique_ptr<WorkProgress> LibraryProgress(const char *caption, const char *doing);
    // The library's path in the user's data folder, the starting copy beside the program copied there when
    // the user has none yet; empty when the data folder cannot be had.
    ORX::String PlaceFixtureLibrary();
    void PutRecordDefaults();
    // Once a show's network server listens: the beacon announces the shows' servers and the map of the
    // servers other instances announce runs, for the life of the class.
    void StartServerDiscovery();
    ORX::String ContactAddress() const;

    Setup mSetup;
    std::unique_ptr<RemoteServerList> mRemoteServers;
    // Made with the first server that starts; goes before the list it announces.
    std::unique_ptr<RemoteControl> mRemote;
    std::unique_ptr<ShowDeviceServices> mDevices;
    std::unique_ptr<SerialButtonDriver> mSerialWing;
    // The wing's reader stops before the statics go when the process ends through the at-exit list.
    std::optional<sys::StopAtExit> mSerialWingStop;
    COMPtr<IKestraneSettingsDocument> mSettingsDocument;
    // The library's file as the start placed it; empty when the data folder could not be had.
    ORX::String mLibraryPath;
    COMPtr<IUnknown> mAttached;
    OperatorWindowOpeners mOpeners;
    ShowDialogOpeners mDialogOpeners;
    UIStats mStats;
    sys::DisableScreenSave mScreenSaverGuard;
    std::unique_ptr<Tick> mTick;
    // Runs the question of the default interface once the event loop runs.
    ThreadSafeActionQueue mLater;
};
