/*
 * Drives the macros menu from end to end: commands start a recording, add steps to it and stop it,
 * the finished macro lands in the active show, and a player then runs it. The fixture ties the
 * real menu handler and player to a fake application, scripted dialogs, a fixed time and a tick
 * source that stays silent. Commands go through the framework's command class and messages through
 * its processor, so the recorder installed there sees them. Results are read from the dialogs'
 * call notes, the show's macro list and the observer in the application's chain. The recorder
 * belongs to the process, so a recording left running is stopped after each test.
 */
#include "host/macros/MacroSystemUI.h"

#include "host/macros/MacroPlayer.h"
#include "host/macros/MacroRepeatMessage.h"
#include "tests/host/macros/MacroAppFakes.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "zaf/client/BinStruct.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

using namespace macrotest;

namespace {
// Scripted answers of the dialogs, and a note of each call.
class ScriptedDialogs final : public IMacroSystemDialogs
{
public:
    int RunNewMacroDialog(HWND parent, IMacro *) override
    {
        calls.push_back("new macro");
        parents.push_back(parent);
        // Unscripted, the dialog answers Ok. It leaves the macro as it came, so a kept macro has
        // the menu path it was recorded with.
        return take(newMacroResults, NewMacroResult::Ok);
    }
    bool RunMessageDialog(HWND, MacroMessageBoxData &data) override
    {
        calls.push_back("message");
        // The data is filled in even when the scripted answer is Cancel, here and in the sound,
        // repeat and wait dialogs. The caller has to go by the returned answer alone.
        data = message;
        return take(answers, true);
    }
    bool RunSoundFileDialog(HWND, ORX::String &path) override
    {
        calls.push_back("sound");
        path = soundPath;
        return take(answers, true);
    }
    bool RunRepeatDialog(HWND, DWORD &count) override
    {
        // Noted before the count is overwritten, so the call shows the number the dialog was
        // opened with.
        calls.push_back("repeat " + std::to_string(count));
        count = repeatCount;
        return take(answers, true);
    }
    bool RunWaitDialog(HWND, MacroWaitData &data) override
    {
        calls.push_back("wait");
        data = wait;
        return take(answers, true);
    }
    int ChooseMacro(HWND, const std::vector<ORX::String> &names) override
    {
        std::string listed;
        for (const ORX::String &name : names)
            listed += " " + name.narrow();
        calls.push_back("choose" + listed);
        // Unscripted, the choice counts as cancelled.
        return take(choices, -1);
    }
    bool ShowMessageBox(HWND, const ORX::String &text, const ORX::String &caption, DWORD icon,
                        bool showCancel) override
    {
        calls.push_back("box " + caption.narrow() + ": " + text.narrow() + " icon " + std::to_string(icon) +
                        (showCancel ? " with Cancel" : ""));
        // True means that Cancel was pressed. Without a script the box is answered with OK and a
        // playing macro goes on.
        return take(boxCancels, false);
    }

    std::vector<std::string> calls;
    std::vector<HWND> parents;
    std::deque<int> newMacroResults;
    // One queue for the message, sound, repeat and wait dialogs, used up in the order in which
    // they are opened.
    std::deque<bool> answers;
    std::deque<bool> boxCancels;
    std::deque<int> choices;
    MacroMessageBoxData message;
    ORX::String soundPath;
    DWORD repeatCount = 2;
    MacroWaitData wait;

private:
    // Takes answers first in, first out. An empty queue gives the dialog's default, so a test
    // scripts only the answers that differ.
    template <class T> static T take(std::deque<T> &queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Notes what a menu is told about a command.
class NotingEnabler final : public IZAFCommandEnabler
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The enabler lives on the stack, so reference counts are constant and no Release ends its
    // life.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetText(const char16_t *value) override
    {
        text = ORX::String(value).narrow();
        return S_OK;
    }
    HRESULT Enable(SHORT value) override
    {
        enabled = value;
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }

    std::string text;
    // Neither 0 nor 1, so an update that fails to call Enable matches no expected state.
    SHORT enabled = -5;
};

// Collects the menu paths of the visited commands.
class PathVisitor final : public IZAFCommandVisitor
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        // Keyed by the command's pointer, since the two separators have the same path. The visitor
        // may also meet commands that the tests do not look up.
        paths[command] = ORX::String(menuPath).narrow();
        return S_OK;
    }
    std::map<IZAFCommand *, std::string> paths;
};

