// The application UI against the real framework and document manager: its commands with their menu
// paths and keys, File|New of the default class and of each creatable class, Save and Save As with
// the save dialog scripted (cancelling, a name without extension, replacing a file, a failing write),
// Open's error boxes, the file filter and the enabling of the commands.

#include "host/ui/ApplicationUI.h"
#include "platform/Resources.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "tests/host/ui/UiTestWorld.h"
#include "zaf/client/FrameworkServices.h"

#include <QFile>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

using namespace uitest;

namespace {
// Stands in for the menu item that a command updates. It starts out disabled and not asked, so a
// command that turns itself off can be told from one that never answered.
class RecordingEnabler final : public ComObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *text) override
    {
        this->text = ORX::String(text);
        return S_OK;
    }
    HRESULT Enable(SHORT flag) override
    {
        // SHORT is the flag type of the interface; anything but zero counts as on.
        enabled = flag != 0;
        asked = true;
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }

    ORX::String text;
    bool enabled = false;
    bool asked = false;
};

// One row of the command table as the tests compare it. The high word of messageId is the category
// and the low word the local number within it.
struct DeclaredCommand
{
    std::string path;
    DWORD messageId = 0;
    DWORD accelerator = 0;
};

// The commands of the application UI's category with a menu path, in command table order.
class CommandCollector final : public IZAFCommandVisitor
{
public:
    // Refuses each interface asked for and clears the out pointer first, so a caller that ignores
    // the result finds null and not a stale value.
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // It lives on its test's stack.
    ULONG AddRef() override { return 1; }
    // The constant count means that a balanced or even a surplus Release cannot delete an object
    // that the stack owns.
    ULONG Release() override { return 1; }
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        DWORD commandId = 0;
        DeclaredCommand declared;
        command->GetCommandId(&commandId);
        command->GetAccelerator(&declared.accelerator);
        // A command gives out only its command id; the message id, which carries the category, has
        // to be looked up in the command class.
        GetZAFCommandClass()->GetMessageId(commandId, &declared.messageId);
        declared.path = ORX::String(menuPath).narrow();
        // The shift binds tighter than the comparison, so this compares the high word. The value
        // 0xFFFFFFFF has a test of its own because two of the expected Help entries carry it in
        // place of a category and number.
        if (declared.messageId >> 16 == GetApplicationUICategory() || declared.messageId == 0xFFFFFFFF)
            commands.push_back(declared);
        return S_OK;
    }
    std::vector<DeclaredCommand> commands;
};

