// The view-class part: the standard commands that a view class's flags give it, and their handling
// for the current view (undo history of the view's document, messages addressed to the view).

#include "zafcore/documents/ViewClassAggBase.h"

#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "tests/zafcore/undo/TestActions.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/commands/StandardCommandTable.h"

#include <gtest/gtest.h>

#include <map>

using namespace doctest;

namespace {
// Keeps the last text and state it was given. The starting values "untouched" and -1 are ones the
// tests never expect from a handler, so they show that no call was made.
class RecordingEnabler final : public ComObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *itsText) override
    {
        text = ORX::String(itsText).narrow();
        return S_OK;
    }
    HRESULT Enable(SHORT itsEnabled) override
    {
        enabled = itsEnabled;
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }

    std::string text = "untouched";
    int enabled = -1;
};

// Every command of the command table with a menu path: command id -> (menu path, message id, accelerator).
struct MadeCommand
{
    std::string path;
    DWORD messageId;
    DWORD accelerator;
    // Lets whole lists of commands be compared, with path, message id and accelerator all having
    // to agree.
    bool operator==(const MadeCommand &) const = default;
};

class CommandCollector final : public IZAFCommandVisitor
{
public:
    // Offers no interface at all, and the fixed reference counts below suit an object that lives
    // on the stack of AllCommands.
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        DWORD id = 0, messageId = 0, accelerator = 0;
        command->GetCommandId(&id);
        command->GetAccelerator(&accelerator);
        GetZAFCommandClass()->GetMessageId(id, &messageId);
        // The values are copied out, so the result stays usable after the visit. Being a map, it
        // is ordered by command id.
        commands[id] = {ORX::String(menuPath).narrow(), messageId, accelerator};
        return S_OK;
    }
    std::map<DWORD, MadeCommand> commands;
};

std::map<DWORD, MadeCommand> AllCommands()
{
    CommandCollector collector;
    GetZAFCommandClass()->VisitCommands(nullptr, &collector);
    return collector.commands;
}

// The key goes into the high word and a 1 into the low word: 'Z' is 0x5A, which gives 0x005A0001.
constexpr DWORD kCtrlKey(char key)
{
    return DWORD(key) << 16 | 1;
}

class ViewClassAggBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The framework is brought up before its command class is asked for. A failed assertion in
        // SetUp keeps the test body from running.
        Framework();
        ASSERT_NE(GetZAFCommandClass(), nullptr);
    }

    // The commands that attaching a view class of that name and flags makes, in table order.
    std::vector<MadeCommand> CommandsOf(const char *name, DWORD flags)
    {
        // The command class is shared by the whole process, so commands may be there already from
        // earlier cases. Taking the ids before attaching and keeping just the new ones isolates
        // what this view class added.
        const std::map<DWORD, MadeCommand> before = AllCommands();
        FakeViewClass viewClass(name, flags, application.get());
        // The snapshot after this call is taken while the view class is still alive.
        EXPECT_EQ(viewClass.Part()->AttachToDocumentClass(nullptr), S_OK);
        std::vector<MadeCommand> made;
        for (const auto &[id, command] : AllCommands())
            if (!before.count(id))
                made.push_back(command);
        return made;
    }

    COMPtr<FakeApplication> application{new FakeApplication};
};

const MadeCommand kUndo{"Edit|&Undo^UNDO", 0x800E0000, kCtrlKey('Z')};
// The same key as undo, told apart by the low word 3 instead of 1.
const MadeCommand kRedo{"Edit|&Redo^UNDO", 0x800E0001, DWORD('Z') << 16 | 3};
const MadeCommand kCut{"Edit|&Cut^DATA", 0x800E0002, kCtrlKey('X')};
const MadeCommand kPaste{"Edit|&Paste^DATA", 0x800E0004, kCtrlKey('V')};
const MadeCommand kClear{"Edit|&Clear^DATA", 0x800E0005, 0};
const MadeCommand kSelectAll{"Edit|&Select All^DATA", 0x800E0008, 0};
const MadeCommand kPrintPreview{"File|&Print Preview^PRINT", 0x800E0007, 0};
MadeCommand CopyOf(const std::string &name)
{
    // The name of the view class becomes part of the menu path, so this cannot be a constant:
    // "Plan" gives "Edit|&Copy Plan^DATA".
    return {"Edit|&Copy " + name + "^DATA", 0x800E0003, kCtrlKey('C')};
}
MadeCommand PrintOf(const std::string &name)
{
    return {"File|&Print " + name + "^PRINT", 0x800E0006, kCtrlKey('P')};
}
} // namespace