// Notes the requested intervals and never delivers a tick, so a player that starts to wait stays
// waiting.
class UnheardTicks final : public IMacroTickSource
{
public:
    explicit UnheardTicks(std::vector<DWORD> *intervals) : mIntervals(intervals) {}
    void SetInterval(DWORD milliseconds) override { mIntervals->push_back(milliseconds); }

private:
    // Not owned: it points to the fixture's vector, which is declared before the player and
    // therefore destroyed after it.
    std::vector<DWORD> *mIntervals;
};

class MacroSystemUITest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Framework(), nullptr);
        ASSERT_NE(ProcessRecorder(), nullptr);
        // The cast picks the IDocument face of the show; the viewMacro callback compares against
        // the same face.
        app.documents.active = static_cast<IDocument *>(&show);
        MacroSystemServices services;
        // Shared ownership: the fixture keeps its handle to script answers and read the calls
        // while the services use the same object.
        services.dialogs = dialogs;
        // The callbacks capture the fixture. The lists they write to are declared before app and
        // ui, so they are destroyed later.
        services.playSound = [this](const ORX::String &path) { sounds.push_back(path.narrow()); };
        services.localNow = [this] { return now; };
        services.timeFormat = MacroTimeFormat();
        services.viewMacro = [this](IDocument *shown, IMacro *macro) {
            ORX::String path;
            macro->GetMenuPath(&path);
            viewed.push_back(std::string(shown == static_cast<IDocument *>(&show) ? "show " : "other ") +
                             path.narrow());
        };
        // Creating the UI puts it at place 0 of the application's chain, and the observer joins
        // after it. The tests count on the observer seeing operated commands but not the steps
        // that the UI carries out itself.
        ui = MacroSystemUI::Create(&app, services);
        app.AddHandler(&observer);

        MacroPlayerServices playing;
        // The tick function is dropped here, which is what keeps the ticks unheard.
        playing.ticks = [this](MacroTickFunction) {
            return std::unique_ptr<IMacroTickSource>(new UnheardTicks(&intervals));
        };
        playing.clock = [] { return DWORD(0); };
        playing.escapePressed = [] { return false; };
        player = COMPtr<MacroPlayer>(new MacroPlayer(nullptr, &app, playing));
    }

    void TearDown() override
    {
        // Some tests end while still recording. Without this stop the recording would run on into
        // the next test, whose first Record command would then end it instead of starting one.
        if (recording())
        {
            COMPtr<IMessageContainer> dropped;
            ProcessRecorder()->StopRecording(dropped.put());
        }
    }

    static bool recording()
    {
        SHORT answer = 0;
        ProcessRecorder()->IsRecording(&answer);
        return answer != 0;
    }

    // Runs the command with that index through the framework's command class.
    void run(WORD index) { ASSERT_EQ(GetZAFCommandClass()->ExecuteCommand(commandIdOf(index)), S_OK); }

    // Turns a command's index into its place in Commands(). Places 1 and 7 are separators, so
    // index 0 stays at 0, indexes 1 to 5 move up by one (Message, 1, is at 2) and View, 6, moves
    // up by two to 8.
    DWORD commandIdOf(WORD index)
    {
        // A separator shares the index of a command: the first separator follows the first command, the
        // second stands before the last.
        IZAFCommand *command = ui->Commands()[index == 0                    ? 0
                                              : index == MacroCommand::View ? index + 2
                                                                            : index + 1];
        DWORD id = 0;
        command->GetCommandId(&id);
        return id;
    }

    // A message sent through the framework's processor into the application's chain.
    void operate(ZAFId id)
    {
        GetMessageProcessor()->ProcessMessage(MakeMessage(id).get(), static_cast<IMessageHandler *>(&app));
    }

    DWORD storedMacros()
    {
        DWORD count = 0;
        show.Macros()->GetCount(&count);
        return count;
    }

    COMPtr<IMacro> storedMacro(DWORD index)
    {
        COMPtr<IUnknown> object;
        show.Macros()->GetItem(index, object.put());
        return QueryAs<IMacro>(object.get());
    }

    // Seven minutes past ten. The wait test depends on this, as its expected interval is the time
    // left until a quarter past.
    MacroLocalTime now{2026, 5, 4, 10, 7, 0, 0};
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::vector<std::string> sounds;
    std::vector<std::string> viewed;
    std::vector<DWORD> intervals;
    FakeRootDocument show;
    // The application holds the observer in its chain until it goes: the observer must outlive it.
    NotingHandler observer;
    FakeApplication app;
    // Declared after app, which both were given a pointer to, so that these references are let go
    // before it is destroyed.
    COMPtr<MacroSystemUI> ui;
    COMPtr<MacroPlayer> player;
};

