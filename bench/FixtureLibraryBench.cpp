// The user's fixture library at the sizes users keep (2,500, 10,000 and 40,000 types of a dozen attributes, a
// hundred manufacturers, eight categories, in manufacturer order as a library read from its file), each
// measure with its growth fitted to the count of types:
//
// BM_LibraryWriteAfterChange: one type renamed, then the library kept as the program keeps it: the time until
//   its file is on disk, the file's size (MB) and how long the window's thread was held (window_ms).
// BM_TextImportOneType, BM_StrandImportOneType: a file of one new type imported into the library (library
//   text, Strand) and the library kept: the time until it is on disk, and how long the window was held
//   (the import and the taking of the types, window_ms).
// BM_LibraryDialogOpen, BM_PaletteOpen: the "Fixture Library" dialog and the "Fixture Pallete" made, shown
//   and painted.
// BM_LibraryDialogRegroup: the dialog's grouping changed from category to manufacturer.
// BM_LibraryDialogGroupClick: a category clicked in the dialog, its types (an eighth of the library) listed.
// BM_ViewOpen<LightLibraryView>: the Fixture Library tab of a show made and shown.
// BM_ViewOpen<LightingPlanView>, BM_PlanLibraryRegroup: the lighting plan with its Library pane made and
//   shown; the pane's grouping changed.
//
// BM_LibraryStart: the library document opened from its file at a start, as the show class opens it before
//   the main window shows; the file's size (MB). BM_LibraryFirstUse: after such a start, the types taken by
//   the first window, show or import that uses them, alone. BM_LibraryExit, BM_LibraryExitAfterUse: the
//   program's end (the document closed) with the library unchanged, unused since the start and after its
//   first use; the file must stay as it was. The files are written once by the program's own writer;
//   `--write-library=PATH
//   [--types=N]` writes one of N types (40,000 unless told) for a start of the real program, and runs
//   nothing; `--write-show=PATH` so writes the show of three types BM_ShowOpenedAtStart opens.
//
// The user's road, from the state the program is in after a start with the library (the library document
// opened from its file, its types not taken, a new show made), each also with an empty library ("empty"):
// BM_FirstLibraryDialog: Setup, Fixture Library... through the show's class, until the program's dialog is
//   shown and painted (close_ms: then its OK, until it is closed and the library kept). BM_FirstPalette:
//   Setup, Fixture Pallete, the palette shown and painted. BM_ShowOpenedAtStart: a start that opens a show
//   of three types (60 lights), the show read. Each with the process's resident memory after it (rss_MB)
//   and what the start and the first use added to it (used_MB). Every round is a program just started: the
//   benchmark starts itself again for it (`--road=...`), so that the first use takes its memory afresh from
//   a heap as the program's is after a start. The time is the road's own, measured there; the start is not
//   counted, and the CPU column is the benchmark's, which only waits.
//
// The benchmark, and every round, starts as the program starts: once, with the environment it was given, the
// library's taking growing the heap in huge pages as in the program (HugePageHeapGrowth). The figures with
// that growth left out are those of a run whose GLIBC_TUNABLES holds glibc.malloc.hugetlb=0 (a heap the user
// set up themself is left as they set it).
//
// What a Release build must hold at 40,000 types: the start within a second of an empty library's and no
// worse than n log n; a change on disk within 5 s; each window opened and
// regrouped within half a second; no measure growing worse than n log n. The window's thread is held longer
// than a tenth of a second only under the progress box the program shows then. The road measures each within
// half a second of the same with an empty library:
//     bin/FixtureLibraryBench --benchmark_counters_tabular=true

#include "host/explorer/UniversalNodeClass.h"
#include "kscore/dialogs/FixtureLibraryDlg.h"
#include "kscore/document/GlobalSettingsDocumentClass.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/engine/EngineClassObjects.h"
#include "kscore/explorer/ExplorerDocument.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ShowClassWindows.h"
#include "kscore/plan/FixtureLibraryPane.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/reports/exchange/StrandLibrary.h"
#include "kscore/views/LightLibraryView.h"
#include "platform/AtomicFile.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TComboBox.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The benchmark's folder, made at its first use and let go (with its files) as the program ends: the
// library files written in it take tens of megabytes.
std::unique_ptr<TempDir> &FolderHeld()
{
    static std::unique_ptr<TempDir> folder;
    return folder;
}

TempDir &Folder()
{
    std::unique_ptr<TempDir> &folder = FolderHeld();
    if (!folder)
        folder = std::make_unique<TempDir>("library-bench");
    return *folder;
}

