#include "kscore/document/class/KestraneDocumentClass.h"

#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/document/GlobalSettingsDocumentClass.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/class/MacroCommandSet.h"
#include "kscore/document/class/ShowMenuTree.h"
#include "kscore/document/class/ShowWindowTimer.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/util/PrecisionTimer.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/lib/util/UserSettingsKey.h"
#include "kscore/lib/windows/DialogProgress.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "platform/AtomicFile.h"
#include "platform/Storage.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileDesriptor.h"
#include "zaf/interfaces/IDocManager.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {
constexpr std::int32_t kNoMinimum = 2147483647;
// The Record dialog's starting values: up and down time (ms), wait, and two more, all whole numbers.
constexpr std::pair<DWORD, LONG> kRecordDefaults[] = {
    {0x800F0000, 5000}, {0x800F0001, 5000}, {0x800F0002, 0}, {0x800F0003, 0}, {0x800F0004, 0}};
// The maker's contact address: a user setting, empty (no Contact command) unless set.
constexpr const char *kAboutKey = "SOFTWARE\\Kestrane\\About";
constexpr const char *kContactValue = "ContactAddress";

DWORD kestraneId(WORD index)
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    return (static_cast<DWORD>(category) << 16) | index;
}

// The show's commands that the class answers itself.
constexpr WORD kFixtureLibraryCommand = ShowCommand::FixtureLibrary;
constexpr WORD kFixturePaletteCommand = ShowCommand::FixturePallette;
constexpr WORD kImportSymbolsCommand = ShowCommand::ImportSymbols;
constexpr WORD kAboutCommand = ShowCommand::About;
constexpr WORD kContactCommand = ShowCommand::Contact;

template <WORD n> DWORD *commandId(DWORD *id)
{
    *id = GetKestraneDocumentCommandId(n);
    return id;
}
} // namespace

DWORD LevelsUpdatedMsgId()
{
    return ShowNotifyId(12);
}

// clang-format off
EventTableEntry KestraneDocumentClass::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&KestraneDocumentClass::OnFixtureLibrary>(&commandId<kFixtureLibraryCommand>),
    CommandStateEntry<&KestraneDocumentClass::EnableFixtureLibrary>(&commandId<kFixtureLibraryCommand>),
    CommandEntry<&KestraneDocumentClass::OnFixturePalette>(&commandId<kFixturePaletteCommand>),
    CommandStateEntry<&KestraneDocumentClass::EnableFixturePalette>(&commandId<kFixturePaletteCommand>),
    CommandEntry<&KestraneDocumentClass::OnImportSymbols>(&commandId<kImportSymbolsCommand>),
    CommandStateEntry<&KestraneDocumentClass::EnableImportSymbols>(&commandId<kImportSymbolsCommand>),
    CommandEntry<&KestraneDocumentClass::OnAbout>(&commandId<kAboutCommand>),
    CommandStateEntry<&KestraneDocumentClass::EnableAbout>(&commandId<kAboutCommand>),
    CommandEntry<&KestraneDocumentClass::OnContact>(&commandId<kContactCommand>),
    CommandStateEntry<&KestraneDocumentClass::EnableContact>(&commandId<kContactCommand>),
    EventTableEnd(),
};
// clang-format on

