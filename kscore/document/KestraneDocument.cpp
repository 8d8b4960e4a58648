/*
 * Builds one show around its lighting engine and takes it apart again in a set order. The
 * constructor wires the engine to the drawing, plan, cue manager, devices, hot keys and settings;
 * InitNew then fills a show that is made new. Commands and messages go to the show's own handlers
 * first, and to the framework base when those decline. Close and the destructor share letGo, which
 * runs once and destroys the engine, so the engine's containers are answered as null from then on.
 * A document made while no other exists becomes the live one, which claims the drivers and the hot
 * keys.
 */
#include "kscore/document/KestraneDocument.h"

#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/document/BackupFolder.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/LightingPlan.h"
#include "kscore/document/ShowCommands.h"
#include "kscore/document/ShowTimer.h"
#include "kscore/document/objects/VariableDirectory.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/adjust/AdjusterClass.h"
#include "kscore/lib/adjust/IndexAdjusterClass.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/Profile.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "platform/RegularFile.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

namespace {
// Counts documents constructed and not yet destroyed, closed ones included. The constructor makes
// its document live when it brings this from 0 to 1.
std::atomic<LONG> gLiveDocuments{0};

COMPtr<IContainer> NewContainer()
{
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    return container;
}

// Reads one text of a compartment through the getter that the member pointer names. A failed
// getter gives an empty text, even if it had written something.
ORX::String TextOf(HRESULT (IFixtureComp::*get)(ORX::String *), IFixtureComp *compartment)
{
    ORX::String text;
    if (FAILED((compartment->*get)(&text)))
        text.clear();
    return text;
}
} // namespace

// Plays one macro on the GUI thread through the root document's player.
class KestraneDocument::PlayMacroCommand final : public ThreadMsg
{
public:
    PlayMacroCommand(KestraneDocument &document, IUnknown *macro) : mDocument(document), mMacro(macro) {}
    void Run() override
    {
        // Without a root document that can play macros, the command does nothing.
        if (COMPtr<IRootDocument> root = QueryAs<IRootDocument>(mDocument.GetRootDocument()))
            root->PlayMacro(mMacro.get());
    }

private:
    // The queue that runs the command is the document's: pending commands go with it.
    KestraneDocument &mDocument;
    // Keeps the macro alive between Post and Run, since the caller may drop its own reference in
    // the meantime.
    COMPtr<IUnknown> mMacro;
};