// A type as a library holds them: a moving light of a dozen attributes, of one of a hundred manufacturers
// and of one of eight categories.
COMPtr<FixtureClass> LibraryType(long i)
{
    static const char *const kCategories[] = {
        "Intelligent Lights", "Profiles", "Fresnels", "PCs", "Floods", "Dimmers", "LED", "Effects"};
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    type->Name().SetText(ORX::String("Type " + std::to_string(i)), true);
    type->Manufacturer().SetText(ORX::String("Maker " + std::to_string(i % 100)), true);
    type->Category().SetText(ORX::String(kCategories[i % 8]), true);
    FixtureAttributes &table = type->Attributes();
    DWORD offset = 0;
    for (DWORD attribute : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u})
        if (AttributeSlot *slot = table.Slot(attribute))
        {
            slot->impl = attribute == 3 || attribute == 4 ? kImpl16 : kImpl8;
            slot->dmx[0] = offset++;
            if (slot->impl == kImpl16)
                slot->dmx[1] = offset++;
        }
    table.AssignByteOffsets();
    return type;
}

// The types in manufacturer order, as a library read from its file holds them.
void FillLibrary(IContainer *library, long n)
{
    library->SuspendNotifications(0);
    for (long maker = 0; maker < 100; ++maker)
        for (long i = maker; i < n; i += 100)
            library->Append(static_cast<IFixtureClass *>(LibraryType(i).get()));
    library->SuspendNotifications(1);
}

// A container of n library types, made once for each n.
IContainer *Types(long n)
{
    static std::map<long, COMPtr<IContainer>> made;
    COMPtr<IContainer> &types = made[n];
    if (!types)
    {
        TestFramework();
        RegisterEngineClassObjects();
        CreateContainer(types.put());
        FillLibrary(types.get(), n);
    }
    return types.get();
}

// The library document of n types, opened from its file through a document manager as the program opens
// it, its file written once.
struct LibraryOnDisk
{
    // The file is left behind when it is named.
    explicit LibraryOnDisk(long n, std::string named = {}) : keepFile(!named.empty())
    {
        manager = tstdoc::NewManager();
        RegisterEngineClassObjects();
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass());
        path = keepFile ? std::move(named) : Folder().file("library-" + std::to_string(n) + ".ksflib");
        std::filesystem::remove(path);
        COMPtr<IDocument> document;
        manager->OpenDocument(ORX::String(path), 0, OpenFlag::CreateMissing, document.put());
        settings = document ? QueryAs<IKestraneSettingsDocument>(document.get())
                            : COMPtr<IKestraneSettingsDocument>();
        if (!settings)
            return;
        library = settings->GetFixtureLibrary();
        FillLibrary(library->GetFixtureClasses(), n);
        double held = 0;
        Keep(held);
    }
    ~LibraryOnDisk()
    {
        settings.reset();
        if (manager)
            manager->Shutdown();
        tstdoc::Application().manager.reset();
        if (!keepFile)
            std::filesystem::remove(path);
    }
    FixtureClass *TypeAt(DWORD index) const
    {
        COMPtr<IFixtureClass> type;
        library->GetFixtureClasses()->GetItemAs(index, IFixtureClass::iid, type.putVoid());
        return dynamic_cast<FixtureClass *>(type.get());
    }
    DWORD Count() const
    {
        DWORD count = 0;
        library->GetFixtureClasses()->GetCount(&count);
        return count;
    }
    // The library kept in its file as the program keeps it after a change: handed to the writer by the
    // window's thread (the seconds it held the window are added to held), then waited for until it is on
    // disk.
    bool Keep(double &held)
    {
        const auto start = std::chrono::steady_clock::now();
        const HRESULT handed = settings->SaveChanges();
        held += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return handed == S_OK && settings->WaitForWrites() == S_OK;
    }

    COMPtr<ZafCoreDocManager> manager;
    COMPtr<GlobalSettingsDocumentClass> libraryClass;
    COMPtr<IKestraneSettingsDocument> settings;
    FixtureLibrary *library = nullptr;
    bool keepFile = false;
    std::string path;
};

// The three sizes, each run for two seconds at least (so the largest runs more than once), with the growth
// fitted to them.
void Sizes(benchmark::internal::Benchmark *timed)
{
    for (long n : {2500L, 10000L, 40000L})
        timed->Arg(n);
    timed->Complexity()->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

void BM_LibraryWriteAfterChange(benchmark::State &state)
{
    const long n = state.range(0);
    LibraryOnDisk disk(n);
    if (!disk.library)
    {
        state.SkipWithError("the library did not open");
        return;
    }
    long round = 0;
    double held = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        disk.TypeAt(static_cast<DWORD>(round % n))
            ->Name()
            .SetText(ORX::String("Renamed " + std::to_string(round)), true);
        ++round;
        state.ResumeTiming();
        if (!disk.Keep(held))
            state.SkipWithError("the library was not written");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(disk.path)) / 1e6;
    state.counters["window_ms"] = 1000.0 * held / static_cast<double>(std::max(round, 1L));
    state.SetComplexityN(n);
}
BENCHMARK(BM_LibraryWriteAfterChange)->Apply(Sizes);

