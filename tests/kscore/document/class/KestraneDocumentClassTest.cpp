// The show document class as the program meets it: registered with a document manager beside the fixture
// library's class, it offers its file types, makes shows for File New, opens the user's fixture library in
// the data folder (a copy of the one beside the program on the first start; saved after its dialog, never
// over a library that did not read), settles the default DMX interface once the program has started, and
// writes the tick's statistics after 101 ticks.

#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/views/FixtureViews.h"

#include "host/frame/OpenDocumentPaths.h"
#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/document/BackupFolder.h"
#include "kscore/document/DefaultInterface.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/GlobalSettingsDocumentClass.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/EngineClassObjects.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/FakeClock.h"
#include "platform/FakeUdpSocket.h"
#include "platform/Registry.h"
#include "platform/UdpSocket.h"
#include "tests/common/EventIdRecorder.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/RemoteTestSupport.h"
#include "tests/kscore/devices/ScriptedChooser.h"
#include "tests/kscore/document/class/LibraryFiles.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr GUID kTypeId = MakeGuid("{5A1E0001-1234-5678-0102-030405060701}");

void forgetDefaultInterface()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
    {
        RegDeleteValueA(key, "DefInterface");
        RegCloseKey(key);
    }
}

struct FileTypeSeen
{
    std::string extension;
    std::string name;
    DWORD flags = 0;
    DWORD format = 0;
    bool operator==(const FileTypeSeen &) const = default;
};

std::vector<FileTypeSeen> listed(IEnumDocFileDescr *types)
{
    std::vector<FileTypeSeen> seen;
    for (;;)
    {
        COMPtr<IDocFileDescr> type;
        ULONG fetched = 0;
        if (!types || types->Next(1, type.put(), &fetched) != S_OK || !type)
            break;
        ORX::String extension, name;
        FileTypeSeen one;
        type->GetExtension(&extension);
        type->GetDescription(&name);
        type->GetFlags(&one.flags);
        type->GetFormat(&one.format);
        one.extension = extension.narrow();
        one.name = name.narrow();
        seen.push_back(one);
    }
    return seen;
}

DWORD typeCount(IContainer *types)
{
    DWORD count = 0;
    if (!types || FAILED(types->GetCount(&count)))
        return 0;
    return count;
}

