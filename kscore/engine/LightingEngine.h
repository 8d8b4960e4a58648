#pragma once
// The live heart of one show, made of parts that the engine builds in this order and owns:
//   the channel map, with the automatic fades and the scheduler that run on the engine's clock;
//   EngineContainers  the show's object containers and the registry naming them by type (IKSObjects);
//   LightSourceTree   the root of the light-source tree with the scene fader and the 32 submasters, the
//                     mimic that renders it, the 256 input faders and the ten built-in step sources;
//   EnginePass        the pass and output stage: cross-patch, dimmer profiles, timed fades, DMX input and
//                     drivers, the refresh lock and the engine thread that runs a pass every 10 ms;
//   EngineCommands    the command lines and the executor (the show's undo history) actions run through;
//   EnginePages       the submaster pages and button pages with their choosers (the adjuster site);
//   PatchEdits        the patch and channel edits, the model's IEditEngine;
//   SceneRecorder     record-enable flags, recorded scenes and positions;
//   MimicFace         the mimic's IChannelMimic;
//   LightEngineFace   the command face IKSLightEngine;
//   EngineMessages    the framework messages the engine handles (IMessageHandler).
// Callers reach a part through the face it answers; the engine itself answers IPersistObject2 (also as
// IUnknown), IKSLightEngine (its face part), IMessageHandler (its messages part) and ISubject, whose
// observers hear the parts' notifications.
//
// The GUI thread edits; whoever changes what a pass reads holds the refresh lock (see EnginePass). The
// engine is a COM object that its owner (the show document) deletes: its count never deletes it.
// Shut-down stops the thread first, then lets the parts go in an order that leaves nothing the others
// still use.

#include "kscore/engine/EngineCommands.h"
#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/EngineMessages.h"
#include "kscore/engine/EnginePages.h"
#include "kscore/engine/EnginePass.h"
#include "kscore/engine/LightEngineFace.h"
#include "kscore/engine/LightSourceTree.h"
#include "kscore/engine/MimicFace.h"
#include "kscore/engine/PatchEdits.h"
#include "kscore/engine/SceneRecorder.h"
#include "kscore/model/ChannelMap.h"
#include "platform/Clock.h"
#include "platform/com/ComObject.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IBinStream.h"

#include <functional>

class LightingEngine final : public UnownedComObject<IPersistObject2, ZAFSubject>
{
public:
    // Builds the engine on the clock; with startThread the engine thread runs from the end of
    // construction, otherwise the owner drives passes with Pass().RunPass() (benchmarks, tests of one
    // pass). The containers come from the framework: without one they stay null and the engine runs
    // without them.
    explicit LightingEngine(const IClock &clock = MonotonicClock::Instance(), bool startThread = true);
    ~LightingEngine() override;

    // Stops the thread (signal and join), then lets go of the tree's members, the faders, the containers'
    // contents and the drivers; runs once.
    void Shutdown();

    ChannelMap &Channels() { return *mChannelMap.get(); }
    EngineContainers &Containers() { return mContainers; }
    LightSourceTree &Tree() { return mTree; }
    EnginePass &Pass() { return mPass; }
    EngineCommands &Commands() { return mCommands; }
    EnginePages &Pages() { return mPages; }
    PatchEdits &Edits() { return mEdits; }
    SceneRecorder &Recorder() { return mRecorder; }
    // The mimic's face (IChannelMimic) and the command face (IKSLightEngine).
    MimicFace &ChannelMimic() { return mMimicFace; }
    LightEngineFace &Face() { return mFace; }
    EngineMessages &Messages() { return mMessages; }

    // After a show was loaded, to start its output: every driver entry claims its driver, then, with
    // attachDevices, every device of the device container attaches itself to its reader, outside the
    // refresh lock (a device may take it).
    void ClaimDrivers(bool attachDevices);

    // The engine's part of the show file, version 13: the fixtures, compartments, channel map, positions,
    // effects, modulators, submaster pages, plot groups, button pages, the step sources' settings, the
    // profiles, the two spare containers, the locations, the DMX-in routing, the spare light sources, the
    // dimmer profiles (u16 dimmer, u16 1, the profile; u16 0xFFFF ends them) and the DMX interfaces (u32
    // count, then each driver's spec string and universe).
    static constexpr DWORD kShowFileVersion = 13;
    // Answers the first failure of a part; a step source that keeps nothing in the show (E_NOTIMPL) is
    // none. GUI thread; takes no lock.
    HRESULT Write(IBinOutStream *stream);
    // Reads versions 0 to 13 into this engine under the refresh lock, which it holds to the end. The
    // driver list is emptied first; the drivers read are claimed by ClaimDrivers. A newer version throws XORX
    // 0x80048205 before anything is read; a newer record inside throws NeedAppUpdate; a part that does not
    // read is answered at once (whatever was read stays). The reading context's object map names the channel
    // map (ChannelMap::kObjectId).
    HRESULT Read(const BinInStreamReader &context);
    // Where Read gets the live driver of a spec string; the process's driver pool unless set. An empty
    // answer adds no entry.
    using DriverSource = std::function<DMXDriverRef(const ORX::String &spec)>;
    void SetDriverSource(DriverSource source) { mDriverSource = std::move(source); }

    // IPersistObject2: the engine's part of the show file has readers and writers of its own.
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *) override { return E_NOTIMPL; }

private:
    // IKSLightEngine and IMessageHandler, answered by their parts.
    HRESULT QueryMore(REFIID iid, void **out) override;

    COMPtr<ChannelMap> mChannelMap;
    EngineContainers mContainers;
    LightSourceTree mTree;
    EnginePass mPass;
    EngineCommands mCommands;
    EnginePages mPages;
    PatchEdits mEdits;
    SceneRecorder mRecorder;
    MimicFace mMimicFace;
    LightEngineFace mFace;
    EngineMessages mMessages;
    DriverSource mDriverSource;
    bool mShutDown = false;
};