// A file of one type of a name of its own, in the text form and in the Strand form.
std::string OneTypeFile(long round, bool strand)
{
    const std::string name = "Imported " + std::to_string(round);
    const std::string path = Folder().file(name + (strand ? ".lib" : ".txt"));
    if (strand)
        WriteFile(path, "[1][" + name + "]\r\n1,0,0,0,0,0\r\n3,0,0,0,0,0\r\nx3,0,0,0,0,0\r\n\r\n");
    else
    {
        COMPtr<FixtureClass> type(new FixtureClass(0, 1));
        type->Name().SetText(ORX::String(name), true);
        std::ostringstream block;
        type->WriteText(block);
        WriteFile(path, block.str() + "\r\n\r\n");
    }
    return path;
}

void ImportOneType(benchmark::State &state, bool strand)
{
    const long n = state.range(0);
    LibraryOnDisk disk(n);
    if (!disk.library)
    {
        state.SkipWithError("the library did not open");
        return;
    }
    long round = 0;
    double held = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string path = OneTypeFile(round++, strand);
        const DWORD before = disk.Count();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::string message;
        const HRESULT hr =
            strand ? ImportStrandLibrary(path, disk.library->GetFixtureClasses(), &message)
                   : ImportFixtureLibraryText(path, disk.library->GetFixtureClasses(), nullptr, &message);
        held += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (FAILED(hr) || !disk.Keep(held))
            state.SkipWithError("the type was not imported and kept");
        state.PauseTiming();
        if (disk.Count() != before + 1)
            state.SkipWithError("the library did not grow by the type");
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.counters["window_ms"] = 1000.0 * held / static_cast<double>(std::max(round, 1L));
    state.SetComplexityN(n);
}

void BM_TextImportOneType(benchmark::State &state)
{
    ImportOneType(state, false);
}
BENCHMARK(BM_TextImportOneType)->Apply(Sizes);

void BM_StrandImportOneType(benchmark::State &state)
{
    ImportOneType(state, true);
}
BENCHMARK(BM_StrandImportOneType)->Apply(Sizes);

// The library's file of n types as the program leaves it: written once, by the program's own writer, and
// read by every start measured.
const std::string &LibraryFile(long n)
{
    static std::map<long, std::string> made;
    std::string &path = made[n];
    if (path.empty())
    {
        LibraryOnDisk disk(n, Folder().file("start-" + std::to_string(n) + ".ksflib"));
        if (disk.library && disk.Count() == static_cast<DWORD>(n))
            path = disk.path;
    }
    return path;
}

std::vector<BYTE> FileBytes(const std::string &path)
{
    std::vector<BYTE> bytes;
    if (FAILED(ReadWholeFile(path, bytes)))
        bytes.clear();
    return bytes;
}

// The program's start and end as far as the library goes: a document manager with the library's class
// registered, the library document opened from its file as the show class opens it as it is registered
// (and so before the main window shows), and at the end the manager shut down, which closes the document.
struct LibraryStart
{
    explicit LibraryStart(const std::string &file) : path(file)
    {
        manager = tstdoc::NewManager();
        RegisterEngineClassObjects();
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass());
    }
    ~LibraryStart() { Exit(); }
    bool Open()
    {
        COMPtr<IDocument> document;
        manager->OpenDocument(ORX::String(path), 0, OpenFlag::CreateMissing, document.put());
        settings = document ? QueryAs<IKestraneSettingsDocument>(document.get())
                            : COMPtr<IKestraneSettingsDocument>();
        return settings && settings->GetFixtureLibrary();
    }
    // The types as the first window that lists them gets them.
    DWORD Count() const
    {
        DWORD count = 0;
        if (IContainer *types = settings ? settings->GetFixtureLibrary()->GetFixtureClasses() : nullptr)
            types->GetCount(&count);
        return count;
    }
    void Exit()
    {
        settings.reset();
        if (manager)
            manager->Shutdown();
        manager.reset();
        tstdoc::Application().manager.reset();
    }

    std::string path;
    COMPtr<ZafCoreDocManager> manager;
    COMPtr<GlobalSettingsDocumentClass> libraryClass;
    COMPtr<IKestraneSettingsDocument> settings;
};