class KestraneDocumentClassTest : public OwlTest
{
protected:
    void SetUp() override
    {
        forgetDefaultInterface();
        RegisterEngineClassObjects();
        tstdoc::Application().applicationFolder = ORX::String(folder.path() + "/");
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            keptDataHome = old;
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    }
    void TearDown() override
    {
        shutdown();
        forgetDefaultInterface();
        if (keptDataHome)
            setenv("XDG_DATA_HOME", keptDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // The classes as the program's document manager registers them: the library's first, then the show's;
    // registration tells each.
    KestraneDocumentClass *start()
    {
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        KestraneDocumentClass::Setup setup;
        setup.clock = &clock;
        setup.runEngineThreads = false;
        setup.timers = &timers;
        setup.devices = [this] {
            auto socket = std::make_unique<FakeUdpSocket>();
            return std::make_unique<ShowDeviceServices>(registry, pool, ArtNetSettings{}, std::move(socket),
                                                        nullptr);
        };
        setup.serialWing = [] { return std::make_unique<SerialButtonDriver>(0); };
        setup.remote = remoteSettings;
        setup.remoteSockets = remoteSockets;
        if (libraryProgressDelay)
            setup.libraryProgressDelay = *libraryProgressDelay;
        setup.windows.interfaceChooser = [this](HWND) -> std::unique_ptr<IInterfaceChooser> {
            ++interfaceQuestions;
            return std::make_unique<ScriptedChooser>(chooser);
        };
        setup.windows.notice = [this](HWND, const ORX::String &text) { notices.push_back(text.narrow()); };
        setup.windows.fixturePalette = [this](HWND, IUnknown *show) {
            palettes.push_back(QueryAs<IKestraneDocument>(show).get());
        };
        setup.windows.fixtureLibrary = [this](HWND, IContainer *types, IUnknown *,
                                              const std::function<bool(IFixtureClass *)> &inUse,
                                              const std::function<bool(HWND)> &available) {
            ++libraryDialogs;
            libraryAvailable = available;
            if (dialogTypes)
                *dialogTypes = typeCount(types);
            libraryInUse = inUse;
            if (onLibraryDialog)
                onLibraryDialog();
        };
        showClass = COMPtr<KestraneDocumentClass>(new KestraneDocumentClass(std::move(setup)));
        EXPECT_EQ(manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass()), S_OK);
        EXPECT_EQ(manager->RegisterDocumentClass(showClass->GetFrameworkDocClass()), S_OK);
        libraryClass->OnClassesRegistered(nullptr);
        showClass->OnClassesRegistered(nullptr);
        return showClass.get();
    }

    // The document manager's shut-down, as at the program's end: the shows and the library close.
    void shutdown()
    {
        if (!manager)
            return;
        for (COMPtr<IDocument> &show : shows)
            show->Close();
        shows.clear();
        manager->Shutdown();
        tstdoc::Application().manager.reset();
        manager.reset();
        showClass.reset();
        libraryClass.reset();
    }

    // The user's library, in the data folder.
    std::string libraryPath() const
    {
        return data.file(std::string("Kestrane/") + KestraneDocumentClass::kLibraryFileName);
    }
    // The starting copy an installation brings, beside the program.
    std::string startingCopyPath() const { return folder.file(KestraneDocumentClass::kLibraryFileName); }

    // A library file holding one type of that name, at the user's place unless told another.
    void writeLibrary(const char *name, std::string path = {})
    {
        if (path.empty())
            path = libraryPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        FixtureLibrary library;
        COMPtr<FixtureClass> type(new FixtureClass);
        type->Name().SetText(ORX::String(name), true);
        type->SetGuid(kTypeId);
        ASSERT_EQ(library.AddFixtureClass(type.get()), S_OK);
        ASSERT_NO_FATAL_FAILURE(program_driver::WriteLibraryFile(path, library));
    }
    // A library file of one type whose stream is cut short in its header: the file opens, the library does
    // not read.
    void writeLibraryCutShort()
    {
        writeLibrary("Par 64");
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(libraryPath()).utf16(), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put()),
                  S_OK);
        COMPtr<IStream> stream;
        ASSERT_EQ(file->OpenStream(FixtureLibrary::kStreamName, nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.put()),
                  S_OK);
        const ULARGE_INTEGER size = 20;
        ASSERT_EQ(stream->SetSize(size), S_OK);
        stream.reset();
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    // The file earlier versions made at a start without a library: a compound file of nothing but its root.
    static void writeRootOnly(const std::string &path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        COMPtr<IStorage> made;
        ASSERT_EQ(StgCreateDocfile(ORX::String(path).utf16(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, made.put()),
                  S_OK);
        ASSERT_EQ(made->Commit(STGC_DEFAULT), S_OK);
    }

    // The names of the types of the library file, in order; empty when it does not read.
    static std::vector<std::string>
    typesInFile(const std::string &path,
                HRESULT (IFixtureClass::*text)(ORX::String *) = &IFixtureClass::GetName)
    {
        FixtureLibrary reread;
        COMPtr<IStorage> file;
        if (StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                           file.put()) != S_OK ||
            !reread.Read(file.get()))
            return {};
        return typeNames(reread.GetFixtureClasses(), text);
    }
    // The names (or the texts the getter hands out) of the types, in order.
    static std::vector<std::string>
    typeNames(IContainer *types, HRESULT (IFixtureClass::*text)(ORX::String *) = &IFixtureClass::GetName)
    {
        std::vector<std::string> names;
        for (DWORD i = 0; i < typeCount(types); ++i)
        {
            COMPtr<IFixtureClass> type;
            ORX::String name;
            if (SUCCEEDED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
                (type.get()->*text)(&name);
            names.push_back(name.narrow());
        }
        return names;
    }
    // The file's inode: a save writes a new file and renames it over the old one.
    static ino_t fileIdentity(const std::string &path)
    {
        struct stat status = {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    }

    TempDir folder{"showclass"};
    // The user's data folder ($XDG_DATA_HOME) for the test.
    TempDir data{"showclassdata"};
    std::optional<std::string> keptDataHome;
    FakeClock clock{1'000'000};
    ClockWindowTimers timers{clock};
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    COMPtr<GlobalSettingsDocumentClass> libraryClass;
    COMPtr<KestraneDocumentClass> showClass;
    std::vector<COMPtr<IDocument>> shows;
    ScriptedChooser chooser;
    int interfaceQuestions = 0;
    int libraryDialogs = 0;
    // What the last library dialog was told to ask before it removes a type.
    std::function<bool(IFixtureClass *)> libraryInUse;
    // What the last library dialog was told to ask before it adds a type.
    std::function<bool(HWND)> libraryAvailable;
    // The shows the palette was opened for, borrowed.
    std::vector<IKestraneDocument *> palettes;
    std::function<void()> onLibraryDialog;
    // Where the library dialog tells how many types it was handed; nowhere when null.
    DWORD *dialogTypes = nullptr;
    void setLibraryDialog(DWORD &count) { dialogTypes = &count; }
    std::vector<std::string> notices;
    std::optional<RemoteSettings> remoteSettings;
    std::function<RemoteSockets(const RemoteSettings &)> remoteSockets;
    // The class's delay before saving the library shows its progress box; the program's own unless set.
    std::optional<std::chrono::milliseconds> libraryProgressDelay;
};

TEST_F(KestraneDocumentClassTest, OpenOffersOnlyTheShowFileAndSaveAsOffersThreeTypes)
{
    KestraneDocumentClass *shows = start();
    DWORD show = KestraneDocumentClass::kShowFileIndex;
    WORD category = 0;
    GetKestraneIdCategory(&category);
    const DWORD base = static_cast<DWORD>(category) << 16;
    struct Case
    {
        const char *what;
        std::function<HRESULT(IEnumDocFileDescr **)> list;
        std::vector<FileTypeSeen> expected;
    };
    const FileTypeSeen showFile{"ksshow", "Kestrane Show File", FileTypeFlag::Open | FileTypeFlag::Save,
                                base | show};
    const Case cases[] = {
        {"File Open",
         [&](IEnumDocFileDescr **out) { return manager->EnumFileTypes(FileTypeFlag::Open, out); },
         {showFile}},
        {"Save As",
         [&](IEnumDocFileDescr **out) {
             return shows->GetFrameworkDocClass()->EnumFileTypes(FileTypeFlag::Save, out);
         },
         {showFile,
          {"txt", "Text File", FileTypeFlag::Save, base | KestraneDocumentClass::kTextFileIndex},
          {"txt", "Vardelle Text File", FileTypeFlag::Save,
           base | KestraneDocumentClass::kTransferFileIndex}}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IEnumDocFileDescr> types;
        ASSERT_EQ(c.list(types.put()), S_OK) << c.what;
        EXPECT_EQ(listed(types.get()), c.expected) << c.what;
    }
}

TEST_F(KestraneDocumentClassTest, FileNewMakesAShowOfTheClassWithTheRecordDefaults)
{
    KestraneDocumentClass *shows = start();
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    this->shows.push_back(document);
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document.get());
    ASSERT_TRUE(show);
    EXPECT_EQ(show->GetDocumentClass(), static_cast<IKestraneDocumentClass *>(shows));
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), 1);

    ISettingsRegistrar *settings = shows->GetSettingsRegistrar();
    ASSERT_TRUE(settings);
    const std::pair<DWORD, LONG> defaults[] = {
        {0x800F0000, 5000}, {0x800F0001, 5000}, {0x800F0002, 0}, {0x800F0003, 0}, {0x800F0004, 0}};
    for (const auto &[key, value] : defaults)
    {
        LONG read = -1;
        EXPECT_EQ(settings->GetInt32(SettingsKey(key, 0, nullptr).Get(), &read), S_OK) << std::hex << key;
        EXPECT_EQ(read, value) << std::hex << key;
    }
}

TEST_F(KestraneDocumentClassTest, TheFixturePalletteCommandOpensThePalleteForTheActiveShow)
{
    KestraneDocumentClass *shows = start();
    struct Case
    {
        const char *what;
        bool newShow;
        std::size_t opened;
    };
    const Case cases[] = {
        {"no show open", false, 0},
        {"a new show", true, 1},
        {"a second new show", true, 1},
    };
    for (const Case &c : cases)
    {
        IKestraneDocument *active = nullptr;
        if (c.newShow)
        {
            COMPtr<IDocument> document;
            ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK) << c.what;
            this->shows.push_back(document);
            active = QueryAs<IKestraneDocument>(document.get()).get();
            ASSERT_TRUE(active) << c.what;
        }
        palettes.clear();
        EXPECT_EQ(shows->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::FixturePallette)), S_OK)
            << c.what;
        ASSERT_EQ(palettes.size(), c.opened) << c.what;
        if (c.opened)
        {
            EXPECT_EQ(palettes[0], active) << c.what;
        }
    }
    palettes.clear();
}