KestraneDocumentClass::KestraneDocumentClass(Setup setup)
    : ComObjectMore(ORX::String(kTypeName), &kKestraneDocumentCommandFamily, &kTopLevelDocumentClassCategory,
                    GetKestraneDocumentClassId(), DocClassFlag::DefaultClass, 3, 1),
      mSetup(std::move(setup)), mRemoteServers(std::make_unique<RemoteServerList>(
                                    mSetup.remote ? *mSetup.remote : RemoteSettings::Load()))
{
    mRemoteServers->SetServerStartedHandler([this] { StartServerDiscovery(); });
    // The tick is a window timer: a process without the window layer's application (a tool that only
    // reads shows) has none.
    if (TWindow::GetApplication())
        mTick = std::make_unique<Tick>(*this, mSetup.timers ? *mSetup.timers : WindowTimers::System());
    if (IDocumentClass *framework = GetFrameworkDocClass())
    {
        struct FileType
        {
            WORD index;
            const char *extension;
            const char *name;
            DWORD flags;
        };
        const FileType types[] = {
            {kShowFileIndex, "ksshow", "Kestrane Show File", FileTypeFlag::Open | FileTypeFlag::Save},
            {kTextFileIndex, "txt", "Text File", FileTypeFlag::Save},
            {kTransferFileIndex, "txt", "Vardelle Text File", FileTypeFlag::Save},
        };
        // The framework part takes and drops references on the class while the types are added.
        HoldCount();
        for (const FileType &type : types)
        {
            COMPtr<IDocFileDescr> descriptor(
                new ZAFFileDesriptor(kestraneId(type.index), type.extension, type.name, type.flags, 3));
            framework->AddFileType(descriptor.get());
        }
        DropHold();
    }
    RegisterMacroCommandSet(GetMacroCommandRegistry());
}

KestraneDocumentClass *KestraneDocumentClass::Create(Windows windows)
{
    Setup setup;
    setup.windows = std::move(windows);
    return new (std::nothrow) KestraneDocumentClass(std::move(setup));
}

KestraneDocumentClass::~KestraneDocumentClass()
{
    mTick.reset();
    mRemote.reset();
    mSerialWingStop.reset();
    mSerialWing.reset();
    // The drivers of the pool go before the Art-Net manager they send through.
    mDevices.reset();
    mAttached.reset();
    LetFixtureLibraryGo();
}

void KestraneDocumentClass::LetFixtureLibraryGo()
{
    // The library's document may outlive the class: its progress boxes are the class's.
    if (FixtureLibrary *library = mSettingsDocument ? mSettingsDocument->GetFixtureLibrary() : nullptr)
        library->SetProgressMaker(nullptr);
    mSettingsDocument.reset();
}

ClassId KestraneDocumentClass::GetKestraneDocumentClassId()
{
    static ClassId id = 0;
    if (!id)
    {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        if (category)
            id = (static_cast<ClassId>(category) << 16) | kClassIndex;
    }
    return id;
}

ORX::String KestraneDocumentClass::DefaultInterface() const
{
    return mDevices ? mDevices->DefaultInterfaceSpec() : ORX::String();
}

std::unique_ptr<LightingEngine> KestraneDocumentClass::CreateLightingEngine()
{
    return std::make_unique<LightingEngine>(*mSetup.clock, mSetup.runEngineThreads);
}

DMXDriverRef KestraneDocumentClass::AcquireDefaultDriver()
{
    return mDevices ? mDevices->AcquireDefaultDriver() : DMXDriverRef();
}

IContainer *KestraneDocumentClass::GetFixtureLibraryTypes()
{
    FixtureLibrary *library = mSettingsDocument ? mSettingsDocument->GetFixtureLibrary() : nullptr;
    return library ? library->GetFixtureClasses() : nullptr;
}

IContainer *KestraneDocumentClass::GetFixtureLibraryToFollow()
{
    FixtureLibrary *library = mSettingsDocument ? mSettingsDocument->GetFixtureLibrary() : nullptr;
    return library ? library->ContainerToFollow() : nullptr;
}

bool KestraneDocumentClass::IsFixtureLibraryPending()
{
    FixtureLibrary *library = mSettingsDocument ? mSettingsDocument->GetFixtureLibrary() : nullptr;
    return library && library->Pending();
}

HWND KestraneDocumentClass::MainWindow()
{
    HWND window = nullptr;
    if (IZAFApplication *application = GetOwnerObject())
        application->GetMainWindow(&window);
    return window;
}

void KestraneDocumentClass::AddCommands(ZAFCommandGroup &group)
{
    AddShowMenuTree(group);
}

HRESULT KestraneDocumentClass::OnClassesRegistered(IDocumentClass *owner)
{
    // The command list.
    ComObjectMore::OnClassesRegistered(owner);
    if (IDocumentClass *framework = GetFrameworkDocClass())
    {
        framework->AddViewClasses(&kShowViewClassCategory);
        framework->AddCustomClasses(&kShowChildDocumentClassCategory);
        framework->AddViewClassById(kMacroViewClassId);
    }
    if (!mSettingsDocument)
        OpenFixtureLibrary();
    PutRecordDefaults();
    return S_OK;
}