// The order of the parts matters, because each takes what was made before it: the drawing comes
// before the plan, the engine before the mimic face, and both before the cue manager, whose
// services borrow from them.
KestraneDocument::KestraneDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : ComObjectMore(site, documentClass, root), mClass(QueryAs<IKestraneDocumentClass>(documentClass)),
      mCommands(std::make_unique<ShowCommands>(*this))
{
    // The document class may supply the timer. With no class, or when it gives none, a GUI-thread
    // timer with the same period takes its place.
    if (mClass)
        mBackupTimer = mClass->CreateShowTimer(kBackupPeriodMs, [this] { BackupTick(); });
    if (!mBackupTimer)
        mBackupTimer = MakeGuiThreadTimer(kBackupPeriodMs, [this] { BackupTick(); });
    // The parts made below take and drop references on the document while they are handed its faces.
    HoldCount();
    mBackupTimer->Start();

    mDrawing = COMPtr<CLayeredDrawing>(new CLayeredDrawing);
    mLightingPlan =
        COMPtr<ILightingPlan>(new LightingPlan(static_cast<IKestraneDocument *>(this), mDrawing.get()));
    // A show without a document class makes a plain engine itself.
    mEngine = mClass ? mClass->CreateLightingEngine() : std::make_unique<LightingEngine>();
    mMimicFace =
        std::make_unique<ShowMimicFace>(static_cast<IKestraneDocument *>(this), mEngine->ChannelMimic());
    // The steps to the next and previous channel are messages to the show, which its engine handles.
    mMimicFace->SetMessageSender([this](DWORD id) {
        // The handler face is looked up for each message, so the sender holds no reference on the
        // document in between.
        return SendId(QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(this)).get(), id, 0);
    });

    CueManagerServices services;
    services.fader = mEngine->Tree().GetSceneFader();
    services.schedular = mEngine->Channels().GetSchedular();
    services.document = static_cast<IKestraneDocument *>(this);
    // Macros started by cues go through PlayMacro, which queues them for the GUI thread, unlike
    // the hot keys below, which play at once.
    services.playMacro = [this](IUnknown *macro) { PlayMacro(macro); };
    // The accessor gives null until mMimicFace exists, so this has to stay below the line that
    // makes it.
    services.mimic = GetChannelMimic();
    mCueManager = std::make_unique<CueManagerRef>(this, std::move(services));

    mItemRefs.SetFixtures(mEngine->Containers().Get(EngineContainers::kFixtures));
    // The drawing is given the address of a member of this document, which is why letGo sets it
    // back to null.
    mDrawing->SetPtrStreamer(&mItemRefs);

    mCuePalette = NewContainer();
    mToDoItems = NewContainer();
    // Every show, new or read, starts with these two variables off. They are ordinary variables for the
    // viewer and the user: the guards read the protection level, which the show file keeps.
    mVariables = COMPtr<IVariableDir>(new VariableDirectory);
    SetVariableFlag(mVariables.get(), ORX::String("Protection.ModifyCues"), false);
    SetVariableFlag(mVariables.get(), ORX::String("Protection.ModifyPatch"), false);
    mProtection.SetMessageShower([this](const ORX::String &text) { showNotice(text); });

    // The fields take consecutive ids: index 0 gets kShowInformation1Id, index 2 gets that id plus
    // 2. A field inserted in the middle would shift the ids of those after it.
    for (DWORD i = 0; i < kShowInformationCount; ++i)
        mShowInformation[i] = std::make_unique<ADJ::StringAdjuster>(kShowInformation1Id + i);

    // When no history is to be had, the pointer stays null, no executor is set, and the clipboard
    // and the engine edits below are made with null.
    COMPtr<IUndoHistory> history;
    if (SUCCEEDED(GetUndoHistory(history.put())) && history)
        mEngine->Commands().SetExecutor(history.get());
    mEngine->Commands().SetCueCommands(mCueManager->Impl());
    mShowClipboard = std::make_unique<ShowClipboard>(static_cast<IKestraneDocument *>(this), history.get());
    mEngineEdits = std::make_unique<ShowEngineEdits>(*mEngine, history.get(), GetSubject());

    // The sink wraps the engine's face. It must exist before attachDevices and before the server
    // record, since both are handed it.
    mLineSink = std::make_unique<EngineLineSink>(mEngine->Face());
    attachDevices();
    // The show's node in the explorer, which the framework document keeps until the show closes; a process
    // without the explorer's node model (a headless program) gives none.
    AttachExplorerNode(kExplorerNodeClassId);
    mergeClassSettings();
    if (RemoteServerList *servers = mClass ? mClass->GetRemoteServers() : nullptr)
        mServerRecord = std::make_unique<RemoteServerRecord>(*servers, *mLineSink);

    // Backups go to the user's folder, whatever folder a show file names: a new show shows that folder.
    mBackupLocation1.SetText(BackupFolder::Read(), true);

    registerAdjusterClasses();

    // Messages that reach the show are offered to its engine too.
    mEngineMessages = QueryAs<IMessageHandler>(static_cast<IPersistObject2 *>(mEngine.get()));
    // The face is kept in a member so that letGo can remove the very handler that was added here.
    if (mEngineMessages)
        QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(this))->AddHandler(mEngineMessages.get());

    // The directory gets the address of the engine's own containers, so letGo empties it before
    // the engine goes.
    mObjects.AddChild(&mEngine->Containers());
    mObjects.SetContainer(kCuePaletteType, ORX::String("Cue Pallette Entry"), mCuePalette.get());
    mObjects.SetContainer(kLocationsType, ORX::String("Locations"),
                          mEngine->Containers().Get(EngineContainers::kLocations));
    // This stays null when there is no root document; the "Macros" entry is still made, with no
    // container behind it.
    COMPtr<IContainer> macros;
    if (COMPtr<IRootDocument> rootDocument = QueryAs<IRootDocument>(GetRootDocument()))
        rootDocument->GetMacros(macros.put());
    mObjects.SetContainer(kMacrosType, ORX::String("Macros"), macros.get());

    // A pressed hot key plays its macro at once (the key arrives on the GUI thread) into this show, as
    // every macro of the show plays: the keys are the live show's, and the show in front may be another.
    const auto playIntoThisShow = [this](IUnknown *messages) {
        if (COMPtr<IRootDocument> root = QueryAs<IRootDocument>(GetRootDocument()))
            root->PlayMacro(messages);
    };
    mHotKeys.SetMacroPlayer(playIntoThisShow);
    // A button's action pressed by a step played into this show (Button Down, Up or Press) plays into it too.
    mEngine->Pages().Buttons().SetActionPlayer(playIntoThisShow);
    // Function keys 1 to 11 are each given a macro of their own from the object factory. Without a
    // factory the entry is set with null.
    for (DWORD key = 1; key <= 11; ++key)
    {
        COMPtr<IMacro> macro;
        if (IObjectFactory *factory = GetObjectFactory())
            factory->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
        mHotKeys.SetEntry(HotKeyTable::kFunctionKey, key, macro.get());
    }

    // This has to come before addDefaultDriver at the end, which asks IsLive whether the show may
    // drive the interface.
    if (++gLiveDocuments == 1)
        MakeLive();

    mSettings.AddAdjuster(&mBackupLocation1);
    mSettings.AddAdjuster(&mBackupLocation2);
    mSettings.AddAdjuster(&mKeepBackupHistory);
    mSettings.AddAdjuster(&mAutomaticBackups);
    for (auto &information : mShowInformation)
        mSettings.AddAdjuster(information.get());

    addDefaultDriver();
    // Pairs with HoldCount above. A new step that hands the document to another object belongs
    // before this line.
    DropHold();
}

