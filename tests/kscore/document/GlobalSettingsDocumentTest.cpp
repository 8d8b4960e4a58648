// The fixture library's document over its file, opened through a document manager as the program opens it:
// a change handed to the document's writer thread reaches the file (read back through the real file, every
// type stored as it was), an unchanged library is not written, a write that fails at any step or whose
// process is killed midway leaves the previous library whole (and the change is written by the next save),
// a file whose types are in the full form of earlier versions reads, and closing waits for the write on its
// way.

#include "kscore/document/GlobalSettingsDocument.h"
#include "kscore/document/GlobalSettingsDocumentClass.h"

#include "kscore/engine/EngineClassObjects.h"
#include "kscore/model/FixtureClass.h"
#include "platform/AtomicFile.h"
#include "tests/common/TestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

COMPtr<FixtureClass> MovingLight(const std::string &name, const std::string &manufacturer = "")
{
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    type->Name().SetText(ORX::String(name), true);
    type->Manufacturer().SetText(ORX::String(manufacturer), true);
    FixtureAttributes &table = type->Attributes();
    *table.Slot(3) = AttributeSlot{0, kImpl16, {1, 2, 0, 0}};
    table.AssignByteOffsets();
    return type;
}

// The full stored form of each type of the container, in order: what a type holds, whichever form a file
// keeps it in.
std::vector<std::vector<char>> FullForms(IContainer *types)
{
    std::vector<std::vector<char>> forms;
    DWORD count = 0;
    types->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        types->GetItemAs(i, IFixtureClass::iid, type.putVoid());
        COMPtr<IBinOutStream> stream;
        GetBinOutStreamClass()->CreateMemory(256, stream.put());
        COMPtr<IPersistObject>(QueryAs<IPersistObject>(type.get()))->Save(stream.get());
        char *data = nullptr;
        DWORD length = 0;
        QueryAs<IBinStreamBuffer>(stream.get())->GetBuffer(&data, &length);
        forms.emplace_back(data, data + length);
    }
    return forms;
}

std::vector<std::string> TypeNames(IContainer *types)
{
    std::vector<std::string> names;
    DWORD count = 0;
    types->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        ORX::String name;
        if (SUCCEEDED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
            type->GetName(&name);
        names.push_back(name.narrow());
    }
    return names;
}

// Where a death test's child finds the file of the test that started it.
constexpr const char *kParentsLibrary = "KESTRANE_TEST_PARENTS_LIBRARY";

class GlobalSettingsDocumentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        manager = tstdoc::NewManager();
        // The fixture type's class object, which reads the library's types.
        RegisterEngineClassObjects();
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        ASSERT_EQ(manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass()), S_OK);
    }
    void TearDown() override
    {
        settings.reset();
        manager->Shutdown();
        tstdoc::Application().manager.reset();
    }

    // The library document over the file, made when it is missing, as the program opens it.
    FixtureLibrary *open()
    {
        COMPtr<IDocument> document;
        EXPECT_EQ(manager->OpenDocument(ORX::String(path), 0, OpenFlag::CreateMissing, document.put()), S_OK);
        settings = document ? QueryAs<IKestraneSettingsDocument>(document.get())
                            : COMPtr<IKestraneSettingsDocument>();
        return settings ? settings->GetFixtureLibrary() : nullptr;
    }
    // Closes the library document as the program's end does; the next open is the next start's.
    void close()
    {
        settings.reset();
        manager->Shutdown();
        manager = tstdoc::NewManager();
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        ASSERT_EQ(manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass()), S_OK);
    }

    // The library the file holds now, read as the program reads it; empty when it does not read.
    std::vector<std::string> namesInFile() const
    {
        FixtureLibrary reread;
        COMPtr<IStorage> file;
        if (StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                           file.put()) != S_OK ||
            !reread.Read(file.get()))
            return {"<unreadable>"};
        return TypeNames(reread.GetFixtureClasses());
    }
    // The new files that writes killed midway left beside the library.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> found;
        const std::string stem = TemporaryNameStem(path);
        for (const auto &entry :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            if (entry.path().filename().string().starts_with(stem))
                found.push_back(entry.path().filename().string());
        return found;
    }

    // The child a death test starts works on its parent's file (see AWriteKilledMidway...) and makes no
    // folder of its own, which its kill would leave behind.
    const char *parentsLibrary = std::getenv(kParentsLibrary);
    std::optional<TempDir> dir =
        parentsLibrary ? std::optional<TempDir>() : std::make_optional<TempDir>("librarydocument");
    std::string path = parentsLibrary ? std::string(parentsLibrary) : dir->file("FixtureLibrary.ksflib");
    COMPtr<ZafCoreDocManager> manager;
    COMPtr<GlobalSettingsDocumentClass> libraryClass;
    COMPtr<IKestraneSettingsDocument> settings;
};

