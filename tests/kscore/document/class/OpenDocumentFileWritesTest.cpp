// Every write of a file the user names, against the files of the program's open documents: two shows (a in
// front, b beside it) and the fixture library, open in a document manager as the program opens them, with
// the manager answering which files its documents keep as the host has it answer. File, Export, Fixture
// Library... and RadarAvivez Fixture Library..., File, Save As... in each of the show's types, and a
// printout into a file are each given a's file, b's file, links to them (symbolic and hard) and the
// library's file: each is refused with the words Save As uses, and every document's file keeps every byte.
// The same writes given an ordinary file write it.

#include "host/ui/ApplicationUI.h"
#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/GlobalSettingsDocumentClass.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/ShowDeviceServices.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/engine/EngineClassObjects.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ShowExchangeCommands.h"
#include "platform/FakeClock.h"
#include "platform/FakeUdpSocket.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/class/LibraryFiles.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/DocumentOfFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace open_document_file_writes {
namespace fs = std::filesystem;

class OpenDocumentFileWritesTest : public OwlTest
{
protected:
    void SetUp() override
    {
        RegisterEngineClassObjects();
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            keptDataHome = old;
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        writeLibrary();
        startClasses();
        // As the host has it: the program's document manager answers which files its documents keep.
        SetOpenDocumentFileQuestion([this](const std::string &path) {
            return static_cast<bool>(FindDocumentOfFile(manager.get(), ORX::String::FromBytes(path)));
        });
        a = savedShow(folder.file("a.ksshow"));
        b = savedShow(folder.file("b.ksshow"));
        ApplicationUIServices services;
        services.fileDialog = [this](const FileDialogRequest &, FileDialogAnswer &answer) {
            if (saveAsAnswers.empty())
                return false;
            answer = saveAsAnswers.front();
            saveAsAnswers.pop_front();
            return true;
        };
        ui = COMPtr<ApplicationUI>(ApplicationUI::Create(&tstdoc::Application(), services));
    }
    void TearDown() override
    {
        SetOpenDocumentFileQuestion({});
        ui.reset();
        for (COMPtr<IDocument> &show : shows)
            show->Close();
        shows.clear();
        manager->Shutdown();
        tstdoc::Application().manager.reset();
        manager.reset();
        showClass.reset();
        libraryClass.reset();
        if (keptDataHome)
            setenv("XDG_DATA_HOME", keptDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        for (const std::string &surprise : responder.Surprises())
            ADD_FAILURE() << surprise;
    }

    std::string libraryPath() const
    {
        return data.file(std::string("Kestrane/") + KestraneDocumentClass::kLibraryFileName);
    }
    // The user's library, holding one type, as the program keeps it.
    void writeLibrary()
    {
        fs::create_directories(fs::path(libraryPath()).parent_path());
        FixtureLibrary library;
        COMPtr<FixtureClass> type(new FixtureClass);
        type->Name().SetText(ORX::String("Dimmer 2k"), true);
        ASSERT_EQ(library.AddFixtureClass(type.get()), S_OK);
        ASSERT_NO_FATAL_FAILURE(program_driver::WriteLibraryFile(libraryPath(), library));
    }
    // The library's class and the show's, registered with the manager as the program registers them; the
    // library is opened then.
    void startClasses()
    {
        libraryClass = COMPtr<GlobalSettingsDocumentClass>(new GlobalSettingsDocumentClass());
        KestraneDocumentClass::Setup setup;
        setup.clock = &clock;
        setup.runEngineThreads = false;
        setup.devices = [this] {
            return std::make_unique<ShowDeviceServices>(registry, pool, ArtNetSettings{},
                                                        std::make_unique<FakeUdpSocket>(), nullptr);
        };
        setup.serialWing = [] { return std::make_unique<SerialButtonDriver>(0); };
        showClass = COMPtr<KestraneDocumentClass>(new KestraneDocumentClass(std::move(setup)));
        ASSERT_EQ(manager->RegisterDocumentClass(libraryClass->GetFrameworkDocClass()), S_OK);
        ASSERT_EQ(manager->RegisterDocumentClass(showClass->GetFrameworkDocClass()), S_OK);
        libraryClass->OnClassesRegistered(nullptr);
        showClass->OnClassesRegistered(nullptr);
    }
    // A new show saved under the path, its own file from then on.
    IDocument *savedShow(const std::string &path)
    {
        COMPtr<IDocument> document;
        EXPECT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
        if (!document)
            return nullptr;
        shows.push_back(document);
        auto *show = static_cast<KestraneDocument *>(QueryAs<ICustomDocument>(document.get()).get());
        EXPECT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK);
        return document.get();
    }
    static std::string pathOf(IDocument *document)
    {
        ORX::String path;
        QueryAs<IFileDocument>(document)->GetFileName(&path);
        return path.narrow();
    }