// The timer and the cue manager outlast Close and are destroyed only here, after letGo, which uses
// both without checking them.
KestraneDocument::~KestraneDocument()
{
    WriteDiagnosticLine("KestraneDocument::~KestraneDocument");
    --gLiveDocuments;
    // A show the framework never closed still lets its engine and cue manager go.
    if (!mClosed)
        letGo();
    mBackupTimer.reset();
    mCueManager.reset();
}

LONG KestraneDocument::LiveDocumentCount()
{
    return gLiveDocuments.load();
}

// The choosers share class id 0 and are told apart by their key text; only the time adjuster has
// an id of its own. The macros come from the root document, the other containers from this show's
// engine, so the engine must already be made.
void KestraneDocument::registerAdjusterClasses()
{
    COMPtr<IContainer> macros;
    if (COMPtr<IRootDocument> rootDocument = QueryAs<IRootDocument>(GetRootDocument()))
        rootDocument->GetMacros(macros.put());
    RegisterContainerAdjusterClass(0, ORX::String("Macros"), macros.get());
    RegisterContainerAdjusterClass(0, ORX::String("SubPages"),
                                   engineContainer(EngineContainers::kSubmasterPages));
    RegisterContainerAdjusterClass(0, ORX::String("PlotGroups"),
                                   engineContainer(EngineContainers::kPlotGroups));
    RegisterContainerAdjusterClass(0, ORX::String("StepSources"),
                                   engineContainer(EngineContainers::kStepSources));
    RegisterContainerAdjusterClass(0, ORX::String("ButtonPages"), GetButtonPages());
    RegisterContainerAdjusterClass(0, ORX::String("Profiles"), engineContainer(EngineContainers::kProfiles));
    COMPtr<IAdjusterClass> times(
        new AdjusterClass<TimeAdjuster>(ORX::String("TADJ"), AdjusterClassIds::CueTime));
    mAdjusterFactory.RegisterClass(times.get());
}

// A wing is made for this show from the reader the document class holds, and is appended first, so
// the loop below gives it the sink together with the devices already in the container.
void KestraneDocument::attachDevices()
{
    IContainer *devices = GetDevices();
    if (!devices)
        return;
    if (SerialButtonDriver *reader = mClass ? mClass->GetSerialWingReader() : nullptr)
    {
        COMPtr<IKestraneDevice> wing = reader->CreateWing();
        devices->Append(wing.get());
    }
    DWORD count = 0;
    devices->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IKestraneDevice> device;
        if (SUCCEEDED(devices->GetItemAs(i, IKestraneDevice::iid, device.putVoid())) && device)
            device->SetTarget(mLineSink.get());
    }
}

// Undoes the targets set by attachDevices. The devices stay in their container and only lose the
// sink.
void KestraneDocument::detachDevices()
{
    IContainer *devices = GetDevices();
    DWORD count = 0;
    if (devices)
        devices->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IKestraneDevice> device;
        if (SUCCEEDED(devices->GetItemAs(i, IKestraneDevice::iid, device.putVoid())) && device)
            device->SetTarget(nullptr);
    }
}

// Makes the class's settings a parent of the show's own. The comparison of the two keeps a
// registrar from becoming its own parent.
void KestraneDocument::mergeClassSettings()
{
    COMPtr<ISettingsRegistrar> classSettings = QueryAs<ISettingsRegistrar>(mClass.get());
    auto *own = static_cast<ISettingsRegistrar *>(GetDocumentObject(ISettingsRegistrar::iid));
    if (classSettings && own && own != classSettings.get())
        own->AddParent(classSettings.get());
}

// Hands the engine a driver list with one entry, the class's default driver on universe 0. Without
// a class or a default driver, the list the engine has is left alone.
void KestraneDocument::addDefaultDriver()
{
    if (!mClass)
        return;
    DMXDriverRef driver = mClass->AcquireDefaultDriver();
    if (!driver)
        return;
    DriverList drivers;
    drivers.push_back(std::make_unique<DriverEntry>());
    drivers.back()->driver = std::move(driver);
    drivers.back()->universe = 0;
    // Only the live show drives the interface it shares with the other shows; another show takes it over
    // when it is made live.
    mEngine->Pass().SetDrivers(std::move(drivers), IsLive());
}