TEST_F(GlobalSettingsDocumentTest, AChangeReachesTheFileAndEveryTypeReadsBackAsItWas)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    EXPECT_EQ(settings->SaveChanges(), S_FALSE) << "a new library";
    // Read back in manufacturer order.
    library->AddFixtureClass(MovingLight("Spot", "Acme").get());
    library->AddFixtureClass(MovingLight("Par 64").get());
    library->AddFixtureClass(MovingLight("Wash", "Bolt").get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    EXPECT_EQ(namesInFile(), (std::vector<std::string>{"Par 64", "Spot", "Wash"}));
    EXPECT_EQ(settings->SaveChanges(), S_FALSE) << "nothing changed since";

    COMPtr<IFixtureClass> spot;
    library->GetFixtureClasses()->GetItemAs(0, IFixtureClass::iid, spot.putVoid());
    dynamic_cast<FixtureClass *>(spot.get())->Name().SetText(ORX::String("Spot 575"), true);
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    EXPECT_EQ(namesInFile(), (std::vector<std::string>{"Par 64", "Spot 575", "Wash"}));

    // Opened again, the library holds what it held, each type stored alike.
    const std::vector<std::vector<char>> forms = FullForms(library->GetFixtureClasses());
    close();
    library = open();
    ASSERT_TRUE(library);
    const std::vector<std::vector<char>> read = FullForms(library->GetFixtureClasses());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read, (std::vector<std::vector<char>>{forms[1], forms[0], forms[2]}));
    EXPECT_EQ(settings->SaveChanges(), S_FALSE) << "as read";
}

// Each type takes a few hundred bytes of the file, not the 6 kB of the full form's attribute table.
TEST_F(GlobalSettingsDocumentTest, TheFileKeepsItsTypesInTheCompactForm)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    for (int i = 0; i < 200; ++i)
        library->AddFixtureClass(MovingLight("Type " + std::to_string(i)).get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    EXPECT_LT(std::filesystem::file_size(path), 200u * 400u);
    EXPECT_EQ(namesInFile().size(), 200u);
}