TEST_F(MacroSystemUITest, DeclaresTheMacrosMenuWithItsCategorysMessageIds)
{
    const WORD base = GetMacroMessageBase();
    ASSERT_NE(base, 0);
    ASSERT_EQ(ui->Commands().size(), 9u);
    PathVisitor visitor;
    GetZAFCommandClass()->VisitCommands(nullptr, &visitor);
    const struct
    {
        const char *path;
        WORD index;
    } expected[] = {
        {"Tools^WINDOW|Macros^MACRO|Start Recording", 0},
        {"Tools|Macros|-", 0},
        {"Tools|Macros|Message...", 1},
        {"Tools|Macros|Play Sound...", 2},
        {"Tools|Macros|Begin Repeat...", 3},
        {"Tools|Macros|End Repeat...", 4},
        {"Tools|Macros|Wait...", 5},
        {"Tools|Macros|-", 6},
        {"Tools|Macros|Macro View...", 6},
    };
    for (size_t i = 0; i < ui->Commands().size(); ++i)
    {
        IZAFCommand *command = ui->Commands()[i];
        EXPECT_EQ(visitor.paths[command], expected[i].path);
        DWORD commandId = 0;
        DWORD messageId = 0;
        command->GetCommandId(&commandId);
        GetZAFCommandClass()->GetMessageId(commandId, &messageId);
        // The category's base is the high word and the command's index the low word. A separator
        // therefore has the same message id as the command whose index it shares, and only the
        // command ids tell them apart.
        EXPECT_EQ(messageId, (DWORD(base) << 16) | expected[i].index) << expected[i].path;
    }
}

TEST_F(MacroSystemUITest, JoinsTheApplicationsChainAndInstallsTheRecorder)
{
    EXPECT_EQ(app.Children().Find(static_cast<IMessageHandler *>(ui.get())), 0);
    COMPtr<IMessageHandler> recorder = QueryAs<IMessageHandler>(ProcessRecorder());
    // The E_FAIL on adding the recorder is taken as the sign that the processor already has it.
    EXPECT_EQ(GetMessageProcessor()->AddProcessor(recorder.get()), E_FAIL);
    COMPtr<IUnknown> face;
    EXPECT_EQ(ui->QueryInterface(IZAFCommandHandler::iid, face.putVoid()), S_OK);
    EXPECT_EQ(ui->QueryInterface(IMessageHandler::iid, face.putVoid()), S_OK);
    EXPECT_EQ(ui->QueryInterface(IMessage::iid, face.putVoid()), E_NOINTERFACE);
}

TEST_F(MacroSystemUITest, TheMenuFollowsTheRecorder)
{
    // Each call uses a new enabler, so no answer can be left over from an earlier update.
    auto update = [&](WORD index) {
        NotingEnabler enabler;
        GetZAFCommandClass()->UpdateCommand(commandIdOf(index), &enabler);
        return enabler;
    };
    EXPECT_EQ(update(0).text, "Start Recording");
    EXPECT_EQ(update(0).enabled, 1);
    // Only the step commands, 1 to 5, depend on the recorder. View has index 6 and is left out,
    // because it goes by the open show.
    for (WORD index = 1; index <= 5; ++index)
        EXPECT_EQ(update(index).enabled, 0) << index;

    run(MacroCommand::Record);
    ASSERT_TRUE(recording());
    EXPECT_EQ(update(0).text, "Stop Recording");
    EXPECT_EQ(update(0).enabled, 1);
    for (WORD index = 1; index <= 5; ++index)
        EXPECT_EQ(update(index).enabled, 1) << index;
}