// Acts only on a show that InitNew made, that is still open and that has no driver at all. Any
// other show keeps the drivers it has.
void KestraneDocument::TakeDefaultInterface()
{
    if (!mMadeNew || mClosed || !mEngine)
        return;
    bool drivesNothing = false;
    // Only a flag is carried out of the callback, so nothing refers to the engine's driver list
    // after the read ends.
    mEngine->Pass().ReadDrivers(
        [&drivesNothing](const DriverList &drivers) { drivesNothing = drivers.empty(); });
    if (!drivesNothing)
        return;
    // The program's choice of interface, handed to a show nobody has changed yet, is no change of the user's.
    const bool unchanged = !IsModified();
    // The modified state is read before this call, because setting the driver may itself mark the
    // show as changed. A show that already had changes keeps its mark: the baseline is retaken
    // only for an unchanged one.
    addDefaultDriver();
    if (unchanged)
        TakeStoredBaseline();
}

// Only S_OK from the show's own commands ends the search. Any other result, a failure included,
// passes the command on to the framework.
HRESULT KestraneDocument::ExecuteCommand(DWORD commandId)
{
    if (mCommands->DispatchCommand(commandId) == S_OK)
        return S_OK;
    return ComObjectMore::ExecuteCommand(commandId);
}

// Keep the same order here as in ExecuteCommand, so that a command's state comes from the side
// that will run it.
HRESULT KestraneDocument::UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    if (mCommands->DispatchCommandUpdate(commandId, enabler) == S_OK)
        return S_OK;
    return ComObjectMore::UpdateCommand(commandId, enabler);
}

// Here 1 means the message was handled, where the two methods above look for S_OK, which is 0.
LONG KestraneDocument::HandleMessage(IMessage *message)
{
    if (mCommands->DispatchMessageEvent(message) == 1)
        return 1;
    return ComObjectMore::HandleMessage(message);
}

// These faces belong to members and not to base classes of the document. They are matched before
// the base is asked, so they win over any answer the base has for the same id. IPersistObject2
// leads to mStreamReference, not to the engine's face of that name.
HRESULT KestraneDocument::QueryMore(REFIID iid, void **out)
{
    if (iid == IAdjusterFactory::iid)
        return HandOut(static_cast<IAdjusterFactory *>(&mAdjusterFactory), out);
    if (iid == IAdjusterSite::iid)
        return HandOut(static_cast<IAdjusterSite *>(&mSettings), out);
    if (iid == IPersistObject2::iid)
        return HandOut(static_cast<IPersistObject2 *>(&mStreamReference), out);
    return ComObjectMore::QueryMore(iid, out);
}

// Gives a new show its first submaster page, button page, layers, information fields and profiles.
// It needs the engine and fails once letGo has taken it.
HRESULT KestraneDocument::InitNew()
{
    if (!mEngine)
        return E_FAIL;
    WriteDiagnosticLine("KestraneDocument::InitNew");
    // TakeDefaultInterface goes by this mark to tell a new show from others.
    mMadeNew = true;
    // This action and the next are executed directly, not through the document's ExecuteAction.
    if (COMPtr<IAction> page = mEngine->Pages().CreateAddSubmasterPageAction(ORX::String("Main")))
    {
        SHORT flags = 0;
        page->Execute(&flags);
    }
    if (COMPtr<IAction> page = mEngine->Pages().CreateButtonPageAction(ORX::String("Main")))
    {
        SHORT flags = 0;
        page->Execute(&flags);
    }
    AddDefaultLayers();
    AddDefaultInformationFields();
    // Makes ten profiles, for 10, 20 and so on up to 100 percent.
    for (DWORD percent = 10; percent <= 100; percent += 10)
    {
        COMPtr<Profile> profile(new Profile(percent));
        mEngine->Containers().Append(EngineContainers::kProfiles, static_cast<IProfile *>(profile.get()));
    }
    // A new show is unchanged until something changes it.
    TakeStoredBaseline();
    return S_OK;
}

void KestraneDocument::AddDefaultLayers()
{
    mDrawing->AddLayer(ORX::String("Theatre"), 0xFFE16464);
    mDrawing->AddLayer(ORX::String("Scenery"), 0xFF6464E1);
    mDrawing->AddLayer(ORX::String("LX Bars"), 0xFF000000);
    mDrawing->AddLayer(ORX::String("Lights"), 0xFF000000);
}