namespace {
// Whether the file is a compound file without a single element. Such a file takes a few sectors, so a larger
// one (a library of tens of thousands of types) is never read for the question.
bool HoldsNothing(const ORX::String &path)
{
    constexpr std::uintmax_t kLargestEmpty = 4096;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path.narrow(), error);
    if (error || size > kLargestEmpty)
        return false;
    COMPtr<IStorage> storage;
    COMPtr<IEnumSTATSTG> elements;
    if (FAILED(StgOpenStorage(path.utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              storage.put())) ||
        !storage || FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return false;
    STATSTG stat{};
    ULONG fetched = 0;
    if (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1)
    {
        CoTaskMemFree(stat.pwcsName);
        return false;
    }
    return true;
}
} // namespace

ORX::String KestraneDocumentClass::PlaceFixtureLibrary()
{
    const ORX::String folder = GetProductFolder();
    if (folder.empty())
        return {};
    const ORX::String path = folder + ORX::String(kLibraryFileName);
    // A compound file of nothing but its root is the empty file that earlier versions made at a start
    // without a library: it holds no library of the user's, so the starting copy still takes its place.
    if (FileExists(path.narrow()) && !HoldsNothing(path))
        return path;
    // The user's first start: a library that lies beside the program is the one an installation starts every
    // user with. The user works on a copy of it, so one user's types never reach another's, and a program
    // folder nobody may write to still gives every user a library to change.
    IZAFApplication *application = GetOwnerObject();
    ORX::String programFolder;
    if (!application || FAILED(application->GetApplicationFolder(&programFolder)))
        return path;
    const std::string starting = (programFolder + ORX::String(kLibraryFileName)).narrow();
    std::vector<BYTE> bytes;
    const HRESULT read = ReadWholeFile(starting, bytes);
    if (read == STG_E_FILENOTFOUND || read == STG_E_PATHNOTFOUND)
        return path;
    if (FAILED(read))
    {
        WriteDiagnosticLine("The fixture library's starting copy ", starting, " could not be read (0x",
                            std::hex, static_cast<unsigned>(read), std::dec, ")");
        return path;
    }
    if (const HRESULT copied = ReplaceFile(path.narrow(), bytes); FAILED(copied))
        WriteDiagnosticLine("The fixture library's starting copy could not be copied to ", path.narrow(),
                            " (0x", std::hex, static_cast<unsigned>(copied), std::dec, ")");
    else
        WriteDiagnosticLine("The fixture library's starting copy ", starting, " was copied to ",
                            path.narrow());
    return path;
}