// The library is the user's, in the data folder; one lying beside the program is the starting copy of a
// user's first start, copied (never changed, never preferred over the user's own).
TEST_F(KestraneDocumentClassTest, TheUsersFixtureLibraryIsOpenedFromTheDataFolderAndSavedAfterItsDialog)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char *what;
        std::function<void()> before;
        Names typesAtStart;
        bool addInDialog;
        Names typesInFile;
        Names startingCopyAfter;
    };
    const Case cases[] = {
        {"no library anywhere", [] {}, {}, true, {"Fresnel"}, {}},
        {"the empty file an earlier start made",
         [this] { writeRootOnly(libraryPath()); },
         {},
         true,
         {"Fresnel"},
         {}},
        {"the empty file an earlier start made, and a starting copy beside the program",
         [this] {
             writeRootOnly(libraryPath());
             writeLibrary("Par 64", startingCopyPath());
         },
         {"Par 64"},
         true,
         {"Par 64", "Fresnel"},
         {"Par 64"}},
        {"the user's library", [this] { writeLibrary("Par 64"); }, {"Par 64"}, false, {"Par 64"}, {}},
        {"a starting copy beside the program on the first start",
         [this] { writeLibrary("Par 64", startingCopyPath()); },
         {"Par 64"},
         true,
         {"Par 64", "Fresnel"},
         {"Par 64"}},
        {"a starting copy beside the user's own library",
         [this] {
             writeLibrary("Par 64");
             writeLibrary("Profile", startingCopyPath());
         },
         {"Par 64"},
         true,
         {"Par 64", "Fresnel"},
         {"Profile"}},
    };
    for (const Case &c : cases)
    {
        std::filesystem::remove_all(data.file("Kestrane"));
        std::filesystem::remove(startingCopyPath());
        c.before();
        const bool fileBefore =
            std::filesystem::exists(libraryPath()) || std::filesystem::exists(startingCopyPath());
        KestraneDocumentClass *shows = start();
        ASSERT_TRUE(shows->GetSettingsDocument()) << c.what;
        // Without a library anywhere the start makes no file: the library's first write does.
        EXPECT_EQ(std::filesystem::exists(libraryPath()), fileBefore) << c.what;
        EXPECT_EQ(typeNames(shows->GetFixtureLibraryTypes()), c.typesAtStart) << c.what;
        onLibraryDialog = [&] {
            if (!c.addInDialog)
                return;
            COMPtr<FixtureClass> type(new FixtureClass);
            type->Name().SetText(ORX::String("Fresnel"), true);
            shows->GetSettingsDocument()->GetFixtureLibrary()->AddFixtureClass(type.get());
        };
        libraryDialogs = 0;
        EXPECT_EQ(shows->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::FixtureLibrary)), S_OK)
            << c.what;
        EXPECT_EQ(libraryDialogs, 1) << c.what;
        shutdown();

        EXPECT_EQ(typesInFile(libraryPath()), c.typesInFile) << c.what;
        EXPECT_EQ(typesInFile(startingCopyPath()), c.startingCopyAfter) << c.what;
        EXPECT_TRUE(notices.empty()) << c.what;
        manager = tstdoc::NewManager();
    }
}

// Every change to the user's library is kept in its file: saved at once by the windows that change it
// (SaveFixtureLibrary), and otherwise by the program's end, whatever made it (a field edited in the Fixture
// Library view, a palette's Edit, an undo, a show's type joining the library). A library nothing changed is
// not written again: the file stays the very file it was.
TEST_F(KestraneDocumentClassTest, EveryChangeToTheLibraryIsKeptInItsFileAndAnUnchangedOneIsNotWritten)
{
    using Texts = std::vector<std::string>;
    struct Case
    {
        const char *what;
        std::function<void(FixtureLibrary &)> change;
        // Whether the window that changed it has it saved at once (else only the program's end does).
        bool savedAtOnce;
        Texts names;
        Texts manufacturers;
        bool written;
    };
    const auto firstType = [](FixtureLibrary &library) {
        COMPtr<IFixtureClass> type;
        library.GetFixtureClasses()->GetItemAs(0, IFixtureClass::iid, type.putVoid());
        return COMPtr<FixtureClass>(dynamic_cast<FixtureClass *>(type.get()));
    };
    const Case cases[] = {
        {"nothing changed, saved at once", [](FixtureLibrary &) {}, true, {"Par 64"}, {""}, false},
        {"nothing changed", [](FixtureLibrary &) {}, false, {"Par 64"}, {""}, false},
        {"a manufacturer typed, saved at once",
         [&](FixtureLibrary &library) {
             firstType(library)->Manufacturer().SetText(ORX::String("Acme"), true);
         },
         true,
         {"Par 64"},
         {"Acme"},
         true},
        {"a manufacturer typed, kept by the program's end",
         [&](FixtureLibrary &library) {
             firstType(library)->Manufacturer().SetText(ORX::String("Acme"), true);
         },
         false,
         {"Par 64"},
         {"Acme"},
         true},
        {"a show's type joining the library",
         [](FixtureLibrary &library) {
             COMPtr<FixtureClass> spot(new FixtureClass);
             spot->Name().SetText(ORX::String("Spot"), true);
             library.AddFixtureClass(spot.get());
         },
         false,
         {"Par 64", "Spot"},
         {"", ""},
         true},
    };
    for (const Case &c : cases)
    {
        std::filesystem::remove_all(data.file("Kestrane"));
        writeLibrary("Par 64");
        const ino_t before = fileIdentity(libraryPath());
        KestraneDocumentClass *shows = start();
        ASSERT_TRUE(shows->GetSettingsDocument()) << c.what;
        c.change(*shows->GetSettingsDocument()->GetFixtureLibrary());
        if (c.savedAtOnce)
        {
            EXPECT_EQ(shows->SaveFixtureLibrary(), c.written ? S_OK : S_FALSE) << c.what;
            // The library's writer thread writes the file.
            EXPECT_EQ(shows->GetSettingsDocument()->WaitForWrites(), S_OK) << c.what;
            EXPECT_EQ(typesInFile(libraryPath(), &IFixtureClass::GetManufacturer), c.manufacturers) << c.what;
        }
        shutdown();
        EXPECT_EQ(typesInFile(libraryPath()), c.names) << c.what;
        EXPECT_EQ(typesInFile(libraryPath(), &IFixtureClass::GetManufacturer), c.manufacturers) << c.what;
        EXPECT_EQ(fileIdentity(libraryPath()) != before, c.written) << c.what;
        EXPECT_TRUE(notices.empty()) << c.what;
        manager = tstdoc::NewManager();
    }
}