void KestraneDocument::AddDefaultInformationFields()
{
    mDrawing->SetItemClass(ORX::String("Intensities"), 0, false);
    mDrawing->SetItemClass(ORX::String("Channels"), 1, true);
    mDrawing->SetItemClass(ORX::String("Fixture Name"), 2, true);
    mDrawing->SetItemClass(ORX::String("Gel Name"), 3, true);
}

// Being live has two halves, the engine's drivers and the hot keys. IsLive asks the hot keys
// alone, so the two must be claimed together.
void KestraneDocument::MakeLive()
{
    if (mEngine)
        mEngine->ClaimDrivers(true);
    mHotKeys.MakeLive();
}

bool KestraneDocument::IsLive() const
{
    return mHotKeys.IsLive();
}

bool KestraneDocument::IsBackupTimerRunning() const
{
    return mBackupTimer && mBackupTimer->IsRunning();
}

// The low 16 bits of fileType choose the format; the bits above them play no part in the choice
// but still reach the base for a show file. The two text formats are exports that bypass the
// base's save, and mode and flags have no effect on them.
HRESULT KestraneDocument::SaveAs(ORX::String path, DWORD mode, DWORD flags, DWORD fileType)
{
    switch (fileType & 0xFFFF)
    {
    case kShowFileType:
        return ComObjectMore::SaveAs(std::move(path), mode, flags, fileType);
    case kTextFileType:
        return ExportText(path);
    case kTransferFileType:
        return ExportVardelleText(path);
    default:
        return E_INVALIDARG;
    }
}

HRESULT KestraneDocument::Close()
{
    if (mClosed)
    {
        // The first Close took the engine and the drawing: there is nothing left to let go.
        WriteDiagnosticLine("KestraneDocument::Close called more than once");
        return S_OK;
    }
    // Set before any of the work, so a second Close reached from inside this one returns at once.
    // GetWindowOpeners also gives null from here on.
    mClosed = true;
    WriteDiagnosticLine("KestraneDocument::Close");
    // The framework closes its side while the engine, drawing and cue manager are still there;
    // letGo takes them away only afterwards.
    ComObjectMore::Close();
    letGo();
    return S_OK;
}

// Cuts off what can call into the show first (timer, messages, windows, events, devices), then
// what refers to the engine, and then the engine itself. The mClosed flag makes sure that Close
// and the destructor together run it only once.
void KestraneDocument::letGo()
{
    // Stopped first, so that no backup starts on a show that is half taken apart.
    mBackupTimer->Stop();
    if (mEngineMessages)
    {
        QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(this))
            ->RemoveHandler(mEngineMessages.get());
        // This reference points at the engine, which mEngine alone owns, so it has to be dropped
        // before the engine is destroyed.
        mEngineMessages.reset();
    }
    // Only detached: the object stays until the destructor, so GetCueManager and GetCounts still
    // have something to ask after Close.
    mCueManager->Detach();
    // The windows opened for the show go with it: none works on a closed show or holds it.
    mWindows.CloseAll();
    // The document can stand in the map in two roles, as a subject that others watch and as an
    // observer of others. Both are removed, so that the map does not call a closed show.
    if (IZAFEventMap *events = GetEventMap())
    {
        events->RemoveSubject(static_cast<IKestraneDocument *>(this));
        events->RemoveObserverEverywhere(static_cast<IObserver *>(this));
    }
    // No line reaches the engine once it is gone: the command server closes, the devices drop the sink.
    mServerRecord.reset();
    // Finds the devices through the engine's container, so it has to run while the engine is still
    // there, and before the sink they point to is destroyed.
    detachDevices();
    // A drawing still held elsewhere no longer reaches the show's fixtures.
    if (mDrawing)
        mDrawing->SetPtrStreamer(nullptr);
    mDrawing.reset();
    // The directory refers to the engine's containers, which are about to go.
    mObjects.RemoveAll();
    // The preview leaves the engine, and the faces let go of it, before it goes.
    mEngineEdits->Close();
    mMimicFace->Detach();
    if (mEngine)
    {
        // During Shutdown mEngine is still set, so a call that comes back to the document finds
        // the engine. After the reset the accessors see null.
        mEngine->Shutdown();
        mEngine.reset();
    }
    // A plan still held elsewhere (a plan window closing after the show) no longer reaches the show or its
    // drawing, which may be gone with it.
    if (auto *plan = dynamic_cast<LightingPlan *>(mLightingPlan.get()))
        plan->Detach();
    mLightingPlan.reset();
    mLineSink.reset();
    // The container itself stays with the document, so its entries are released here and do not
    // wait for the destructor.
    if (mCuePalette)
        mCuePalette->Clear();
}