TEST_F(ViewClassAggBaseTest, TheViewClassFlagsChooseTheStandardCommands)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        std::vector<MadeCommand> commands;
    };
    // Undo and redo appear even with no flags, yet 0x100000 alone gives just Clear, and adding
    // 0x10000 brings them back. 0x20000 gives Cut and Select All, and 0x40000 with 0x80000 gives
    // Copy, Paste and the two print commands. The low 16 bits add nothing, and 0x1F0000 is all
    // five flags together.
    const Case cases[] = {
        {"Plain", 0, {kUndo, kRedo}},
        {"Undoable", 0x10000, {kUndo, kRedo}},
        {"Cutter", 0x20000, {kUndo, kRedo, kCut, kSelectAll}},
        {"Plan", 0x40000 | 0x80000, {kUndo, kRedo, CopyOf("Plan"), kPaste, PrintOf("Plan"), kPrintPreview}},
        {"Clearer", 0x100000, {kClear}},
        {"Both", 0x110000, {kUndo, kRedo, kClear}},
        {"All",
         0x1F0000,
         {kUndo, kRedo, kCut, CopyOf("All"), kPaste, kClear, kSelectAll, PrintOf("All"), kPrintPreview}},
        {"Other bits", 0x0000FFFF, {kUndo, kRedo}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandsOf(c.name, c.flags), c.commands) << c.name;
}

TEST_F(ViewClassAggBaseTest, WithoutACurrentViewEveryCommandIsReportedDone)
{
    // All five flags are set, so the missing view is the reason that nothing happens, not a
    // missing command.
    FakeViewClass viewClass("Plan", 0x1F0000, application.get());
    COMPtr<RecordingEnabler> enabler(new RecordingEnabler);
    for (DWORD id = 0x800E0000; id <= 0x800E0008; ++id)
    {
        EXPECT_EQ(viewClass.Handler()->ExecuteCommand(id), S_OK);
        EXPECT_EQ(viewClass.Handler()->UpdateCommand(id, enabler.get()), S_OK);
    }
    // One enabler served all nine commands, so a single Enable call from any of them would show
    // here.
    EXPECT_EQ(enabler->enabled, -1);
    EXPECT_TRUE(application->messages.empty());
}

TEST_F(ViewClassAggBaseTest, UndoAndRedoActOnTheHistoryOfTheCurrentViewsDocument)
{
    std::vector<std::string> log;
    COMPtr<FakeDocClass> documents(new FakeDocClass("Show", 0, 5));
    COMPtr<FakeDocument> first(new FakeDocument(documents.get(), nullptr, nullptr));
    COMPtr<FakeDocument> second(new FakeDocument(documents.get(), nullptr, nullptr));
    // Each document gets its own history, so undoing in the wrong one can be told from the log.
    first->history = CreateUndoHistory();
    second->history = CreateUndoHistory();
    ASSERT_TRUE(first->history && second->history);
    COMPtr<IAction> inFirst(new undo_test::LoggingAction(&log, "first"));
    COMPtr<IAction> inSecond(new undo_test::LoggingAction(&log, "second"));
    first->history->Execute(inFirst.get());
    second->history->Execute(inSecond.get());
    // Executing the actions has already written to the log; clearing it leaves just what the
    // commands do.
    log.clear();

    FakeViewClass viewClass("Plan", 0, application.get());
    COMPtr<FakeView> view(new FakeView(static_cast<IDocument *>(second.get())));
    // Only the second document has a view here, so the handler must reach its history through that
    // view.
    viewClass.Part()->SetCurrentView(static_cast<IDocView *>(view.get()));
    EXPECT_EQ(viewClass.Handler()->ExecuteCommand(0x800E0000), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"undo second"});
    // S_FALSE is a success code too, so the answers are compared exactly instead of with
    // SUCCEEDED.
    EXPECT_EQ(second->history->CanUndo(), S_FALSE);
    EXPECT_EQ(first->history->CanUndo(), S_OK);
    EXPECT_EQ(viewClass.Handler()->ExecuteCommand(0x800E0001), S_OK);
    // Redo runs the action again, which logs it as "do" and not as a separate kind of entry.
    EXPECT_EQ(log, (std::vector<std::string>{"undo second", "do second"}));
}