// The library's work that holds the window longer than the delay shows a progress box over the program while
// it runs (a box that serves the window system meanwhile): the types taken from the file at the library's
// first use, and the stream made to save a change. The box names the work and tells how many types are done;
// it offers no Cancel, as the library is taken and kept whole. Work within the delay shows none. Either way
// every type is there, and reaches the file.
TEST_F(KestraneDocumentClassTest, TheLibrarysLongWorkShowsItsProgressBoxAndKeepsEveryType)
{
    using namespace std::chrono_literals;
    enum class Work
    {
        Save,
        FirstUse
    };
    struct Case
    {
        const char *what;
        Work work;
        int types;
        std::chrono::milliseconds delay;
        const char *caption;
        const char *line;
    };
    // 20,000 types take longer than the box's first refresh in any build.
    const Case cases[] = {
        {"20,000 types added and saved, past no delay", Work::Save, 20000, 0ms, "Saving the Fixture Library",
         "Saving the fixture library: "},
        {"one type added and saved, within a delay of a minute", Work::Save, 1, 60s, nullptr, nullptr},
        {"20,000 types of the file used, past no delay", Work::FirstUse, 20000, 0ms,
         "Reading the Fixture Library", "Reading the fixture library: "},
        {"one type of the file used, within a delay of a minute", Work::FirstUse, 1, 60s, nullptr, nullptr},
    };
    for (const Case &c : cases)
    {
        std::filesystem::remove_all(data.file("Kestrane"));
        std::set<std::string> expected{"Par 64"};
        for (int i = 0; i < c.types; ++i)
            expected.insert("Spot " + std::to_string(i));
        const auto addTypes = [&](IContainer *types) {
            types->SuspendNotifications(0);
            for (int i = 0; i < c.types; ++i)
            {
                COMPtr<FixtureClass> type(new FixtureClass);
                type->Name().SetText(ORX::String("Spot " + std::to_string(i)), true);
                types->Append(static_cast<IFixtureClass *>(type.get()));
            }
            types->SuspendNotifications(1);
        };
        if (c.work == Work::FirstUse)
        {
            // The library's file holds the types before the start.
            std::filesystem::create_directories(data.file("Kestrane"));
            FixtureLibrary library;
            COMPtr<FixtureClass> par(new FixtureClass);
            par->Name().SetText(ORX::String("Par 64"), true);
            ASSERT_EQ(library.AddFixtureClass(par.get()), S_OK);
            addTypes(library.GetFixtureClasses());
            ASSERT_NO_FATAL_FAILURE(program_driver::WriteLibraryFile(libraryPath(), library));
        }
        else
            writeLibrary("Par 64");
        const std::string before = ReadFile(libraryPath());
        libraryProgressDelay = c.delay;
        KestraneDocumentClass *shows = start();
        ASSERT_TRUE(shows->GetSettingsDocument()) << c.what;
        if (c.work == Work::Save)
            addTypes(shows->GetSettingsDocument()->GetFixtureLibrary()->GetFixtureClasses());

        // The box is looked for while the window system is served, as a user would see it.
        std::string caption;
        std::string line;
        bool cancelShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle().endsWith("the Fixture Library") &&
                    caption.empty())
                {
                    caption = window->windowTitle().toStdString();
                    const auto *text = window->findChild<QLabel *>();
                    line = text ? text->text().toStdString() : std::string();
                    for (const QPushButton *button : window->findChildren<QPushButton *>())
                        cancelShown = cancelShown || button->isVisible();
                }
        });
        watch.start(0);
        if (c.work == Work::Save)
            EXPECT_EQ(shows->SaveFixtureLibrary(), S_OK) << c.what;
        else
            EXPECT_EQ(typeCount(shows->GetFixtureLibraryTypes()), expected.size()) << c.what;
        watch.stop();
        EXPECT_EQ(caption, c.caption ? c.caption : "") << c.what;
        EXPECT_EQ(line.rfind(c.line ? c.line : "", 0), 0u) << c.what << ": " << line;
        if (c.line)
        {
            EXPECT_NE(line.find(" types"), std::string::npos) << c.what << ": " << line;
        }
        EXPECT_FALSE(cancelShown) << c.what;
        // The box goes with the work's hold on the window.
        for (QWidget *window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window->windowTitle().endsWith("the Fixture Library"))
                << c.what;

        EXPECT_EQ(shows->GetSettingsDocument()->WaitForWrites(), S_OK) << c.what;
        shutdown();
        // The file keeps the order within a manufacturer as it likes: the names are compared as a set.
        const std::vector<std::string> names = typesInFile(libraryPath());
        EXPECT_EQ(names.size(), expected.size()) << c.what;
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected) << c.what;
        if (c.work == Work::FirstUse)
        {
            EXPECT_EQ(ReadFile(libraryPath()), before) << c.what << ": the library was written unchanged";
        }
        EXPECT_TRUE(notices.empty()) << c.what;
        manager = tstdoc::NewManager();
    }
}

// The library dialog asks before it removes a type that lights of any open show use: by the type or by its
// id (a show's copy of a library type).
TEST_F(KestraneDocumentClassTest, TheLibraryDialogKnowsWhichTypesLightsOfTheOpenShowsUse)
{
    KestraneDocumentClass *classOfShows = start();
    COMPtr<FixtureClass> used(new FixtureClass);
    COMPtr<FixtureClass> copy(new FixtureClass(*used.get()));
    COMPtr<FixtureClass> unused(new FixtureClass);
    COMPtr<FixtureClass> usedInSecond(new FixtureClass);
    for (FixtureClass *type : {used.get(), usedInSecond.get()})
    {
        COMPtr<IDocument> document;
        ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
        shows.push_back(document);
        COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document.get());
        ASSERT_EQ(show->AddFixtures(kNoIndex, false, 1, type, {{0.0, 0.0}}, ORX::String("Light"), 0), S_OK);
    }
    EXPECT_EQ(classOfShows->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::FixtureLibrary)), S_OK);
    ASSERT_TRUE(libraryInUse);
    const struct
    {
        const char *what;
        FixtureClass *type;
        bool inUse;
    } cases[] = {{"the type of the first show's light", used.get(), true},
                 {"a copy of it (the same id)", copy.get(), true},
                 {"the type of the second show's light", usedInSecond.get(), true},
                 {"a type no light uses", unused.get(), false},
                 {"no type", nullptr, false}};
    for (const auto &c : cases)
        EXPECT_EQ(libraryInUse(c.type), c.inUse) << c.what;
    shows.back()->Close();
    shows.pop_back();
    EXPECT_FALSE(libraryInUse(usedInSecond.get())) << "the show that used it is closed";
}

TEST_F(KestraneDocumentClassTest, WithoutADataFolderTheProgramGoesOnWithoutALibraryAndSaysWhy)
{
    // A data folder under a plain file can never be made.
    WriteFile(data.file("plain-file"), "x");
    setenv("XDG_DATA_HOME", data.file("plain-file/data").c_str(), 1);
    writeLibrary("Par 64", startingCopyPath());
    const std::string before = ReadFile(startingCopyPath());
    KestraneDocumentClass *shows = start();
    EXPECT_FALSE(shows->GetSettingsDocument());
    EXPECT_EQ(typeCount(shows->GetFixtureLibraryTypes()), 0u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("The fixture library cannot be kept"), std::string::npos) << notices[0];
    shutdown();
    EXPECT_EQ(ReadFile(startingCopyPath()), before);
}