TEST_F(MacroSystemUITest, MacroViewOpensTheChosenMacroOfTheActiveShow)
{
    // One macro opens without a question, while two or more go through the choice dialog. Both -1
    // and an index past the end open nothing: with two macros, 2 is already one too far.
    const struct Case
    {
        const char *name;
        bool showOpen;
        std::vector<std::string> macros;
        std::deque<int> choices;
        bool enabled;
        std::vector<std::string> calls;
        std::vector<std::string> viewed;
    } cases[] = {
        {"no open show", false, {}, {}, false, {}, {}},
        {"a show without macros",
         true,
         {},
         {},
         true,
         {"box Kestrane: The show has no macros to view. icon 1"},
         {}},
        {"one macro is opened at once", true, {"Show|Go"}, {}, true, {}, {"show Show|Go"}},
        {"the second of three chosen",
         true,
         {"A|1", "B|2", "C|3"},
         {1},
         true,
         {"choose A|1 B|2 C|3"},
         {"show B|2"}},
        {"the choice cancelled", true, {"A|1", "B|2"}, {-1}, true, {"choose A|1 B|2"}, {}},
        {"a choice past the last", true, {"A|1", "B|2"}, {2}, true, {"choose A|1 B|2"}, {}},
    };
    for (const Case &c : cases)
    {
        // The cases share one fixture, so the macros, active document, dialog calls, choices and
        // viewed list are all set afresh for each.
        show.Macros()->Clear();
        for (const std::string &path : c.macros)
        {
            COMPtr<IMacro> macro;
            Framework()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
            ASSERT_TRUE(macro) << c.name;
            ORX::String menuPath(path);
            QueryAs<IModifyMacro>(macro.get())->SetMenuPath(&menuPath);
            show.Macros()->Append(macro.get());
        }
        app.documents.active = c.showOpen ? static_cast<IDocument *>(&show) : nullptr;
        dialogs->calls.clear();
        dialogs->choices = c.choices;
        viewed.clear();

        NotingEnabler enabler;
        GetZAFCommandClass()->UpdateCommand(commandIdOf(MacroCommand::View), &enabler);
        // An open show is enough to enable the command, even without macros; the message box then
        // explains why nothing opens.
        EXPECT_EQ(enabler.enabled, c.enabled ? 1 : 0) << c.name;
        // Runs even where the command is disabled. With no show open it must still return S_OK and
        // have no effect.
        run(MacroCommand::View);
        EXPECT_EQ(dialogs->calls, c.calls) << c.name;
        EXPECT_EQ(viewed, c.viewed) << c.name;
    }
}

TEST_F(MacroSystemUITest, StoppingAnEmptyRecordingDiscardsItWithoutADialog)
{
    run(MacroCommand::Record);
    ASSERT_TRUE(recording());
    run(MacroCommand::Record);
    EXPECT_FALSE(recording());
    // With nothing recorded there is nothing to name, so even the new macro dialog stays closed.
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_EQ(storedMacros(), 0u);
    EXPECT_EQ(ui->RecordedMacro(), nullptr);
}

TEST_F(MacroSystemUITest, ARecordedCommandBecomesAMacroOfTheActiveShow)
{
    run(MacroCommand::Record);
    operate(0x80120001);
    // Recording only listens: the command still reaches the observer in the application's chain.
    EXPECT_EQ(observer.ids, std::vector<ZAFId>{0x80120001});
    run(MacroCommand::Record);
    EXPECT_FALSE(recording());
    EXPECT_EQ(dialogs->calls, std::vector<std::string>{"new macro"});
    EXPECT_EQ(dialogs->parents.front(), app.mainWindow);
    ASSERT_EQ(storedMacros(), 1u);
    COMPtr<IMacro> macro = storedMacro(0);
    ORX::String path;
    macro->GetMenuPath(&path);
    // The scripted dialog did not touch the macro, so this is the path that the recording itself
    // supplied.
    EXPECT_EQ(path, "Macro|");
    EXPECT_EQ(CountOf(macro.get()), 1u);
    EXPECT_EQ(IdOf(At(macro.get(), 0).get()), 0x80120001u);
    EXPECT_NE(show.modified, 0) << "a kept macro changes the show";
}

TEST_F(MacroSystemUITest, CancelKeepsRecordingAndDiscardThrowsTheMacroAway)
{
    // The first stop is cancelled and the second discards, so the Record command runs three times:
    // start, refused stop, final stop.
    dialogs->newMacroResults = {NewMacroResult::Cancel, NewMacroResult::Discard};
    run(MacroCommand::Record);
    operate(0x80120001);
    run(MacroCommand::Record);
    EXPECT_TRUE(recording());
    operate(0x80120002);
    // The count of 2 shows that the cancelled stop kept the first step and that the same recording
    // went on.
    EXPECT_EQ(CountOf(ui->RecordedMacro()), 2u);
    run(MacroCommand::Record);
    EXPECT_FALSE(recording());
    EXPECT_EQ(storedMacros(), 0u);
    EXPECT_EQ(show.modified, 0) << "a discarded macro leaves the show as it was";
}