// A library file written by an earlier version holds the library container's own stored form, every type in
// the full form: it reads, counts as unchanged, and is written in the compact form at its next change.
TEST_F(GlobalSettingsDocumentTest, AFileOfTheFullFormReadsAndIsWrittenCompactAtItsNextChange)
{
    COMPtr<IContainer> types;
    CreateContainer(types.put());
    types->Append(static_cast<IFixtureClass *>(MovingLight("Old Spot", "Acme").get()));
    types->Append(static_cast<IFixtureClass *>(MovingLight("Old Par", "Bolt").get()));
    {
        COMPtr<IStorage> file;
        ASSERT_EQ(StgCreateDocfile(ORX::String(path).utf16(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, file.put()),
                  S_OK);
        COMPtr<IBinOutStream> stream;
        ASSERT_EQ(
            GetBinOutStreamClass()->CreateOnStorage(file.get(), FixtureLibrary::kStreamName, stream.put()),
            S_OK);
        ASSERT_EQ(COMPtr<IPersistObject>(QueryAs<IPersistObject>(types.get()))->Save(stream.get()), S_OK);
        stream.reset();
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    const std::uintmax_t fullSize = std::filesystem::file_size(path);
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    EXPECT_EQ(TypeNames(library->GetFixtureClasses()), (std::vector<std::string>{"Old Spot", "Old Par"}));
    EXPECT_EQ(FullForms(library->GetFixtureClasses()), FullForms(types.get()));
    EXPECT_EQ(settings->SaveChanges(), S_FALSE);

    library->AddFixtureClass(MovingLight("New").get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    EXPECT_LT(std::filesystem::file_size(path), fullSize);
    close();
    library = open();
    ASSERT_TRUE(library);
    const std::vector<std::vector<char>> forms = FullForms(library->GetFixtureClasses());
    ASSERT_EQ(forms.size(), 3u);
    // The new type of no manufacturer first.
    EXPECT_EQ(std::vector<std::vector<char>>(forms.begin() + 1, forms.end()), FullForms(types.get()));
}

// A write that fails at any of its file operations leaves the previous library whole and tells the document,
// whose next save writes the change after all.
TEST_F(GlobalSettingsDocumentTest, AFailedWriteLeavesThePreviousLibraryAndTheNextSaveWritesTheChange)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    library->AddFixtureClass(MovingLight("Before").get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    const std::string before = ReadFile(path);
    library->AddFixtureClass(MovingLight("After").get());
    unsigned failures = 0;
    for (unsigned step = 0;; ++step)
    {
        ASSERT_LT(step, 100u) << "the write never got through";
        InjectReplaceFileFailure(step, EIO);
        ASSERT_EQ(settings->SaveChanges(), S_OK) << "step " << step;
        const HRESULT written = settings->WaitForWrites();
        if (SUCCEEDED(written))
            break;
        ++failures;
        EXPECT_EQ(written, STG_E_WRITEFAULT) << "step " << step;
        ASSERT_EQ(ReadFile(path), before) << "step " << step;
        EXPECT_EQ(namesInFile(), (std::vector<std::string>{"Before"})) << "step " << step;
    }
    // The flush, the close and the rename at least.
    EXPECT_GE(failures, 3u);
    EXPECT_EQ(namesInFile(), (std::vector<std::string>{"Before", "After"}));
    EXPECT_TRUE(leftovers().empty());
}

// What a progress hears of a save: how far the types are taken, a few hundred at a time.
class RecordingProgress final : public WorkProgress
{
public:
    void Stage(const std::string &) override {}
    bool Advance(std::uint64_t done, std::uint64_t total) override
    {
        advances.emplace_back(done, total);
        if (onAdvance)
            onAdvance(done);
        // A save stops for nobody: a library is kept whole.
        return false;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> advances;
    std::function<void(std::uint64_t done)> onAdvance;
};

TEST_F(GlobalSettingsDocumentTest, AProgressHearsHowFarTheTypesAreTakenAndStopsNothing)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    for (int i = 0; i < 600; ++i)
        library->AddFixtureClass(MovingLight("Type " + std::to_string(i)).get());
    RecordingProgress progress;
    ASSERT_EQ(settings->SaveChanges(&progress), S_OK);
    EXPECT_EQ(progress.advances, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                                     {0, 600}, {256, 600}, {512, 600}, {600, 600}}));
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    EXPECT_EQ(namesInFile().size(), 600u);
}

// The progress box serves the window system while the types are taken: a change made meanwhile, and the
// save it asks for, are not lost, whether the change is to a type already taken or to the library itself.
TEST_F(GlobalSettingsDocumentTest, ASaveAskedForWhileTheTypesAreTakenRunsAfterIt)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    for (int i = 0; i < 600; ++i)
        library->AddFixtureClass(MovingLight("Type " + std::to_string(i)).get());
    COMPtr<IFixtureClass> first;
    library->GetFixtureClasses()->GetItemAs(0, IFixtureClass::iid, first.putVoid());
    RecordingProgress progress;
    bool changed = false;
    progress.onAdvance = [&](std::uint64_t done) {
        if (done != 256 || std::exchange(changed, true))
            return;
        dynamic_cast<FixtureClass *>(first.get())->Name().SetText(ORX::String("Renamed"), true);
        library->GetFixtureClasses()->Delete(599);
        EXPECT_EQ(settings->SaveChanges(), S_OK) << "asked again";
    };
    ASSERT_EQ(settings->SaveChanges(&progress), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    std::vector<std::string> names = namesInFile();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = TypeNames(library->GetFixtureClasses());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), 599u);
    EXPECT_NE(std::find(names.begin(), names.end(), "Renamed"), names.end());
    EXPECT_EQ(settings->SaveChanges(), S_FALSE) << "all of it kept";
}

// The program's end closes the library: the write on its way is done before the close returns.
TEST_F(GlobalSettingsDocumentTest, ClosingWaitsForTheWriteOnItsWay)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    for (int i = 0; i < 2000; ++i)
        library->AddFixtureClass(MovingLight("Type " + std::to_string(i)).get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    library->AddFixtureClass(MovingLight("Last").get());
    close();
    const std::vector<std::string> names = namesInFile();
    EXPECT_EQ(names.size(), 2001u);
    EXPECT_NE(std::find(names.begin(), names.end(), "Last"), names.end());
}