// Gives each test a fresh framework and an application UI whose file dialog is a queue of answers.
// Tests queue dialog and message box answers first, then act, then look at the recorded requests
// and boxes.
class ApplicationUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a missing world or document manager.
        ASSERT_TRUE(EnsureRealFramework());
        FreshFramework();
        ASSERT_TRUE(World().documents);
        ApplicationUIServices services;
        // The request is recorded before an answer is looked for, so a cancelled dialog is counted
        // too. An empty queue is how a test cancels: the function returns false and leaves the
        // answer untouched.
        services.fileDialog = [this](const FileDialogRequest &request, FileDialogAnswer &answer) {
            requests.push_back(request);
            if (dialogAnswers.empty())
                return false;
            answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return true;
        };
        ui = COMPtr<ApplicationUI>(ApplicationUI::Create(World().application.get(), services));
    }

    void TearDown() override
    {
        // Documents that a test left open are closed here, while the application UI and the
        // scripted responder still exist; the members are destroyed only after TearDown.
        for (const COMPtr<IDocument> &document : OpenDocuments())
            document->Close();
        // A surprise noted by the responder fails the test even if each expectation in its body
        // held.
        for (const std::string &surprise : responder.Surprises())
            ADD_FAILURE() << surprise;
    }

    // The command id of the command that carries the message id.
    static DWORD CommandIdOf(DWORD messageId)
    {
        // Walks the whole command enumeration, asking for the message id of one command after
        // another, and returns the first match. The result 0 means not found, which Run turns into
        // a failure.
        IZAFCommandClass *commands = GetZAFCommandClass();
        COMPtr<IZAFEnumCommand> all;
        commands->EnumCommands(nullptr, all.put());
        for (;;)
        {
            // Declared inside the loop so that each round starts with an empty pointer and the
            // command of the round before is released.
            COMPtr<IZAFCommand> command;
            ULONG fetched = 0;
            // A missing enumerator, a result other than S_OK and a short fetch all end the search,
            // so the loop cannot go on with a null command.
            if (!all || all->Next(1, command.put(), &fetched) != S_OK || fetched != 1)
                return 0;
            DWORD commandId = 0;
            DWORD carried = 0;
            command->GetCommandId(&commandId);
            commands->GetMessageId(commandId, &carried);
            if (carried == messageId)
                return commandId;
        }
    }

    // Runs a command through the command class, as a menu choice would. The result of
    // ExecuteCommand is dropped, so callers judge by the open documents and the message boxes. A
    // failed assertion here leaves only this helper; the calling test goes on.
    static void Run(WORD localNumber)
    {
        const DWORD commandId = CommandIdOf(ApplicationUIMessageId(localNumber));
        ASSERT_NE(commandId, 0u) << localNumber;
        GetZAFCommandClass()->ExecuteCommand(commandId);
    }

    // Returns the state that the command gave to the enabler. A command that gives none is
    // reported as a failure and reads as disabled, so an expected false cannot pass unnoticed.
    static bool Enabled(WORD localNumber)
    {
        COMPtr<RecordingEnabler> enabler(new RecordingEnabler);
        GetZAFCommandClass()->UpdateCommand(CommandIdOf(ApplicationUIMessageId(localNumber)), enabler.get());
        EXPECT_TRUE(enabler->asked) << localNumber;
        return enabler->enabled;
    }

    // Goes straight to the document manager with a class id, so the result depends neither on the
    // default class nor on the New command under test.
    COMPtr<IDocument> NewDocument(const GUID &classGuid)
    {
        COMPtr<IDocument> made;
        EXPECT_EQ(World().documents->NewDocument(&classGuid, made.put()), S_OK);
        return made;
    }

    // Answers are used up in the order they were queued, one for each dialog. The filter index
    // counts from zero: with two types registered, 1 chooses the second.
    void AnswerDialog(const std::string &path, int filterIndex = 0)
    {
        FileDialogAnswer answer;
        answer.path = path;
        answer.filterIndex = filterIndex;
        dialogAnswers.push_back(answer);
    }

    TestHostApplication host;
    ScriptedModalResponder responder;
    // Refers to the responder above it, so it must be declared after it; members are destroyed in
    // reverse order and this one then goes first.
    ScopedModalResponder scoped{responder};
    TempDir folder{"appui"};
    std::deque<FileDialogAnswer> dialogAnswers;
    std::vector<FileDialogRequest> requests;
    // Declared last and so destroyed first: its file dialog function captures the fixture and uses
    // the two containers above.
    COMPtr<ApplicationUI> ui;
};

TEST_F(ApplicationUITest, TheCommandsStandInTheSkeletonWithTheirKeys)
{
    CommandCollector collector;
    GetZAFCommandClass()->VisitCommands(nullptr, &collector);
    struct Case
    {
        std::string path;
        // Wider than the WORD that message ids are built from, so that 0xFFFFFFFF can mark the
        // rows without a local number and stay distinct from the rows with number 0.
        DWORD localNumber;
        DWORD accelerator;
    };
    // The order of the rows matters, since they are compared by position. An accelerator holds its
    // key in the high word and its flags in the low word: 'N' is 0x4E, so New has 0x4E0001, and
    // Exit has 0x4000C. Zero means no key.
    const std::vector<Case> expected = {
        {"File^FILE|New^CREATE|^DOCTYPES", 6, 'N' << 16 | 1},
        {"File^FILE|Open...^CREATE", 7, 'O' << 16 | 1},
        {"File|Close^CLOSE", 8, 0},
        {"File|Save^SAVE", 9, 'S' << 16 | 1},
        {"File|Save As...^SAVE", 10, 0},
        {"File|Print Setup...^PRINTSETUP", 11, 0},
        {"File|Page Setup...^PRINTSETUP", 12, 0},
        {"File|Exit^EXIT", 13, 4 << 16 | 0xC},
        {"Window|Cascade^MDI", 2, 0},
        {"Window|Tile^MDI", 3, 0},
        {"Window|Arrange Icons^MDI", 4, 0},
        {"Window|Close All^MDI", 5, 0},
        {"Help|Configuration", 1, 0},
        {"Help|-", 0, 0},
        {"Help|^SUPPORT", 0, 0},
        {"Help|-", 0xFFFFFFFF, 0},
        {"Help|^ABOUT", 0xFFFFFFFF, 0},
    };
    // Must be fatal: the loop below indexes the collected commands by the length of the expected
    // table and would read past the end of a shorter list.
    ASSERT_EQ(collector.commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const DeclaredCommand &declared = collector.commands[i];
        EXPECT_EQ(declared.path, expected[i].path) << i;
        // The marker is tested before the cast, which would cut it down to 0xFFFF and build an
        // ordinary message id of the application UI from it.
        const DWORD messageId = expected[i].localNumber == 0xFFFFFFFF
                                    ? 0xFFFFFFFF
                                    : ApplicationUIMessageId(static_cast<WORD>(expected[i].localNumber));
        EXPECT_EQ(declared.messageId, messageId) << expected[i].path;
        EXPECT_EQ(declared.accelerator, expected[i].accelerator) << expected[i].path;
    }
}