// BM_LibraryStart: the library document opened at a start, until the main window could show.
void BM_LibraryStart(benchmark::State &state)
{
    const long n = state.range(0);
    const std::string &file = LibraryFile(n);
    if (file.empty())
    {
        state.SkipWithError("the library's file was not written");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto start = std::make_unique<LibraryStart>(file);
        state.ResumeTiming();
        if (!start->Open())
            state.SkipWithError("the library did not open");
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.SetComplexityN(n);
}
BENCHMARK(BM_LibraryStart)->Apply(Sizes);

// BM_LibraryFirstUse: after a start, the types taken by the first window that lists them (or a show that is
// read); what the start leaves until then.
void BM_LibraryFirstUse(benchmark::State &state)
{
    const long n = state.range(0);
    const std::string &file = LibraryFile(n);
    if (file.empty())
    {
        state.SkipWithError("the library's file was not written");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto start = std::make_unique<LibraryStart>(file);
        if (!start->Open())
            state.SkipWithError("the library did not open");
        state.ResumeTiming();
        if (start->Count() != static_cast<DWORD>(n))
            state.SkipWithError("the library did not hold its types");
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_LibraryFirstUse)->Apply(Sizes);

// The process's resident memory, in MB.
double ResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The program as a start leaves it, as far as the library and the shows go: the user's data folder holding
// the library's file (none for an empty library), the library's class and the show's class registered with a
// document manager as the program registers them, the show's class on the program's own dialogs, the library
// document opened from its file and a new show made, as the program makes one at a start. The types of the
// file are not taken yet.
struct ProgramStart
{
    // The library's file, copied into the data folder; none: no library file (the first start's empty one).
    explicit ProgramStart(const std::string &libraryFile, bool newShow = true)
    {
        residentBefore = ResidentMB();
        std::filesystem::create_directories(data.path() + "/Kestrane");
        if (!libraryFile.empty())
            std::filesystem::copy_file(
                libraryFile, data.file(std::string("Kestrane/") + KestraneDocumentClass::kLibraryFileName));
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        manager = tstdoc::NewManager();
        tstdoc::Application().applicationFolder = ORX::String(programFolder.path() + "/");
        RegisterEngineClassObjects();
        // What the host and the core's module entry register at a start: the explorer's node model, the
        // show's node classes and the explorer document's class, which every show carries.
        static const bool explorer = SUCCEEDED(RegisterUniversalNodeClass(GetObjectFactory())) &&
                                     SUCCEEDED(RegisterExplorerNodeClasses()) &&
                                     SUCCEEDED(RegisterExplorerDocumentClass()) && RegisterSceneCueClass();
        (void)explorer;
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        KestraneDocumentClass::Setup setup;
        setup.runEngineThreads = false;
        setup.windows = ShowClassWindows();
        // No question is asked and no box shown: a benchmark has no user to answer them.
        setup.windows.interfaceChooser = nullptr;
        setup.windows.notice = [this](HWND, const ORX::String &text) { notices.push_back(text.narrow()); };
        showClass = COMPtr<KestraneDocumentClass>(new KestraneDocumentClass(std::move(setup)));
        // The shows' own notices (a show that does not read) are kept, not shown.
        OperatorWindowOpeners openers;
        openers.notice = [this](HWND, const ORX::String &text) { notices.push_back(text.narrow()); };
        showClass->SetWindowOpeners(std::move(openers));
        if (manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass()) != S_OK ||
            manager->RegisterDocumentClass(showClass->GetFrameworkDocClass()) != S_OK)
            return;
        libraryClass->OnClassesRegistered(nullptr);
        showClass->OnClassesRegistered(nullptr);
        if (newShow)
            firstShow = NewShow();
    }
    ~ProgramStart() { Exit(); }

    // The library document, when the start opened one.
    FixtureLibrary *Library() const
    {
        IKestraneSettingsDocument *settings = showClass ? showClass->GetSettingsDocument() : nullptr;
        return settings ? settings->GetFixtureLibrary() : nullptr;
    }
    KestraneDocument *NewShow()
    {
        COMPtr<IDocument> document;
        if (manager->NewDocument(nullptr, document.put()) != S_OK || !document)
            return nullptr;
        return adopt(document);
    }
    // A show file opened as File Open (or a start naming it) opens it.
    KestraneDocument *OpenShow(const std::string &path)
    {
        COMPtr<IDocument> document;
        if (FAILED(manager->OpenDocument(ORX::String(path), 0, 0, document.put())) || !document)
            return nullptr;
        return adopt(document);
    }
    KestraneDocument *adopt(const COMPtr<IDocument> &document)
    {
        shows.push_back(document);
        const COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
        return custom ? static_cast<KestraneDocument *>(custom.get()) : nullptr;
    }
    // The program's end: the shows closed, the manager shut down (the library document closes and is
    // written when it changed).
    void Exit()
    {
        if (!manager)
            return;
        for (COMPtr<IDocument> &show : shows)
            show->Close();
        shows.clear();
        manager->Shutdown();
        manager.reset();
        tstdoc::Application().manager.reset();
        showClass.reset();
        libraryClass.reset();
        QApplication::processEvents();
    }

    TempDir data{"library-bench-data"};
    TempDir programFolder{"library-bench-program"};
    COMPtr<ZafCoreDocManager> manager;
    COMPtr<GlobalSettingsDocumentClass> libraryClass;
    COMPtr<KestraneDocumentClass> showClass;
    std::vector<COMPtr<IDocument>> shows;
    std::vector<std::string> notices;
    KestraneDocument *firstShow = nullptr;
    double residentBefore = 0;
};

// The library's file for a road measure: none for the empty library, else the one of n types.
const std::string &RoadLibrary(long n)
{
    static const std::string none;
    return n == 0 ? none : LibraryFile(n);
}

// A show of three types of a dozen attributes, kLightsOfEachType lights of each (as many as the show's values
// hold), saved as a show file by a program whose library is empty: the file holds the three types its lights
// use.
constexpr DWORD kLightsOfEachType = 20;
const std::string &ShowOfThreeTypes()
{
    static std::string path;
    if (!path.empty())
        return path;
    const std::string made = Folder().file("three-types.ksshow");
    ProgramStart start({});
    KestraneDocument *show = start.firstShow;
    if (!show)
        return path;
    for (long i = 0; i < 3; ++i)
    {
        COMPtr<FixtureClass> type = LibraryType(900000 + i);
        if (show->AddFixtures(kNoIndex, false, kLightsOfEachType, static_cast<IFixtureClass *>(type.get()),
                              {}, ORX::String("Light"), 0) != S_OK)
            return path;
    }
    if (show->SaveAs(ORX::String(made), KestraneDocument::kShowFileType, 0, 0) == S_OK)
        path = made;
    return path;
}

// One round of a road measure, in a program just started: the time of the road, the time the dialog took to
// close again (its library kept), the resident memory after the first use and what the start and the first
// use added to it, or why the round failed.
struct RoadRound
{
    double seconds = 0;
    double closeSeconds = 0;
    double residentMB = 0;
    double usedMB = 0;
    std::string error;
};

double SecondsSince(std::chrono::steady_clock::time_point begun)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

// Setup, Fixture Library... for the first time: the show's class runs the program's "Fixture Library" dialog
// over the library's types, until it is shown and painted (seconds); then OK, and the time until the dialog
// is closed and the library kept (closeSeconds), as the program holds its window for both.
RoadRound DialogRound(const std::string &file, long n)
{
    RoadRound round;
    ScriptedModalResponder responder;
    ScopedModalResponder scripted(responder);
    ProgramStart start(file);
    if (!start.Library() || !start.firstShow)
    {
        round.error = "the program did not start with its library and a show";
        return round;
    }
    DWORD listed = 0;
    const auto begun = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point closing;
    responder.WorkDialog([&](TDialog &dialog) {
        dialog.Show(SW_SHOW);
        QApplication::processEvents();
        round.seconds = SecondsSince(begun);
        round.residentMB = ResidentMB();
        listed = static_cast<DWORD>(dynamic_cast<FixtureLibraryDlg &>(dialog).Logic().GroupKeys().size());
        closing = std::chrono::steady_clock::now();
        dialog.CloseWindow(IDOK);
    });
    start.showClass->OnFixtureLibrary();
    round.closeSeconds = SecondsSince(closing);
    round.usedMB = round.residentMB - start.residentBefore;
    if (!responder.Surprises().empty() || responder.Dialogs().size() != 1 || (n > 0 && listed != 8))
        round.error = "the dialog did not list the library's categories";
    return round;
}

// Setup, Fixture Pallete for the first time: the show's class opens the program's modeless "Fixture
// Pallete" over the show in front, shown and painted.
RoadRound PaletteRound(const std::string &file, long n)
{
    RoadRound round;
    ProgramStart start(file);
    if (!start.Library() || !start.firstShow)
    {
        round.error = "the program did not start with its library and a show";
        return round;
    }
    const auto begun = std::chrono::steady_clock::now();
    start.showClass->OnFixturePalette();
    QApplication::processEvents();
    round.seconds = SecondsSince(begun);
    round.residentMB = ResidentMB();
    round.usedMB = round.residentMB - start.residentBefore;
    FixturePalleteDlg *palette = FixturePalleteDlg::Modeless();
    if (!palette || palette->Logic().GroupKeys().size() != (n > 0 ? 8u : 0u))
        round.error = "the palette did not list the library's categories";
    // Without a main window the palette has no parent to delete it.
    if (palette)
    {
        palette->Destroy(IDCANCEL);
        delete palette;
    }
    QApplication::processEvents();
    return round;
}

// A start that names a show of three types (20 lights of each), with the library of n types: the library
// document opened, then the show read, whose types join the library.
RoadRound ShowRound(const std::string &file, long n, const std::string &show)
{
    RoadRound round;
    ProgramStart start(file, false);
    if (!start.Library())
    {
        round.error = "the program did not start with its library";
        return round;
    }
    const auto begun = std::chrono::steady_clock::now();
    KestraneDocument *opened = start.OpenShow(show);
    round.seconds = SecondsSince(begun);
    round.residentMB = ResidentMB();
    round.usedMB = round.residentMB - start.residentBefore;
    DWORD lights = 0;
    if (IContainer *fixtures = opened ? opened->GetFixtures() : nullptr)
        fixtures->GetCount(&lights);
    DWORD types = 0;
    start.Library()->GetFixtureClasses()->GetCount(&types);
    if (lights != 3 * kLightsOfEachType || types != static_cast<DWORD>(n) + 3)
        round.error = "the show was not read whole (" + std::to_string(lights) +
                      " lights), or its types did not join the library (" + std::to_string(types) + " types)";
    return round;
}

// The value of a "--name=value" argument, or nothing.
std::optional<std::string> Argument(int argc, char **argv, const std::string &name)
{
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (const std::string argument = argv[i]; argument.starts_with(prefix))
            return argument.substr(prefix.size());
    return std::nullopt;
}

// `--road=dialog|palette|show --road-types=N --road-library=PATH --road-show=PATH`: one round of a road
// measure in this process, just started, its figures written to the standard output as a line
// "road-result <seconds> <close seconds> <resident MB> <used MB>" (or "road-error <why>"). -1: no road asked.
int RoadOnly(int argc, char **argv)
{
    const std::optional<std::string> road = Argument(argc, argv, "road");
    if (!road)
        return -1;
    const std::string file = Argument(argc, argv, "road-library").value_or("");
    const long n = std::stol(Argument(argc, argv, "road-types").value_or("0"));
    const std::string show = Argument(argc, argv, "road-show").value_or("");
    RoadRound round;
    if (*road == "dialog")
        round = DialogRound(file, n);
    else if (*road == "palette")
        round = PaletteRound(file, n);
    else if (*road == "show")
        round = ShowRound(file, n, show);
    else
        round.error = "no road named " + *road;
    if (round.error.empty())
        std::printf("road-result %.6f %.6f %.3f %.3f\n", round.seconds, round.closeSeconds, round.residentMB,
                    round.usedMB);
    else
        std::printf("road-error %s\n", round.error.c_str());
    std::fflush(stdout);
    return round.error.empty() ? 0 : 1;
}

// One round of a road measure in a program just started: this benchmark started again with `--road=...`,
// its figures read from what it writes. A heap that earlier rounds have used and freed hands the first use
// its memory from long lists of free pieces, which a program just started does not have.
RoadRound RoundInFreshProgram(const std::string &road, const std::string &file, long n,
                              const std::string &show)
{
    RoadRound round;
    const std::vector<std::string> arguments = {"FixtureLibraryBench", "--road=" + road,
                                                "--road-types=" + std::to_string(n), "--road-library=" + file,
                                                "--road-show=" + show};
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        round.error = "no pipe for the round's program";
        return round;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) != 0;)
    {
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    if (spawned != 0)
    {
        round.error = "the round's program did not start";
        return round;
    }
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "road-result" &&
            (words >> round.seconds >> round.closeSeconds >> round.residentMB >> round.usedMB))
            return round;
        if (word == "road-error")
        {
            std::getline(words >> std::ws, round.error);
            return round;
        }
    }
    round.error = "the round's program gave no figures (status " + std::to_string(status) + ")";
    return round;
}