TEST_F(KestraneDocumentClassTest, ALibraryThatDoesNotReadIsReportedAndNeverSavedOver)
{
    struct Case
    {
        const char *what;
        std::function<void()> make;
        bool libraryKept;
    };
    const Case cases[] = {
        // The program goes on with no library.
        {"not a compound file", [this] { WriteFile(libraryPath(), "not a compound file at all"); }, false},
        // The program goes on with an empty library that refuses to be saved.
        {"stream cut short", [this] { writeLibraryCutShort(); }, true},
    };
    for (const Case &c : cases)
    {
        std::filesystem::remove(libraryPath());
        std::filesystem::create_directories(data.file("Kestrane"));
        c.make();
        const std::string before = ReadFile(libraryPath());
        notices.clear();
        KestraneDocumentClass *shows = start();
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_NE(notices[0].find("The fixture library"), std::string::npos) << c.what << ": " << notices[0];
        EXPECT_EQ(static_cast<bool>(shows->GetSettingsDocument()), c.libraryKept) << c.what;
        EXPECT_EQ(typeCount(shows->GetFixtureLibraryTypes()), 0u) << c.what;
        onLibraryDialog = [&] {
            COMPtr<FixtureClass> type(new FixtureClass);
            type->Name().SetText(ORX::String("Fresnel"), true);
            if (IKestraneSettingsDocument *library = shows->GetSettingsDocument())
                library->GetFixtureLibrary()->AddFixtureClass(type.get());
        };
        EXPECT_EQ(shows->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::FixtureLibrary)), S_OK)
            << c.what;
        shutdown();
        EXPECT_EQ(ReadFile(libraryPath()), before) << c.what;
        manager = tstdoc::NewManager();
    }
}

// A library whose file cannot be read takes no type: the class answers so to every road that would add to it
// or write it out (the library dialog asks through the class as well), telling the user in a notice that
// names the file; the file stays as it was through the end. A library that reads is asked nothing.
TEST_F(KestraneDocumentClassTest, ALibraryThatCannotBeReadIsNamedAsNotAvailableAndItsFileStays)
{
    struct Case
    {
        const char *what;
        std::function<void()> make;
        bool available;
    };
    const Case cases[] = {
        {"an empty file", [this] { WriteFile(libraryPath(), ""); }, false},
        {"not a compound file", [this] { WriteFile(libraryPath(), "not a compound file at all"); }, false},
        {"stream cut short", [this] { writeLibraryCutShort(); }, false},
        {"a library that reads", [this] { writeLibrary("Par 64"); }, true},
    };
    for (const Case &c : cases)
    {
        std::filesystem::remove(libraryPath());
        std::filesystem::create_directories(data.file("Kestrane"));
        c.make();
        const std::string before = ReadFile(libraryPath());
        KestraneDocumentClass *shows = start();
        notices.clear();
        const std::string told =
            "The fixture library is not available: its file " + libraryPath() + " could not be read.";
        EXPECT_EQ(shows->FixtureLibraryAvailable(nullptr), c.available) << c.what;
        EXPECT_EQ(shows->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::FixtureLibrary)), S_OK)
            << c.what;
        ASSERT_TRUE(libraryAvailable) << c.what;
        EXPECT_EQ(libraryAvailable(nullptr), c.available) << c.what;
        ASSERT_EQ(notices.size(), c.available ? 0u : 2u) << c.what;
        for (const std::string &notice : notices)
            EXPECT_TRUE(notice.starts_with(told)) << c.what << ": " << notice;
        shutdown();
        EXPECT_EQ(ReadFile(libraryPath()), before) << c.what;
        manager = tstdoc::NewManager();
    }
}

TEST_F(KestraneDocumentClassTest, TheDefaultInterfaceIsAskedForUntilOneIsChosen)
{
    struct Case
    {
        const char *what;
        std::optional<std::string> type;
        int questions;
        std::string stored;
    };
    // Each case is one start of the program, after the ones above it.
    const Case cases[] = {
        {"first start, cancelled", std::nullopt, 1, ""},
        {"second start asks again, chosen", "ARTNET Output Node", 1, "ART-NET-OUTPUT, 0, 1, 5"},
        {"third start asks nothing", std::nullopt, 0, "ART-NET-OUTPUT, 0, 1, 5"},
    };
    for (const Case &c : cases)
    {
        chooser.type = c.type;
        chooser.artNet = {{0, 1, 5}};
        interfaceQuestions = 0;
        KestraneDocumentClass *shows = start();
        EXPECT_EQ(interfaceQuestions, 0) << c.what << ": nothing is asked before the program has started";
        EXPECT_EQ(shows->ClassNotify(), S_OK) << c.what;
        EXPECT_EQ(interfaceQuestions, 0) << c.what << ": the question waits for the event loop";
        QCoreApplication::processEvents();
        EXPECT_EQ(interfaceQuestions, c.questions) << c.what;
        EXPECT_EQ(shows->DefaultInterface().narrow(), c.stored) << c.what;
        EXPECT_EQ(DefaultInterface::Read().value_or(ORX::String()).narrow(), c.stored) << c.what;
        EXPECT_EQ(static_cast<bool>(shows->AcquireDefaultDriver()), !c.stored.empty()) << c.what;
        shutdown();
        manager = tstdoc::NewManager();
    }
}

// The show of the program's start is made before the question comes; the interface chosen then is that
// show's output at once, as it is of every show made after the choice.
TEST_F(KestraneDocumentClassTest, TheShowMadeBeforeTheFirstStartsChoiceTakesTheChosenInterface)
{
    chooser.type = "ARTNET Output Node";
    chooser.artNet = {{0, 1, 5}};
    KestraneDocumentClass *shows = start();
    EXPECT_EQ(shows->ClassNotify(), S_OK);
    COMPtr<IDocument> started;
    ASSERT_EQ(manager->NewDocument(nullptr, started.put()), S_OK);
    this->shows.push_back(started);
    auto specs = [](IDocument *document) {
        std::vector<std::string> listed;
        auto *show = dynamic_cast<KestraneDocument *>(QueryAs<IKestraneDocument>(document).get());
        if (show)
            show->GetLightingEngine()->Pass().ReadDrivers([&](const DriverList &drivers) {
                for (const auto &entry : drivers)
                    listed.push_back(GetDriverSpec(*entry).narrow());
            });
        return listed;
    };
    EXPECT_EQ(specs(started.get()), std::vector<std::string>{}) << "nothing chosen yet";

    QCoreApplication::processEvents();
    ASSERT_EQ(interfaceQuestions, 1);
    EXPECT_EQ(specs(started.get()), std::vector<std::string>{"ART-NET-OUTPUT, 0, 1, 5"});
    COMPtr<IDocument> made;
    ASSERT_EQ(manager->NewDocument(nullptr, made.put()), S_OK);
    this->shows.push_back(made);
    EXPECT_EQ(specs(made.get()), std::vector<std::string>{"ART-NET-OUTPUT, 0, 1, 5"});
}