// The commands in the framework's table that belong to the macro menu.
int MacroMenuCommands()
{
    class Counter final : public IZAFCommandVisitor
    {
    public:
        HRESULT QueryInterface(REFIID, void **out) override
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // As with the collector above, the counts are constant because the visitor is a local
        // variable.
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT Visit(const char16_t *, IZAFCommand *command) override
        {
            DWORD commandId = 0;
            DWORD messageId = 0;
            command->GetCommandId(&commandId);
            GetZAFCommandClass()->GetMessageId(commandId, &messageId);
            // Adds 1 or 0: the shift comes first, then the comparison, and the addition last.
            count += messageId >> 16 == GetMacroMessageBase();
            return S_OK;
        }
        int count = 0;
    } counter;
    GetZAFCommandClass()->VisitCommands(nullptr, &counter);
    return counter.count;
}

// Counts the macro menu's commands three times: with the first application UI, after its release,
// and with a second one. The last count must equal the first, so neither leftovers nor doubled
// entries get by.
TEST_F(ApplicationUITest, TheMacroMenuGoesWithTheApplicationUIThatMadeIt)
{
    // With a base of zero the count would take in any command whose message id has an empty high
    // word, and the numbers below would prove nothing.
    ASSERT_NE(GetMacroMessageBase(), 0);
    const int made = MacroMenuCommands();
    ASSERT_GT(made, 0);
    // The application's chain holds the macro menu; it must not keep the menu's commands once the
    // object that made it is gone, or every later menu shows them again.
    ui.reset();
    EXPECT_EQ(MacroMenuCommands(), 0);

    ui = COMPtr<ApplicationUI>(ApplicationUI::Create(World().application.get()));
    EXPECT_EQ(MacroMenuCommands(), made);
}

TEST_F(ApplicationUITest, CtrlNMakesADocumentOfTheFirstDefaultClass)
{
    // Registered first but without the default flag, so a New command that simply took the first
    // registered class would fail the test.
    COMPtr<UiDocumentClass> plain = RegisterClass("Plain", &kPlainDocGuid, kPlainDocClassId, 0, "pln");
    COMPtr<UiDocumentClass> chosen =
        RegisterClass("Chosen", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass, "uit");
    Run(ApplicationUICommand::New);
    std::vector<COMPtr<IDocument>> open = OpenDocuments();
    ASSERT_EQ(open.size(), 1u);
    COMPtr<IDocumentClass> madeBy;
    open[0]->GetDocumentClass(madeBy.put());
    // COM lets two interface pointers to one object differ in value, so both sides are reduced to
    // their identity before they are compared.
    EXPECT_EQ(IdentityOf(madeBy.get()), IdentityOf(chosen->GetFrameworkDocClass()));
}

