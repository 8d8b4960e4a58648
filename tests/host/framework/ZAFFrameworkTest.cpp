// The host application object in the test process: made with a private program folder over the real
// framework, bound and initialised first as the run function does it, with a small "uit" document type
// (and its default view class) registered before it starts. Its destructor cleans the framework up, so
// each test makes one and only one.

#include "host/framework/ZAFFramework.h"
#include "host/BootLogRegistration.h"
#include "host/documents/OpenDocumentsList.h"
#include "host/frame/OpenDocumentPaths.h"
#include "host/printing/ZAFPrinter.h"
#include "host/ui/ApplicationUI.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/RunningObjects.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TMDIChild.h"
#include "tests/host/frame/FrameTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IObjectServices.h"
#include "zaf/interfaces/IZAFPrinter.h"
#include "zaf/interfaces/IZAFPrintout.h"

#include <QApplication>
#include <QMdiArea>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

using namespace frametest;

namespace {
class ZAFFrameworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureRealFramework());
        FreshRealFramework();
        bootLog.emplace();
        framework = std::make_unique<ZAFFramework>(Folder(), Folder());
        ASSERT_NE(framework->DocManager(), nullptr);
        documentClass = COMPtr<UiDocumentClass>(
            new UiDocumentClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass));
        COMPtr<IDocFileDescr> type(new UiFileType("uit", "Show File", kUiDocClassId));
        documentClass->GetFrameworkDocClass()->AddFileType(type.get());
        viewClass = std::make_unique<NumbersViewClass>();
        ASSERT_EQ(documentClass->GetFrameworkDocClass()->AddViewClass(viewClass.get()), S_OK);
        ASSERT_EQ(framework->DocManager()->RegisterDocumentClass(documentClass->GetFrameworkDocClass()),
                  S_OK);
    }

    void TearDown() override
    {
        for (const std::string &surprise : responder.Surprises())
            ADD_FAILURE() << surprise;
    }

    std::string Folder() const { return folder.path() + "/"; }
    std::string BootLogText() const { return ReadFile(bootLog->Path()); }

    // A show saved in the folder and closed again.
    std::string SaveShow(const std::string &name)
    {
        COMPtr<IDocument> made;
        EXPECT_EQ(framework->DocManager()->NewDocument(&kUiDocGuid, made.put()), S_OK);
        const std::string path = folder.file(name);
        EXPECT_EQ(QueryAs<IFileDocument>(made.get())->SaveAs(ORX::String(path), 1, 1, 0), S_OK);
        EXPECT_EQ(framework->DocManager()->CloseAllDocuments(), S_OK);
        EXPECT_EQ(DocumentCount(), 0u);
        return path;
    }

    // The number of the manager's documents, saved or not.
    DWORD DocumentCount() const
    {
        DWORD count = 0;
        COMPtr<IEnumDocuments> all;
        if (FAILED(framework->DocManager()->EnumDocuments(all.put())) || !all)
            return count;
        for (;;)
        {
            COMPtr<IDocument> next;
            ULONG fetched = 0;
            if (all->Next(1, next.put(), &fetched) != S_OK || fetched != 1)
                return count;
            ++count;
        }
    }

    // The files of the open documents in the manager's order, which is the order they were opened in.
    std::vector<ORX::String> OpenPaths() const { return CollectOpenDocumentPaths(framework->DocManager()); }

    TMDIClient *Client() const
    {
        auto *frame = dynamic_cast<TFrameWindow *>(framework->GetMainWindow());
        return frame ? dynamic_cast<TMDIClient *>(frame->GetClientWindow()) : nullptr;
    }

    TempDir folder{"zafw"};
    ScriptedModalResponder responder;
    ScopedModalResponder scoped{responder};
    std::optional<BootLogRegistration> bootLog;
    COMPtr<UiDocumentClass> documentClass;
    std::unique_ptr<NumbersViewClass> viewClass;
    // An application object's end cleans the framework up, as the program's end does; the tests after find
    // it initialised again, as a new run of the program would. Declared before the application object, so
    // that it acts after it.
    struct InitialiseAfter
    {
        ~InitialiseAfter() { GetZAFFrameWork()->Initialize(); }
    } initialiseAfter;
    std::unique_ptr<ZAFFramework> framework;
};

