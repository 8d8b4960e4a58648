#pragma once
// What a show takes from the document class that makes it: the process-wide things that outlive any one
// show (its lighting engine's clock and thread, the default DMX interface, the serial wing's reader, the
// list of the shows' command servers, the fixture library, the openers of the operator windows and of the
// show's own dialogs). The show
// document class answers it; a test's class hands a show a fake clock and drivers in memory the same way.
// Slots after IUnknown's in the order below.

#include "kscore/devices/DMXDriverRef.h"
#include "kscore/document/ShowTimer.h"
#include "platform/Guid.h"
#include "platform/Unknown.h"

#include <functional>
#include <memory>

class LightingEngine;
class RemoteControl;
class RemoteServerList;
class SerialButtonDriver;
struct IContainer;
struct OperatorWindowOpeners;
struct ShowDialogOpeners;

struct IKestraneDocumentClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{7B0D6F52-2C8E-4A31-9E0B-5D4C3A2F1E60}");
    // A new engine for a new show, which owns it (its clock, whether its thread runs).
    virtual std::unique_ptr<LightingEngine> CreateLightingEngine() = 0;
    // The driver of the default DMX interface with a count for the caller: a new show's first output.
    // Empty when there is none.
    virtual DMXDriverRef AcquireDefaultDriver() = 0;
    // The reader of the serial button wing, borrowed; null where the class keeps none.
    virtual SerialButtonDriver *GetSerialWingReader() = 0;
    // The list the shows' command servers join (the beacon announces the running ones), borrowed; null
    // where the class keeps no remote control.
    virtual RemoteServerList *GetRemoteServers() = 0;
    // The fixture types of the global fixture library, borrowed; null without a library.
    virtual IContainer *GetFixtureLibraryTypes() = 0;
    // The same container for a window that only follows its changes: its types are not taken for it (see
    // FixtureLibrary::ContainerToFollow).
    virtual IContainer *GetFixtureLibraryToFollow() = 0;
    // Whether the library's types read from its file still wait to be taken: nothing has used it yet.
    virtual bool IsFixtureLibraryPending() { return false; }
    // The openers of the operator windows the show's objects open, borrowed; null while no window layer
    // has installed them (the objects then answer E_NOTIMPL).
    virtual const OperatorWindowOpeners *GetWindowOpeners() = 0;
    // The remote-control side (the map of announced servers and the sends to them), borrowed; null where
    // the class keeps none, and then no show sends a server command.
    virtual RemoteControl *GetRemoteControl() { return nullptr; }
    // The openers of the dialogs the show's own operations run (Record, Record Copy Cue),
    // borrowed; null where no window layer has installed them (the operations then answer E_NOTIMPL).
    virtual const ShowDialogOpeners *GetDialogOpeners() { return nullptr; }
    // Writes the global fixture library to its file when it changed, as every change made to it from a window
    // is kept: S_FALSE where the class keeps no library file (as here) or nothing changed, else the save's
    // answer.
    virtual HRESULT SaveFixtureLibrary() { return S_FALSE; }
    // A periodic timer of the GUI thread for a show (its backups), stopped until started. Null, as here,
    // leaves the show the GUI thread's own timer; a test's class hands one that the test steps.
    virtual std::unique_ptr<ShowTimer> CreateShowTimer(DWORD periodMs, std::function<void()> tick)
    {
        (void)periodMs;
        (void)tick;
        return nullptr;
    }
    // Whether the fixture library can take types and keep them in its file. When it cannot (its file could
    // not be opened or read, or it has no folder) the user is told so over parent, naming the file, and the
    // caller adds and writes nothing. The library's types are taken for the question. Always here.
    virtual bool FixtureLibraryAvailable(HWND parent)
    {
        (void)parent;
        return true;
    }
};