void KestraneDocumentClass::OpenFixtureLibrary()
{
    IDocManager *manager = GetOwnerItem();
    if (!GetOwnerObject() || !manager)
        return;
    // A library that does not read is told to the user, over the main window once there is one.
    COMPtr<IDocumentClass> libraryClass;
    if (SUCCEEDED(manager->FindDocumentClass(ORX::String(GlobalSettingsDocumentClass::kTypeName),
                                             libraryClass.put())) &&
        libraryClass)
        if (COMPtr<ICustomDocClass> custom = QueryAs<ICustomDocClass>(libraryClass.get()))
            if (auto *own = dynamic_cast<GlobalSettingsDocumentClass *>(custom.get());
                own && mSetup.windows.notice)
                own->SetReporter(
                    [this](const ORX::String &text) { mSetup.windows.notice(MainWindow(), text); });
    const ORX::String path = PlaceFixtureLibrary();
    mLibraryPath = path;
    if (path.empty())
    {
        WriteDiagnosticLine("The fixture library has no folder: the data folder cannot be had");
        if (mSetup.windows.notice)
            mSetup.windows.notice(
                MainWindow(), ORX::String("The fixture library cannot be kept: the data folder "
                                          "($XDG_DATA_HOME/Kestrane, else ~/.local/share/Kestrane) cannot "
                                          "be made. The program goes on without it."));
        return;
    }
    // Without a file the library opens empty, and its first write (a type added, imported, changed, a show's
    // types joining it) makes the file: a start that adds nothing leaves none behind.
    COMPtr<IDocument> document;
    const HRESULT opened = manager->OpenDocument(path, 0, OpenFlag::CreateMissing, document.put());
    mSettingsDocument =
        document ? QueryAs<IKestraneSettingsDocument>(document.get()) : COMPtr<IKestraneSettingsDocument>();
    if (mSettingsDocument)
    {
        // The types are taken at the library's first use, by whichever window, show or import comes first:
        // a library of tens of thousands of types shows a progress box meanwhile, whatever the road.
        if (FixtureLibrary *library = mSettingsDocument->GetFixtureLibrary())
            library->SetProgressMaker([this]() -> std::unique_ptr<WorkProgress> {
                return LibraryProgress(kReadingLibraryCaption, "Reading the fixture library");
            });
        return;
    }
    WriteDiagnosticLine("The fixture library ", path.narrow(), " could not be opened (0x", std::hex,
                        static_cast<unsigned>(opened), std::dec, ")");
    if (mSetup.windows.notice)
        mSetup.windows.notice(MainWindow(),
                              ORX::String("The fixture library ") + path +
                                  ORX::String(" could not be opened. The program goes on without "
                                              "it and leaves the file as it is."));
}

void KestraneDocumentClass::PutRecordDefaults()
{
    ISettingsRegistrar *settings = GetSettingsRegistrar();
    if (!settings)
        return;
    for (const auto &[key, value] : kRecordDefaults)
        if (const SettingsKey made(key, 0, nullptr); made)
            settings->SetInt32(made.Get(), value);
}

HRESULT KestraneDocumentClass::ClassNotify()
{
    if (mDevices)
        return S_OK;
    // Nothing is asked while the devices start: the stored default interface is read, and only when there
    // is none is the user asked, over the main window, once the program is up.
    mDevices = mSetup.devices ? mSetup.devices() : std::make_unique<ShowDeviceServices>(nullptr);
    if (mDevices && mDevices->DefaultInterfaceSpec().empty() && mSetup.windows.interfaceChooser)
    {
        class Ask final : public ThreadMsg
        {
        public:
            explicit Ask(KestraneDocumentClass &owner) : mOwner(owner) {}
            void Run() override { mOwner.AskDefaultInterface(); }

        private:
            KestraneDocumentClass &mOwner;
        };
        mLater.Post(new Ask(*this));
    }
    mSerialWing = mSetup.serialWing ? mSetup.serialWing() : std::make_unique<SerialButtonDriver>();
    if (mSerialWing)
    {
        mSerialWingStop.emplace(sys::StopAtExit::Stage::kInputs, [this] { mSerialWing->Shutdown(); });
        mSerialWing->Start();
    }
    return S_OK;
}

bool KestraneDocumentClass::AskDefaultInterface()
{
    if (!mDevices || !mDevices->DefaultInterfaceSpec().empty() || !mSetup.windows.interfaceChooser)
        return false;
    std::unique_ptr<IInterfaceChooser> chooser = mSetup.windows.interfaceChooser(MainWindow());
    if (!chooser || !mDevices->ChooseDefaultInterface(*chooser))
        return false;
    // The shows of the program's start were made before the question came: the new ones take the choice.
    IDocManager *manager = GetOwnerItem();
    COMPtr<IEnumDocuments> documents;
    if (manager && SUCCEEDED(manager->EnumDocuments(documents.put())) && documents)
    {
        IDocument *next = nullptr;
        ULONG fetched = 0;
        while (documents->Next(1, &next, &fetched) == S_OK && fetched == 1)
        {
            const COMPtr<IDocument> document = COMPtr<IDocument>::adopt(next);
            if (COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document.get()))
                if (auto *own = dynamic_cast<KestraneDocument *>(show.get()))
                    own->TakeDefaultInterface();
        }
    }
    return true;
}