// Gives the next multiple of 100 above the last cue's number: 250 gives 250 / 100 + 1 = 3, so 300,
// and 300 gives 400. With no last cue, or none that tells its number, the answer is 100.
DWORD KestraneDocument::NextCueNumber()
{
    ICue *last = mCueManager->GetLastCue();
    COMPtr<ICueInformation> information;
    if (!last || FAILED(last->GetCueInformation(information.put())) || !information)
        return 100;
    return (information->GetNumber() / 100 + 1) * 100;
}

// Looks the cue class up by its id and has it make a cue for this show. The result is null when
// there is no factory, no such class or the making fails; whatever a failed CreateCue left behind
// is dropped.
COMPtr<ICue> KestraneDocument::CreateCueOfClass(DWORD cueClassId)
{
    COMPtr<ICueClass> cueClass;
    COMPtr<ICue> cue;
    if (IObjectFactory *factory = GetObjectFactory())
        factory->GetClassObject(cueClassId, ICueClass::iid, cueClass.putVoid());
    if (cueClass && FAILED(cueClass->CreateCue(static_cast<IKestraneDocument *>(this), cue.put())))
        cue.reset();
    return cue;
}

// The temporary COMPtr adds a reference and detach leaves it with the caller, who has to release
// it. After Close the call still succeeds, with null in out.
HRESULT KestraneDocument::GetRootLightSourceRef(ICompositeLightSource **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<ICompositeLightSource>(GetLightSources()).detach();
    return S_OK;
}

// Does the null check for the container accessors below. The pointer is borrowed from the engine,
// so a caller must not use it past Close without a reference of its own.
IContainer *KestraneDocument::engineContainer(unsigned which) const
{
    return mEngine ? mEngine->Containers().Get(static_cast<EngineContainers::Container>(which)) : nullptr;
}

IChannelMap *KestraneDocument::GetChannelMap()
{
    return mEngine ? &mEngine->Channels() : nullptr;
}

ICueManager *KestraneDocument::GetCueManager()
{
    return mCueManager ? mCueManager->Get() : nullptr;
}

IChannelMimic *KestraneDocument::GetChannelMimic()
{
    return mMimicFace.get();
}

IKestraneDocumentClass *KestraneDocument::GetDocumentClass()
{
    return mClass.get();
}

ISceneFader *KestraneDocument::GetSceneFader()
{
    return mEngine ? mEngine->Tree().GetSceneFader() : nullptr;
}

HRESULT KestraneDocument::ExecuteAction(IAction *action)
{
    Execute(action);
    return S_OK;
}

HRESULT KestraneDocument::GetReservedObject(IUnknown **out)
{
    if (out)
        *out = nullptr;
    return S_OK;
}

// Passes a reference to the caller in the same way as GetRootLightSourceRef; after Close the
// result is null with S_OK.
HRESULT KestraneDocument::GetDrawing(IDrawing **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IDrawing>(mDrawing.get()).detach();
    return S_OK;
}

HRESULT KestraneDocument::GetInputModulator(DWORD index, IModulator **out)
{
    if (!out)
        return E_POINTER;
    if (!mEngine)
        return S_OK;
    const InterfaceArray<IModulator> &modulators = mEngine->Tree().Modulators();
    if (index < modulators.GetSize())
        *out = COMPtr<IModulator>(modulators[index]).detach();
    return S_OK;
}

HRESULT KestraneDocument::GetSceneFaderRef(ISceneFader **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<ISceneFader>(GetSceneFader()).detach();
    return S_OK;
}

HRESULT KestraneDocument::GetProtectionLevel(DWORD *out)
{
    if (!out)
        return E_POINTER;
    *out = mProtection.GetLevel();
    return S_OK;
}

// Gives null as soon as Close begins, so notices, warnings and the variables viewer stay shut
// during the teardown as well as after it.
const OperatorWindowOpeners *KestraneDocument::GetWindowOpeners()
{
    return mClass && !mClosed ? mClass->GetWindowOpeners() : nullptr;
}

void KestraneDocument::AddShowWindow(ShowWindowLink *window)
{
    mWindows.Add(window);
}

void KestraneDocument::RemoveShowWindow(ShowWindowLink *window)
{
    mWindows.Remove(window);
}

// E_NOTIMPL covers both a program without a variables viewer and a show that is closed.
HRESULT KestraneDocument::ShowVariables()
{
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (!openers || !openers->variablesViewer)
        return E_NOTIMPL;
    return openers->variablesViewer(parentWindow(), mVariables.get());
}

// Null when there is no application or it cannot name its main window. The second assignment
// discards anything a failed call may have written.
HWND KestraneDocument::parentWindow()
{
    HWND window = nullptr;
    if (IZAFApplication *application = GetWindowProvider();
        !application || FAILED(application->GetMainWindow(&window)))
        window = nullptr;
    return window;
}