// A road measure: each round in a program just started, its time the road's own (the program's start not
// counted); with the resident memory after the first use (rss_MB) and what the start and the first use added
// to it (used_MB), of the last round, and for the dialog the time its OK took to close it (close_ms).
void RoadMeasure(benchmark::State &state, const std::string &road, bool empty)
{
    const long n = empty ? 0 : state.range(0);
    const std::string &file = RoadLibrary(n);
    const std::string &show = road == "show" ? ShowOfThreeTypes() : std::string();
    if ((n > 0 && file.empty()) || (road == "show" && show.empty()))
    {
        state.SkipWithError("the library's or the show's file was not written");
        return;
    }
    RoadRound last;
    double closed = 0;
    long rounds = 0;
    for (auto _ : state)
    {
        RoadRound round = RoundInFreshProgram(road, file, n, show);
        if (!round.error.empty())
        {
            state.SkipWithError(round.error.c_str());
            break;
        }
        state.SetIterationTime(round.seconds);
        closed += round.closeSeconds;
        ++rounds;
        last = std::move(round);
    }
    if (road == "dialog")
        state.counters["close_ms"] = 1000.0 * closed / static_cast<double>(std::max(rounds, 1L));
    state.counters["rss_MB"] = last.residentMB;
    state.counters["used_MB"] = last.usedMB;
}