HRESULT KestraneDocumentClass::OnShutdown()
{
    // The library's document writes its changes itself as it closes; one still open here is kept now.
    SaveFixtureLibrary();
    LetFixtureLibraryGo();
    return ComObjectMore::OnShutdown();
}

void KestraneDocumentClass::StartServerDiscovery()
{
    if (mRemote)
        return;
    const RemoteSettings &settings = mRemoteServers->Settings();
    mRemote = std::make_unique<RemoteControl>(*mRemoteServers, mSetup.remoteSockets
                                                                   ? mSetup.remoteSockets(settings)
                                                                   : RemoteSockets::Open(settings));
    mRemote->Start();
}

std::unique_ptr<ShowTimer> KestraneDocumentClass::CreateShowTimer(DWORD periodMs, std::function<void()> tick)
{
    if (!TWindow::GetApplication())
        return nullptr;
    return MakeWindowShowTimer(periodMs, std::move(tick),
                               mSetup.timers ? *mSetup.timers : WindowTimers::System());
}

void KestraneDocumentClass::OnTimer()
{
    PrecisionTimer stopwatch(*mSetup.clock);
    NotifyObservers(LevelsUpdatedMsgId(), nullptr);
    const std::int32_t elapsed = stopwatch.ElapsedUs();
    mStats.total += elapsed;
    ++mStats.count;
    if (elapsed < mStats.minimum)
        mStats.minimum = elapsed;
    if (elapsed > mStats.maximum)
        mStats.maximum = elapsed;
    if (mStats.count > kTicksPerStatistics)
    {
        WriteDiagnosticLine("UI Stats: ", "Average = ", mStats.total / mStats.count, ", ",
                            "Maximum = ", mStats.maximum, ", ", "Minimum = ", mStats.minimum);
        mStats = UIStats{};
    }
}

void KestraneDocumentClass::OnFixtureLibrary()
{
    if (!mSetup.windows.fixtureLibrary)
        return;
    const COMPtr<IKestraneDocument> show = ShowInFront();
    mSetup.windows.fixtureLibrary(
        MainWindow(), GetFixtureLibraryTypes(), show.get(),
        [this](IFixtureClass *type) { return FixtureTypeInUse(type); },
        [this](HWND parent) { return FixtureLibraryAvailable(parent); });
    // Every change made in the dialog reaches the library's file at once.
    SaveFixtureLibrary();
}

bool KestraneDocumentClass::FixtureLibraryAvailable(HWND parent)
{
    FixtureLibrary *library = mSettingsDocument ? mSettingsDocument->GetFixtureLibrary() : nullptr;
    // A stream whose types fail to read is found out as they are taken.
    if (library && library->GetFixtureClasses() && !library->ReadFailed())
        return true;
    // Whatever were added now would be lost with the program's end, the file never written: nothing is.
    const ORX::String text =
        mLibraryPath.empty()
            ? ORX::String("The fixture library is not available: the data folder ($XDG_DATA_HOME/Kestrane, "
                          "else ~/.local/share/Kestrane) cannot be made.")
            : ORX::String("The fixture library is not available: its file ") + mLibraryPath +
                  ORX::String(" could not be read. Nothing is added to it, and the file stays as it is.");
    WriteDiagnosticLine(text.narrow());
    if (mSetup.windows.notice)
        mSetup.windows.notice(parent ? parent : MainWindow(), text);
    return false;
}

HRESULT KestraneDocumentClass::SaveFixtureLibrary()
{
    if (!mSettingsDocument)
        return S_FALSE;
    // Making the stream of a library of tens of thousands of types holds the window a moment: longer than
    // the delay, and a progress box shows it. Its file is written by the library's own thread.
    const std::unique_ptr<WorkProgress> progress =
        LibraryProgress(kSavingLibraryCaption, "Saving the fixture library");
    return mSettingsDocument->SaveChanges(progress.get());
}

std::unique_ptr<WorkProgress> KestraneDocumentClass::LibraryProgress(const char *caption, const char *doing)
{
    // A process without the window layer's application (a tool that only reads shows) shows nothing.
    if (!TWindow::GetApplication())
        return nullptr;
    // The library is taken, or kept, whole: the work cannot be stopped, and the box offers no Cancel.
    auto progress =
        std::make_unique<DialogProgress>(GetWindowPtr(MainWindow()), ORX::String(caption),
                                         mSetup.libraryProgressDelay, DialogProgress::Stop::NotOffered);
    progress->Stage(doing);
    return progress;
}