using Paths = std::vector<ORX::String>;

TEST_F(ZAFFrameworkTest, AnOpenedFileArgumentIsTheOnlyDocument)
{
    const std::string show = SaveShow("show.uit");
    const std::string listed = SaveShow("listed.uit");
    OpenDocumentsList(Folder()).WriteOpenDocuments({ORX::String(listed)});

    ASSERT_EQ(framework->Start({show}), 0);
    EXPECT_EQ(OpenPaths(), Paths{ORX::String(show)});
    EXPECT_EQ(DocumentCount(), 1u);
}

// A file argument that does not name a document the manager can open.
struct UnopenedArgument
{
    const char *name;
    const char *content;
    // What the user is told after the file's name: why it was not opened, as File, Open tells it.
    std::string reason;
};

void PrintTo(const UnopenedArgument &argument, std::ostream *out)
{
    *out << argument.name;
}

class ZAFFrameworkUnopenedArgumentTest : public ZAFFrameworkTest,
                                         public testing::WithParamInterface<UnopenedArgument>
{
};

TEST_P(ZAFFrameworkUnopenedArgumentTest, MakesOneNewDocumentWhoseWindowIsTiled)
{
    const std::string argument = folder.file(GetParam().name);
    if (GetParam().content)
        WriteFile(argument, GetParam().content);

    // The file is named to the user, who closes the box.
    responder.AnswerMessageBox(IDOK);
    ASSERT_EQ(framework->Start({argument}), 0);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(), argument + "\n" + GetParam().reason);
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_TRUE(OpenPaths().empty());
    // Tiled, the one window takes the client's whole area; maximised, it goes on taking it when the frame's
    // size changes, and restored it is the tiled window.
    TMDIClient *client = Client();
    ASSERT_NE(client, nullptr);
    const std::vector<TMDIChild *> children = client->GetMDIChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front()->GetWidget()->geometry(), client->GetMdiArea()->viewport()->rect());
    EXPECT_TRUE(children.front()->IsMaximized());
    const TRect tiled = children.front()->GetNormalRect();
    EXPECT_EQ(QRect(tiled.left, tiled.top, tiled.Width(), tiled.Height()),
              client->GetMdiArea()->viewport()->rect());
    TWindow *frame = framework->GetMainWindow();
    ASSERT_NE(frame, nullptr);
    const TRect before = frame->GetWindowRect();
    frame->MoveWindow(before.left, before.top, before.Width() + 120, before.Height() + 80, true);
    QApplication::processEvents();
    EXPECT_EQ(children.front()->GetWidget()->geometry(), client->GetMdiArea()->viewport()->rect());
    EXPECT_GT(children.front()->GetWidget()->width(), tiled.Width());
}

INSTANTIATE_TEST_SUITE_P(Arguments, ZAFFrameworkUnopenedArgumentTest,
                         testing::Values(UnopenedArgument{"missing.uit", nullptr,
                                                          std::string(ApplicationUIText::ReadError) + "\n\n" +
                                                              ApplicationUIText::Missing},
                                         UnopenedArgument{"notes.txt", "a text of no document type",
                                                          ApplicationUIText::ReadError},
                                         UnopenedArgument{"damaged.uit", "not a compound file",
                                                          std::string(ApplicationUIText::ReadError) + "\n\n" +
                                                              ApplicationUIText::NotADocument}));

TEST_F(ZAFFrameworkTest, TheReopenListOpensItsFilesInListOrderPastAnEmptyEntry)
{
    const std::string first = SaveShow("zeta.uit");
    const std::string second = SaveShow("alpha.uit");
    WriteFile(folder.file("ZAF.ini"), "[OpenDocuments]\nFile0=" + first + "\nFile1=\nFile2=" + second + "\n");

    ASSERT_EQ(framework->Start(), 0);
    EXPECT_EQ(OpenPaths(), (Paths{ORX::String(first), ORX::String(second)}));
    EXPECT_EQ(DocumentCount(), 2u);
}