void BM_FirstLibraryDialog(benchmark::State &state, bool empty)
{
    RoadMeasure(state, "dialog", empty);
}
void BM_FirstPalette(benchmark::State &state, bool empty)
{
    RoadMeasure(state, "palette", empty);
}
void BM_ShowOpenedAtStart(benchmark::State &state, bool empty)
{
    RoadMeasure(state, "show", empty);
}

// Each road measure at the three sizes and with an empty library, five rounds each: every round is a program
// started. No growth is fitted: the library does not bear the empty program's share of each road, which a
// fit through the origin would take for growth; the three sizes show it.
void RoadSizes(benchmark::internal::Benchmark *timed)
{
    for (long n : {2500L, 10000L, 40000L})
        timed->Arg(n);
    timed->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}
void EmptyRoad(benchmark::internal::Benchmark *timed)
{
    timed->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}
BENCHMARK_CAPTURE(BM_FirstLibraryDialog, empty, true)->Apply(EmptyRoad);
BENCHMARK_CAPTURE(BM_FirstLibraryDialog, library, false)->Apply(RoadSizes);
BENCHMARK_CAPTURE(BM_FirstPalette, empty, true)->Apply(EmptyRoad);
BENCHMARK_CAPTURE(BM_FirstPalette, library, false)->Apply(RoadSizes);
BENCHMARK_CAPTURE(BM_ShowOpenedAtStart, empty, true)->Apply(EmptyRoad);
BENCHMARK_CAPTURE(BM_ShowOpenedAtStart, library, false)->Apply(RoadSizes);