bool KestraneDocumentClass::FixtureTypeInUse(IFixtureClass *type)
{
    const GUID *id = nullptr;
    IDocManager *manager = GetOwnerItem();
    COMPtr<IEnumDocuments> documents;
    if (!type || FAILED(type->GetIdPtr(&id)) || !id || !manager ||
        FAILED(manager->EnumDocuments(documents.put())) || !documents)
        return false;
    IDocument *next = nullptr;
    ULONG fetched = 0;
    while (documents->Next(1, &next, &fetched) == S_OK && fetched == 1)
    {
        const COMPtr<IDocument> document = COMPtr<IDocument>::adopt(next);
        const COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document.get());
        IContainer *fixtures = show ? show->GetFixtures() : nullptr;
        DWORD count = 0;
        if (!fixtures || FAILED(fixtures->GetCount(&count)))
            continue;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixture> fixture;
            const GUID *used = nullptr;
            if (SUCCEEDED(fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid())) && fixture &&
                fixture->GetFixtureClass() && SUCCEEDED(fixture->GetFixtureClass()->GetIdPtr(&used)) &&
                used && *used == *id)
                return true;
        }
    }
    return false;
}

COMPtr<IKestraneDocument> KestraneDocumentClass::ShowInFront()
{
    IDocManager *manager = GetOwnerItem();
    COMPtr<IKestraneDocument> show;
    if (!manager)
        return show;
    COMPtr<IDocument> active;
    if (manager->GetActiveDocument(active.put()) == S_OK && active)
        show = QueryAs<IKestraneDocument>(active.get());
    COMPtr<IEnumDocuments> documents;
    if (!show && SUCCEEDED(manager->EnumDocuments(documents.put())) && documents)
    {
        IDocument *next = nullptr;
        ULONG fetched = 0;
        while (documents->Next(1, &next, &fetched) == S_OK && fetched == 1)
        {
            const COMPtr<IDocument> document = COMPtr<IDocument>::adopt(next);
            if (COMPtr<IKestraneDocument> kestrane = QueryAs<IKestraneDocument>(document.get()))
                show = kestrane;
        }
    }
    return show;
}

void KestraneDocumentClass::OnFixturePalette()
{
    if (!mSetup.windows.fixturePalette)
        return;
    if (const COMPtr<IKestraneDocument> show = ShowInFront())
        mSetup.windows.fixturePalette(MainWindow(), show.get());
}

void KestraneDocumentClass::OnAbout()
{
    if (mSetup.windows.about)
        mSetup.windows.about(MainWindow());
}

ORX::String KestraneDocumentClass::ContactAddress() const
{
    std::string address;
    if (!UserSettingsKey::ForReading(kAboutKey).ReadText(kContactValue, address) || address.empty())
        return {};
    return ORX::String(address);
}

void KestraneDocumentClass::OnContact()
{
    const ORX::String address = ContactAddress();
    if (!address.empty() && mSetup.windows.openAddress)
        mSetup.windows.openAddress(ORX::String("mailto:") + address);
}

void KestraneDocumentClass::EnableFixtureLibrary(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mSetup.windows.fixtureLibrary ? 1 : 0);
}

void KestraneDocumentClass::EnableFixturePalette(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mSetup.windows.fixturePalette ? 1 : 0);
}

void KestraneDocumentClass::EnableAbout(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mSetup.windows.about ? 1 : 0);
}

void KestraneDocumentClass::EnableContact(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mSetup.windows.openAddress && !ContactAddress().empty() ? 1 : 0);
}

void KestraneDocumentClass::OnImportSymbols()
{
    if (mSetup.windows.importSymbols)
        mSetup.windows.importSymbols(MainWindow());
}

void KestraneDocumentClass::EnableImportSymbols(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mSetup.windows.importSymbols ? 1 : 0);
}