    // The roads, each writing the path as the user names it; the box that refuses it, when one is awaited,
    // is answered with OK.
    void exportLibrary(WORD command, const std::string &path, bool refused)
    {
        responder.WorkCommonDialog([path](TCommonDialog &dialog) {
            dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(path));
            return IDOK;
        });
        if (refused)
            responder.AnswerMessageBox(IDOK);
        RunShowExchangeCommand(nullptr, QueryAs<IKestraneDocument>(a).get(), command);
    }
    void saveAs(int filterIndex, const std::string &path, bool refused)
    {
        if (refused)
            responder.AnswerMessageBox(IDOK);
        FileDialogAnswer answer;
        answer.path = ORX::String(path);
        answer.filterIndex = filterIndex;
        saveAsAnswers.push_back(answer);
        ui->SaveDocumentAs(a);
    }
    void print(const std::string &path, bool refused)
    {
        if (refused)
            responder.AnswerMessageBox(IDOK);
        TPrinter printer;
        printer.SetOutputFile(ORX::String(path));
        TPrintout printout(ORX::String("Rig"));
        printer.Print(nullptr, printout, false);
    }

    TempDir folder{"openfilewrites"};
    TempDir data{"openfilewritesdata"};
    std::optional<std::string> keptDataHome;
    FakeClock clock{1'000'000};
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    COMPtr<GlobalSettingsDocumentClass> libraryClass;
    COMPtr<KestraneDocumentClass> showClass;
    std::vector<COMPtr<IDocument>> shows;
    IDocument *a = nullptr;
    IDocument *b = nullptr;
    ScriptedModalResponder responder;
    ScopedModalResponder scoped{responder};
    std::deque<FileDialogAnswer> saveAsAnswers;
    COMPtr<ApplicationUI> ui;
};