// Without a notice opener the text is dropped, and unlike showWarning nothing is logged or
// reported back.
void KestraneDocument::showNotice(const ORX::String &text)
{
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (openers && openers->notice)
        openers->notice(parentWindow(), text);
}

// Prefers the warning window and falls back to the plain notice. False means neither was there, so
// only the log has the text.
bool KestraneDocument::showWarning(const ORX::String &text)
{
    // The log keeps what the user was told, as it keeps the framework's own boxes.
    WriteDiagnosticLine("Telling the user: ", PrintableFileName(text.narrow()));
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (openers && openers->warning)
        openers->warning(parentWindow(), text);
    else if (openers && openers->notice)
        openers->notice(parentWindow(), text);
    else
        return false;
    return true;
}

HRESULT KestraneDocument::GetReservedFlag(DWORD *out)
{
    if (out)
        *out = 1;
    return E_NOTIMPL;
}

// Null for a channel that is not allocated, for a failed lookup and after Close. The three callers
// below answer that differently: the description is empty with S_OK, the name fails with E_FAIL,
// and the fixture class is null with S_OK.
COMPtr<IContainer> KestraneDocument::channelCompartments(DWORD channel)
{
    COMPtr<IContainer> compartments;
    IChannelMap *map = GetChannelMap();
    if (!map || !map->IsChannelAllocated(channel) ||
        FAILED(map->GetCompartmentContainer(channel, compartments.put())))
        compartments.reset();
    return compartments;
}

// Writes name, gel in brackets, comma and type for each compartment: name "Spot", gel "Red" and
// type "Fresnel" give "Spot (Red),Fresnel". An empty name becomes "Unnamed", an empty gel loses
// its brackets, and the comma stays even when the type has no name.
HRESULT KestraneDocument::GetChannelDescription(DWORD channel, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    COMPtr<IContainer> compartments = channelCompartments(channel);
    if (!compartments)
        return S_OK;
    DWORD count = 0;
    compartments->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> compartment;
        // An item without the compartment face is skipped, though it still counts in the test for
        // line breaks below.
        if (FAILED(compartments->GetItemAs(i, IFixtureComp::iid, compartment.putVoid())) || !compartment)
            continue;
        ORX::String name = TextOf(&IFixtureComp::GetName, compartment.get());
        *out += name.empty() ? ORX::String("Unnamed") : name;
        const ORX::String gel = TextOf(&IFixtureComp::GetGelType, compartment.get());
        if (!gel.empty())
            *out += ORX::String(" (") + gel + ORX::String(")");
        *out += ORX::String(",");
        COMPtr<IFixtureClass> type;
        ORX::String typeName;
        if (SUCCEEDED(compartment->GetFixtureClass(type.put())) && type &&
            SUCCEEDED(type->GetName(&typeName)))
            *out += typeName;
        // With two or more compartments each one described ends in a line break, the last
        // included; a single one gets none.
        if (count > 1)
            *out += ORX::String("\r\n");
    }
    return S_OK;
}

// The first compartment alone names the channel. If it has no name the answer is an empty text
// with S_OK, without the "Unnamed" of the description.
HRESULT KestraneDocument::GetChannelName(DWORD channel, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    COMPtr<IContainer> compartments = channelCompartments(channel);
    COMPtr<IFixtureComp> first;
    if (!compartments || FAILED(compartments->GetItemAs(0, IFixtureComp::iid, first.putVoid())) || !first)
        return E_FAIL;
    *out = TextOf(&IFixtureComp::GetName, first.get());
    return S_OK;
}

HRESULT KestraneDocument::GetChannelFixtureClass(DWORD channel, IFixtureClass **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IContainer> compartments = channelCompartments(channel);
    COMPtr<IFixtureComp> first;
    if (compartments && SUCCEEDED(compartments->GetItemAs(0, IFixtureComp::iid, first.putVoid())) && first)
        first->GetFixtureClass(out);
    return S_OK;
}

// The change is made as an engine action run through ExecuteAction. An empty list or a closed show
// is no error: nothing is done and S_OK comes back.
HRESULT KestraneDocument::SetDimmerProfiles(const std::vector<DWORD> &dimmers, IProfile *profile)
{
    if (dimmers.empty() || !mEngine)
        return S_OK;
    return ExecuteAction(mEngine->Edits().CreateSetDimmerProfilesAction(dimmers, profile).get());
}

HRESULT KestraneDocument::PostCommand(IAutoORXString *line, BYTE record)
{
    return mEngine ? mEngine->Face().PostCommand(line, record) : E_FAIL;
}