// An entry of the list that no name was written as is skipped, named in the boot log; the others open.
TEST_F(ZAFFrameworkTest, AReopenListEntryThatCannotBeReadIsSkippedAndNamedInTheBootLog)
{
    const std::string first = SaveShow("zeta.uit");
    const std::string second = SaveShow("alpha.uit");
    WriteFile(folder.file("ZAF.ini"),
              "[OpenDocuments]\nFile0=" + first + "\nFile1=/shows/\\q.uit\nFile2=" + second + "\n");

    ASSERT_EQ(framework->Start(), 0);
    EXPECT_EQ(OpenPaths(), (Paths{ORX::String(first), ORX::String(second)}));
    const std::string log = BootLogText();
    EXPECT_NE(log.find("Open documents: File1 of " + folder.file("ZAF.ini") +
                       " is not a name that can be read, so it is skipped: /shows/\\\\q.uit\r\n"),
              std::string::npos)
        << log;
}

TEST_F(ZAFFrameworkTest, ClosingTheFrameRecordsTheOpenDocumentsInTheFoldersList)
{
    const std::string first = SaveShow("zeta.uit");
    const std::string second = SaveShow("alpha.uit");
    ASSERT_EQ(framework->Start({first}), 0);
    ASSERT_TRUE(framework->OpenFile(ORX::String(second)));

    SendMessage(framework->GetMainWindowHandle(), WM_CLOSE, 0, 0);
    std::vector<ORX::String> recorded;
    OpenDocumentsList(Folder()).ReadOpenDocuments(recorded);
    EXPECT_EQ(recorded, (Paths{ORX::String(first), ORX::String(second)}));
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_EQ(framework->GetMainWindowHandle(), nullptr);
}

TEST_F(ZAFFrameworkTest, AReopenListWhoseFilesAllFailMakesNoNewDocument)
{
    OpenDocumentsList(Folder()).WriteOpenDocuments({ORX::String(folder.file("gone.uit"))});

    ASSERT_EQ(framework->Start(), 0);
    EXPECT_EQ(DocumentCount(), 0u);
}

TEST_F(ZAFFrameworkTest, DroppedFilesOpenInDropOrder)
{
    const std::string a = SaveShow("a.uit");
    const std::string b = SaveShow("b.uit");
    const std::string c = SaveShow("c.uit");
    const std::string d = SaveShow("d.uit");
    const std::string e = SaveShow("e.uit");
    ASSERT_EQ(framework->Start(), 0);
    ASSERT_EQ(DocumentCount(), 1u);

    framework->OnDropFiles({ORX::String(c), ORX::String(a), ORX::String(b)});
    EXPECT_EQ(OpenPaths(), (Paths{ORX::String(c), ORX::String(a), ORX::String(b)}));

    // Dropped on the main frame, and one of them not a document: the others still open, and the user is
    // told why that one did not.
    DroppedFiles dropped = {ORX::String(e), ORX::String(folder.file("gone.uit")), ORX::String(d)};
    responder.AnswerMessageBox(IDOK);
    SendMessage(framework->GetMainWindowHandle(), WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&dropped));
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(), folder.file("gone.uit") + "\n" +
                                                             ApplicationUIText::ReadError + "\n\n" +
                                                             ApplicationUIText::Missing);
    EXPECT_EQ(OpenPaths(),
              (Paths{ORX::String(c), ORX::String(a), ORX::String(b), ORX::String(e), ORX::String(d)}));
    EXPECT_EQ(DocumentCount(), 6u);
}