TEST_F(MacroSystemUITest, WithoutAnOpenShowTheRecordingGoesOnAndTheUserIsTold)
{
    app.documents.active = nullptr;
    run(MacroCommand::Record);
    operate(0x80120001);
    run(MacroCommand::Record);
    EXPECT_TRUE(recording());
    // Two calls: the new macro dialog comes first, and the missing show is reported only after it
    // was answered with Ok.
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[1],
              "box Kestrane: The macro can only be kept in an open show; the recording goes on. icon 0");

    // Once a show is active, the next stop keeps the macro, including the step recorded before the
    // failed attempt.
    app.documents.active = static_cast<IDocument *>(&show);
    run(MacroCommand::Record);
    EXPECT_FALSE(recording());
    EXPECT_EQ(storedMacros(), 1u);
}

TEST_F(MacroSystemUITest, AMessageStepIsRecordedNotShownAndStopsThePlayerOnCancel)
{
    // The last value asks for a Cancel button. It comes back in slot 2 of the record and as "with
    // Cancel" when the box is shown.
    dialogs->message = MacroMessageBoxData{ORX::String("Ready?"), MacroMessageIcon::Information, 1};
    run(MacroCommand::Record);
    run(MacroCommand::Message);
    operate(0x80120003);
    run(MacroCommand::Record);
    // No entry starts with "box": while recording, the step's message is only noted in the macro.
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"message", "new macro"}));
    EXPECT_EQ(observer.ids, std::vector<ZAFId>{0x80120003});

    COMPtr<IMacro> macro = storedMacro(0);
    ASSERT_EQ(CountOf(macro.get()), 2u);
    COMPtr<IMessage> step = At(macro.get(), 0);
    EXPECT_EQ(IdOf(step.get()), MacroStepId::MessageBox);
    DWORD flags = 0;
    step->GetFlags(&flags);
    EXPECT_EQ(flags, 0x2u);
    void *data = nullptr;
    step->GetData(&data);
    // Works on a copy of the step's data, so the reads below do not go through the step's own
    // pointer.
    const BinStruct record = BinStruct::CopyOf(data);
    EXPECT_EQ(record.TypeWord(), 0x117u);
    EXPECT_EQ(*record.GetString(0), "Ready?");
    EXPECT_EQ(record.GetUInt32(1), 1u);
    EXPECT_EQ(record.GetUInt32(2), 1u);

    // Played and answered with OK the macro goes on; answered with Cancel it stops there.
    observer.ids.clear();
    // One answer for each of the two plays: the first goes on to the command behind the box, the
    // second stops before it.
    dialogs->boxCancels = {false, true};
    COMPtr<IMessageContainer> steps = QueryAs<IMessageContainer>(macro.get());
    player->Play(steps.get(), 0);
    EXPECT_EQ(observer.ids, std::vector<ZAFId>{0x80120003});
    EXPECT_EQ(dialogs->calls.back(), "box Kestrane: Ready? icon 1 with Cancel");
    observer.ids.clear();
    player->Play(steps.get(), 0);
    EXPECT_TRUE(observer.ids.empty());
    // Starts at 1, so the player has to write the 0 itself: Cancel ends the playing and does not
    // merely pause it.
    SHORT playing = 1;
    player->IsPlaying(&playing);
    EXPECT_EQ(playing, 0);
}