// Returns before the macro plays, so S_OK only means that it is queued.
HRESULT KestraneDocument::PlayMacro(IUnknown *macro)
{
    if (!macro)
        return E_POINTER;
    mThreadQueue.Post(new PlayMacroCommand(*this, macro));
    return S_OK;
}

// Borrowed from the engine's tree; GetRootLightSourceRef gives the same object with a reference
// added.
ICompositeLightSource *KestraneDocument::GetLightSources()
{
    if (!mEngine)
        return nullptr;
    return static_cast<CompositeLightSource *>(&mEngine->Tree().Root());
}

ISchedular *KestraneDocument::GetSchedular()
{
    return mEngine ? mEngine->Channels().GetSchedular() : nullptr;
}

IContainer *KestraneDocument::GetCompartments()
{
    return engineContainer(EngineContainers::kCompartments);
}

IContainer *KestraneDocument::GetFixtures()
{
    return engineContainer(EngineContainers::kFixtures);
}

IContainer *KestraneDocument::GetEffects()
{
    return engineContainer(EngineContainers::kEffects);
}

IContainer *KestraneDocument::GetStepSources()
{
    return engineContainer(EngineContainers::kStepSources);
}

IContainer *KestraneDocument::GetProfiles()
{
    return engineContainer(EngineContainers::kProfiles);
}

IContainer *KestraneDocument::GetModulators()
{
    return engineContainer(EngineContainers::kModulators);
}

IContainer *KestraneDocument::GetSubmasters()
{
    return engineContainer(EngineContainers::kSubmasterLightSources);
}

IContainer *KestraneDocument::GetSubmasterPages()
{
    return engineContainer(EngineContainers::kSubmasterPages);
}

IContainer *KestraneDocument::GetDevices()
{
    return engineContainer(EngineContainers::kAttachedItems);
}

IContainer *KestraneDocument::GetPositions()
{
    return engineContainer(EngineContainers::kPositions);
}

IContainer *KestraneDocument::GetPlotGroups()
{
    return engineContainer(EngineContainers::kPlotGroups);
}

// Button pages are kept by the engine's Pages and not in its containers, so this accessor needs
// its own null check.
IContainer *KestraneDocument::GetButtonPages()
{
    return mEngine ? mEngine->Pages().Buttons().Pages() : nullptr;
}

// The library comes from the document class and not from the engine, so it is still answered after
// Close.
IContainer *KestraneDocument::GetFixtureLibraryTypes()
{
    return mClass ? mClass->GetFixtureLibraryTypes() : nullptr;
}

IContainer *KestraneDocument::GetFixtureLibraryToFollow()
{
    return mClass ? mClass->GetFixtureLibraryToFollow() : nullptr;
}

IContainer *KestraneDocument::GetColourLibrary()
{
    return engineContainer(EngineContainers::kColourLibrary);
}

IContainer *KestraneDocument::GetColourPresets()
{
    return engineContainer(EngineContainers::kColourPresets);
}

IContainer *KestraneDocument::GetLocations()
{
    return engineContainer(EngineContainers::kLocations);
}

// The container is passed on even when it is null, as the macros are in a process without a root
// document.
void KestraneDocument::RegisterContainerAdjusterClass(DWORD classId, const ORX::String &key,
                                                      IContainer *container)
{
    COMPtr<IAdjusterClass> chooser(IndexAdjusterClass::Create(classId, key, container, nullptr));
    mAdjusterFactory.RegisterClass(chooser.get());
}

HRESULT KestraneDocument::SetObjectContainer(LONG type, const ORX::String &typeName, IContainer *container)
{
    return mObjects.SetContainer(type, typeName, container);
}

// The cue count comes first and the fixture count second. The fixture count is 0 once the engine
// is gone.
std::pair<DWORD, DWORD> KestraneDocument::GetCounts()
{
    DWORD fixtures = 0;
    if (IContainer *container = GetFixtures())
        container->GetCount(&fixtures);
    return {static_cast<DWORD>(mCueManager->GetCueCount()), fixtures};
}

HRESULT KestraneDocument::CopyToClipboard(IClipboardItem *item)
{
    return mShowClipboard->CopyToClipboard(item);
}

IClipboardItem *KestraneDocument::GetClipboardItem()
{
    return mShowClipboard->GetClipboardItem();
}

// Serves callers that hold only an IUnknown. An object without the clipboard face is refused with
// E_INVALIDARG, and the clipboard keeps what it had.
HRESULT KestraneDocument::CopyToClipboard(IUnknown *item)
{
    COMPtr<IClipboardItem> clipboardItem = QueryAs<IClipboardItem>(item);
    return clipboardItem ? CopyToClipboard(clipboardItem.get()) : E_INVALIDARG;
}