// A file that is open, named again under another spelling or through a link, is refused on every way a
// file is named to the program (its command line, a later start's hand-off, a drop on the frame), and the
// user is told why as File, Open tells it.
TEST_F(ZAFFrameworkTest, AnOpenFileNamedAgainUnderAnotherNameIsRefusedAndTheUserToldWhy)
{
    const std::string show = SaveShow("show.uit");
    std::filesystem::create_symlink(show, folder.file("link.uit"));
    const std::string folderName = std::filesystem::path(folder.path()).filename().string();
    const std::string dotted = folder.path() + "/./show.uit";
    responder.AnswerMessageBox(IDOK);
    ASSERT_EQ(framework->Start({show, dotted}), 0);
    EXPECT_EQ(DocumentCount(), 1u);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(), dotted + "\n" + ApplicationUIText::AlreadyOpen);

    responder.AnswerMessageBox(IDOK);
    EXPECT_FALSE(framework->OpenNamedFile(folder.file("link.uit")));
    ASSERT_EQ(responder.MessageBoxes().size(), 2u);
    EXPECT_EQ(responder.MessageBoxes()[1].text.narrow(),
              folder.file("link.uit") + "\n" + ApplicationUIText::AlreadyOpen);

    const std::string parent = folder.path() + "/../" + folderName + "/show.uit";
    responder.AnswerMessageBox(IDOK);
    framework->OnDropFiles({ORX::String(parent)});
    ASSERT_EQ(responder.MessageBoxes().size(), 3u);
    EXPECT_EQ(responder.MessageBoxes()[2].text.narrow(), parent + "\n" + ApplicationUIText::AlreadyOpen);
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(OpenPaths(), Paths{ORX::String(show)});
}

TEST_F(ZAFFrameworkTest, OpenFileAnswersWhetherTheDocumentOpened)
{
    const std::string show = SaveShow("show.uit");
    EXPECT_TRUE(framework->OpenFile(ORX::String(show)));
    // Open already, or nothing to open.
    EXPECT_FALSE(framework->OpenFile(ORX::String(show)));
    EXPECT_FALSE(framework->OpenFile(ORX::String()));
    EXPECT_FALSE(framework->OpenFile(ORX::String(folder.file("gone.uit"))));
    EXPECT_EQ(OpenPaths(), Paths{ORX::String(show)});
}