TEST_F(ApplicationUITest, TheNewSubmenuListsTheCreatableClassesInRegistrationOrder)
{
    COMPtr<UiDocumentClass> first = RegisterClass("Alpha", &kUiDocGuid, kUiDocClassId, 0, "alp");
    // Stands between the two visible classes on purpose: it must neither appear in the submenu nor
    // take up a number there.
    COMPtr<UiDocumentClass> hidden =
        RegisterClass("Hidden", &kPlainDocGuid, kPlainDocClassId, DocClassFlag::NoFileTypes);
    COMPtr<UiDocumentClass> second = RegisterClass("Beta", &kOtherDocGuid, kOtherDocClassId, 0, "bet");
    // Called after all three classes are registered and before the commands are collected, since
    // the entries for the types are expected from this step.
    ASSERT_EQ(ui->OnPostRegistration(), S_OK);

    CommandCollector collector;
    GetZAFCommandClass()->VisitCommands(nullptr, &collector);
    std::vector<std::string> typeEntries;
    for (const DeclaredCommand &declared : collector.commands)
    {
        // The low word alone would let 0xFFFFFFFF through, because 0xFFFF is at least as large as
        // any local number; hence the second condition.
        if ((declared.messageId & 0xFFFF) >= ApplicationUICommand::FirstNewOfType &&
            declared.messageId != 0xFFFFFFFF)
            typeEntries.push_back(declared.path);
    }
    EXPECT_EQ(typeEntries, (std::vector<std::string>{"File|New^CREATE|Alpha", "File|New^CREATE|Beta"}));

    // The second entry has to be Beta. If the hidden class used up a number, this one would lead
    // to it or to nothing.
    Run(ApplicationUICommand::FirstNewOfType + 1);
    std::vector<COMPtr<IDocument>> open = OpenDocuments();
    ASSERT_EQ(open.size(), 1u);
    COMPtr<IDocumentClass> madeBy;
    open[0]->GetDocumentClass(madeBy.put());
    EXPECT_EQ(IdentityOf(madeBy.get()), IdentityOf(second->GetFrameworkDocClass()));
}

TEST_F(ApplicationUITest, TheFilterListsEachTypeAndEndsWithAnEmptyField)
{
    COMPtr<UiDocumentClass> texts = RegisterClass("Text", &kUiDocGuid, kUiDocClassId, 0, "txt");
    COMPtr<IEnumDocFileDescr> types;
    ASSERT_EQ(texts->GetFrameworkDocClass()->EnumFileTypes(FileTypeFlag::Save, types.put()), S_OK);
    // Each type gives a description and a pattern, each ended by a bar; one more bar closes the
    // list. One type therefore ends in two bars.
    EXPECT_EQ(BuildFileFilter(types.get()), "Text File (*.txt)|*.txt||");
    // Without an enumerator only the closing bar is left.
    EXPECT_EQ(BuildFileFilter(nullptr), "|");
}

TEST_F(ApplicationUITest, CancellingTheFirstSaveKeepsTheDocumentAndItsUndoHistory)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(7)));
    ASSERT_TRUE(CanUndo(document.get()));

    // No answer is queued, so the dialog counts as cancelled. S_FALSE is a success code, so the
    // exact value is compared: SUCCEEDED could not tell a cancelled save from a finished one.
    EXPECT_EQ(ui->SaveDocument(document.get()), S_FALSE);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "Show File (*.uit)|*.uit||");
    EXPECT_TRUE(CanUndo(document.get()));
    // Starts at the value the test does not want, so a call that fails to write it is noticed.
    SHORT modified = 0;
    document->IsModified(&modified);
    EXPECT_NE(modified, 0);
    ORX::String path;
    QueryAs<IFileDocument>(document.get())->GetFileName(&path);
    EXPECT_TRUE(path.empty());
}

TEST_F(ApplicationUITest, ANameWithoutExtensionTakesTheChosenFiltersExtension)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(3)));
    // The name has no extension and the filter index is 0, so the first type's extension is
    // appended: first becomes first.uit.
    AnswerDialog(folder.file("first"));
    EXPECT_EQ(ui->SaveDocument(document.get()), S_OK);

    ORX::String path;
    QueryAs<IFileDocument>(document.get())->GetFileName(&path);
    EXPECT_EQ(path, folder.file("first.uit"));
    EXPECT_FALSE(ReadFile(folder.file("first.uit")).empty());
    EXPECT_FALSE(CanUndo(document.get()));
    SHORT modified = 1;
    document->IsModified(&modified);
    EXPECT_EQ(modified, 0);
    // A saved document is saved over its file without asking.
    ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(4)));
    // The dialog queue is empty now. Had a dialog come up, it would have been cancelled with
    // S_FALSE and the count of requests would be 2.
    EXPECT_EQ(ui->SaveDocument(document.get()), S_OK);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(CanUndo(document.get()));
}