// The process is killed while its writer thread writes the library (its new file beside the library is
// there): the library's file is the previous library, whole, and reading it removes the leftover. The
// process killed is a child the death test starts, which works on this test's file.
TEST_F(GlobalSettingsDocumentTest, AWriteKilledMidwayLeavesThePreviousLibraryWhole)
{
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    if (!parentsLibrary)
    {
        library->AddFixtureClass(MovingLight("Kept").get());
        ASSERT_EQ(settings->SaveChanges(), S_OK);
        ASSERT_EQ(settings->WaitForWrites(), S_OK);
        setenv(kParentsLibrary, path.c_str(), 1);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 40000; ++i)
                library->AddFixtureClass(MovingLight("Type " + std::to_string(i)).get());
            if (settings->SaveChanges() != S_OK)
                std::exit(1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (leftovers().empty() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    unsetenv(kParentsLibrary);
    // The kill came while the new file was being written, or (on a machine slow to deliver it) after it
    // was renamed over the library: either way the file is one library, whole.
    // Reading the file removes what the killed write left, so that is looked at first.
    const bool killedMidway = !leftovers().empty();
    const std::vector<std::string> names = namesInFile();
    if (killedMidway)
        EXPECT_EQ(names, (std::vector<std::string>{"Kept"}));
    else
        EXPECT_EQ(names.size(), 40001u);
    EXPECT_TRUE(leftovers().empty());
}

} // namespace

// A start that never uses the library leaves its types in the file until something does: closing it then
// leaves the file as it is (not written again), and whatever is saved after such a start keeps every type of
// the file, with a change made later besides.
TEST_F(GlobalSettingsDocumentTest, ALibraryUnusedSinceTheStartIsNeitherWrittenNorLosesATypeWhenSaved)
{
    const std::vector<std::string> three = {"Par 64", "Spot", "Wash"};
    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    library->AddFixtureClass(MovingLight("Spot", "Acme").get());
    library->AddFixtureClass(MovingLight("Par 64").get());
    library->AddFixtureClass(MovingLight("Wash", "Bolt").get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    close();
    const std::string written = ReadFile(path);
    const auto stamp = std::filesystem::last_write_time(path);
    ASSERT_EQ(namesInFile(), three);

    struct Case
    {
        const char *what;
        std::function<void(FixtureLibrary &)> after;
        std::vector<std::string> names;
        bool fileAsItWas;
    };
    const Case cases[] = {
        {"closed unused", [](FixtureLibrary &) {}, three, true},
        {"kept after a window's change that was none",
         [this](FixtureLibrary &) { EXPECT_EQ(settings->SaveChanges(), S_FALSE); }, three, true},
        {"saved through its file",
         [this](FixtureLibrary &) {
             auto *document = dynamic_cast<GlobalSettingsDocument *>(settings.get());
             ASSERT_TRUE(document);
             EXPECT_EQ(document->Save(), S_OK);
         },
         three, false},
        {"a type added after a save that found nothing to write",
         [this](FixtureLibrary &unused) {
             EXPECT_EQ(settings->SaveChanges(), S_FALSE);
             unused.AddFixtureClass(MovingLight("Fresnel", "Cyc").get());
             EXPECT_EQ(settings->SaveChanges(), S_OK);
         },
         {"Par 64", "Spot", "Wash", "Fresnel"},
         false},
    };
    for (const Case &c : cases)
    {
        WriteFile(path, written);
        std::filesystem::last_write_time(path, stamp);
        library = open();
        ASSERT_TRUE(library) << c.what;
        EXPECT_TRUE(library->Pending()) << c.what;
        c.after(*library);
        ASSERT_EQ(settings->WaitForWrites(), S_OK) << c.what;
        close();
        EXPECT_EQ(namesInFile(), c.names) << c.what;
        EXPECT_EQ(ReadFile(path) == written && std::filesystem::last_write_time(path) == stamp, c.fileAsItWas)
            << c.what;
        // The next start reads every type.
        library = open();
        ASSERT_TRUE(library) << c.what;
        EXPECT_EQ(TypeNames(library->GetFixtureClasses()), c.names) << c.what;
        close();
    }
}

// A start without a library file opens an empty library and makes no file: one that nothing was added to
// leaves none behind, however it closes. The first write makes it, whichever road writes: a window's change
// kept at once, a show's types joining the library (kept as it closes), a save through its file; the file is
// then whole, with nothing left beside it, and the next start reads it.
TEST_F(GlobalSettingsDocumentTest, AMissingLibraryFileIsMadeByTheLibrarysFirstWriteAndNotBefore)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char *what;
        std::function<void(FixtureLibrary &)> use;
        std::vector<std::string> names; // empty: no file is made
    };
    const Case cases[] = {
        {"closed unused", [](FixtureLibrary &) {}, {}},
        {"kept after a window's change that was none",
         [this](FixtureLibrary &) { EXPECT_EQ(settings->SaveChanges(), S_FALSE); },
         {}},
        {"its types listed by a window, nothing changed",
         [](FixtureLibrary &library) { EXPECT_EQ(TypeNames(library.GetFixtureClasses()).size(), 0u); },
         {}},
        {"a type added and kept at once",
         [this](FixtureLibrary &library) {
             library.AddFixtureClass(MovingLight("Par 64").get());
             EXPECT_EQ(settings->SaveChanges(), S_OK);
         },
         {"Par 64"}},
        {"a show's type joining it, kept as it closes",
         [](FixtureLibrary &library) {
             COMPtr<IContainer> fromShow;
             ASSERT_TRUE(CreateContainer(fromShow.put()));
             fromShow->Append(static_cast<IFixtureClass *>(MovingLight("Show Spot", "Acme").get()));
             EXPECT_EQ(library.MergeFixtureClasses(fromShow.get()), 1u);
         },
         {"Show Spot"}},
        {"saved through its file",
         [this](FixtureLibrary &library) {
             library.AddFixtureClass(MovingLight("Wash", "Bolt").get());
             auto *document = dynamic_cast<GlobalSettingsDocument *>(settings.get());
             ASSERT_TRUE(document);
             EXPECT_EQ(document->Save(), S_OK);
         },
         {"Wash"}},
    };
    for (const Case &c : cases)
    {
        fs::remove(path);
        FixtureLibrary *library = open();
        ASSERT_TRUE(library) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what << ": made as it opened";
        EXPECT_FALSE(library->ReadFailed()) << c.what;
        c.use(*library);
        ASSERT_EQ(settings->WaitForWrites(), S_OK) << c.what;
        close();
        EXPECT_EQ(fs::exists(path), !c.names.empty()) << c.what;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << c.what;
        if (c.names.empty())
            continue;
        EXPECT_EQ(namesInFile(), c.names) << c.what;
        library = open();
        ASSERT_TRUE(library) << c.what;
        EXPECT_EQ(TypeNames(library->GetFixtureClasses()), c.names) << c.what;
        close();
    }
}