// BM_LibraryExit, BM_LibraryExitAfterUse: the program's end with the library unchanged, after a start that
// used nothing of it and after one whose windows listed it: the document closed. The file must stay as it
// was (an unchanged library is never written again).
void LibraryExit(benchmark::State &state, bool used)
{
    const long n = state.range(0);
    const std::string &file = LibraryFile(n);
    if (file.empty())
    {
        state.SkipWithError("the library's file was not written");
        return;
    }
    const std::vector<BYTE> before = FileBytes(file);
    const auto stamp = std::filesystem::last_write_time(file);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto start = std::make_unique<LibraryStart>(file);
        if (!start->Open() || (used && start->Count() != static_cast<DWORD>(n)))
            state.SkipWithError("the library did not open whole");
        state.ResumeTiming();
        start->Exit();
        state.PauseTiming();
        start.reset();
        if (std::filesystem::last_write_time(file) != stamp || FileBytes(file) != before)
            state.SkipWithError("the unchanged library was written at the end");
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}

void BM_LibraryExit(benchmark::State &state)
{
    LibraryExit(state, false);
}
// Each round's start, not measured, costs far more than the end that is: ten rounds at each size rather than
// two seconds of ends, which would take thousands of starts.
void ExitSizes(benchmark::internal::Benchmark *timed)
{
    for (long n : {2500L, 10000L, 40000L})
        timed->Arg(n);
    timed->Complexity()->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
}
BENCHMARK(BM_LibraryExit)->Apply(ExitSizes);

void BM_LibraryExitAfterUse(benchmark::State &state)
{
    LibraryExit(state, true);
}
BENCHMARK(BM_LibraryExitAfterUse)->Apply(ExitSizes);

// A dialog over the library made, shown and painted.
template <class Dialog> std::unique_ptr<Dialog> OpenDialog(std::unique_ptr<Dialog> dialog)
{
    if (!dialog->Create())
        return {};
    dialog->Show(SW_SHOW);
    QApplication::processEvents();
    return dialog;
}