TEST_F(ApplicationUITest, SaveAsAsksBeforeItReplacesAFile)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(9)));
    // The extension is in capitals while the type is registered in small letters. The expected
    // question repeats this path unchanged, so nothing may be appended to it.
    const std::string target = folder.file("existing.UIT");
    WriteFile(target, "keep me");

    AnswerDialog(target);
    // With No the save ends like a cancelled one: S_FALSE, the old bytes still in the file, and
    // the undo history kept.
    responder.AnswerMessageBox(IDNO);
    EXPECT_EQ(ui->SaveDocumentAs(document.get()), S_FALSE);
    EXPECT_EQ(ReadFile(target), "keep me");
    EXPECT_TRUE(CanUndo(document.get()));
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, target + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(responder.MessageBoxes()[0].caption, "Kestrane");

    // The first answer was used up by the refused attempt, so the same path has to be queued again
    // for the second dialog.
    AnswerDialog(target);
    responder.AnswerMessageBox(IDYES);
    EXPECT_EQ(ui->SaveDocumentAs(document.get()), S_OK);
    EXPECT_NE(ReadFile(target), "keep me");
    EXPECT_FALSE(CanUndo(document.get()));
}

// One file is one document: Save As onto the file of another open document, under any of its names, is
// refused as File, Open refuses an open file, and so is an export onto a document's own file; the document
// keeps its name and its undo history, and nothing is written. Its own file in its own type is a save.
TEST_F(ApplicationUITest, SaveAsOntoTheFileOfAnOpenDocumentIsRefusedUnderAnyOfItsNames)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    // A second type with the same extension. It comes after the registered one in the dialog's
    // list, so filter index 1 chooses it.
    COMPtr<IDocFileDescr> copy(new UiFileType("uit", "Copy", 7, FileTypeFlag::Save));
    documents->GetFrameworkDocClass()->AddFileType(copy.get());
    const std::string other = folder.file("other.uit");
    const std::string own = folder.file("own.uit");
    COMPtr<IDocument> otherDocument = NewDocument(kUiDocGuid);
    AnswerDialog(other);
    ASSERT_EQ(ui->SaveDocument(otherDocument.get()), S_OK);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    AnswerDialog(own);
    ASSERT_EQ(ui->SaveDocument(document.get()), S_OK);
    // Gives the document a change to lose: each refusal below must leave it undoable, and the real
    // save at the end must write it.
    ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(5)));
    // The links are made only now because a hard link needs an existing file, and other.uit comes
    // into being with the save above.
    std::filesystem::create_symlink(other, folder.file("link.uit"));
    std::filesystem::create_hard_link(other, folder.file("hard.uit"));
    const std::string otherBytes = ReadFile(other);
    const std::string ownBytes = ReadFile(own);
    const std::string folderName = std::filesystem::path(folder.path()).filename().string();

    struct Case
    {
        std::string path;
        int filterIndex;
    };
    // The first five rows reach the other document's file by its plain name, two respelled paths,
    // a symbolic link and a hard link. The sixth reaches it in the second type, and the last
    // writes the document's own file in that type.
    const Case cases[] = {
        {other, 0},
        {folder.path() + "/./other.uit", 0},
        {folder.path() + "/../" + folderName + "/other.uit", 0},
        {folder.file("link.uit"), 0},
        {folder.file("hard.uit"), 0},
        {other, 1},
        {own, 1},
    };
    for (const Case &c : cases)
    {
        // The responder keeps the boxes of earlier rounds, so each round compares with the count
        // at its start and expects exactly one more.
        const std::size_t told = responder.MessageBoxes().size();
        AnswerDialog(c.path, c.filterIndex);
        responder.AnswerMessageBox(IDOK);
        EXPECT_EQ(ui->SaveDocumentAs(document.get()), S_FALSE) << c.path << " as type " << c.filterIndex;
        ASSERT_EQ(responder.MessageBoxes().size(), told + 1) << c.path;
        // The text is checked as well as the result, because a replace question answered with
        // anything but Yes could also end in S_FALSE.
        EXPECT_EQ(responder.MessageBoxes().back().text, c.path + "\n" + ApplicationUIText::AlreadyOpenSaveAs);
        EXPECT_EQ(responder.MessageBoxes().back().caption, "Kestrane");
        EXPECT_EQ(responder.MessageBoxes().back().flags & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_EQ(ReadFile(other), otherBytes) << c.path;
        EXPECT_EQ(ReadFile(own), ownBytes) << c.path;
        // A save that put a new file in the link's place would leave the bytes of other.uit alone
        // and pass the check above; this one catches it.
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.uit")));
        ORX::String path;
        QueryAs<IFileDocument>(document.get())->GetFileName(&path);
        EXPECT_EQ(path, own) << c.path;
        EXPECT_TRUE(CanUndo(document.get())) << c.path;
    }

    // Its own file in its own type, under another spelling: the document is saved there.
    const std::string respelled = folder.path() + "/./own.uit";
    AnswerDialog(respelled);
    // The document's own file exists, so an answer to the replace question stands ready.
    responder.AnswerMessageBox(IDYES);
    EXPECT_EQ(ui->SaveDocumentAs(document.get()), S_OK);
    // The number added before the loop is in the file only now, so its bytes must differ from
    // those read earlier.
    EXPECT_NE(ReadFile(own), ownBytes);
    EXPECT_FALSE(CanUndo(document.get()));
    ORX::String path;
    QueryAs<IFileDocument>(otherDocument.get())->GetFileName(&path);
    EXPECT_EQ(path, other);
}