TEST_F(KestraneDocumentClassTest, TheTickNotifiesEveryTwoHundredMillisecondsAndWritesStatisticsAfter101)
{
    PublishedBootLog bootLog;
    KestraneDocumentClass *shows = start();
    ASSERT_TRUE(shows->IsTicking());
    COMPtr<EventIdRecorder> observer(new EventIdRecorder);
    // Each tick's dispatch takes 1, 2, ... 101 microseconds by the class's clock.
    std::int64_t dispatch = 0;
    observer->onNotify = [&](DWORD) { clock.Advance(++dispatch); };
    observer->Watch(shows->GetSubject(), LevelsUpdatedMsgId());
    auto statistics = [&] {
        std::vector<std::string> lines;
        for (const std::string &line : bootLog.Lines())
            if (line.starts_with("UI Stats: "))
                lines.push_back(line);
        return lines;
    };
    for (int tick = 1; tick <= 202; ++tick)
    {
        clock.Advance(KestraneDocumentClass::kTickMs * 1000);
        EXPECT_EQ(timers.Poll(), 1) << "tick " << tick;
        EXPECT_EQ(observer->events.size(), static_cast<std::size_t>(tick));
        if (tick == 100)
        {
            EXPECT_TRUE(statistics().empty());
        }
        if (tick == 101)
        {
            EXPECT_EQ(statistics(),
                      std::vector<std::string>{"UI Stats: Average = 51, Maximum = 101, Minimum = 1"});
        }
    }
    // The second line counts from a fresh start: ticks 102 to 202 took 102 to 202 microseconds.
    EXPECT_EQ(statistics().size(), 2u);
    EXPECT_EQ(statistics().back(), "UI Stats: Average = 152, Maximum = 202, Minimum = 102");
}

} // namespace

namespace {
TEST_F(KestraneDocumentClassTest, SaveAsHandsTheChosenTypeToTheShowAsTheHostDoes)
{
    KestraneDocumentClass *shows = start();
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    this->shows.push_back(document);
    COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document.get());
    ASSERT_TRUE(file);
    COMPtr<IEnumDocFileDescr> types;
    ASSERT_EQ(shows->GetFrameworkDocClass()->EnumFileTypes(FileTypeFlag::Save, types.put()), S_OK);
    struct Case
    {
        const char *name;
        HRESULT expected;
        bool written;
    };
    // The host's Save As: the path, the mode 1, the flag that makes it the show's path, the chosen type's id.
    const Case cases[] = {
        {"Kestrane Show File", S_OK, true}, {"Text File", S_OK, true}, {"Vardelle Text File", S_OK, true}};
    for (const Case &c : cases)
    {
        COMPtr<IDocFileDescr> type;
        ULONG fetched = 0;
        ASSERT_EQ(types->Next(1, type.put(), &fetched), S_OK) << c.name;
        ORX::String name;
        type->GetDescription(&name);
        ASSERT_EQ(name.narrow(), c.name);
        DWORD format = 0;
        type->GetFormat(&format);
        const std::string path = folder.file(std::string(c.name) + ".out");
        EXPECT_EQ(file->SaveAs(ORX::String(path), 1, 1, format), c.expected) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.written) << c.name;
    }
}

// A show's backups run on the class's window timers (the test's, stepped on the fake clock), not on a timer
// of its own: a minute after a change the copy is there, and the show's timer ends when it closes.
TEST_F(KestraneDocumentClassTest, AShowIsBackedUpOnTheClassesWindowTimersUntilItCloses)
{
    start();
    const std::string backups = folder.path() + "/Backups/";
    ASSERT_TRUE(BackupFolder::Store(ORX::String(backups)));
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    shows.push_back(document);
    COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
    ASSERT_TRUE(custom);
    auto *show = static_cast<KestraneDocument *>(custom.get());
    ASSERT_EQ(show->SaveAs(ORX::String(folder.file("S.ksshow")), KestraneDocument::kShowFileType,
                           ZAFFileStorageDocument::kSaveAsTakePath, 0),
              S_OK);
    ASSERT_EQ(show->AddToDoItem(ORX::String("focus the specials")), S_OK);
    const std::size_t running = timers.Running();
    struct Step
    {
        const char *name;
        DWORD advanceMs;
        bool copied;
    };
    const Step steps[] = {
        {"just under a minute", KestraneDocument::kBackupPeriodMs - 1, false},
        {"a minute", 1, true},
    };
    for (const Step &step : steps)
    {
        clock.Advance(std::int64_t(step.advanceMs) * 1000);
        timers.Poll();
        EXPECT_EQ(std::filesystem::exists(backups + "S_Backup_1.ksshow"), step.copied) << step.name;
    }
    document->Close();
    EXPECT_EQ(timers.Running(), running - 1) << "the show's timer ends at Close, the class's tick runs on";
    BackupFolder::Store(ORX::String());
}

// The program ended from outside asks every open document, through the document manager as the host does,
// to keep its unsaved changes: a show runs its backup step once, as the minute's tick runs it, by the tick's
// rules. A show with a file and changes the last backup does not hold is copied into the backup folder; an
// unchanged show, one asked again with nothing new, and one never saved are not; no show's own file is
// written.
TEST_F(KestraneDocumentClassTest, AnEndFromOutsideBacksUpTheChangedShowsAsTheMinutesTickWould)
{
    start();
    const std::string backups = folder.path() + "/Backups/";
    ASSERT_TRUE(BackupFolder::Store(ORX::String(backups)));
    const auto makeShow = [&](const char *fileName) -> KestraneDocument * {
        COMPtr<IDocument> document;
        if (manager->NewDocument(nullptr, document.put()) != S_OK)
            return nullptr;
        shows.push_back(document);
        auto *show = static_cast<KestraneDocument *>(QueryAs<ICustomDocument>(document.get()).get());
        if (fileName && show->SaveAs(ORX::String(folder.file(fileName)), KestraneDocument::kShowFileType,
                                     ZAFFileStorageDocument::kSaveAsTakePath, 0) != S_OK)
            return nullptr;
        return show;
    };
    KestraneDocument *saved = makeShow("S.ksshow");
    KestraneDocument *unchanged = makeShow("U.ksshow");
    KestraneDocument *neverSaved = makeShow(nullptr);
    ASSERT_TRUE(saved && unchanged && neverSaved);
    const std::string savedBytes = ReadFile(folder.file("S.ksshow"));
    const std::string unchangedBytes = ReadFile(folder.file("U.ksshow"));
    ASSERT_EQ(neverSaved->AddToDoItem(ORX::String("rig the booms")), S_OK);

    struct Step
    {
        const char *name;
        std::function<void()> before;
        std::vector<std::string> copies;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, {}},
        {"a change in S",
         [&] { saved->AddToDoItem(ORX::String("focus the specials")); },
         {"S_Backup_1.ksshow"}},
        {"asked again with nothing new", [] {}, {"S_Backup_1.ksshow"}},
        {"another change in S",
         [&] { saved->AddToDoItem(ORX::String("gel the cyc")); },
         {"S_Backup_1.ksshow", "S_Backup_2.ksshow"}},
    };
    for (const Step &step : steps)
    {
        step.before();
        EXPECT_EQ(KeepUnsavedChangesOfOpenDocuments(manager.get()), 3) << step.name;
        std::vector<std::string> copies;
        if (std::filesystem::exists(backups))
            for (const auto &entry : std::filesystem::directory_iterator(backups))
                copies.push_back(entry.path().filename().string());
        std::sort(copies.begin(), copies.end());
        EXPECT_EQ(copies, step.copies) << step.name;
        EXPECT_EQ(ReadFile(folder.file("S.ksshow")), savedBytes) << step.name;
        EXPECT_EQ(ReadFile(folder.file("U.ksshow")), unchangedBytes) << step.name;
    }
    // Each copy is the show as it was when asked, and the show keeps its own path and its changes.
    EXPECT_NE(ReadFile(backups + "S_Backup_1.ksshow"), ReadFile(backups + "S_Backup_2.ksshow"));
    EXPECT_EQ(saved->GetPath(), ORX::String(folder.file("S.ksshow")));
    EXPECT_TRUE(saved->IsModified());
    BackupFolder::Store(ORX::String());
}