void BM_LibraryDialogOpen(benchmark::State &state)
{
    IContainer *types = Types(state.range(0));
    for (auto _ : state)
    {
        auto dialog = OpenDialog(std::make_unique<FixtureLibraryDlg>(nullptr, types));
        if (!dialog)
            state.SkipWithError("the dialog was not made");
        state.PauseTiming();
        dialog.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LibraryDialogOpen)->Apply(Sizes);

void BM_PaletteOpen(benchmark::State &state)
{
    IContainer *types = Types(state.range(0));
    for (auto _ : state)
    {
        auto dialog = OpenDialog(std::make_unique<FixturePalleteDlg>(
            nullptr, types, nullptr, ORX::String("Add"), -1, FixtureLibBase::kAddEnabled));
        if (!dialog)
            state.SkipWithError("the palette was not made");
        state.PauseTiming();
        dialog.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PaletteOpen)->Apply(Sizes);

void BM_LibraryDialogRegroup(benchmark::State &state)
{
    auto dialog = OpenDialog(std::make_unique<FixtureLibraryDlg>(nullptr, Types(state.range(0))));
    if (!dialog)
    {
        state.SkipWithError("the dialog was not made");
        return;
    }
    const auto regroup = [&](int choice) {
        SendMessage(dialog->GetDlgItem(FixtureLibId::Grouping), CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
        dialog->CmGrouping();
        QApplication::processEvents();
    };
    for (auto _ : state)
    {
        regroup(1);
        state.PauseTiming();
        if (!dialog->Logic().IsGroupedByManufacturer() || dialog->Logic().GroupKeys().size() != 100)
            state.SkipWithError("the dialog did not regroup");
        regroup(0);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LibraryDialogRegroup)->Apply(Sizes);

// A click on a group of the dialog: its types (an eighth of the library, one category) fill the type list.
void BM_LibraryDialogGroupClick(benchmark::State &state)
{
    auto dialog = OpenDialog(std::make_unique<FixtureLibraryDlg>(nullptr, Types(state.range(0))));
    if (!dialog)
    {
        state.SkipWithError("the dialog was not made");
        return;
    }
    int group = 0;
    for (auto _ : state)
    {
        group = 1 - group;
        dialog->Groups().SetSel(group, true);
        dialog->Logic().OnSelectionChanged();
        QApplication::processEvents();
        state.PauseTiming();
        if (dialog->Types().GetCount() != static_cast<int>(state.range(0) / 8))
            state.SkipWithError("the group's types were not listed");
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LibraryDialogGroupClick)->Apply(Sizes);

// A show whose class hands it the library of n types, and a window for its views.
struct ShowOfLibrary
{
    explicit ShowOfLibrary(long n)
    {
        show = world.NewShow();
        world.showClass->libraryTypes = Types(n);
        host = std::make_unique<TWindow>(nullptr, "Show");
        host->Attr.W = 1100;
        host->Attr.H = 640;
    }
    ~ShowOfLibrary()
    {
        host.reset();
        world.Shutdown();
    }
    ShowWorld world;
    KestraneDocument *show = nullptr;
    std::unique_ptr<TWindow> host;
};

template <class View> View *OpenView(ShowOfLibrary &open)
{
    auto *view = new View(open.host.get(), open.world.documents.back().get(), nullptr);
    if (!open.host->Create())
        return nullptr;
    open.host->Show(SW_SHOW);
    view->MoveWindow(0, 0, 1100, 640, true);
    QApplication::processEvents();
    return view;
}

// A view of the show opened over the library: the Fixture Library tab, the lighting plan with its Library
// pane.
template <class View> void BM_ViewOpen(benchmark::State &state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto open = std::make_unique<ShowOfLibrary>(state.range(0));
        state.ResumeTiming();
        if (!open->show || !OpenView<View>(*open))
            state.SkipWithError("the view was not made");
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_TEMPLATE(BM_ViewOpen, LightLibraryView)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_ViewOpen, LightingPlanView)->Apply(Sizes);

void BM_PlanLibraryRegroup(benchmark::State &state)
{
    ShowOfLibrary open(state.range(0));
    LightingPlanView *view = open.show ? OpenView<LightingPlanView>(open) : nullptr;
    if (!view || !view->Library())
    {
        state.SkipWithError("the view was not made");
        return;
    }
    view->ShowSidePage(LightingPlanView::kLibraryPage);
    for (auto _ : state)
    {
        view->Library()->SetGrouping(FixtureLibraryPane::kByManufacturer);
        QApplication::processEvents();
        state.PauseTiming();
        if (view->Library()->GroupNames().size() != 100)
            state.SkipWithError("the pane did not regroup");
        view->Library()->SetGrouping(FixtureLibraryPane::kByCategory);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanLibraryRegroup)->Apply(Sizes);

} // namespace

// --write-library=PATH [--types=N]: writes the library's file of N types (40,000 unless told) at PATH, as the
// program's own writer keeps it, for a start of the real program to read, and runs nothing else.
int WriteLibraryOnly(int argc, char **argv)
{
    const std::string path = Argument(argc, argv, "write-library").value_or("");
    if (path.empty())
        return -1;
    const long n = std::stol(Argument(argc, argv, "types").value_or("40000"));
    LibraryOnDisk disk(n, path);
    if (!disk.library || disk.Count() != static_cast<DWORD>(n))
    {
        std::fprintf(stderr, "the library of %ld types was not written to %s\n", n, path.c_str());
        return 1;
    }
    std::printf("%s: %ld types, %.1f MB\n", path.c_str(), n,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    return 0;
}

// --write-show=PATH: copies the show of three types the road BM_ShowOpenedAtStart opens to PATH, for a start
// of the real program that opens it, and runs nothing else.
int WriteShowOnly(int argc, char **argv)
{
    const std::string path = Argument(argc, argv, "write-show").value_or("");
    if (path.empty())
        return -1;
    const std::string &show = ShowOfThreeTypes();
    std::error_code error;
    if (show.empty() ||
        !std::filesystem::copy_file(show, path, std::filesystem::copy_options::overwrite_existing, error))
    {
        std::fprintf(stderr, "the show of three types was not written to %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: a show of three types\n", path.c_str());
    return 0;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("fixturelibrarybench");
    if (const int written = WriteLibraryOnly(argc, argv); written >= 0)
        return written;
    if (const int written = WriteShowOnly(argc, argv); written >= 0)
    {
        FolderHeld().reset();
        return written;
    }
    if (const int road = RoadOnly(argc, argv); road >= 0)
        return road;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FolderHeld().reset();
    return 0;
}