// Save As asks again as it writes: a document opened from the file while the question whether to replace it
// was up (a later start of the program hands one over) makes the Yes a refusal with Save As's words, and the
// file keeps every byte.
TEST_F(ApplicationUITest, AFileOpenedWhileSaveAsAskedToReplaceItIsRefusedAtTheWrite)
{
    // The scripted answers, with the later start's work done while the first box is up.
    class LaterStartResponder final : public ScriptedModalResponder
    {
    public:
        using ScriptedModalResponder::AnswerMessageBox;
        std::function<void()> whileAsked;
        int AnswerMessageBox(const MessageBoxRequest &request) override
        {
            // The function is taken out of the member before it is called, so it runs for the
            // first box only, and a box that came up while it ran would not start it again.
            if (whileAsked)
                std::exchange(whileAsked, {})();
            return ScriptedModalResponder::AnswerMessageBox(request);
        }
    };
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    const std::string other = folder.file("other.uit");
    {
        COMPtr<IDocument> written = NewDocument(kUiDocGuid);
        AnswerDialog(other);
        ASSERT_EQ(ui->SaveDocument(written.get()), S_OK);
        // Closed so that the file exists but belongs to no open document. Otherwise Save As would
        // refuse at once and never reach the replace question.
        written->Close();
    }
    const std::string otherBytes = ReadFile(other);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(5)));
    // Keeps the document that the function below opens, and later shows that the function really
    // ran.
    COMPtr<IDocument> opened;
    LaterStartResponder asking;
    asking.whileAsked = [&] {
        EXPECT_EQ(World().documents->OpenDocument(ORX::String(other), 0, 0, opened.put()), S_OK);
    };
    // Takes over from the fixture's responder for the rest of the test. It is declared after the
    // responder it refers to, so it is gone before that one is destroyed.
    ScopedModalResponder scopedAsking{asking};
    AnswerDialog(other);
    // Two boxes are expected: Yes answers the replace question, and OK closes the refusal that
    // follows because the file was opened in between.
    asking.AnswerMessageBox(IDYES);
    asking.AnswerMessageBox(IDOK);
    EXPECT_EQ(ui->SaveDocumentAs(document.get()), S_FALSE);
    ASSERT_TRUE(opened);
    ASSERT_EQ(asking.MessageBoxes().size(), 2u);
    EXPECT_EQ(asking.MessageBoxes()[0].text, other + ApplicationUIText::ReplaceQuestion);
    EXPECT_EQ(asking.MessageBoxes()[1].text, other + "\n" + ApplicationUIText::AlreadyOpenSaveAs);
    EXPECT_EQ(asking.MessageBoxes()[1].flags & MB_ICONMASK, MB_ICONSTOP);
    // TearDown looks only at the fixture's responder, so the surprises of this local one have to
    // be checked here.
    EXPECT_TRUE(asking.Surprises().empty());
    EXPECT_EQ(ReadFile(other), otherBytes);
    EXPECT_TRUE(CanUndo(document.get()));
    ORX::String path;
    QueryAs<IFileDocument>(document.get())->GetFileName(&path);
    EXPECT_TRUE(path.empty()) << path.narrow();
}