TEST_F(OpenDocumentFileWritesTest, NoWriteTheUserNamesReplacesTheFileOfAnOpenDocument)
{
    const std::string aPath = folder.file("a.ksshow");
    const std::string bPath = folder.file("b.ksshow");
    ASSERT_EQ(pathOf(a), aPath);
    ASSERT_EQ(pathOf(b), bPath);
    const std::string aBytes = ReadFile(aPath);
    const std::string bBytes = ReadFile(bPath);
    const std::string libraryBytes = ReadFile(libraryPath());
    ASSERT_FALSE(aBytes.empty());
    ASSERT_FALSE(libraryBytes.empty());

    struct Road
    {
        const char *name;
        // The extension the road's names carry.
        const char *extension;
        std::function<void(const std::string &path, bool refused)> write;
        // The caption of the refusal's box.
        const char *caption;
        // Whether a show's own name reaches its file: the Save As of a text type gives a name ending in
        // another type's extension its own (b.ksshow is written as b.ksshow.txt), so only a link with the
        // type's extension can name a show's file there.
        bool showNamesReach;
        // Whether the own file in its own type is the show's save, not a write over it.
        bool ownIsASave;
    };
    const Road roads[] = {
        {"File, Export, Fixture Library...", "txt",
         [&](const std::string &path, bool refused) {
             exportLibrary(ShowCommand::ExportFixtureLibrary, path, refused);
         },
         "Kestrane", true, false},
        {"File, Export, RadarAvivez Fixture Library...", "rafixlib",
         [&](const std::string &path, bool refused) {
             exportLibrary(ShowCommand::ExportRadarAvivezFixtureLibrary, path, refused);
         },
         "Kestrane", true, false},
        {"File, Save As..., Text File", "txt",
         [&](const std::string &path, bool refused) { saveAs(1, path, refused); }, "", false, false},
        {"File, Save As..., Vardelle Text File", "txt",
         [&](const std::string &path, bool refused) { saveAs(2, path, refused); }, "", false, false},
        {"a printout into a file", "pdf",
         [&](const std::string &path, bool refused) { print(path, refused); }, "Print Error", true, false},
        {"File, Save As..., Kestrane Show File", "ksshow",
         [&](const std::string &path, bool refused) { saveAs(0, path, refused); }, "", true, true},
    };
    for (const Road &road : roads)
    {
        const std::string extension = std::string(".") + road.extension;
        const std::string ownLink = folder.file("own-link" + extension);
        const std::string otherLink = folder.file("other-link" + extension);
        const std::string otherHard = folder.file("other-hard" + extension);
        fs::create_symlink(aPath, ownLink);
        fs::create_symlink(bPath, otherLink);
        fs::create_hard_link(bPath, otherHard);
        struct Target
        {
            const char *what;
            std::string path;
            bool reached;
        };
        const Target targets[] = {
            {"the show's own file", aPath, road.showNamesReach && !road.ownIsASave},
            {"a link to the show's own file", ownLink, !road.ownIsASave},
            {"the other show's file", bPath, road.showNamesReach},
            {"a link to the other show's file", otherLink, true},
            {"a hard link to the other show's file", otherHard, true},
            {"the fixture library's file", libraryPath(), true},
        };
        for (const Target &target : targets)
        {
            if (!target.reached)
                continue;
            const std::size_t told = responder.MessageBoxes().size();
            road.write(target.path, true);
            ASSERT_EQ(responder.MessageBoxes().size(), told + 1) << road.name << ", " << target.what;
            const MessageBoxRequest &box = responder.MessageBoxes().back();
            EXPECT_EQ(box.text.narrow(), target.path + "\n" + kOpenDocumentFileRefusal)
                << road.name << ", " << target.what;
            if (*road.caption)
            {
                EXPECT_EQ(box.caption, road.caption) << road.name << ", " << target.what;
            }
            EXPECT_EQ(box.flags & MB_ICONMASK, MB_ICONSTOP) << road.name << ", " << target.what;
            EXPECT_EQ(ReadFile(aPath), aBytes) << road.name << ", " << target.what;
            EXPECT_EQ(ReadFile(bPath), bBytes) << road.name << ", " << target.what;
            EXPECT_EQ(ReadFile(libraryPath()), libraryBytes) << road.name << ", " << target.what;
            EXPECT_TRUE(fs::is_symlink(ownLink) && fs::is_symlink(otherLink)) << road.name;
            EXPECT_EQ(pathOf(a), aPath) << road.name << ", " << target.what;
        }
        // An ordinary file is written (the cue text of a show without cues is empty), and nothing is said.
        const std::size_t told = responder.MessageBoxes().size();
        const std::string ordinary = folder.file("ordinary-" + std::to_string(&road - roads) + extension);
        road.write(ordinary, false);
        EXPECT_TRUE(fs::exists(ordinary)) << road.name;
        EXPECT_EQ(responder.MessageBoxes().size(), told) << road.name;
        for (const std::string &link : {ownLink, otherLink, otherHard})
            fs::remove(link);
    }
    EXPECT_TRUE(responder.Finished());
}

} // namespace open_document_file_writes