// Send Server Command in the program: the class's discovery starts when a show's network server starts, so
// a command to another instance's server on loopback, named by its beacon, arrives; before that no beacon
// or map socket is made and a command reaches nobody.
TEST_F(KestraneDocumentClassTest, AServerCommandReachesTheOtherInstancesServerOnceTheShowsServerRuns)
{
    auto boundMap = [] {
        auto map = std::make_unique<UdpSocket>();
        map->Bind(SocketAddress{0x7F000001, 0});
        return map;
    };
    std::unique_ptr<UdpSocket> ourMap = boundMap();
    RemoteSettings toUs;
    toUs.beaconIp = 0x7F000001;
    toUs.beaconPort = ourMap->LocalAddress().port;
    remoteSettings = toUs;
    int socketsMade = 0;
    remoteSockets = [&](const RemoteSettings &settings) {
        ++socketsMade;
        EXPECT_EQ(settings.beaconPort, toUs.beaconPort) << "the class's own settings";
        return RemoteSockets{std::make_unique<UdpSocket>(), std::move(ourMap)};
    };
    RecordingLog log;
    RemoteControl theirs(toUs, RemoteSockets{std::make_unique<UdpSocket>(), boundMap()}, log.Log());
    RecordingSink lines;
    RemoteServerRecord desk(theirs.Servers(), lines);
    ASSERT_TRUE(desk.Configure(true, 0, ORX::String("Desk")));
    theirs.Start();

    KestraneDocumentClass *showClass = start();
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    shows.push_back(document);
    auto *show = static_cast<KestraneDocument *>(QueryAs<ICustomDocument>(document.get()).get());
    ASSERT_TRUE(show && show->RemoteServer());
    auto send = [&](const char *text) {
        BinStruct record(ShowRecordType::kTextText);
        record.SetString(0, ORX::String("Desk"));
        record.SetString(1, ORX::String(text));
        COMPtr<IMessage> message;
        ASSERT_EQ(GetStandardMsgFactory()->CreateMessage(ShowMessage::SendServerCommand, 0, 0, 0, nullptr,
                                                         record.Data(), message.put()),
                  S_OK);
        GetMessageProcessor()->ProcessMessage(message.get(), QueryAs<IMessageHandler>(document.get()).get());
    };

    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool discovering;
    };
    const Step steps[] = {
        {"a new show, its server off", [] {}, false},
        {"a command before any server runs", [&] { send("Early"); }, false},
        {"the show's server started",
         [&] { ASSERT_TRUE(show->RemoteServer()->Configure(true, 0, ORX::String("Ours"))); }, true},
        {"stopped and started again",
         [&] {
             show->RemoteServer()->Configure(false, 0, ORX::String("Ours"));
             ASSERT_TRUE(show->RemoteServer()->Configure(true, 0, ORX::String("Ours")));
         },
         true},
    };
    for (const Step &step : steps)
    {
        step.act();
        EXPECT_EQ(showClass->GetRemoteControl() != nullptr, step.discovering) << step.name;
        EXPECT_EQ(socketsMade, step.discovering ? 1 : 0) << step.name << ": one discovery for the class";
    }
    RemoteControl *remote = showClass->GetRemoteControl();
    ASSERT_TRUE(remote);
    SocketAddress found;
    ASSERT_TRUE(Eventually([&] { return remote->Map().FindServer("Desk", found); }));
    EXPECT_EQ(found.ip, 0x7F000001u);
    send("Go");
    EXPECT_TRUE(Eventually([&] { return !lines.Lines().empty(); }));
    EXPECT_TRUE(Eventually([&] { return remote->Sender().InFlight() == 0; }));
    EXPECT_EQ(lines.Lines(), std::vector<std::string>{"Go"}) << "the command before discovery went nowhere";
    theirs.Stop();
}

} // namespace