TEST_F(MacroSystemUITest, ARepeatBlockOfThreePlaysItsStepThreeTimes)
{
    dialogs->repeatCount = 3;
    run(MacroCommand::Record);
    run(MacroCommand::BeginRepeat);
    operate(0x80120004);
    // Closing the block sends the next command to the macro's own list. That is why the macro has
    // two steps, the repeat and 0x80120005, and the repeat has one.
    run(MacroCommand::EndRepeat);
    operate(0x80120005);
    run(MacroCommand::Record);
    // The dialog was opened with 2 as its proposal, and the 3 it returned is what the block keeps.
    EXPECT_EQ(dialogs->calls.front(), "repeat 2");

    COMPtr<IMacro> macro = storedMacro(0);
    ASSERT_EQ(CountOf(macro.get()), 2u);
    COMPtr<IMessage> repeat = At(macro.get(), 0);
    EXPECT_EQ(IdOf(repeat.get()), MacroStepId::Repeat);
    EXPECT_EQ(static_cast<MacroRepeatMessage *>(repeat.get())->Count(), 3u);
    ASSERT_EQ(CountOf(repeat.get()), 1u);

    observer.ids.clear();
    player->Play(QueryAs<IMessageContainer>(macro.get()).get(), 0);
    // The step inside the block is sent three times and the one behind it once, after the last
    // round.
    EXPECT_EQ(observer.ids, (std::vector<ZAFId>{0x80120004, 0x80120004, 0x80120004, 0x80120005}));
}

TEST_F(MacroSystemUITest, EndRepeatWithNoOpenBlockChangesNothing)
{
    run(MacroCommand::Record);
    run(MacroCommand::EndRepeat);
    // A value other than 0, so that the check fails if GetBlockDepth leaves it alone.
    DWORD depth = 9;
    ProcessRecorder()->GetBlockDepth(&depth);
    EXPECT_EQ(depth, 0u);
    EXPECT_TRUE(recording());
}

TEST_F(MacroSystemUITest, AWaitStepMakesThePlayingPlayerWait)
{
    dialogs->wait = MacroWaitData{900, 0, MacroWaitData::WaitUntilNext, 1};
    run(MacroCommand::Record);
    run(MacroCommand::Wait);
    operate(0x80120006);
    run(MacroCommand::Record);

    COMPtr<IMacro> macro = storedMacro(0);
    COMPtr<IMessage> step = At(macro.get(), 0);
    EXPECT_EQ(IdOf(step.get()), MacroStepId::Wait);
    void *data = nullptr;
    step->GetData(&data);
    const BinStruct record = BinStruct::CopyOf(data);
    EXPECT_EQ(record.TypeWord(), 0x1133u);
    EXPECT_EQ(record.GetDouble(0), 900.0);
    EXPECT_EQ(record.GetUInt32(2), 2u);
    EXPECT_EQ(record.GetUInt32(3), 1u);

    observer.ids.clear();
    player->Play(QueryAs<IMessageContainer>(macro.get()).get(), 0);
    EXPECT_TRUE(player->Waiting());
    // At 10:07 the next multiple of 900 seconds is 10:15, which leaves 8 minutes: 480 seconds or
    // 480000 milliseconds.
    EXPECT_EQ(intervals.back(), 480000u);
    // The command behind the wait is held back, and since no tick arrives it stays so to the end
    // of the test.
    EXPECT_TRUE(observer.ids.empty());
}

TEST_F(MacroSystemUITest, APlaySoundStepPlaysItsFileWhenPlayed)
{
    dialogs->soundPath = ORX::String("/sounds/bell.wav");
    run(MacroCommand::Record);
    run(MacroCommand::PlaySound);
    EXPECT_TRUE(sounds.empty());
    // The sound step alone makes the recording non-empty, so this stop keeps a macro without any
    // other command in it.
    run(MacroCommand::Record);
    COMPtr<IMacro> macro = storedMacro(0);
    COMPtr<IMessage> step = At(macro.get(), 0);
    EXPECT_EQ(IdOf(step.get()), MacroStepId::PlaySound);

    player->Play(QueryAs<IMessageContainer>(macro.get()).get(), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"/sounds/bell.wav"});
}

TEST_F(MacroSystemUITest, StepDialogsClosedWithCancelRecordNothing)
{
    dialogs->soundPath = ORX::String("/sounds/bell.wav");
    // One refusal for each of the four step dialogs. The sound dialog still hands over its path,
    // so a step recorded from the data rather than the answer would show up in the count.
    dialogs->answers = {false, false, false, false};
    run(MacroCommand::Record);
    run(MacroCommand::Message);
    run(MacroCommand::PlaySound);
    run(MacroCommand::BeginRepeat);
    run(MacroCommand::Wait);
    EXPECT_EQ(CountOf(ui->RecordedMacro()), 0u);
    DWORD depth = 9;
    ProcessRecorder()->GetBlockDepth(&depth);
    // A cancelled Begin Repeat must not leave a block open, or later steps would be recorded
    // inside it.
    EXPECT_EQ(depth, 0u);
}
} // namespace