// Every write a user names a file for asks the program's document manager whether an open document keeps
// the file: under any name of an open document's file it does, of another file or a closed document's not,
// and once the program has gone nobody keeps any.
TEST_F(ZAFFrameworkTest, TheDocumentManagerAnswersWhichFilesTheOpenDocumentsKeep)
{
    const std::string show = SaveShow("show.uit");
    const std::string other = SaveShow("other.uit");
    std::filesystem::create_symlink(show, folder.file("link.uit"));
    std::filesystem::create_hard_link(show, folder.file("hard.uit"));
    ASSERT_EQ(framework->Start({show}), 0);
    struct Case
    {
        std::string path;
        bool kept;
    };
    const Case cases[] = {
        {show, true},
        {folder.path() + "/./show.uit", true},
        {folder.file("link.uit"), true},
        {folder.file("hard.uit"), true},
        {other, false},
        {folder.file("new.uit"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsOpenDocumentFile(c.path), c.kept) << c.path;
    EXPECT_EQ(framework->DocManager()->CloseAllDocuments(), S_OK);
    EXPECT_FALSE(IsOpenDocumentFile(show)) << "closed";
    ASSERT_TRUE(framework->OpenFile(ORX::String(show)));
    framework.reset();
    EXPECT_FALSE(IsOpenDocumentFile(show)) << "the program has gone";
}

TEST_F(ZAFFrameworkTest, TheHostFacesNameTheFrameAndItsClientOnceStarted)
{
    EXPECT_EQ(GetHostApplication(), static_cast<AppFrameWorkApplication *>(framework.get()));
    EXPECT_EQ(GetApplicationObject(), static_cast<TApplication *>(framework.get()));
    EXPECT_EQ(framework->GetModuleHandle(), kProgramModule);
    EXPECT_EQ(framework->GetMainWindowHandle(), nullptr);
    EXPECT_EQ(framework->GetClientWindowHandle(), nullptr);

    ASSERT_EQ(framework->Start(), 0);
    auto *frame = dynamic_cast<ZAFMainWindow *>(framework->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(framework->GetMainWindowHandle(), frame->GetHandle());
    EXPECT_TRUE(frame->IsWindowVisible());
    ASSERT_NE(Client(), nullptr);
    EXPECT_EQ(framework->GetClientWindowHandle(), Client()->GetHandle());
    EXPECT_NE(BootLogText().find("Showing main window\r\n"), std::string::npos);
}

// Whether a class object is published for the class id.
// The identity of the newest class object published under the id, null for none; no reference is kept.
IUnknown *PublishedObject(REFCLSID id)
{
    COMPtr<IUnknown> classObject;
    CoGetClassObject(id, CLSCTX_ALL, nullptr, IID_IUnknown, classObject.putVoid());
    return classObject.get();
}

TEST_F(ZAFFrameworkTest, TheApplicationEntryAndClassObjectsLastFromTheirStepToTheEnd)
{
    COMPtr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(CLSID_ZAFApplication, nullptr, running.put()), S_OK);
    EXPECT_EQ(IdentityOf(running.get()), IdentityOf(framework->Application()));
    running.reset();
    IUnknown *windowManager = PublishedObject(CLSID_ZAFWindowManager);
    EXPECT_NE(windowManager, nullptr);
    // The document classes are published by the start. Another world of the process may have published
    // its own class objects under the same ids: only the framework's own come and go here.
    IUnknown *earlierDocuments = PublishedObject(kUiDocGuid);
    ASSERT_EQ(framework->Start(), 0);
    IUnknown *documents = PublishedObject(kUiDocGuid);
    EXPECT_NE(documents, nullptr);
    EXPECT_NE(documents, earlierDocuments);

    framework.reset();
    EXPECT_NE(GetActiveObject(CLSID_ZAFApplication, nullptr, running.put()), S_OK);
    EXPECT_NE(PublishedObject(CLSID_ZAFWindowManager), windowManager);
    EXPECT_EQ(PublishedObject(kUiDocGuid), earlierDocuments);
}

TEST_F(ZAFFrameworkTest, TheRegistryRootAndModuleNameComeFromTheApplication)
{
    ORX::String company, product, root;
    ASSERT_EQ(framework->Application()->GetCompanyName(&company), S_OK);
    ASSERT_EQ(framework->Application()->GetName(&product), S_OK);
    ASSERT_EQ(framework->Application()->GetRegistryRoot(&root), S_OK);
    EXPECT_EQ(framework->RegistryRoot(), ORX::String("SOFTWARE\\") + company + ORX::String("\\") + product);
    EXPECT_EQ(framework->RegistryRoot(), root);
    EXPECT_EQ(framework->GetName(), product);
}

TEST_F(ZAFFrameworkTest, TheDestructorCleansTheFrameworkUpAndLeavesNoHost)
{
    ASSERT_EQ(framework->Start(), 0);
    framework.reset();
    EXPECT_EQ(GetHostApplication(), nullptr);
    EXPECT_EQ(GetApplicationObject(), nullptr);
    EXPECT_TRUE(BootLogText().ends_with("ZAFFrameWork::Cleanup\r\n")) << BootLogText();
}

TEST_F(ZAFFrameworkTest, AfterTheAutomationOptionTheFrameStartsHidden)
{
    EXPECT_FALSE(framework->ProcessCommandLineOptions("kestrane -auto"));
    ASSERT_EQ(framework->Start(), 0);
    ASSERT_NE(framework->GetMainWindow(), nullptr);
    EXPECT_FALSE(framework->GetMainWindow()->IsWindowVisible());
    EXPECT_NE(BootLogText().find("Hiding main window\r\n"), std::string::npos);
    EXPECT_EQ(BootLogText().find("Showing main window"), std::string::npos);
}

// What the options of one command line leave behind.
struct OptionsCase
{
    const char *commandLine;
    bool goOn;
    int exitStatus;
    bool normalRun;
    bool mainWindowVisible;
};

void PrintTo(const OptionsCase &c, std::ostream *out)
{
    *out << c.commandLine;
}

class ZAFFrameworkOptionsTest : public ZAFFrameworkTest, public testing::WithParamInterface<OptionsCase>
{
};

TEST_P(ZAFFrameworkOptionsTest, DecideWhetherTheProgramGoesOn)
{
    const OptionsCase &c = GetParam();
    EXPECT_EQ(framework->ProcessCommandLineOptions(c.commandLine), c.goOn);
    EXPECT_EQ(framework->ExitStatus(), c.exitStatus);
    EXPECT_EQ(framework->IsNormalRun(), c.normalRun);
    EXPECT_EQ(framework->IsMainWindowVisible(), c.mainWindowVisible);
    EXPECT_EQ(BootLogText().find("Automation is not available") != std::string::npos, !c.mainWindowVisible);
    EXPECT_EQ(framework->GetMainWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ZAFFrameworkOptionsTest,
    testing::Values(OptionsCase{"kestrane", true, 0, true, true},
                    OptionsCase{"kestrane - x.show", true, 0, true, true},
                    OptionsCase{"kestrane -zzz /register x.show", true, 0, true, true},
                    OptionsCase{"kestrane -register", false, 0, false, true},
                    OptionsCase{"kestrane x.show -ReGiStEr", false, 0, false, true},
                    OptionsCase{"kestrane -un", false, 0, false, true},
                    OptionsCase{"kestrane -auto", false, 1, false, false},
                    OptionsCase{"kestrane -AUTOMATION -register", false, 1, false, false},
                    OptionsCase{"kestrane -reg -auto", false, 0, false, true},
                    OptionsCase{"kestrane -- -register -auto.ksshow", true, 0, true, true},
                    OptionsCase{"kestrane x.show -- -un", true, 0, true, true},
                    OptionsCase{"kestrane -un -- x.show", false, 0, false, true}));

// The page setup's paper size in its unit from a device's paper in tenths of a millimetre, turned as the
// device turns it, only while the page setup has none.
struct PaperCase
{
    DWORD pageSetupFlags;
    std::optional<std::pair<SHORT, SHORT>> devicePaper;
    std::pair<int, int> paperBefore;
    std::pair<int, int> paperAfter;
    SHORT orientation = DMORIENT_PORTRAIT;
};

TEST(TakeDevicePaperSize, FillsAMissingPaperSizeInThePageSetupsUnit)
{
    const PaperCase cases[] = {
        {PSD_DEFAULTMINMARGINS, std::pair<SHORT, SHORT>{2100, 2970}, {0, 0}, {21000, 29700}},
        {PSD_INHUNDREDTHSOFMILLIMETERS, std::pair<SHORT, SHORT>{2159, 2794}, {0, 0}, {21590, 27940}},
        {PSD_INTHOUSANDTHSOFINCHES, std::pair<SHORT, SHORT>{2100, 2970}, {0, 0}, {8267, 11692}},
        {PSD_INTHOUSANDTHSOFINCHES | PSD_DEFAULTMINMARGINS,
         std::pair<SHORT, SHORT>{2159, 2794},
         {0, 0},
         {8500, 11000}},
        {PSD_DEFAULTMINMARGINS, std::pair<SHORT, SHORT>{2100, 2970}, {14800, 0}, {14800, 0}},
        {PSD_DEFAULTMINMARGINS, std::pair<SHORT, SHORT>{2100, 2970}, {0, 21000}, {0, 21000}},
        {PSD_DEFAULTMINMARGINS, std::nullopt, {0, 0}, {0, 0}},
        {PSD_DEFAULTMINMARGINS,
         std::pair<SHORT, SHORT>{2100, 2970},
         {0, 0},
         {29700, 21000},
         DMORIENT_LANDSCAPE},
        {PSD_INTHOUSANDTHSOFINCHES,
         std::pair<SHORT, SHORT>{2159, 2794},
         {0, 0},
         {11000, 8500},
         DMORIENT_LANDSCAPE},
    };
    for (const PaperCase &c : cases)
    {
        TPrintDialog::TData setup;
        setup.PageSetupFlags = c.pageSetupFlags;
        setup.PaperSize = TPoint(c.paperBefore.first, c.paperBefore.second);
        if (c.devicePaper)
        {
            DEVMODE device;
            device.dmPaperWidth = c.devicePaper->first;
            device.dmPaperLength = c.devicePaper->second;
            device.dmOrientation = c.orientation;
            setup.SetDevMode(device);
        }
        TakeDevicePaperSize(setup);
        EXPECT_EQ(std::make_pair(setup.PaperSize.x, setup.PaperSize.y), c.paperAfter)
            << c.pageSetupFlags << " " << c.paperBefore.first << "," << c.paperBefore.second;
    }
}

TEST_F(ZAFFrameworkTest, TheFirstPrinterTakesTheDevicesPaperAndStaysTheApplicationsPrinter)
{
    TPrinter *printer = framework->GetPrinter();
    ASSERT_NE(printer, nullptr);
    TPrintDialog::TData &setup = printer->GetSetup();
    const DEVMODE *device = setup.GetDevMode();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(std::make_pair(setup.PaperSize.x, setup.PaperSize.y),
              std::make_pair(device->dmPaperWidth * 10, device->dmPaperLength * 10));

    // An A4 device behind a page setup without paper, metric and then in inches.
    DEVMODE a4;
    a4.dmPaperWidth = 2100;
    a4.dmPaperLength = 2970;
    setup.SetDevMode(a4);
    setup.PaperSize = TPoint(0, 0);
    EXPECT_EQ(framework->GetPrinter(), printer);
    EXPECT_EQ(std::make_pair(setup.PaperSize.x, setup.PaperSize.y), std::make_pair(21000, 29700));
    setup.PageSetupFlags |= PSD_INTHOUSANDTHSOFINCHES;
    EXPECT_EQ(framework->GetPrinter(), printer);
    EXPECT_EQ(std::make_pair(setup.PaperSize.x, setup.PaperSize.y), std::make_pair(21000, 29700));
    setup.PaperSize = TPoint(0, 0);
    EXPECT_EQ(framework->GetPrinter(), printer);
    EXPECT_EQ(std::make_pair(setup.PaperSize.x, setup.PaperSize.y), std::make_pair(8267, 11692));
}
// The command of the application UI that carries the local number's message.
DWORD ApplicationCommand(WORD localNumber)
{
    IZAFCommandClass *commands = GetZAFCommandClass();
    COMPtr<IZAFEnumCommand> all;
    commands->EnumCommands(nullptr, all.put());
    for (;;)
    {
        COMPtr<IZAFCommand> command;
        ULONG fetched = 0;
        if (!all || all->Next(1, command.put(), &fetched) != S_OK || fetched != 1)
            return 0;
        DWORD commandId = 0;
        DWORD carried = 0;
        command->GetCommandId(&commandId);
        commands->GetMessageId(commandId, &carried);
        if (carried == ApplicationUIMessageId(localNumber))
            return commandId;
    }
}

TEST_F(ZAFFrameworkTest, PrintSetupAndPageSetupWorkTheApplicationsPrinter)
{
    ASSERT_EQ(framework->Start(), 0);
    COMPtr<IZAFPrinter> printer;
    ASSERT_EQ(framework->Application()->GetPrinter(printer.put()), S_OK);
    ASSERT_TRUE(printer);
    ORX::String name("Printer");
    COMPtr<IUnknown> registered;
    ASSERT_EQ(GetRunningComponentRegistry()->GetByName(&name, registered.put()), S_OK);
    EXPECT_EQ(IdentityOf(registered.get()), IdentityOf(printer.get()));

    TPrintDialog::TData &setup = framework->GetPrinter()->GetSetup();
    responder.WorkCommonDialog([](TCommonDialog &dialog) {
        EXPECT_TRUE(dynamic_cast<TPrintDialog &>(dialog).GetData().Flags & PD_PRINTSETUP);
        return IDCANCEL;
    });
    responder.WorkCommonDialog([](TCommonDialog &dialog) {
        TPrintDialog::TData &data = dynamic_cast<TPageSetupDialog &>(dialog).GetData();
        data.PageSetupFlags &= ~PSD_INTHOUSANDTHSOFINCHES;
        data.PaperSize = TPoint(29700, 21000);
        data.Margin = TRect(1000, 1000, 1000, 1000);
        return IDOK;
    });
    GetZAFCommandClass()->ExecuteCommand(ApplicationCommand(ApplicationUICommand::PrintSetup));
    GetZAFCommandClass()->ExecuteCommand(ApplicationCommand(ApplicationUICommand::PageSetup));
    EXPECT_EQ(responder.Dialogs(), (std::vector<ORX::String>{"Print Setup", "Page Setup"}));
    EXPECT_FALSE(setup.Flags & PD_PRINTSETUP);
    PageSetupMetric metric{};
    ASSERT_EQ(printer->GetPageSetup(&metric), S_OK);
    EXPECT_EQ(std::make_pair(metric.paperSize.x, metric.paperSize.y), std::make_pair(29700, 21000));
    EXPECT_EQ(metric.margins.left, 1000);
}

// A printout of one page that records the page setup the service gives it.
class PaperPrintout final : public ComObject<IZAFPrintout>
{
public:
    PageSetupMetric metric{};

    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT GetTitle(ORX::String *title) override
    {
        *title = "Paper";
        return S_OK;
    }
    HRESULT SetPrintParams(const PageSetupMetric *setup, const RECT *, TDC *, TDC *) override
    {
        metric = *setup;
        return S_OK;
    }
    HRESULT GetPageCount(int *count) override
    {
        *count = 1;
        return S_OK;
    }
    HRESULT BeginPrinting() override { return S_OK; }
    HRESULT BeginDocument(int, int) override { return S_OK; }
    HRESULT IsPastEnd(int page) override { return page < 1 ? S_OK : S_FALSE; }
    HRESULT PrintPage(int, const RECT *) override { return S_OK; }
    HRESULT EndDocument() override { return S_OK; }
    HRESULT EndPrinting() override { return S_OK; }
};

// The size of a PDF file's first page in points, as pdfinfo reads it ("420 x 595").
std::string PdfPageSize(const std::string &path)
{
    std::string text;
    if (FILE *pipe = ::popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r"))
    {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, read);
        ::pclose(pipe);
    }
    const size_t line = text.find("Page size:");
    if (line == std::string::npos)
        return {};
    const size_t start = text.find_first_not_of(' ', line + 10);
    const size_t end = text.find(" pts", start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

TEST_F(ZAFFrameworkTest, ThePrintingServiceUsesTheApplicationsPrinterAndPrintsOnThePaperChosenInPrintSetup)
{
    ASSERT_EQ(framework->Start(), 0);
    COMPtr<IZAFPrinter> printer;
    ASSERT_EQ(framework->Application()->GetPrinter(printer.put()), S_OK);
    auto *service = dynamic_cast<ZAFPrinter *>(printer.get());
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(&service->GetPrinter(), framework->GetPrinter());

    const std::string output = Folder() + "printout.pdf";
    framework->GetPrinter()->SetOutputFile(ORX::String(output));
    // In File|Print Setup the user picks A5 paper for the printer.
    responder.WorkCommonDialog([](TCommonDialog &dialog) {
        TPrintDialog::TData &data = dynamic_cast<TPrintDialog &>(dialog).GetData();
        DEVMODE device = data.GetDevMode() ? *data.GetDevMode() : DEVMODE();
        device.dmPaperWidth = 1480;
        device.dmPaperLength = 2100;
        data.SetDevMode(device);
        return IDOK;
    });
    GetZAFCommandClass()->ExecuteCommand(ApplicationCommand(ApplicationUICommand::PrintSetup));
    EXPECT_EQ(responder.Dialogs(), (std::vector<ORX::String>{"Print Setup"}));

    // The file confirmed in Print Setup is the user's choice: the print goes there and a box names it.
    responder.AnswerMessageBox(IDOK);
    COMPtr<PaperPrintout> printout(new PaperPrintout);
    ASSERT_EQ(printer->Print(printout.get(), 0), S_OK);
    EXPECT_EQ(std::make_pair(printout->metric.paperSize.x, printout->metric.paperSize.y),
              std::make_pair(14800, 21000));
    EXPECT_EQ(PdfPageSize(output), "420 x 595") << "A5 in whole points";
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].caption, "Printed");
    EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(),
              "The printout was written to the file " + output + ".");
}
} // namespace