TEST_F(ApplicationUITest, AFailedSaveIsReportedAndKeepsTheUndoHistory)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    UiDocument *client = ClientOf(document.get());
    ASSERT_TRUE(SUCCEEDED(client->AddNumber(1)));
    AnswerDialog(folder.file("show.uit"));
    ASSERT_EQ(ui->SaveDocument(document.get()), S_OK);
    ASSERT_TRUE(SUCCEEDED(client->AddNumber(2)));

    // Set only after one good save, so the document already has a name and the failing save goes
    // to its file without a dialog.
    client->failWrites = true;
    responder.AnswerMessageBox(IDOK);
    // A failed write must give a failure code, unlike a cancelled save, which gives S_FALSE.
    EXPECT_TRUE(FAILED(ui->SaveDocument(document.get())));
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, ApplicationUIText::WriteError);
    EXPECT_EQ(responder.MessageBoxes()[0].caption, "Kestrane");
    EXPECT_EQ(responder.MessageBoxes()[0].flags & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(CanUndo(document.get()));
    SHORT modified = 0;
    document->IsModified(&modified);
    EXPECT_NE(modified, 0);

    // The same failure under a new name: the document must keep show.uit and not take over the
    // name that could not be written.
    AnswerDialog(folder.file("other.uit"));
    responder.AnswerMessageBox(IDOK);
    EXPECT_TRUE(FAILED(ui->SaveDocumentAs(document.get())));
    EXPECT_TRUE(CanUndo(document.get()));
    ORX::String path;
    QueryAs<IFileDocument>(document.get())->GetFileName(&path);
    EXPECT_EQ(path, folder.file("show.uit"));
}

TEST_F(ApplicationUITest, OpeningAnOpenFileOrAnUnreadableFileIsReported)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    AnswerDialog(folder.file("open.uit"));
    ASSERT_EQ(ui->SaveDocument(document.get()), S_OK);

    // The path is that of the document saved just above and still open, so Open has to refuse it
    // with its own text, not the one used by Save As.
    AnswerDialog(folder.file("open.uit"));
    responder.AnswerMessageBox(IDOK);
    Run(ApplicationUICommand::Open);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, ApplicationUIText::AlreadyOpen);
    EXPECT_EQ(responder.MessageBoxes()[0].caption, "Kestrane");
    EXPECT_EQ(responder.MessageBoxes()[0].flags & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(requests.back().flags, FileDialogFlag::Explorer | FileDialogFlag::FileMustExist);
    EXPECT_FALSE(requests.back().save);

    // The file exists but is no document, so the report joins the general read error and the
    // particular reason with an empty line between them.
    WriteFile(folder.file("damaged.uit"), "not a compound file");
    AnswerDialog(folder.file("damaged.uit"));
    responder.AnswerMessageBox(IDOK);
    Run(ApplicationUICommand::Open);
    ASSERT_EQ(responder.MessageBoxes().size(), 2u);
    EXPECT_EQ(responder.MessageBoxes()[1].text,
              std::string(ApplicationUIText::ReadError) + "\n\n" + ApplicationUIText::NotADocument);
    // Only the document from the start is left: neither refused attempt may leave another one
    // open.
    EXPECT_EQ(OpenDocuments().size(), 1u);
}

TEST_F(ApplicationUITest, DocumentCommandsFollowTheActiveDocumentAndWindowCommandsTheSites)
{
    // No document has been made yet, so the commands that need an active one are off, while Open
    // and Exit do not depend on one.
    EXPECT_FALSE(Enabled(ApplicationUICommand::Close));
    EXPECT_FALSE(Enabled(ApplicationUICommand::SaveAs));
    EXPECT_FALSE(Enabled(ApplicationUICommand::Save));
    EXPECT_TRUE(Enabled(ApplicationUICommand::Open));
    EXPECT_TRUE(Enabled(ApplicationUICommand::Exit));
    // No view site exists: nothing to arrange or close.
    for (WORD windowCommand : {ApplicationUICommand::Cascade, ApplicationUICommand::Tile,
                               ApplicationUICommand::ArrangeIcons, ApplicationUICommand::CloseAll})
        EXPECT_FALSE(Enabled(windowCommand)) << windowCommand;
}

TEST_F(ApplicationUITest, TheOpenCommandsBitmapsAndResourceComeFromTheProgram)
{
    for (WORD bitmap : {ApplicationUIResource::NewBitmap, ApplicationUIResource::OpenBitmap,
                        ApplicationUIResource::SaveBitmap})
    {
        HBITMAP handle = LoadBitmapW(kProgramModule, ResourceName(bitmap));
        ASSERT_NE(handle, nullptr) << bitmap;
        // A handle alone is not enough; the picture file behind it must exist too.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(BitmapLocation(handle)))) << bitmap;
    }
}
} // namespace