// The library read at the start is taken from its file at the first use, by whichever road it comes: the
// shows made meanwhile and a window that only follows the library take nothing, and after the first use every
// show gets the whole library (the one container). An end without a change leaves the file as it was.
TEST_F(KestraneDocumentClassTest, TheLibraryIsTakenWholeAtItsFirstUseByEveryRoadAndEveryShowGetsIt)
{
    std::filesystem::create_directories(data.file("Kestrane"));
    {
        FixtureLibrary library;
        for (int i = 0; i < 40; ++i)
        {
            COMPtr<FixtureClass> type(new FixtureClass);
            type->Name().SetText(ORX::String("Spot " + std::to_string(i)), true);
            type->Manufacturer().SetText(ORX::String("Maker " + std::to_string(i % 4)), true);
            ASSERT_EQ(library.AddFixtureClass(type.get()), S_OK);
        }
        ASSERT_NO_FATAL_FAILURE(program_driver::WriteLibraryFile(libraryPath(), library));
    }
    const std::string written = ReadFile(libraryPath());
    const ino_t identity = fileIdentity(libraryPath());

    DWORD inDialog = 0;
    struct Case
    {
        const char *road;
        std::function<void(KestraneDocumentClass &, IKestraneDocument &)> use;
    };
    const Case cases[] = {
        {"Setup, Fixture Library...",
         [&](KestraneDocumentClass &shows, IKestraneDocument &) {
             setLibraryDialog(inDialog);
             EXPECT_EQ(shows.ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::FixtureLibrary)), S_OK);
         }},
        {"a show's window listing the types",
         [](KestraneDocumentClass &, IKestraneDocument &show) { show.GetFixtureLibraryTypes(); }},
        {"the class's own types",
         [](KestraneDocumentClass &shows, IKestraneDocument &) { shows.GetFixtureLibraryTypes(); }},
    };
    for (const Case &c : cases)
    {
        inDialog = 0;
        KestraneDocumentClass *shows = start();
        ASSERT_TRUE(shows->GetSettingsDocument()) << c.road;
        FixtureLibrary *library = shows->GetSettingsDocument()->GetFixtureLibrary();
        std::vector<COMPtr<IKestraneDocument>> open;
        for (int i = 0; i < 2; ++i)
        {
            COMPtr<IDocument> document;
            ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK) << c.road;
            this->shows.push_back(document);
            open.push_back(QueryAs<IKestraneDocument>(document.get()));
            ASSERT_TRUE(open.back()) << c.road;
        }
        {
            // The show window's first tab lists the show's lights and follows the library.
            PatchView patch(nullptr, this->shows.front().get(), nullptr);
            EXPECT_TRUE(library->Pending()) << c.road << ": the patch took the types";
        }
        {
            // The plan's tab opens on its Properties page; its Library pane lists the types once opened.
            LightingPlanView plan(nullptr, this->shows.front().get(), nullptr);
            EXPECT_TRUE(library->Pending()) << c.road << ": the plan took the types";
        }
        IContainer *followed = open[0]->GetFixtureLibraryToFollow();
        ASSERT_TRUE(followed) << c.road;
        EXPECT_EQ(typeCount(followed), 0u) << c.road << ": nothing taken for the shows made or the follower";
        EXPECT_TRUE(library->Pending()) << c.road;

        c.use(*shows, *open[1].get());
        EXPECT_FALSE(library->Pending()) << c.road;
        for (const COMPtr<IKestraneDocument> &show : open)
        {
            EXPECT_EQ(show->GetFixtureLibraryTypes(), followed) << c.road;
            EXPECT_EQ(typeCount(show->GetFixtureLibraryTypes()), 40u) << c.road;
        }
        if (inDialog)
            EXPECT_EQ(inDialog, 40u) << c.road;
        EXPECT_TRUE(notices.empty()) << c.road;
        shutdown();
        EXPECT_EQ(ReadFile(libraryPath()), written) << c.road;
        EXPECT_EQ(fileIdentity(libraryPath()), identity) << c.road;
        manager = tstdoc::NewManager();
    }
}

// A show saved with a copy of a library type that the library has changed since (its intensity moved from
// the fixture's first DMX address to its third), opened while the library waits to be taken, after it was
// taken, and beside a show holding the old copy: every light of the type takes the library's own type, the
// one the library lists and its edits change, never the show's copy.
TEST_F(KestraneDocumentClassTest, AShowsLightsTakeTheLibrarysTypeOfTheirIdHoweverTheShowIsOpened)
{
    // A type of the id as the library holds it: its intensity driven from DMX offset dmx.
    const auto typeAt = [](DWORD dmx) {
        COMPtr<FixtureClass> type(new FixtureClass(0, 1));
        type->Name().SetText(ORX::String("Spot"), true);
        type->SetGuid(kTypeId);
        type->Attributes().Slot(kAttributeIntensity)->dmx[0] = dmx;
        return type;
    };
    // The core's classes, as the program's entry registers them: a show's types are read through them.
    KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    // Two shows written while there was no library: each carries its light's type, the old copy.
    const std::string first = folder.file("first.ksshow");
    const std::string second = folder.file("second.ksshow");
    start();
    for (const std::string &path : {first, second})
    {
        COMPtr<IDocument> document;
        ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
        shows.push_back(document);
        auto *show = static_cast<KestraneDocument *>(QueryAs<ICustomDocument>(document.get()).get());
        ASSERT_TRUE(show);
        const COMPtr<FixtureClass> old = typeAt(0);
        ASSERT_EQ(show->AddFixtures(kNoIndex, false, 1, old.get(), {{0.0, 0.0}}, ORX::String("Lamp"), 0),
                  S_OK);
        ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK);
    }
    shutdown();
    ASSERT_FALSE(FindFixtureClassById(kTypeId)) << "a type of the id outlived the shows written";
    manager = tstdoc::NewManager();
    std::filesystem::create_directories(data.file("Kestrane"));
    {
        FixtureLibrary library;
        ASSERT_EQ(library.AddFixtureClass(typeAt(2).get()), S_OK);
        ASSERT_NO_FATAL_FAILURE(program_driver::WriteLibraryFile(libraryPath(), library));
    }

    struct Case
    {
        const char *road;
        bool takenBefore;
        bool besideAnother;
    };
    const Case cases[] = {
        {"the show opened as the library's first use", false, false},
        {"the show opened after the library was taken", true, false},
        {"the show opened beside one opened as the library's first use", false, true},
    };
    for (const Case &c : cases)
    {
        KestraneDocumentClass *started = start();
        FixtureLibrary *library = started->GetSettingsDocument()->GetFixtureLibrary();
        ASSERT_TRUE(library->Pending()) << c.road;
        if (c.takenBefore)
            started->GetFixtureLibraryTypes();
        std::vector<std::string> paths{first};
        if (c.besideAnother)
            paths.push_back(second);
        std::vector<IKestraneDocument *> opened;
        for (const std::string &path : paths)
        {
            COMPtr<IDocument> document;
            ASSERT_EQ(manager->OpenDocument(ORX::String(path), 0, 0, document.put()), S_OK)
                << c.road << (notices.empty() ? std::string() : ": " + notices.front());
            shows.push_back(document);
            opened.push_back(QueryAs<IKestraneDocument>(document.get()).get());
            ASSERT_TRUE(opened.back()) << c.road;
        }
        IContainer *types = started->GetFixtureLibraryTypes();
        ASSERT_EQ(typeCount(types), 1u) << c.road << ": the show's copy joined the library";
        COMPtr<IFixtureClass> own;
        ASSERT_EQ(types->GetItemAs(0, IFixtureClass::iid, own.putVoid()), S_OK);
        FixtureAttributes *table = nullptr;
        ASSERT_EQ(own->GetAttributeTable(&table), S_OK);
        EXPECT_EQ(table->Slot(kAttributeIntensity)->dmx[0], 2u) << c.road << ": the library's type changed";
        EXPECT_EQ(FindFixtureClassById(kTypeId), dynamic_cast<FixtureClass *>(own.get()))
            << c.road << ": the id finds a type that is not the library's";
        for (std::size_t s = 0; s < opened.size(); ++s)
        {
            IContainer *fixtures = opened[s]->GetFixtures();
            ASSERT_EQ(typeCount(fixtures), 1u) << c.road;
            COMPtr<IFixture> light;
            ASSERT_EQ(fixtures->GetItemAs(0, IFixture::iid, light.putVoid()), S_OK);
            EXPECT_EQ(light->GetFixtureClass(), own.get())
                << c.road << ", show " << s + 1 << ": the light keeps the show's copy of its type";
        }
        shutdown();
        manager = tstdoc::NewManager();
    }
}