TEST_F(ViewClassAggBaseTest, AClosedCurrentViewGetsNoMoreCommandsAnotherClosedViewChangesNothing)
{
    struct Case
    {
        const char *name;
        bool closeTheCurrentView;
        std::vector<std::string> afterUndo;
    };
    // Both views show the same document, so the outcome depends on which view closes and not on
    // the history.
    const Case cases[] = {
        {"the current view closes", true, {}},
        {"another view of the class closes", false, {"undo edit"}},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> log;
        COMPtr<FakeDocClass> documents(new FakeDocClass("Show", 0, 5));
        COMPtr<FakeDocument> document(new FakeDocument(documents.get(), nullptr, nullptr));
        document->history = CreateUndoHistory();
        ASSERT_TRUE(document->history) << c.name;
        COMPtr<IAction> edit(new undo_test::LoggingAction(&log, "edit"));
        document->history->Execute(edit.get());
        log.clear();

        FakeViewClass viewClass("Plan", 0, application.get());
        COMPtr<FakeView> current(new FakeView(static_cast<IDocument *>(document.get())));
        COMPtr<FakeView> other(new FakeView(static_cast<IDocument *>(document.get())));
        viewClass.Part()->SetCurrentView(static_cast<IDocView *>(current.get()));
        FakeView *closing = c.closeTheCurrentView ? current.get() : other.get();
        EXPECT_EQ(viewClass.Part()->ViewClosed(static_cast<IDocView *>(closing)), S_OK) << c.name;
        // The answer is S_OK in both cases, so the log has to tell whether the undo took place.
        EXPECT_EQ(viewClass.Handler()->ExecuteCommand(0x800E0000), S_OK) << c.name;
        EXPECT_EQ(log, c.afterUndo) << c.name;
        COMPtr<RecordingEnabler> undo(new RecordingEnabler);
        viewClass.Handler()->UpdateCommand(0x800E0000, undo.get());
        // The two sides must agree: the text stays as it was when the current view closed, and is
        // replaced when the other one did.
        EXPECT_EQ(undo->text == "untouched", c.closeTheCurrentView) << c.name;
    }
}

TEST_F(ViewClassAggBaseTest, TheUndoAndRedoStatesFollowTheHistory)
{
    std::vector<std::string> log;
    COMPtr<FakeDocClass> documents(new FakeDocClass("Show", 0, 5));
    COMPtr<FakeDocument> document(new FakeDocument(documents.get(), nullptr, nullptr));
    FakeViewClass viewClass("Plan", 0, application.get());
    COMPtr<FakeView> view(new FakeView(static_cast<IDocument *>(document.get())));
    viewClass.Part()->SetCurrentView(static_cast<IDocView *>(view.get()));

    // Without a history the state is left as it was.
    COMPtr<RecordingEnabler> untouched(new RecordingEnabler);
    EXPECT_EQ(viewClass.Handler()->UpdateCommand(0x800E0000, untouched.get()), S_OK);
    EXPECT_EQ(untouched->enabled, -1);
    EXPECT_EQ(untouched->text, "untouched");

    // The history arrives after the view was made current, so the handler has to look it up at
    // each update and not once in SetCurrentView.
    document->history = CreateUndoHistory();
    COMPtr<RecordingEnabler> undo(new RecordingEnabler), redo(new RecordingEnabler);
    viewClass.Handler()->UpdateCommand(0x800E0000, undo.get());
    viewClass.Handler()->UpdateCommand(0x800E0001, redo.get());
    EXPECT_EQ(undo->enabled, 0);
    // Searching backwards from position 0 can match just at the start, so this tests the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(undo->text.rfind("&Undo ", 0), 0u);
    EXPECT_EQ(redo->enabled, 0);

    COMPtr<IAction> action(new undo_test::LoggingAction(&log, "Patch dimmers"));
    document->history->Execute(action.get());
    // The same enablers are used again, so the new values must overwrite the 0 from before.
    viewClass.Handler()->UpdateCommand(0x800E0000, undo.get());
    viewClass.Handler()->UpdateCommand(0x800E0001, redo.get());
    EXPECT_EQ(undo->enabled, 1);
    // The label is the command's own text followed by the name of the action that would be undone.
    EXPECT_EQ(undo->text, "&Undo Patch dimmers");
    EXPECT_EQ(redo->enabled, 0);
}