namespace {
TEST_F(ApplicationUITest, TheWindowLayersSaveDialogGivesABareNameTheFiltersExtension)
{
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    // Created without services, so the fixture's dialog queue plays no part and the save runs
    // through the window layer's own dialog.
    COMPtr<ApplicationUI> platformUI(ApplicationUI::Create(World().application.get()));
    ORX::String filter;
    bool save = false;
    // Plays the user in the dialog: notes its kind and filter, chooses the folder, types a name
    // without extension and confirms with OK.
    responder.WorkCommonDialog([&](TCommonDialog &dialog) {
        // The cast is unchecked and relies on Save As opening this type of dialog.
        auto &files = static_cast<TOpenSaveDialog &>(dialog);
        save = files.IsSaveDialog();
        filter = files.GetData().Filter;
        files.SetFolder(ORX::String(folder.path()));
        files.SetFileNameText("plain");
        return IDOK;
    });
    EXPECT_EQ(platformUI->SaveDocumentAs(document.get()), S_OK);
    EXPECT_TRUE(save);
    EXPECT_EQ(filter, "Show File (*.uit)|*.uit||");
    ORX::String path;
    QueryAs<IFileDocument>(document.get())->GetFileName(&path);
    EXPECT_EQ(path, folder.file("plain.uit"));

    responder.WorkCommonDialog([](TCommonDialog &) { return IDCANCEL; });
    EXPECT_EQ(platformUI->SaveDocumentAs(document.get()), S_FALSE);
}

TEST_F(ApplicationUITest, ANewDocumentBeyondTheClassesLimitIsReported)
{
    // The last argument limits the class to one open document, so the first New uses it up and the
    // second must fail.
    COMPtr<UiDocumentClass> documents =
        RegisterClass("Single", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass, "uit", 1);
    Run(ApplicationUICommand::New);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    // Queued only after the first New, which must succeed without a box; the count below allows
    // one box in all.
    responder.AnswerMessageBox(IDOK);
    Run(ApplicationUICommand::New);
    EXPECT_EQ(OpenDocuments().size(), 1u);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, ApplicationUIText::TooManyDocuments);
    EXPECT_EQ(responder.MessageBoxes()[0].caption, "Kestrane");
    EXPECT_EQ(responder.MessageBoxes()[0].flags & MB_ICONMASK, MB_ICONSTOP);
}

// Two types of one extension: the one chosen in the dialog's list is written, whatever the typed name ends
// in, and the name is kept as typed.
TEST_F(ApplicationUITest, TheTypeChosenInTheListIsWrittenWhateverTheNameEndsIn)
{
    COMPtr<UiDocumentClass> texts =
        RegisterClass("Text", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass, "txt");
    // Shares the extension txt with the first type, so the name cannot decide between them; the
    // written format, 7 here, shows which was used.
    COMPtr<IDocFileDescr> other(new UiFileType("txt", "Other Text", 7));
    texts->GetFrameworkDocClass()->AddFileType(other.get());
    COMPtr<IDocument> document = NewDocument(kUiDocGuid);
    UiDocument *client = ClientOf(document.get());
    struct Case
    {
        const char *name;
        int filterIndex;
        DWORD format;
    };
    // Each ending is tried with both types. For example, notes.bak with index 1 must be written in
    // format 7 and keep its name, although neither type has that extension.
    const Case cases[] = {
        {"notes.TXT", 0, kUiDocClassId},
        {"notes.txt", 1, 7},
        {"notes.bak", 0, kUiDocClassId},
        {"notes.bak", 1, 7},
    };
    for (const Case &c : cases)
    {
        // No message box answer is queued here, so no replace question may come up. The last case
        // reuses notes.bak, which the case before it has written.
        std::filesystem::remove(folder.file(c.name));
        AnswerDialog(folder.file(c.name), c.filterIndex);
        EXPECT_EQ(ui->SaveDocumentAs(document.get()), S_OK) << c.name;
        EXPECT_EQ(requests.back().filter, "Text File (*.txt)|*.txt|Other Text (*.txt)|*.txt||");
        // The client document notes the format it was last asked to save in, so this checks the
        // type itself and not just the file name.
        EXPECT_EQ(client->savedFormat, c.format) << c.name << " as type " << c.filterIndex;
        ORX::String path;
        QueryAs<IFileDocument>(document.get())->GetFileName(&path);
        EXPECT_EQ(path, folder.file(c.name));
    }
}
} // namespace