// Earlier versions made the missing library at the start as a compound file of nothing but its root: such a
// file reads as an empty library, not as a damaged one, is left as it is while nothing is added, and takes
// the first type added.
TEST_F(GlobalSettingsDocumentTest, ALibraryFileOfNothingButItsRootReadsAsAnEmptyLibrary)
{
    {
        COMPtr<IStorage> made;
        ASSERT_EQ(StgCreateDocfile(ORX::String(path).utf16(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, made.put()),
                  S_OK);
        ASSERT_EQ(made->Commit(STGC_DEFAULT), S_OK);
    }
    const std::string rootOnly = ReadFile(path);
    ASSERT_FALSE(rootOnly.empty());
    const auto stamp = std::filesystem::last_write_time(path);

    FixtureLibrary *library = open();
    ASSERT_TRUE(library);
    EXPECT_FALSE(library->ReadFailed());
    EXPECT_EQ(TypeNames(library->GetFixtureClasses()), std::vector<std::string>{});
    EXPECT_EQ(settings->SaveChanges(), S_FALSE) << "an empty library is no change";
    close();
    EXPECT_EQ(ReadFile(path), rootOnly);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);

    library = open();
    ASSERT_TRUE(library);
    library->AddFixtureClass(MovingLight("Par 64").get());
    ASSERT_EQ(settings->SaveChanges(), S_OK);
    ASSERT_EQ(settings->WaitForWrites(), S_OK);
    close();
    EXPECT_EQ(namesInFile(), std::vector<std::string>{"Par 64"});
}