TEST_F(ViewClassAggBaseTest, AChildDocumentWithoutAHistoryUsesItsNearestAncestorsHistory)
{
    std::vector<std::string> log;
    COMPtr<FakeDocClass> documents(new FakeDocClass("Show", 0, 5));
    COMPtr<FakeDocument> root(new FakeDocument(documents.get(), nullptr, nullptr));
    COMPtr<FakeDocument> child(
        new FakeDocument(documents.get(), static_cast<IDocumentSite *>(root.get()), nullptr));
    // The sites form a chain from grandchild to child to root. Neither of the lower two gets a
    // history, so the search has to climb two levels.
    COMPtr<FakeDocument> grandChild(
        new FakeDocument(documents.get(), static_cast<IDocumentSite *>(child.get()), nullptr));
    root->history = CreateUndoHistory();
    COMPtr<IAction> action(new undo_test::LoggingAction(&log, "cue"));
    root->history->Execute(action.get());
    log.clear();

    FakeViewClass viewClass("Cues", 0, application.get());
    COMPtr<FakeView> view(new FakeView(static_cast<IDocument *>(grandChild.get())));
    viewClass.Part()->SetCurrentView(static_cast<IDocView *>(view.get()));
    EXPECT_EQ(viewClass.Handler()->ExecuteCommand(0x800E0000), S_OK);
    // The root's action was undone although the view belongs to the grandchild.
    EXPECT_EQ(log, std::vector<std::string>{"undo cue"});
}

TEST_F(ViewClassAggBaseTest, ViewCommandsBecomeMessagesAddressedToTheCurrentView)
{
    FakeViewClass viewClass("Plan", 0x1F0000, application.get());
    // A view without a document is enough, because these commands go to the application as
    // messages and need no history.
    COMPtr<FakeView> view(new FakeView(nullptr));
    // The class id and number that each message must carry as its target.
    view->id = {0x70001000, 3};
    viewClass.Part()->SetCurrentView(static_cast<IDocView *>(view.get()));
    struct Case
    {
        DWORD command;
        DWORD message;
    };
    // Undo and redo are absent, as they act on a history. The message ids cannot be computed from
    // the command ids by a fixed offset: 0x800E0007 gives 0x8001000C, but 0x800E0008 gives
    // 0x8001000E.
    const Case cases[] = {{0x800E0002, 0x80010007}, {0x800E0003, 0x80010008}, {0x800E0004, 0x80010009},
                          {0x800E0005, 0x8001000A}, {0x800E0006, 0x8001000B}, {0x800E0007, 0x8001000C},
                          {0x800E0008, 0x8001000E}};
    for (const Case &c : cases)
    {
        // Emptied for each command, so the count of one below speaks for this command alone.
        application->messages.clear();
        EXPECT_EQ(viewClass.Handler()->ExecuteCommand(c.command), S_OK);
        ASSERT_EQ(application->messages.size(), 1u) << std::hex << c.command;
        ZAFId id = 0;
        application->messages[0]->GetId(&id);
        EXPECT_EQ(id, c.message);
        COMPtr<IViewSpecificMessage> addressed =
            QueryAs<IViewSpecificMessage>(application->messages[0].get());
        ASSERT_TRUE(addressed);
        DWORD viewClassId = 0, viewNumber = 0;
        addressed->GetViewTarget(&viewClassId, &viewNumber);
        EXPECT_EQ(viewClassId, 0x70001000u);
        EXPECT_EQ(viewNumber, 3u);
    }
    // A command outside the standard ones is declined with S_FALSE, which lets a caller tell it
    // from one that was handled.
    EXPECT_EQ(viewClass.Handler()->ExecuteCommand(0x80110000), S_FALSE);
}
